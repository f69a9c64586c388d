#include "widgets/DeleteWhenUnwound.h"

#include <QAbstractEventDispatcher>
#include <QThread>
#include <memory>

namespace quorlen {

namespace {

// The main loop itself is level 1; a handler on the stack below an inner loop makes it 2 or more.
bool innerLoopRunning() {
    return QThread::currentThread()->loopLevel() > 1;
}

} // namespace

void DeleteWhenUnwound(QObject* object) {
    if (!object) {
        return;
    }
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(object->thread());
    if (object->thread() != QThread::currentThread() || !dispatcher || !innerLoopRunning()) {
        object->deleteLater();
        return;
    }
    // The loop is about to wait only with nothing of its own on the stack: from the outermost one, the
    // handlers that led here have all returned.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection =
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, object, [object, connection] {
            if (!innerLoopRunning()) {
                QObject::disconnect(*connection);
                object->deleteLater();
            }
        });
}

} // namespace quorlen

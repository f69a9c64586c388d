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
    // The outermost loop comes to wait only once every handler that led here has returned: the object goes
    // then, directly. A deferred deletion would hang on the loop's own handling of deletions posted from
    // an inner loop, which has differed between Qt's event loops.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection =
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, object, [object, connection] {
            if (innerLoopRunning()) {
                return;
            }
            QObject::disconnect(*connection);
            delete object;
        });
}

} // namespace quorlen

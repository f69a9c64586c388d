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
    // handlers that led here have all returned. A loop may still hold the deferred deletion back: Qt's glib
    // loop, which the program no longer runs on, left a held-back deletion waiting until something else
    // was posted (long shuffled test runs saw the outermost loop wait thousands of times with the object
    // alive). When the outermost loop comes to wait again with the object still there, it goes then.
    auto connection = std::make_shared<QMetaObject::Connection>();
    auto posted = std::make_shared<bool>(false);
    *connection = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, object,
                                   [object, connection, posted] {
                                       if (innerLoopRunning()) {
                                           return;
                                       }
                                       if (!*posted) {
                                           *posted = true;
                                           object->deleteLater();
                                           return;
                                       }
                                       QObject::disconnect(*connection);
                                       delete object;
                                   });
}

} // namespace quorlen

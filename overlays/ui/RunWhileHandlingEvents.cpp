#include "overlays/ui/RunWhileHandlingEvents.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <atomic>
#include <thread>

namespace quorlen {

bool RunWhileHandlingEvents(const std::function<bool()>& work) {
    QEventLoop loop;
    std::atomic<bool> finished{false};
    bool result = false;
    std::thread worker([&] {
        result = work();
        finished = true;
        // Queued to the GUI thread; a quit that lands before exec() starts is still seen below.
        QMetaObject::invokeMethod(
            &loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    while (!finished) {
        loop.exec();
    }
    // The worker touches nothing of ours after setting the flag but the queued quit: joining cannot
    // wait for the GUI thread.
    worker.join();
    // Leave no queued quit for the loop object that is about to go.
    QCoreApplication::removePostedEvents(&loop);
    return result;
}

} // namespace quorlen

#include "widgets/JobLoop.h"

#include <QEventLoop>
#include <QPointer>
#include <atomic>
#include <memory>

#include "platform/HandOffMark.h"
#include "platform/Workers.h"

namespace quorlen {

bool RunJobWhileHandlingEvents(BackgroundJob& job, std::function<void(JobControl&)> work) {
    QEventLoop loop;
    QPointer<QEventLoop> loopRef(&loop);
    auto finished = std::make_shared<std::atomic<bool>>(false);
    // From the GUI thread (the queued result) or a closing listener on any thread.
    auto quit = [loopRef] {
        QMetaObject::invokeMethod(loopRef.data(), MarkHandOff([loopRef] {
                                      if (loopRef) {
                                          loopRef->quit();
                                      }
                                  }),
                                  Qt::QueuedConnection);
    };
    if (!job.Start(std::move(work), [finished, quit] {
            *finished = true;
            quit();
        })) {
        return false;
    }
    // The result is dropped once the program is closing: the loop must end then too.
    const std::uint64_t listener = AddClosingListener(quit);
    while (!*finished && !IsClosing()) {
        loop.exec();
    }
    RemoveClosingListener(listener);
    if (!*finished) {
        // The quit waits for the work itself; this loop has to let the window close.
        job.Abandon();
        return false;
    }
    job.Join();
    return true;
}

} // namespace quorlen

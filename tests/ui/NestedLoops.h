#pragma once
// A handler running in the program's main loop that opens a modal loop of its own, as a click that opens
// a dialog does.
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <functional>

namespace quorlen::test {

// Runs `handler` as an event of a running loop, then lets that loop go idle until `done` holds. A
// watchdog ends a loop that would otherwise never return.
inline void RunInMainLoop(const std::function<void()>& handler, const std::function<bool()>& done) {
    QEventLoop loop;
    QTimer::singleShot(0, &loop, handler);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done()) {
            loop.quit();
        }
    });
    poll.start(1);
    QTimer::singleShot(10000, &loop, [&] { loop.quit(); });
    loop.exec();
}

// Runs `body` inside a modal loop, then lets the loop run what it would before the dialog closes,
// deferred deletions included.
inline void InModalLoop(const std::function<void()>& body) {
    QEventLoop modal;
    QTimer::singleShot(0, &modal, [&] {
        body();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        modal.quit();
    });
    modal.exec();
}

} // namespace quorlen::test

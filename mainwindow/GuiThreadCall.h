#pragma once
// Work that must run on a window's thread, asked for from any thread.
#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <functional>
#include <utility>

#include "platform/HandOff.h"
#include "platform/HandOffMark.h"

namespace quorlen {

// Runs `work` on `owner`'s thread and waits for it; at once when called there. Nothing of it matters once
// the program is closing: the wait then ends at once.
inline void RunOnThreadOf(QObject& owner, const std::function<void()>& work) {
    if (QThread::currentThread() == owner.thread()) {
        work();
        return;
    }
    HandOffAndWait(
        [&owner](std::function<void()> call) {
            QMetaObject::invokeMethod(&owner, MarkHandOff(std::move(call)), Qt::QueuedConnection);
        },
        work);
}

} // namespace quorlen

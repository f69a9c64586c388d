#include "platform/BusyPopup.h"

#include "platform/GuardedValue.h"
#include "platform/RecordingBusyPopup.h"

namespace quorlen {

namespace {
GuardedValue<std::shared_ptr<BusyPopup>> g_popup{std::make_shared<RecordingBusyPopup>()};
} // namespace

bool WaitUntilPopupUp(BusyPopup& popup, std::unique_lock<std::mutex>& lock, std::condition_variable& changed,
                      const std::function<bool()>& done) {
    std::mutex* mutex = lock.mutex();
    // Taking the waiter's mutex before the wake-up: a change between its check and its wait is not lost.
    // Listeners are called under the popup's listener lock, so that lock is never taken with ours held.
    lock.unlock();
    const std::uint64_t listener = popup.AddPhaseListener([mutex, &changed] {
        { std::lock_guard wake(*mutex); }
        changed.notify_all();
    });
    lock.lock();
    bool up = false;
    changed.wait(lock, [&] { return (up = popup.IsBusyDialogVisible()) || done(); });
    lock.unlock();
    popup.RemovePhaseListener(listener);
    lock.lock();
    return up;
}

std::shared_ptr<BusyPopup> GetBusyPopup() {
    return g_popup.Get();
}

std::shared_ptr<BusyPopup> SetBusyPopup(std::shared_ptr<BusyPopup> popup) {
    return g_popup.Set(popup ? std::move(popup) : std::make_shared<RecordingBusyPopup>());
}

} // namespace quorlen

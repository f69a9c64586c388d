#pragma once
// The seam between long operations and the "please wait" popup.
//
// One popup serves the whole process. The thread that shows it waits until the popup ends; any thread may
// change its text or close it. The Qt popup runs its modal loop on the GUI thread whichever thread asked;
// headless programs and tests install a RecordingBusyPopup.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace quorlen {

class BusyPopup {
public:
    virtual ~BusyPopup() = default;

    // The text is stored first in both cases.
    // show = true: runs the popup with the text and returns when it has ended: false when the operator
    // ended it with Escape, true otherwise (closed by the program, or no window could be made). When a
    // showing is already in progress only the text changes (seen at the next repaint) and the call returns
    // true at once.
    // show = false: closes the popup and returns once the close has been handled; a close that arrives
    // while a showing is still opening ends that showing as soon as it is up. Returns true.
    virtual bool ShowBusyDialog(bool show, const std::string& text) = 0;
    // Replaces the text; while the popup is up its animation also stops for the rest of that showing.
    virtual void SetBusyText(const std::string& text) = 0;
    // True while the popup is up.
    virtual bool IsBusyDialogVisible() const = 0;
    // The "shown" signal: `changed` is called (on any thread, outside the popup's locks) whenever a
    // showing begins, comes up or ends; the listener then looks at IsBusyDialogVisible itself.
    virtual std::uint64_t AddPhaseListener(std::function<void()> changed) = 0;
    virtual void RemovePhaseListener(std::uint64_t id) = 0;
};

// With `lock` held on `changed`'s mutex: waits until the popup is up or `done` holds, woken by the popup's
// phase signal (and by whoever changes what `done` looks at). Returns whether the popup is up.
bool WaitUntilPopupUp(BusyPopup& popup, std::unique_lock<std::mutex>& lock, std::condition_variable& changed,
                      const std::function<bool()>& done);

// The process popup; a RecordingBusyPopup until the program installs its own.
std::shared_ptr<BusyPopup> GetBusyPopup();
// Replaces the process popup; returns the previous one. Passing null restores a recording popup.
std::shared_ptr<BusyPopup> SetBusyPopup(std::shared_ptr<BusyPopup> popup);

} // namespace quorlen

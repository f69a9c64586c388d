#pragma once
// A busy popup without a window, for headless programs and tests. It behaves like the real one: a showing
// blocks its caller until the program closes it (or a test presses Escape), and it records every request.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/BusyPopup.h"
#include "platform/BusyPopupState.h"

namespace quorlen {

class RecordingBusyPopup : public BusyPopup {
public:
    enum class Request { Show, Close, SetText };
    struct Call {
        Request request;
        std::string text;
    };

    bool ShowBusyDialog(bool show, const std::string& text) override;
    void SetBusyText(const std::string& text) override;
    bool IsBusyDialogVisible() const override;
    std::uint64_t AddPhaseListener(std::function<void()> changed) override {
        return m_state.AddPhaseListener(std::move(changed));
    }
    void RemovePhaseListener(std::uint64_t id) override { m_state.RemovePhaseListener(id); }

    // Ends the showing that is up as the operator's Escape does; false when none is up.
    bool PressEscape();
    // The next showing ends with Escape as soon as it is up.
    void QueueEscape();
    // Waits until a showing is up; false when none came within `timeout`.
    bool WaitUntilUp(std::chrono::milliseconds timeout) const;

    std::vector<Call> Calls() const;
    // The texts of the show and set-text requests, in order.
    std::vector<std::string> ShownTexts() const;
    std::string Text() const { return m_state.Text(); }
    bool IsAnimating() const { return m_state.IsAnimating(); }
    // Showings that came up (requests that only changed the text are not counted).
    int ShowingCount() const;

private:
    enum class End { None, Closed, Escape };
    void record(Request request, const std::string& text);
    // Ends showing `serial` if it is still the one up.
    void end(std::uint64_t serial, End how);

    BusyPopupState m_state;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::vector<Call> m_calls;
    std::uint64_t m_upSerial = 0;
    End m_end = End::None;
    bool m_escapeQueued = false;
    int m_showings = 0;
};

} // namespace quorlen

/*
 * Acts out a busy popup with no window. BusyPopupState decides whether a show request starts a
 * showing and whether that showing counts as up. This class's mutex and condition variable block
 * the showing thread until one of three things sets m_end: a close, PressEscape, or an Escape
 * queued beforehand. Every request is first appended to m_calls, so tests see it even when it
 * changes nothing. Only one showing is tracked at a time, through m_upSerial, where zero means
 * none is up.
 */
#include "platform/RecordingBusyPopup.h"

namespace quorlen {

bool RecordingBusyPopup::ShowBusyDialog(bool show, const std::string& text) {
    record(show ? Request::Show : Request::Close, text);
    if (!show) {
        // A zero from RequestClose means there is no showing to wake. The close itself never
        // blocks.
        if (const std::uint64_t serial = m_state.RequestClose(text)) {
            end(serial, End::Closed);
        }
        return true;
    }
    const auto showing = m_state.BeginShowing(text);
    if (!showing.started) {
        return true;
    }
    const std::uint64_t serial = showing.serial;
    // Coming up under the lock, so that a close seen as "up" always finds this showing waiting.
    std::unique_lock lock(m_mutex);
    // If MarkUp refuses the serial, the showing ends at once, without blocking and without being
    // counted.
    if (!m_state.MarkUp(serial)) {
        m_state.EndShowing(serial);
        return true;
    }
    ++m_showings;
    m_upSerial = serial;
    m_end = End::None;
    if (m_escapeQueued) {
        m_escapeQueued = false;
        m_end = End::Escape;
    }
    m_changed.notify_all();
    m_changed.wait(lock, [this] { return m_end != End::None; });
    const End how = m_end;
    m_upSerial = 0;
    m_end = End::None;
    m_state.EndShowing(serial);
    m_changed.notify_all();
    // Only Escape makes the show return false. A close, or a request that never blocked, returns
    // true.
    return how != End::Escape;
}

void RecordingBusyPopup::SetBusyText(const std::string& text) {
    record(Request::SetText, text);
    m_state.ChangeText(text);
}

bool RecordingBusyPopup::IsBusyDialogVisible() const {
    return m_state.GetPhase() == BusyPopupState::Phase::Up;
}

bool RecordingBusyPopup::PressEscape() {
    std::lock_guard lock(m_mutex);
    if (m_upSerial == 0 || m_end != End::None) {
        return false;
    }
    m_end = End::Escape;
    m_changed.notify_all();
    return true;
}

void RecordingBusyPopup::QueueEscape() {
    std::lock_guard lock(m_mutex);
    m_escapeQueued = true;
}

bool RecordingBusyPopup::WaitUntilUp(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [this] { return m_upSerial != 0; });
}

std::vector<RecordingBusyPopup::Call> RecordingBusyPopup::Calls() const {
    std::lock_guard lock(m_mutex);
    return m_calls;
}

std::vector<std::string> RecordingBusyPopup::ShownTexts() const {
    std::lock_guard lock(m_mutex);
    std::vector<std::string> texts;
    for (const Call& call : m_calls) {
        if (call.request != Request::Close) {
            texts.push_back(call.text);
        }
    }
    return texts;
}

int RecordingBusyPopup::ShowingCount() const {
    std::lock_guard lock(m_mutex);
    return m_showings;
}

void RecordingBusyPopup::record(Request request, const std::string& text) {
    std::lock_guard lock(m_mutex);
    m_calls.push_back({request, text});
}

void RecordingBusyPopup::end(std::uint64_t serial, End how) {
    std::lock_guard lock(m_mutex);
    if (m_upSerial == serial && m_end == End::None) {
        m_end = how;
        m_changed.notify_all();
    }
}

} // namespace quorlen

/*
 * Tracks one popup's showings under a mutex as Down, then Opening, then Up, then Down again,
 * numbering each showing. BeginShowing hands out a serial that the caller passes to MarkUp and
 * EndShowing. RequestClose and ChangeText return the serial of the showing that is up, so the
 * caller acts only on that one. Each phase change then calls the listeners under their own lock,
 * after the state lock has been let go.
 */
#include "platform/BusyPopupState.h"

namespace quorlen {

BusyPopupState::Showing BusyPopupState::BeginShowing(const std::string& text) {
    Showing showing;
    {
        std::lock_guard lock(m_mutex);
        m_text = text;
        // A showing already opening or up keeps its serial; started stays false, and only the
        // stored text changes.
        if (m_phase != Phase::Down) {
            return {m_serial, false};
        }
        m_phase = Phase::Opening;
        m_closeRequested = false;
        m_animating = false;
        // Pre-increment makes the first serial 1, so 0 can mean "none up" in RequestClose and
        // ChangeText.
        showing = {++m_serial, true};
    }
    notifyPhase();
    return showing;
}

bool BusyPopupState::MarkUp(std::uint64_t serial) {
    {
        std::lock_guard lock(m_mutex);
        // A close that arrived while opening leaves the phase at Opening; the caller must then
        // call EndShowing itself.
        if (serial != m_serial || m_phase != Phase::Opening || m_closeRequested) {
            return false;
        }
        m_phase = Phase::Up;
        m_animating = true;
    }
    notifyPhase();
    return true;
}

std::uint64_t BusyPopupState::RequestClose(const std::string& text) {
    std::lock_guard lock(m_mutex);
    m_text = text;
    switch (m_phase) {
    case Phase::Opening:
        m_closeRequested = true;
        // There is no window to close yet, so 0 is returned; MarkUp later refuses this showing.
        return 0;
    case Phase::Up:
        return m_serial;
    case Phase::Down:
        break;
    }
    return 0;
}

std::uint64_t BusyPopupState::ChangeText(const std::string& text) {
    std::lock_guard lock(m_mutex);
    m_text = text;
    if (m_phase != Phase::Up) {
        return 0;
    }
    m_animating = false;
    return m_serial;
}

void BusyPopupState::EndShowing(std::uint64_t serial) {
    {
        std::lock_guard lock(m_mutex);
        // An end for any serial but the latest changes nothing.
        if (serial != m_serial) {
            return;
        }
        m_phase = Phase::Down;
        m_closeRequested = false;
        m_animating = false;
    }
    notifyPhase();
}

std::string BusyPopupState::Text() const {
    std::lock_guard lock(m_mutex);
    return m_text;
}

BusyPopupState::Phase BusyPopupState::GetPhase() const {
    std::lock_guard lock(m_mutex);
    return m_phase;
}

bool BusyPopupState::IsUp(std::uint64_t serial) const {
    std::lock_guard lock(m_mutex);
    return m_phase == Phase::Up && serial == m_serial;
}

bool BusyPopupState::IsAnimating() const {
    std::lock_guard lock(m_mutex);
    return m_phase == Phase::Up && m_animating;
}

std::uint64_t BusyPopupState::AddPhaseListener(std::function<void()> changed) {
    std::lock_guard lock(m_listenersMutex);
    const std::uint64_t id = ++m_nextListener;
    m_listeners.emplace(id, std::move(changed));
    return id;
}

void BusyPopupState::RemovePhaseListener(std::uint64_t id) {
    std::lock_guard lock(m_listenersMutex);
    m_listeners.erase(id);
}

void BusyPopupState::notifyPhase() {
    // Called under the lock: once RemovePhaseListener has returned its listener is never called again.
    std::lock_guard lock(m_listenersMutex);
    for (const auto& entry : m_listeners) {
        entry.second();
    }
}

} // namespace quorlen

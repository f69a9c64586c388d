#pragma once
// The thread-safe bookkeeping every busy popup shares: the stored text, which showing is in progress, and
// the close that arrives before a showing is up. Each showing gets a serial number so that a late close or
// text change never reaches the next showing.
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace quorlen {

class BusyPopupState {
public:
    enum class Phase { Down, Opening, Up };

    struct Showing {
        std::uint64_t serial = 0; // the showing started, or the one already in progress
        bool started = false;
    };
    // Stores the text. Starts a showing (Opening) when none is in progress; otherwise the caller only
    // passes the text on to the showing in progress.
    Showing BeginShowing(const std::string& text);
    // The showing's window is up and animating. False when a close came while it was opening: the showing
    // must end at once (as closed by the program).
    bool MarkUp(std::uint64_t serial);
    // Stores the text. Returns the serial of the showing that is up, which the caller must close; 0 when
    // none is up. A close while a showing is opening is remembered for that showing.
    std::uint64_t RequestClose(const std::string& text);
    // Stores the text. Returns the serial of the showing that is up (its animation stops for good); else 0.
    std::uint64_t ChangeText(const std::string& text);
    // The showing has ended; the stored text stays.
    void EndShowing(std::uint64_t serial);

    std::string Text() const;
    Phase GetPhase() const;
    // Whether `serial` is the showing that is up now.
    bool IsUp(std::uint64_t serial) const;
    // Up and still animating (no text change since it came up).
    bool IsAnimating() const;

    // `changed` is called, on the thread that made the change and outside the state's lock, whenever a
    // showing begins, comes up or ends: the "shown" signal that waiting code waits on instead of polling.
    // It must not call back into this state's listeners; once removed it is never called again.
    std::uint64_t AddPhaseListener(std::function<void()> changed);
    void RemovePhaseListener(std::uint64_t id);

private:
    void notifyPhase();

    mutable std::mutex m_mutex;
    std::string m_text;
    Phase m_phase = Phase::Down;
    std::uint64_t m_serial = 0; // of the showing in progress, or of the last one
    bool m_closeRequested = false;
    bool m_animating = false;

    mutable std::mutex m_listenersMutex;
    std::uint64_t m_nextListener = 0;
    std::map<std::uint64_t, std::function<void()>> m_listeners;
};

} // namespace quorlen

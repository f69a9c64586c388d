#pragma once
// The mouse on the wall canvas as window edits: rubber-band drawing of new windows, presses, moves and
// releases handed to the window under the pointer, double clicks, and sources and outputs dropped from
// the port tree. Points are canvas coordinates (client position plus scroll position). Moves within
// 80 ms of a press are ignored, measured on the injected clock. User-interface thread only.
#include <Qt>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/Clock.h"
#include "wall/DrawWndPage.h"
#include "wall/WindowSnap.h"

namespace quorlen {

// What the view does after an input: repaint, show a text, run a view command (0 none).
struct TrackerOutcome {
    bool repaint = false;
    std::optional<Notice> notice;
    int command = 0;
};

// The main frame's switches the tracker reads at the end of a draw or a move.
struct TrackerSettings {
    std::function<bool()> autoFit = [] { return false; };
    std::function<SnapMode()> snapMode = [] { return SnapMode::None; };
    std::function<SnapDistances()> distances = ReadSnapDistances;
};

// A scene user (level 5) may look at the wall but never change it.
bool WallEditAllowed();

// The name a window takes with a source dropped onto it: the port and the code above it, or the whole
// address when no code is set. A new window is named by the source's address level instead.
std::string DroppedSourceName(std::int32_t source);

class CWndTracker {
public:
    static constexpr auto kMoveGuard = std::chrono::milliseconds(80);

    explicit CWndTracker(CDrawWndPage& page, TrackerSettings settings = {},
                         std::shared_ptr<Clock> clock = GetClock());

    TrackerOutcome OnLButtonDown(int x, int y);
    TrackerOutcome OnMouseMove(int x, int y);
    TrackerOutcome OnLButtonUp(int x, int y);
    TrackerOutcome OnLButtonDblClk(int x, int y);
    TrackerOutcome DropSource(std::int32_t source, int x, int y);
    TrackerOutcome DropOutput(std::int32_t port, int x, int y);

    CDrawWndObj* HitTest(int x, int y, bool preferUnlocked) const;
    CDrawScreenObj* ScreenAt(int x, int y) const;
    void Reset();

    bool IsDrawing() const { return m_drawing; }
    CDrawWndObj* GetCurrentWindow() const { return m_current; }
    Qt::CursorShape GetCursor() const { return m_cursor; }

private:
    TrackerOutcome endDraw(int x, int y);
    void removeCurrent();
    void snapBeforeRelease(CDrawWndObj& window);

    CDrawWndPage& m_page;
    TrackerSettings m_settings;
    std::shared_ptr<Clock> m_clock;
    CDrawWndObj* m_current = nullptr;
    int m_downX = 0;
    int m_downY = 0;
    Clock::TimePoint m_downTime{};
    bool m_drawing = false;
    bool m_inDoubleClick = false;
    Qt::CursorShape m_cursor = Qt::ArrowCursor;
};

} // namespace quorlen

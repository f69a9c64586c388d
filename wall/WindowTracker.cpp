/*
 * Turns mouse input on the wall canvas into window edits, each handler returning a TrackerOutcome
 * for the view. A press hands the gesture to the unlocked window under the pointer or, with a
 * source selected, starts a rubber band. Moves and the release follow that choice through
 * m_current and m_drawing, and each release ends in Reset. Drops retarget or create windows and
 * move screen outputs.
 */
#include "wall/WindowTracker.h"

#include <vector>

#include "model/ScreenRecord.h"
#include "shell/CurrentUser.h"
#include "shell/UserData.h"

namespace quorlen {

namespace {

// Half-open test: {0,0,10,10} contains x = 9 but not x = 10, matching exclusive right and bottom
// edges.
bool contains(const tagPortRect& r, int x, int y) {
    return r.left <= x && x < r.right && r.top <= y && y < r.bottom;
}

TrackerOutcome redraw(bool repaint = true, std::optional<Notice> notice = {}, int command = 0) {
    TrackerOutcome outcome;
    outcome.repaint = repaint;
    outcome.notice = std::move(notice);
    outcome.command = command;
    return outcome;
}

tagPortRect canvasActiveArea(const CDrawWndPage& page, int wall) {
    return page.WallToCanvas(page.GetActiveArea(wall));
}

} // namespace

bool WallEditAllowed() {
    return GetCurrentUser().level != kLevelSceneUser;
}

CWndTracker::CWndTracker(CDrawWndPage& page, TrackerSettings settings, std::shared_ptr<Clock> clock)
    : m_page(page), m_settings(std::move(settings)), m_clock(std::move(clock)) {}

void CWndTracker::Reset() {
    m_current = nullptr;
    m_drawing = false;
    m_downTime = {};
}

// Searches from the last index down, so a higher index counts as on top. With preferUnlocked, a
// locked hit is returned only when no unlocked window covers the point: a locked window at index 3
// over an unlocked one at index 1 yields index 1.
CDrawWndObj* CWndTracker::HitTest(int x, int y, bool preferUnlocked) const {
    const int wall = m_page.GetCurrentWall();
    CDrawWndObj* topmost = nullptr;
    for (int i = m_page.GetWindowCount(wall) - 1; i >= 0; --i) {
        CDrawWndObj* w = m_page.GetWindowAt(i, wall);
        if (!w || !contains(w->GetViewRect(), x, y)) {
            continue;
        }
        if (!preferUnlocked || !w->IsLocked()) {
            return w;
        }
        if (!topmost) {
            topmost = w;
        }
    }
    return topmost;
}

CDrawScreenObj* CWndTracker::ScreenAt(int x, int y) const {
    const int wall = m_page.GetCurrentWall();
    for (int i = m_page.GetScreenCount(wall) - 1; i >= 0; --i) {
        CDrawScreenObj* s = m_page.GetScreenAt(i, wall);
        if (s && contains(s->view, x, y)) {
            return s;
        }
    }
    return nullptr;
}

TrackerOutcome CWndTracker::OnLButtonDown(int x, int y) {
    m_downX = x;
    m_downY = y;
    m_downTime = m_clock->Now();
    m_current = HitTest(x, y, true);
    // HitTest can still return a locked window, so locking is checked again; a locked hit is
    // dropped so later moves and the release skip it.
    if (m_current && !m_current->IsLocked()) {
        m_current->OnLButtonDown(x, y);
        m_cursor = m_current->GetCursor();
        return redraw(true);
    }
    m_current = nullptr;
    // A locked window does not stop a rubber band.
    m_drawing = m_page.GetSelectedSource() > 0;
    return {};
}

TrackerOutcome CWndTracker::OnMouseMove(int x, int y) {
    // Every move within kMoveGuard of the press is ignored, hover included.
    if (m_clock->Now() - m_downTime < kMoveGuard) {
        return {};
    }
    // If the page creates no window, m_current stays null, no repaint is asked and the next move
    // tries again.
    if (m_drawing) {
        if (m_current) {
            m_current->SetViewRect(m_downX, m_downY, x, y);
        } else {
            m_current = m_page.CreateWindowFromDrag(m_downX, m_downY, x, y);
        }
        return redraw(m_current != nullptr);
    }
    if (m_current) {
        m_current->OnMouseMove(x, y);
        m_cursor = m_current->GetCursor();
        return redraw(true);
    }
    m_cursor = Qt::ArrowCursor;
    if (CDrawWndObj* hover = HitTest(x, y, true)) {
        hover->OnMouseMove(x, y);
        m_cursor = hover->GetCursor();
    }
    return {};
}

void CWndTracker::removeCurrent() {
    m_page.RemoveWindow(m_current);
    Reset();
}

// Only a kZoneMove drag snaps. The wall's other windows go in list order, as SnapRect expects, and
// with no snap result the window stays where the drag put it.
void CWndTracker::snapBeforeRelease(CDrawWndObj& window) {
    if (window.GetDragMode() != kZoneMove) {
        return;
    }
    const SnapMode mode = m_settings.snapMode();
    if (mode == SnapMode::None) {
        return;
    }
    const int wall = m_page.GetCurrentWall();
    std::vector<tagPortRect> others;
    for (int i = 0; i < m_page.GetWindowCount(wall); ++i) {
        const CDrawWndObj* w = m_page.GetWindowAt(i, wall);
        if (w && w != &window) {
            others.push_back(w->GetWndRect());
        }
    }
    const CAligningGrid grid(m_page.GetLayout(), m_page.HasActiveArea(wall), m_page.GetActiveArea(wall));
    if (auto snapped = SnapRect(window.GetWndRect(), others, grid, mode, m_settings.distances())) {
        window.SetWallRect(*snapped);
    }
}

TrackerOutcome CWndTracker::endDraw(int x, int y) {
    CDrawWndObj* w = m_current;
    const int wall = m_page.GetCurrentWall();
    // Press and release are not ordered, so a drag up or to the left gives a negative width or
    // height and fails the size check like a too-small band; each failure removes the window made
    // during the moves.
    const tagPortRect band{m_downX, m_downY, x, y};
    if (band.right - band.left < kMinWindowPixels || band.bottom - band.top < kMinWindowPixels) {
        removeCurrent();
        return redraw(true);
    }
    if (m_page.HasActiveArea(wall) && !CDrawWndPage::RectContains(canvasActiveArea(m_page, wall), band)) {
        removeCurrent();
        return redraw(true,
                      Notice::FromPack("DrawWndPage", "strMessBox1", "Error! Window outside active area!"));
    }
    tagPortRect placed = band;
    // ClipToBudget gets `placed` by reference and the window then takes that rectangle.
    if (m_page.CheckLayerBudget(*w, wall) && !m_page.ClipToBudget(*w, placed, wall)) {
        removeCurrent();
        return redraw(true);
    }
    w->SetViewRect(placed.left, placed.top, placed.right, placed.bottom);
    w->SaveRects();
    if (m_settings.autoFit() && m_page.AutoFitWindow(*w) == 0) {
        removeCurrent();
        return redraw(true);
    }
    m_page.SendOpen(*w);
    Reset();
    return redraw(true);
}

TrackerOutcome CWndTracker::OnLButtonUp(int x, int y) {
    // The flag is set only while OnDoubleClick runs, so only a release delivered from inside that
    // call lands here.
    if (m_inDoubleClick) {
        m_drawing = false;
        return {};
    }
    if (m_drawing) {
        if (!m_current) {
            Reset();
            return {};
        }
        return endDraw(x, y);
    }
    if (m_current) {
        snapBeforeRelease(*m_current);
        const WindowEditOutcome edit = m_current->OnLButtonUp(x, y);
        Reset();
        return redraw(true, edit.notice, edit.command);
    }
    Reset();
    return {};
}

TrackerOutcome CWndTracker::OnLButtonDblClk(int x, int y) {
    if (!WallEditAllowed()) {
        return {};
    }
    m_inDoubleClick = true;
    TrackerOutcome outcome;
    if (CDrawWndObj* w = HitTest(x, y, false)) {
        const WindowEditOutcome edit = w->OnDoubleClick(x, y);
        outcome = redraw(true, edit.notice, edit.command);
    }
    m_inDoubleClick = false;
    return outcome;
}

// Bits 16 to 23 decide the form; the part after the dot is every bit above the low 16. E.g. 196613
// (0x30005) gives "Source[5.3]", while 4660 (0x1234) has those bits clear and gives
// "Source[4660]".
std::string DroppedSourceName(std::int32_t source) {
    if ((source & 0xFF0000) == 0) {
        return "Source[" + std::to_string(source) + "]";
    }
    return "Source[" + std::to_string(source & 0xFFFF) + "." + std::to_string(source / 65536) + "]";
}

TrackerOutcome CWndTracker::DropSource(std::int32_t source, int x, int y) {
    if (!WallEditAllowed()) {
        return {};
    }
    m_page.SetSelectedSource(source);
    const int wall = m_page.GetCurrentWall();
    // A drop on a locked window over a screen creates a new window instead; the rename waits for
    // SetSelectedWindowSource to succeed.
    if (CDrawWndObj* w = HitTest(x, y, false); w && !w->IsLocked()) {
        m_page.SelectWindow(w);
        if (m_page.SetSelectedWindowSource(source)) {
            w->SetName(DroppedSourceName(source));
        }
        return redraw(true);
    }
    if (!ScreenAt(x, y)) {
        return {};
    }
    auto window = std::make_unique<CDrawWndObj>(m_page, source, m_page.NextWindowId());
    window->SetSource(source);
    window->SetLevel(m_page.GetWindowCount(wall) + 1);
    // Starts as a 1 by 1 rectangle at the drop point, one level above the window count.
    window->SetViewRect(x, y, x + 1, y + 1);
    window->SetName(m_page.NameForSource(source));
    window->SetColor(CDrawWndPage::SourceColour(source));
    window->SetSelected(false);
    window->SetLocked(m_page.IsLockAll());
    window->SaveRects();
    // The unique_ptr frees an abandoned window, which was never added to the page.
    if (m_page.CheckLayerBudget(*window, wall)) {
        return {};
    }
    CDrawWndObj* raw = window.get();
    m_page.AddWindow(std::move(window));
    m_page.SelectWindow(raw);
    // The window covers at least the grid cell under the drop point.
    m_page.AutoFitWindow(*raw);
    raw->SaveRects();
    m_page.SendOpen(*raw);
    return redraw(true);
}

TrackerOutcome CWndTracker::DropOutput(std::int32_t port, int x, int y) {
    if (!WallEditAllowed() || port < 0 || HitTest(x, y, false)) {
        return {};
    }
    CDrawScreenObj* target = ScreenAt(x, y);
    if (!target) {
        return {};
    }
    // After this loop no screen on any wall holds `port`, so only the target keeps it.
    for (int wall = 0; wall < CDrawWndPage::kWallCount; ++wall) {
        for (int i = 0; i < m_page.GetScreenCount(wall); ++i) {
            CDrawScreenObj* s = m_page.GetScreenAt(i, wall);
            if (s && s->outputPort == port) {
                s->outputPort = -1;
            }
        }
    }
    // The output list follows: the target's old output is free again, the new one drives this wall.
    CDrawWndPage::MarkScreenOutput(target->outputPort, -1);
    target->outputPort = port;
    CDrawWndPage::MarkScreenOutput(port, m_page.GetCurrentWall());
    // Its answer changes nothing: the screen shows the output on the canvas either way.
    m_page.Link().SetScreenAsync(
        m_page.GetCurrentWall(),
        ScreenRecordOf(target->screenNo, port, target->wall, static_cast<std::int32_t>(target->rotation)),
        [](int) {});
    return redraw(true);
}

} // namespace quorlen

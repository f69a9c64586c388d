// The page's window fitting: auto-fit to the aligning lines, restore, zoom to one screen, nudges.
#include <Qt>

#include "wall/AligningGrid.h"
#include "wall/DrawWndPage.h"

namespace quorlen {

int CDrawWndPage::AutoFitWindow(CDrawWndObj& window) {
    const int wall = m_currentWall;
    const tagPortRect area = GetActiveArea(wall);
    // The grid is limited to the active area only when the wall has one. The budget is checked on
    // the expanded rectangle in canvas pixels before the no-change test, and the window is touched
    // only after both pass.
    const CAligningGrid grid(m_layout, HasActiveArea(wall) ? &area : nullptr);
    const tagPortRect expanded = grid.ExpandToGrid(window.GetWndRect());
    if (CheckLayerBudgetForRect(window, WallToCanvas(expanded), wall)) {
        return 0;
    }
    if (expanded == window.GetWndRect()) {
        return 0;
    }
    window.SetWallRect(expanded);
    window.SetFitState(false, true);
    return 1;
}

void CDrawWndPage::RestorePreviousRect(CDrawWndObj& window) {
    // The layers leave the cards at the old rectangle and come back at the new one, so the card
    // table follows the window. There is no budget check here and nothing is sent.
    CommitLayers(window, true, m_currentWall);
    window.SetWallRect(window.GetPreviousWndRect());
    CommitLayers(window, false, m_currentWall);
}

void CDrawWndPage::RestoreNormalRect(CDrawWndObj& window) {
    CommitLayers(window, true, m_currentWall);
    window.SetWallRect(window.GetNormalWndRect());
    window.SetFitState(false, false);
    CommitLayers(window, false, m_currentWall);
}

bool CDrawWndPage::ZoomWindowToScreen(CDrawWndObj& window) {
    const auto& screens = m_walls[static_cast<std::size_t>(m_currentWall)].screens;
    const tagPortRect r = window.GetWndRect();
    // Walking from the back lets the last screen in list order win where screens overlap. The
    // corner test counts left and top in and right and bottom out: a corner at x 1920 belongs to a
    // screen starting at 1920, not to one whose right edge is 1920.
    for (auto it = screens.rbegin(); it != screens.rend(); ++it) {
        const tagPortRect& s = (*it)->wall;
        if (s.left <= r.left && r.left < s.right && s.top <= r.top && r.top < s.bottom) {
            // The layers follow the window, as a maximise does; no refusal.
            const tagPortRect before = window.GetWndRect();
            CommitLayers(window, true, m_currentWall);
            window.SetWallRectFromScreen(s.left, s.top, s.right - s.left, s.bottom - s.top);
            CommitLayers(window, false, m_currentWall);
            window.SendPlacement(false, before);
            return true;
        }
    }
    return false;
}

bool CDrawWndPage::IsFullWall(const CDrawWndObj& window) const {
    // Only an exact match counts: the window must start at the origin and end at the layout's
    // total width and height.
    return window.GetWndRect() == tagPortRect{0, 0, m_layout.nTotalWidth, m_layout.nTotalHeight};
}

bool CDrawWndPage::NudgeSelectedWindow(int key, bool shift) {
    CDrawWndObj* window = GetSelectedWindow();
    if (!window) {
        return false;
    }
    tagPortRect r = window->GetWndRect();
    const auto grow = [&](std::int32_t& edge, int by) { edge += by; };
    if (shift) {
        switch (key) {
        case Qt::Key_Right:
            grow(r.right, 1);
            break;
        case Qt::Key_Left:
            grow(r.right, -1);
            break;
        case Qt::Key_Down:
            grow(r.bottom, 1);
            break;
        case Qt::Key_Up:
            grow(r.bottom, -1);
            break;
        default:
            return false;
        }
        // A shrink past the smallest window would put an inverted SIZE on the wire.
        if (r.right - r.left < kMinWindowPixels || r.bottom - r.top < kMinWindowPixels) {
            return false;
        }
    } else {
        // Without Shift both edges move together, so the size is kept. A key other than the four
        // arrows changes nothing and returns false.
        const int dx = key == Qt::Key_Right ? 1 : key == Qt::Key_Left ? -1 : 0;
        const int dy = key == Qt::Key_Down ? 1 : key == Qt::Key_Up ? -1 : 0;
        if (dx == 0 && dy == 0) {
            return false;
        }
        r = {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
    }
    const tagPortRect before = window->GetWndRect();
    CommitLayers(*window, true, m_currentWall);
    window->SetWallRect(r);
    CommitLayers(*window, false, m_currentWall);
    window->SendPlacement(!shift, before);
    return true;
}

} // namespace quorlen

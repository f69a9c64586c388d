// The current wall drawn with QPainter: screens, aligning lines, windows.
#include <QPainter>

#include "model/OutputManager.h"
#include "wall/DrawWndPage.h"
#include "wall/FrameLook.h"

namespace quorlen {

// The visible rectangle counts as right and bottom exclusive and r as inclusive: with visible (0,
// 0, 100, 100), an r starting at left 100 is skipped, while an r ending at right 0 is still drawn.
bool CDrawWndPage::IsVisible(const tagPortRect& r, const tagPortRect& visible) {
    return !(r.right < visible.left || r.left >= visible.right || r.bottom < visible.top ||
             r.top >= visible.bottom);
}

void CDrawWndPage::Draw(QPainter& painter, const tagPortRect& visible, bool showGridLines,
                        const std::function<bool(const CDrawWndObj&)>& asFrame) const {
    const Wall& w = m_walls[static_cast<std::size_t>(m_currentWall)];
    const COutputManager* outputs = GetOutputManager();
    const FrameLook look = FrameLook::Current();
    for (const auto& screen : w.screens) {
        // A turned screen reaches as far as the square of its diagonal, a pixel or so more once rounded.
        const tagPortRect box = RotatedScreenBox(screen->view, screen->rotation);
        if (!IsVisible({box.left - 2, box.top - 2, box.right + 2, box.bottom + 2}, visible)) {
            continue;
        }
        // A screen without an output, or one whose output the manager cannot name, is drawn with
        // an empty name.
        const std::string name =
            screen->HasNoOutput() ? std::string()
                                  : outputs->GetPortNameByAddress(screen->outputPort).value_or(std::string());
        screen->Draw(painter, name, look);
        screen->DrawOutline(painter);
    }
    if (showGridLines) {
        DrawGridLines(painter);
    }
    // Windows go in list order from index 0, so each higher window paints over the ones below it
    // and over the screens and grid lines drawn before.
    for (const auto& window : w.windows) {
        if (IsVisible(window->GetViewRect(), visible) && (!asFrame || asFrame(*window))) {
            window->DrawFrame(painter, m_sources->PortName(window->GetSource()), look);
        }
    }
}

void CDrawWndPage::DrawGridLines(QPainter& painter) const {
    const tagPortRect area =
        HasActiveArea(m_currentWall) ? WallToCanvas(GetActiveArea(m_currentWall)) : m_viewRect;
    const double left = area.left;
    const double top = area.top;
    const double width = area.right - area.left;
    const double height = area.bottom - area.top;
    // The pen and brush set here are undone by restore, so the caller's painter keeps its own
    // state.
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0, 0, 0), 4));
    painter.drawRect(QRectF(left, top, width, height));
    painter.setPen(QPen(QColor(50, 28, 55, 255), 1, Qt::DotLine));
    // rows + 1 horizontal lines are drawn, both edges included: with rows 2, top 10 and height 300
    // they fall at y 10, 160 and 310. A count of 0 draws only the outline, and columns work the
    // same way.
    const int rows = m_layout.nVertLines;
    const int columns = m_layout.nHorzLines;
    for (int i = 0; rows > 0 && i <= rows; ++i) {
        const double y = top + i * height / rows;
        painter.drawLine(QPointF(left, y), QPointF(left + width, y));
    }
    for (int j = 0; columns > 0 && j <= columns; ++j) {
        const double x = left + j * width / columns;
        painter.drawLine(QPointF(x, top), QPointF(x, top + height));
    }
    painter.restore();
}

} // namespace quorlen

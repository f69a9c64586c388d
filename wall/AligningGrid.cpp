/*
 * The constructor computes the lines once: columns + 1 x positions and rows + 1 y positions. They
 * span the active area's size, or the whole wall, and are offset by the area's left and top (0
 * without an area). Every query then searches these non-decreasing vectors through the helpers
 * below. With zero columns or rows a vector stays empty, and the helpers return their fixed
 * fallbacks.
 */
#include "wall/AligningGrid.h"

#include <algorithm>
#include <cmath>

namespace quorlen {

CAligningGrid::CAligningGrid(const tagSpliceModel& layout, const tagPortRect* active)
    : m_columns(std::max(layout.nHorzLines, 0)), m_rows(std::max(layout.nVertLines, 0)),
      m_active(active != nullptr), m_area(active ? *active : tagPortRect{}), m_totalWidth(layout.nTotalWidth),
      m_totalHeight(layout.nTotalHeight) {
    const double w = m_active ? m_area.right - m_area.left : layout.nTotalWidth;
    const double h = m_active ? m_area.bottom - m_area.top : layout.nTotalHeight;
    for (int j = 0; j <= m_columns && m_columns > 0; ++j) {
        // Lines are floored, not rounded. For example, 1000 over 3 columns gives 0, 333, 666,
        // 1000: cells can differ by a pixel, and the last line lands exactly on the edge.
        m_x.push_back(static_cast<int>(std::floor(j * w / m_columns)) + m_area.left);
    }
    for (int i = 0; i <= m_rows && m_rows > 0; ++i) {
        m_y.push_back(static_cast<int>(std::floor(i * h / m_rows)) + m_area.top);
    }
}

int CAligningGrid::X(int j) const {
    // An index outside the lines gives 0 instead of failing.
    return j >= 0 && static_cast<std::size_t>(j) < m_x.size() ? m_x[static_cast<std::size_t>(j)] : 0;
}

int CAligningGrid::Y(int i) const {
    return i >= 0 && static_cast<std::size_t>(i) < m_y.size() ? m_y[static_cast<std::size_t>(i)] : 0;
}

namespace {

// Floor on one axis: lines 0 .. n, never the last one.
int floorOn(const std::vector<int>& lines, int v, int atZero) {
    // n counts cells; with fewer than one cell there is nothing to snap to.
    const int n = static_cast<int>(lines.size()) - 1;
    if (n < 1) {
        return 0;
    }
    if (v <= 0) {
        return atZero;
    }
    if (v >= lines[static_cast<std::size_t>(n - 1)]) {
        return lines[static_cast<std::size_t>(n - 1)];
    }
    for (int j = 0; j <= n - 2; ++j) {
        if (lines[static_cast<std::size_t>(j)] <= v && v < lines[static_cast<std::size_t>(j + 1)]) {
            return lines[static_cast<std::size_t>(j)];
        }
    }
    return 0;
}

int ceilOn(const std::vector<int>& lines, int v, int none) {
    const int n = static_cast<int>(lines.size()) - 1;
    if (n < 1) {
        return none;
    }
    if (v <= 0) {
        return lines[1];
    }
    // A value past the last line clamps to it. Otherwise v falls in some (a, b] and gets b; for
    // example v = 400 gives 666.
    if (v > lines[static_cast<std::size_t>(n)]) {
        return lines[static_cast<std::size_t>(n)];
    }
    for (int j = 1; j <= n; ++j) {
        if (lines[static_cast<std::size_t>(j - 1)] < v && v <= lines[static_cast<std::size_t>(j)]) {
            return lines[static_cast<std::size_t>(j)];
        }
    }
    return none;
}

// The nearer of the two lines around v; a tie goes to the upper line.
int nearestLow(const std::vector<int>& lines, int v) {
    const int n = static_cast<int>(lines.size()) - 1;
    if (n < 1 || v <= 0) {
        return 0;
    }
    if (v >= lines[static_cast<std::size_t>(n)]) {
        return lines[static_cast<std::size_t>(n)];
    }
    for (int j = 0; j < n; ++j) {
        const int a = lines[static_cast<std::size_t>(j)];
        const int b = lines[static_cast<std::size_t>(j + 1)];
        if (a <= v && v < b) {
            return v - a < b - v ? a : b;
        }
    }
    return 0;
}

// The nearer of the two lines around v; a tie goes to the lower line.
int nearestHigh(const std::vector<int>& lines, int v, int outside, int none) {
    const int n = static_cast<int>(lines.size()) - 1;
    if (n < 1) {
        return none;
    }
    // Outside (0, last line] the result is `outside`: the area's right or bottom when active, else
    // the wall total.
    if (v < 1 || v > lines[static_cast<std::size_t>(n)]) {
        return outside;
    }
    for (int j = 0; j < n; ++j) {
        const int a = lines[static_cast<std::size_t>(j)];
        const int b = lines[static_cast<std::size_t>(j + 1)];
        if (a < v && v <= b) {
            return v - a <= b - v ? a : b;
        }
    }
    return none;
}

} // namespace

int CAligningGrid::FloorX(int x) const {
    return floorOn(m_x, x, m_active ? m_area.left : 0);
}

int CAligningGrid::FloorY(int y) const {
    return floorOn(m_y, y, m_active ? m_area.top : 0);
}

int CAligningGrid::CeilX(int x) const {
    return ceilOn(m_x, x, m_totalWidth);
}

int CAligningGrid::CeilY(int y) const {
    // With no rows CeilY yields 0, while CeilX with no columns yields the wall width.
    return ceilOn(m_y, y, 0);
}

tagPortRect CAligningGrid::ExpandToGrid(const tagPortRect& r) const {
    // Left and top move down to a line and right and bottom move up, so the result grows outward
    // onto the grid.
    return {FloorX(r.left), FloorY(r.top), CeilX(r.right), CeilY(r.bottom)};
}

int CAligningGrid::NearestLeft(int x) const {
    return nearestLow(m_x, x);
}

int CAligningGrid::NearestTop(int y) const {
    return nearestLow(m_y, y);
}

int CAligningGrid::NearestRight(int x) const {
    return nearestHigh(m_x, x, m_active ? m_area.right : m_totalWidth, m_totalWidth);
}

int CAligningGrid::NearestBottom(int y) const {
    return nearestHigh(m_y, y, m_active ? m_area.bottom : m_totalHeight, 0);
}

} // namespace quorlen

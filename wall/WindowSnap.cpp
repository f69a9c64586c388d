#include "wall/WindowSnap.h"

#include <cmath>
#include <cstdlib>

#include "base/SysConfManager.h"

namespace quorlen {

namespace {

std::vector<int> lines(int count, double extent, int origin) {
    std::vector<int> out;
    if (count <= 0) {
        return out;
    }
    for (int j = 0; j <= count; ++j) {
        out.push_back(static_cast<int>(std::floor(j * extent / count)) + origin);
    }
    return out;
}

// Nearest line for a low edge: the cell [v(i), v(i+1)) holding a, a tie going to the higher line.
int nearestLow(const std::vector<int>& v, int a) {
    if (v.empty()) {
        return a;
    }
    if (a <= 0) {
        return 0;
    }
    if (a >= v.back()) {
        return v.back();
    }
    for (std::size_t i = 0; i + 1 < v.size(); ++i) {
        if (v[i] <= a && a < v[i + 1]) {
            return a - v[i] < v[i + 1] - a ? v[i] : v[i + 1];
        }
    }
    return a;
}

// Nearest line for a high edge: the cell (v(i), v(i+1)] holding a, a tie going to the lower line.
int nearestHigh(const std::vector<int>& v, int a, int outside) {
    if (v.empty()) {
        return a;
    }
    if (a < 1 || a > v.back()) {
        return outside;
    }
    for (std::size_t i = 0; i + 1 < v.size(); ++i) {
        if (v[i] < a && a <= v[i + 1]) {
            return v[i + 1] - a < a - v[i] ? v[i + 1] : v[i];
        }
    }
    return a;
}

int floorLine(const std::vector<int>& v, int a) {
    int best = v.empty() ? a : v.front();
    for (const int x : v) {
        if (x <= a) {
            best = x;
        }
    }
    return best;
}

int ceilLine(const std::vector<int>& v, int a) {
    for (const int x : v) {
        if (x >= a) {
            return x;
        }
    }
    return v.empty() ? a : v.back();
}

struct Candidates {
    int top, bottom, left, right;
    bool hasTop = false, hasBottom = false, hasLeft = false, hasRight = false;
    explicit Candidates(int d) : top(d), bottom(d), left(d), right(d) {}
};

void windowPass(const tagPortRect& r, std::span<const tagPortRect> others, Candidates& c) {
    for (const tagPortRect& s : others) {
        const bool apartX = s.right < r.left || r.right < s.left;
        const bool apartY = s.bottom < r.top || r.bottom < s.top;
        // A window that does not overlap on the other axis ends its own tests at the first closer edge.
        if (std::abs(s.bottom - r.top) < std::abs(c.top)) {
            if (apartX) {
                continue;
            }
            c.top = s.bottom - r.top;
            c.hasTop = true;
        }
        if (std::abs(s.top - r.bottom) < std::abs(c.bottom)) {
            if (apartX) {
                continue;
            }
            c.bottom = s.top - r.bottom;
            c.hasBottom = true;
        }
        if (std::abs(s.right - r.left) < std::abs(c.left)) {
            if (apartY) {
                continue;
            }
            c.left = s.right - r.left;
            c.hasLeft = true;
        }
        if (std::abs(s.left - r.right) < std::abs(c.right)) {
            if (apartY) {
                continue;
            }
            c.right = s.left - r.right;
            c.hasRight = true;
        }
    }
}

std::optional<tagPortRect> resolve(tagPortRect r, Candidates c) {
    if (c.hasLeft && c.hasRight) {
        (std::abs(c.left) < std::abs(c.right) ? c.hasRight : c.hasLeft) = false;
    }
    if (c.hasTop && c.hasBottom) {
        (std::abs(c.top) < std::abs(c.bottom) ? c.hasBottom : c.hasTop) = false;
    }
    if (!c.hasLeft && !c.hasRight && !c.hasTop && !c.hasBottom) {
        return std::nullopt;
    }
    const int dx = c.hasLeft ? c.left : (c.hasRight ? c.right : 0);
    const int dy = c.hasTop ? c.top : (c.hasBottom ? c.bottom : 0);
    return tagPortRect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

} // namespace

CAligningGrid::CAligningGrid(const tagSpliceModel& layout, bool hasActiveArea,
                             const tagPortRect& activeArea) {
    const double w = hasActiveArea ? activeArea.right - activeArea.left : layout.nTotalWidth;
    const double h = hasActiveArea ? activeArea.bottom - activeArea.top : layout.nTotalHeight;
    m_xs = lines(layout.nHorzLines, w, hasActiveArea ? activeArea.left : 0);
    m_ys = lines(layout.nVertLines, h, hasActiveArea ? activeArea.top : 0);
    m_outsideRight = hasActiveArea ? activeArea.right : layout.nTotalWidth;
    m_outsideBottom = hasActiveArea ? activeArea.bottom : layout.nTotalHeight;
}

int CAligningGrid::NearestLeft(int a) const {
    return nearestLow(m_xs, a);
}

int CAligningGrid::NearestRight(int a) const {
    return nearestHigh(m_xs, a, m_outsideRight);
}

int CAligningGrid::NearestTop(int a) const {
    return nearestLow(m_ys, a);
}

int CAligningGrid::NearestBottom(int a) const {
    return nearestHigh(m_ys, a, m_outsideBottom);
}

tagPortRect CAligningGrid::ExpandToGrid(const tagPortRect& r) const {
    return {floorLine(m_xs, r.left), floorLine(m_ys, r.top), ceilLine(m_xs, r.right),
            ceilLine(m_ys, r.bottom)};
}

SnapDistances ReadSnapDistances() {
    const CSysConfManager conf;
    SnapDistances d;
    d.toWindows = conf.GetInt("SnapMinDistance", "SnapToWnd", 100);
    d.toGridLines = conf.GetInt("SnapMinDistance", "SnapToGirdLine", 100);
    d.toBoth = conf.GetInt("SnapMinDistance", "SnapToWndAndGirdLine", 100);
    return d;
}

std::optional<tagPortRect> SnapRect(const tagPortRect& r, std::span<const tagPortRect> others,
                                    const CAligningGrid& grid, SnapMode mode,
                                    const SnapDistances& distances) {
    switch (mode) {
    case SnapMode::Windows: {
        Candidates c(distances.toWindows);
        windowPass(r, others, c);
        return resolve(r, c);
    }
    case SnapMode::GridLines: {
        const int d = distances.toGridLines;
        Candidates c(0);
        const int l = grid.NearestLeft(r.left) - r.left;
        const int rr = grid.NearestRight(r.right) - r.right;
        const int t = grid.NearestTop(r.top) - r.top;
        const int b = grid.NearestBottom(r.bottom) - r.bottom;
        c.left = l;
        c.hasLeft = std::abs(l) < d;
        c.right = rr;
        c.hasRight = std::abs(rr) < d;
        c.top = t;
        c.hasTop = std::abs(t) < d;
        c.bottom = b;
        c.hasBottom = std::abs(b) < d;
        return resolve(r, c);
    }
    case SnapMode::Both: {
        Candidates c(distances.toBoth);
        windowPass(r, others, c);
        const int l = grid.NearestLeft(r.left) - r.left;
        const int rr = grid.NearestRight(r.right) - r.right;
        const int t = grid.NearestTop(r.top) - r.top;
        const int b = grid.NearestBottom(r.bottom) - r.bottom;
        if (std::abs(l) < std::abs(c.left)) {
            c.left = l;
            c.hasLeft = true;
        }
        if (std::abs(rr) < std::abs(c.right)) {
            c.right = rr;
            c.hasRight = true;
        }
        if (std::abs(t) < std::abs(c.top)) {
            c.top = t;
            c.hasTop = true;
        }
        if (std::abs(b) < std::abs(c.bottom)) {
            c.bottom = b;
            c.hasBottom = true;
        }
        return resolve(r, c);
    }
    case SnapMode::None:
        break;
    }
    return std::nullopt;
}

} // namespace quorlen

/*
 * Works out where a moved or sized window rectangle should jump so that an edge meets a nearby
 * window edge, a grid line, or either. Each mode gathers, side by side, the signed offset that
 * would bring that side onto a target within the mode's distance. resolve then keeps the nearer of
 * each opposite pair and shifts the whole rectangle by the chosen offsets, keeping its size.
 * Nothing is returned when no side qualifies or snapping is off.
 */
#include "wall/WindowSnap.h"

#include <cmath>
#include <cstdlib>

#include "base/SysConfManager.h"

namespace quorlen {

namespace {

// Holds, for each side, the best signed offset so far and whether one was found; the start value d
// is the distance a candidate must beat, so nothing at d or beyond is taken.
struct Candidates {
    int top, bottom, left, right;
    bool hasTop = false, hasBottom = false, hasLeft = false, hasRight = false;
    explicit Candidates(int d) : top(d), bottom(d), left(d), right(d) {}
};

// r's top is matched to another's bottom, bottom to top, left to right and right to left. Example:
// r {100,100,200,200} and s {150,20,300,95} give top 95-100 = -5; the right test (-50) then stops
// at apartY, since 95 < 100.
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

// 100 is passed as each key's default.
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
        // Every field is overwritten below. A side already on a line has offset 0 and still
        // counts, so r comes back unchanged rather than nothing.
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
        // Grid offsets replace the window ones, or the distance where no window was found, only
        // when strictly nearer; a tie keeps the window edge.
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

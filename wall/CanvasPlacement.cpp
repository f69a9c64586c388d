/*
 * PlaceCanvas merges the rotated screen boxes into one union. It picks what must stay visible (the
 * active area, else that union) and either centres it in the client area or pins it at the margin.
 * It then offsets the canvas so negative wall coordinates still land in view. FitZoom takes the
 * largest right and bottom of the counted screens as new totals, and derives a zoom that fits them
 * inside the margins, clamped between minZoom and 1.0.
 */
#include "wall/CanvasPlacement.h"

#include <algorithm>
#include <cstdlib>

namespace quorlen {

CanvasPlacement PlaceCanvas(const tagSpliceModel& layout, std::span<const tagPortRect> screenBoxes,
                            const tagPortRect* activeArea, double zoom, int clientWidth, int clientHeight,
                            int margin) {
    const double z = zoom;
    const int m = margin;
    const int wallW = static_cast<int>(layout.nTotalWidth * z);
    const int wallH = static_cast<int>(layout.nTotalHeight * z);
    tagPortRect u;
    bool first = true;
    for (const tagPortRect& r : screenBoxes) {
        // The first box seeds the union and every later box widens it.
        u = first ? r
                  : tagPortRect{std::min(u.left, r.left), std::min(u.top, r.top), std::max(u.right, r.right),
                                std::max(u.bottom, r.bottom)};
        first = false;
    }
    CanvasPlacement out;
    if (activeArea) {
        const tagPortRect& a = *activeArea;
        out.extentWidth = static_cast<int>((a.right - a.left) * z);
        out.extentHeight = static_cast<int>((a.bottom - a.top) * z);
    } else {
        out.extentWidth = static_cast<int>((u.right - u.left) * z);
        // Example: a union from top -50 to bottom 1000 is 1050 high (bottom minus top); one from
        // top 50 to bottom 1000 is also 1050 (bottom plus top).
        out.extentHeight = static_cast<int>((u.top < 0 ? u.bottom - u.top : u.bottom + u.top) * z);
    }
    const int eW = out.extentWidth;
    const int eH = out.extentHeight;
    // The extent is centred when it fits inside the margins, else pinned at the margin. With
    // client 1000 and margin 10, an extent of 800 gives left 100, and an extent of 990 gives 10.
    int left = eW > clientWidth - 2 * m ? m : static_cast<int>((clientWidth - eW) * 0.5);
    int top = eH > clientHeight - 2 * m ? m : static_cast<int>((clientHeight - eH) * 0.5);
    if (!activeArea) {
        // Without an area, left always shifts by the absolute zoomed u.left, while top shifts only
        // when the union starts above 0.
        left += std::abs(static_cast<int>(u.left * z));
        if (u.top < 0) {
            top += std::abs(static_cast<int>(u.top * z));
        }
    } else {
        if (activeArea->left < 0) {
            left += std::abs(static_cast<int>(activeArea->left * z));
        }
        if (activeArea->top < 0) {
            top += std::abs(static_cast<int>(activeArea->top * z));
        }
    }
    // The canvas always keeps the wall's full zoomed size, whatever extent was used to place it.
    out.canvas = {left, top, left + wallW, top + wallH};
    return out;
}

FitResult FitZoom(const tagSpliceModel& layout, std::span<const tagPortRect> screens, int clientWidth,
                  int clientHeight, int margin, double currentZoom, double minZoom) {
    // Only the first columns x rows screens count; a negative count becomes 0 and leaves both
    // totals at 0.
    const std::size_t counted = static_cast<std::size_t>(std::max(layout.nHorzScreens, 0)) *
                                static_cast<std::size_t>(std::max(layout.nVertScreens, 0));
    FitResult out;
    for (std::size_t i = 0; i < screens.size() && i < counted; ++i) {
        out.totalWidth = std::max(out.totalWidth, screens[i].right);
        out.totalHeight = std::max(out.totalHeight, screens[i].bottom);
    }
    const int usableX = clientWidth - 2 * margin;
    const int usableY = clientHeight - 2 * margin;
    if (out.totalWidth <= 0 || out.totalHeight <= 0) {
        out.zoom = 1.0;
    } else if (usableX > 0 && usableY > 0) {
        // Example: an inner size of 1800x900 for totals 3840x1080 gives min(0.469, 0.833) = 0.469,
        // kept as long as minZoom is lower.
        const double zoom = std::min(static_cast<double>(usableX) / out.totalWidth,
                                     static_cast<double>(usableY) / out.totalHeight);
        out.zoom = std::clamp(zoom, minZoom, 1.0);
    } else {
        out.zoom = currentZoom;
    }
    return out;
}

} // namespace quorlen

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
        out.extentHeight = static_cast<int>((u.top < 0 ? u.bottom - u.top : u.bottom + u.top) * z);
    }
    const int eW = out.extentWidth;
    const int eH = out.extentHeight;
    int left = eW > clientWidth - 2 * m ? m : static_cast<int>((clientWidth - eW) * 0.5);
    int top = eH > clientHeight - 2 * m ? m : static_cast<int>((clientHeight - eH) * 0.5);
    if (!activeArea) {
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
    out.canvas = {left, top, left + wallW, top + wallH};
    return out;
}

} // namespace quorlen

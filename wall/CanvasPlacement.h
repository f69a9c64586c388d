#pragma once
// Where the wall's canvas sits in the view's client area for a zoom: centred while it fits, else at the
// margin, and shifted so screens or an active area left of or above the wall's origin stay reachable.
#include <span>

#include "model/BasePort.h"
#include "model/SpliceModel.h"

namespace quorlen {

struct CanvasPlacement {
    tagPortRect canvas;  // the wall's own rectangle in view pixels
    int extentWidth = 0; // what has to be shown: the screens' union or the active area, zoomed
    int extentHeight = 0;
};

// `screenBoxes` are the wall's screens in wall pixels (rotation applied).
CanvasPlacement PlaceCanvas(const tagSpliceModel& layout, std::span<const tagPortRect> screenBoxes,
                            const tagPortRect* activeArea, double zoom, int clientWidth, int clientHeight,
                            int margin);

} // namespace quorlen

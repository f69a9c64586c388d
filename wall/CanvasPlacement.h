#pragma once
// Where the wall's canvas sits in the view's client area for a zoom: centred while it fits, else at the
// margin, and shifted so screens or an active area left of or above the wall's origin stay reachable.
#include <cstdint>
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

struct FitResult {
    double zoom = 1.0;
    std::int32_t totalWidth = 0; // the wall's new totals: its screens' largest right and bottom
    std::int32_t totalHeight = 0;
};

// Zoom to fit, for the canvas and the frame's command alike. The totals come from the screens the
// layout counts (the first columns x rows) that exist; the zoom is the smaller of the inner client
// size over them, never above 1.0 nor below `minZoom`. A wall without screens gets totals 0 and zoom
// 1.0; a client with no room inside its margins keeps `currentZoom`.
FitResult FitZoom(const tagSpliceModel& layout, std::span<const tagPortRect> screens, int clientWidth,
                  int clientHeight, int margin, double currentZoom, double minZoom);

} // namespace quorlen

#pragma once
// The snapping of a moved window to its neighbours' edges, to
// the grid lines, or to either. All positions are wall pixels; right and bottom are exclusive.
#include <optional>
#include <span>
#include <vector>

#include "model/BasePort.h"
#include "model/SpliceModel.h"
#include "wall/AligningGrid.h"

namespace quorlen {

enum class SnapMode { None, Windows, GridLines, Both };

// Largest distances at which a snap happens, per mode ("sys.ini" [SnapMinDistance]).
struct SnapDistances {
    int toWindows = 100;
    int toGridLines = 100;
    int toBoth = 100;
};
SnapDistances ReadSnapDistances();

// Where `r` goes when its drag ends; nothing when no snap applies. `others` are the wall rectangles of
// the wall's other windows in list order.
std::optional<tagPortRect> SnapRect(const tagPortRect& r, std::span<const tagPortRect> others,
                                    const CAligningGrid& grid, SnapMode mode, const SnapDistances& distances);

} // namespace quorlen

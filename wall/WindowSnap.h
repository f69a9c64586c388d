#pragma once
// The aligning grid of the wall shown and the snapping of a moved window to its neighbours' edges, to
// the grid lines, or to either. All positions are wall pixels; right and bottom are exclusive.
#include <optional>
#include <span>
#include <vector>

#include "model/BasePort.h"
#include "model/SpliceModel.h"

namespace quorlen {

// The grid divides the wall, or its active area when it has one, into equal cells.
class CAligningGrid {
public:
    CAligningGrid(const tagSpliceModel& layout, bool hasActiveArea, const tagPortRect& activeArea);

    const std::vector<int>& Xs() const { return m_xs; }
    const std::vector<int>& Ys() const { return m_ys; }
    // The line an edge snaps to; a coordinate no cell holds gives back itself.
    int NearestLeft(int a) const;
    int NearestRight(int a) const;
    int NearestTop(int a) const;
    int NearestBottom(int a) const;
    // The smallest grid rectangle holding `r`: left and top down to a line, right and bottom up to one.
    tagPortRect ExpandToGrid(const tagPortRect& r) const;

private:
    std::vector<int> m_xs;
    std::vector<int> m_ys;
    int m_outsideRight = 0;
    int m_outsideBottom = 0;
};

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

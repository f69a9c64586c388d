#pragma once
// The aligning lines of a wall: the layout's grid columns and rows dividing the wall, or its active
// area when one is set, into equal cells. Built where needed from the layout current at that time.
#include <vector>

#include "model/BasePort.h"
#include "model/SpliceModel.h"

namespace quorlen {

class CAligningGrid {
public:
    // `active` is the wall's active area, or null when it has none.
    CAligningGrid(const tagSpliceModel& layout, const tagPortRect* active);
    CAligningGrid(const tagSpliceModel& layout, bool hasActiveArea, const tagPortRect& activeArea)
        : CAligningGrid(layout, hasActiveArea ? &activeArea : nullptr) {}

    int Columns() const { return m_columns; }
    int Rows() const { return m_rows; }
    // Every line, left to right and top to bottom.
    const std::vector<int>& Xs() const { return m_x; }
    const std::vector<int>& Ys() const { return m_y; }
    // Line j (0 .. columns) and line i (0 .. rows).
    int X(int j) const;
    int Y(int i) const;

    int FloorX(int x) const;
    int FloorY(int y) const;
    int CeilX(int x) const;
    int CeilY(int y) const;
    tagPortRect ExpandToGrid(const tagPortRect& r) const;
    int NearestLeft(int x) const;
    int NearestRight(int x) const;
    int NearestTop(int y) const;
    int NearestBottom(int y) const;

private:
    int m_columns = 0;
    int m_rows = 0;
    bool m_active = false;
    tagPortRect m_area;
    int m_totalWidth = 0;
    int m_totalHeight = 0;
    std::vector<int> m_x;
    std::vector<int> m_y;
};

} // namespace quorlen

#pragma once
// The layout record of one wall as the wall view keeps it: the screen grid, its size and spacing, the
// layout mode and the outputs' timing. The layout commands carry it in their shorter form
// (tagSpliceLayout); the two convert into each other.
#include <cstdint>

#include "link/SpliceLayout.h"
#include "model/Timing.h"

namespace quorlen {

struct tagSpliceModel {
    // 4 × 4 screens of 1024 × 768 at 60 Hz, 4096 × 3072: a wall no layout was read for.
    tagSpliceModel();

    std::int32_t nHorzScreens = 4; // screens per row
    std::int32_t nVertScreens = 4; // rows
    std::int32_t nHorzLines = 8;
    std::int32_t nVertLines = 8;
    std::int32_t nTotalWidth = 4096;
    std::int32_t nTotalHeight = 3072;
    std::int32_t nReserved1 = 0; // not carried by the layout commands
    std::int32_t nReserved2 = 0;
    std::int32_t nHorzSpace = 0;
    std::int32_t nVertSpace = 0;
    std::int32_t nMode = 0; // 0 to 3; 3 = screens with rotation
    tagTiming timing;

    bool operator==(const tagSpliceModel&) const = default;
};

inline constexpr std::int32_t kLayoutModeRotated = 3;

tagSpliceLayout ToSpliceLayout(const tagSpliceModel& model);
// Every field the layout commands carry; the two reserved values stay.
void ApplySpliceLayout(tagSpliceModel& model, const tagSpliceLayout& layout);
// Before a read: the grid, lines, totals and the first reserved value become 0, so a read that fails
// leaves a wall without screens.
void ClearSpliceCounts(tagSpliceModel& model);

} // namespace quorlen

#pragma once
// One wall's layout as the layout commands read and write it. The wall's own layout record holds the
// same fields with a full timing record; it converts to and from this form.
#include <cstdint>

#include "link/TimingList.h"

namespace quorlen {

struct tagSpliceLayout {
    std::int32_t nHorzScreens = 0; // screens per row
    std::int32_t nVertScreens = 0; // rows
    std::int32_t nHorzLines = 0;   // aligning lines
    std::int32_t nVertLines = 0;
    std::int32_t nTotalWidth = 0; // filled by a read: screens × active size
    std::int32_t nTotalHeight = 0;
    std::int32_t nHorzSpace = 0; // negative: neighbouring screens overlap
    std::int32_t nVertSpace = 0;
    std::int32_t nMode = 0; // 0 to 3
    TimingList timing{};    // the single-screen output timing

    bool operator==(const tagSpliceLayout&) const = default;
};

} // namespace quorlen

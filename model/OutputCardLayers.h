#pragma once
// One output card as the wall canvas budgets its layers: the card's four outputs and how many layers its
// windows use (at most kMaxLayersPerCard).
#include <array>
#include <cstdint>

namespace quorlen {

inline constexpr std::int32_t kMaxLayersPerCard = 8;

struct tagOutputCardLayers {
    std::int32_t nCard = 0;                // from 0, ascending
    std::array<std::int32_t, 4> outputs{}; // output port numbers
    std::int32_t nLayers = 0;

    bool operator==(const tagOutputCardLayers&) const = default;
};

} // namespace quorlen

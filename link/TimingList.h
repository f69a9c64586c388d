#pragma once
// The device's 12-value timing list, the order in which layout, input and output timing commands carry a
// timing. The model's timing record converts to and from this order.
#include <array>
#include <cstddef>
#include <cstdint>

namespace quorlen {

inline constexpr std::size_t kTimingListSize = 12;
using TimingList = std::array<std::int32_t, kTimingListSize>;

// Positions within the list.
enum TimingListIndex : std::size_t {
    kTimingRefresh,
    kTimingHTotal,
    kTimingHActive,
    kTimingHFrontPorch,
    kTimingHSync,
    kTimingHPolarity,
    kTimingVTotal,
    kTimingVActive,
    kTimingVFrontPorch,
    kTimingVSync,
    kTimingVPolarity,
    kTimingPixelClock,
};

// The timing store's validity rule: actives positive and below their totals, refresh positive.
inline bool IsValidTimingList(const TimingList& t) {
    return t[kTimingHActive] > 0 && t[kTimingVActive] > 0 && t[kTimingRefresh] > 0 &&
           t[kTimingHActive] < t[kTimingHTotal] && t[kTimingVActive] < t[kTimingVTotal];
}

} // namespace quorlen

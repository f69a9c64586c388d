#pragma once
// What a chassis can hold, against which every count a device reports is checked before a load loops over
// it. A count beyond these is a damaged reply: the load reads nothing of it and says so.
#include <cstdint>
#include <functional>

#include "platform/Notice.h"

namespace quorlen {

// The largest chassis (26U) holds a few dozen cards; these leave room for any layout of it.
inline constexpr std::int32_t kMaxChassisRows = 64;
inline constexpr std::int32_t kMaxChassisColumns = 64;
inline constexpr std::int64_t kMaxChassisSlots = 256;

// Rows and columns of a chassis that exists: both above 0 and within the limits.
bool IsChassisGrid(std::int32_t rows, std::int32_t columns);
// Rows and columns beyond what a chassis holds (a grid of zero or fewer slots is an empty chassis, not a
// damaged one).
bool IsDamagedChassisGrid(std::int32_t rows, std::int32_t columns);

// Said once a device's count was found beyond what it can hold.
inline const Notice kDamagedDeviceCount = Notice::FromPack(
    "InitialManager", "strDamagedCount",
    "The device reported a count beyond what its chassis can hold; that reply was taken as damaged and not "
    "read.",
    MsgIcon::Warning);

// Asked between the steps of a loop over device counts: true once it should end (the program quits, or
// whoever runs the loop stops it).
using StopCheck = std::function<bool()>;
bool ShouldStop(const StopCheck& stop);

} // namespace quorlen

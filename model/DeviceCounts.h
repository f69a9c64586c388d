#pragma once
// What a chassis can hold, against which every count a device reports is checked before a load loops over
// it. A count beyond these is a damaged reply: the load reads nothing of it and says so.
#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/Notice.h"

namespace quorlen {

// The largest chassis (26U) holds a few dozen cards; these leave room for any layout of it.
inline constexpr std::int32_t kMaxChassisRows = 64;
inline constexpr std::int32_t kMaxChassisColumns = 64;
inline constexpr std::int64_t kMaxChassisSlots = 256;
// A card carries at most this many ports, so a slot map's list (one position per port) is no longer than
// kMaxSlotMapPorts.
inline constexpr std::int64_t kMaxPortsPerCard = 16;
inline constexpr std::size_t kMaxSlotMapPorts = static_cast<std::size_t>(kMaxChassisSlots * kMaxPortsPerCard);
// The largest sub-port code of a board: codes up to 10 are that many sub-ports, from 11 on c / 10 sub-ports
// of c % 10 sub-sub-ports each, so 99 is nine sub-ports of nine.
inline constexpr std::int32_t kMaxSubPortCode = 99;
// Records one port list holds at most, sub-ports and sub-sub-ports counted.
inline constexpr std::size_t kMaxPortRecords = 8192;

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

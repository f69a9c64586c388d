#pragma once
// Reply values of SendTextQuery read as numbers, the way the command methods read them.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorlen {

// Slots for one text query; a reply of at most 8191 bytes carries fewer values than this.
constexpr std::size_t kReplySlots = 4096;

// Fresh empty slots: a value the device did not send reads as 0.
std::vector<std::string> MakeReplySlots();
// Empties every slot before the next request of a sequence.
void ClearReplySlots(std::vector<std::string>& slots);

// Optional blanks and sign, then the leading digits; 0 when there are none. Wraps to 32 bits.
std::int32_t SlotToInt(std::string_view text);
// A text holding one of the wall letters A to F loses its last character before it is read.
std::int32_t SlotToIntWithoutWallLetter(std::string_view text);

} // namespace quorlen

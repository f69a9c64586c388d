#pragma once
// A switch command writes its input the way the matrix input list describes that input. The list lives
// above the link, so it registers a lookup here.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace quorlen {

struct SwitchInputEntry {
    std::int32_t addressLevel = 0; // 0 port, 1 sub-port, 2 sub-sub-port
    std::int32_t subIndex = 0;     // 1 and 2 for the two channels of a dual-channel port
    std::int32_t dualChannel = 0;  // 1 for a dual-channel port and its channels
};

// The entry of the input with this address, nothing when the list has none.
using SwitchInputLookup = std::function<std::optional<SwitchInputEntry>(std::uint32_t address)>;

// Replaces the process-wide lookup; an empty one leaves every input unlisted.
void SetSwitchInputLookup(SwitchInputLookup lookup);

// The input text of SWCH: "0" disconnects; a channel of a dual-channel port is "5A" or "5B"; another
// listed sub-port "5.2"; anything else the whole address as a number.
std::string FormatSwitchInput(std::uint32_t address, const std::optional<SwitchInputEntry>& entry);
// As above, with the entry from the registered lookup.
std::string FormatSwitchInput(std::uint32_t address);

} // namespace quorlen

/*
 * Keeps one process-wide input lookup in a guarded value and formats the input text of a switch
 * command from an address and the entry found for it.
 */
#include "link/SwitchInputLookup.h"

#include "platform/GuardedValue.h"

namespace quorlen {

namespace {
GuardedValue<SwitchInputLookup> g_lookup;
} // namespace

void SetSwitchInputLookup(SwitchInputLookup lookup) {
    g_lookup.Set(std::move(lookup));
}

std::string FormatSwitchInput(std::uint32_t address, const std::optional<SwitchInputEntry>& entry) {
    // The low 16 bits are the port and the high 16 bits the sub-port. For address 0x00020005 with
    // a listed entry that is not dual-channel, the text is "5.2"; a dual-channel entry with
    // subIndex 1 gives "5A", and any other subIndex gives "5B".
    const std::uint32_t port = address & 0xFFFFu;
    if (address != 0 && entry && entry->addressLevel != 0) {
        if (entry->dualChannel != 0) {
            return std::to_string(port) + (entry->subIndex == 1 ? 'A' : 'B');
        }
        return std::to_string(port) + "." + std::to_string(address >> 16);
    }
    // Unlisted addresses are cast to a signed value, so addresses above 0x7FFFFFFF print as
    // negative numbers.
    return std::to_string(static_cast<std::int32_t>(address));
}

std::string FormatSwitchInput(std::uint32_t address) {
    // Zero is answered without asking the lookup.
    if (address == 0) {
        return "0";
    }
    // A copy, called outside the lock: the list takes its own lock to answer.
    const SwitchInputLookup lookup = g_lookup.Get();
    return FormatSwitchInput(address, lookup ? lookup(address) : std::nullopt);
}

} // namespace quorlen

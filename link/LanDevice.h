#pragma once
// One device found by the sweep of the local network.
#include <array>
#include <cstdint>
#include <string>

namespace quorlen {

struct tagLanDevice {
    std::string address;               // dotted IPv4 address
    std::array<std::uint8_t, 6> mac{}; // from the system's neighbour table; zeros when it has none
    std::int32_t deviceType = 0;       // bits 24 to 31 of the RDFN value

    bool operator==(const tagLanDevice&) const = default;
};

} // namespace quorlen

#pragma once
// The colour parameters of an output port as the colour dialog reads them: the enable switch and, per
// colour channel, saturation, hue and colour temperature. Read through the typed request path.
#include <array>
#include <cstdint>
#include <map>

namespace quorlen {

// Channel codes in the order the colour dialog lists them: red, green, blue, white.
inline constexpr std::array<std::int32_t, 4> kColorChannels = {0, 1, 2, 6};

struct ColorParameters {
    bool enabled = false;
    // Channel code → value, only for the channels that answered.
    std::map<std::int32_t, std::int32_t> saturation;
    std::map<std::int32_t, std::int32_t> hue;
    std::map<std::int32_t, std::int32_t> colourTemperature;
};

// RCMS, then RSTN, RHUE and RCTP for every channel, on output port `outputPort`. A request that is refused
// or unanswered leaves its part at the default; the following requests are still sent.
ColorParameters ReadColorParameters(std::int32_t outputPort);

} // namespace quorlen

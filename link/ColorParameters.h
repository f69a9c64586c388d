#pragma once
// The colour parameters of an output port as the colour dialog reads them: the enable switch and, per
// colour channel, saturation, hue and colour temperature. Read through the typed request path.
#include <array>
#include <cstdint>
#include <map>
#include <string>

namespace quorlen {

class CCommunicateManager;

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
ColorParameters ReadColorParameters(CCommunicateManager& link, std::int32_t outputPort);

// The dialog's value groups: saturation, hue and colour temperature.
enum class ColorGroup { Saturation, Hue, Temperature };

// The request that reads the parameters (RCMS first), the one that writes a group's value and the switch's.
const char* ColorReadCode();
const char* ColorWriteCode(ColorGroup group);
const char* ColorSwitchCode();

// Writes `value` of `group` for channel code `channel` on output port `outputPort`: kResultOk when the
// device acknowledged it, else kResultFailed.
int WriteColorValue(CCommunicateManager& link, std::int32_t outputPort, ColorGroup group,
                    std::int32_t channel, std::int32_t value);
// Opens (1) or closes (0) the colour adjustment of output port `outputPort`; results as above.
int WriteColorSwitch(CCommunicateManager& link, std::int32_t outputPort, bool open);
// What the operator is told of a switch the device took or not, in the message texts of `link`.
std::string ColorSwitchOutcomeText(const CCommunicateManager& link, bool taken);

} // namespace quorlen

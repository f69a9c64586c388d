#pragma once
// The colour-space conversion of an input port (WICS): the choices the operator is offered and the value
// each sends.
#include <array>
#include <cstdint>

namespace quorlen {

struct ColorSpaceChoice {
    const char* caption;
    std::int32_t value;
};

inline constexpr std::array<ColorSpaceChoice, 7> kColorSpaceChoices = {{
    {"\xE9\xBB\x98\xE8\xAE\xA4"
     "CSC\xE5\x8A\x9F\xE8\x83\xBD",
     255}, // default conversion
    {"\xE5\x85\xB3\xE9\x97\xAD"
     "CSC\xE5\x8A\x9F\xE8\x83\xBD",
     240}, // conversion off
    {"YpbPr601(0~255->RGB(0~255)", 2},
    {"YpbPr701(0~255)->RGB(0~255)", 3},
    {"YpbPr601(16~235)->RGB(0~255)", 18},
    {"YpbPr701(16~235)->RGB(0~255)", 19},
    {"RGB(16~235)->RGB(0~255)", 0},
}};

enum class ColorSpaceOutcome {
    Set,
    Refused, // the device said no; nothing is shown
    Failed,  // no usable answer; the operator is told
};

// Sends the conversion of choice `item` to input `address`; an item outside the list is Failed unsent.
ColorSpaceOutcome SetColorSpace(std::uint32_t address, int item);

} // namespace quorlen

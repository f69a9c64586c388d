#pragma once
// The colour-space conversions of an input port (RICS/WICS): one table of the values the device uses, in
// the order every list shows them. The signal properties, the video dialog and the port backup all map
// through it.
#include <array>
#include <cstdint>

namespace quorlen {

class CCommunicateManager;

// Entry n of a colour-space list is the device's value kColorSpaceValues[n].
inline constexpr std::array<std::int32_t, 7> kColorSpaceValues = {255, 240, 2, 3, 18, 19, 0};

// The entry of a value the device reports; a value outside the table passes unchanged (so an entry
// beyond the list selects nothing).
std::int32_t ColorSpaceToEntry(std::int32_t deviceValue);
// The device value of an entry; an entry outside the table passes unchanged (-1, no entry, stays -1).
std::int32_t EntryToColorSpace(std::int32_t entry);

struct ColorSpaceChoice {
    const char* caption;
    std::int32_t value;
};

// The video dialog's captions, with the table's values.
inline constexpr std::array<ColorSpaceChoice, 7> kColorSpaceChoices = {{
    {"\xE9\xBB\x98\xE8\xAE\xA4"
     "CSC\xE5\x8A\x9F\xE8\x83\xBD",
     kColorSpaceValues[0]}, // default conversion
    {"\xE5\x85\xB3\xE9\x97\xAD"
     "CSC\xE5\x8A\x9F\xE8\x83\xBD",
     kColorSpaceValues[1]}, // conversion off
    {"YpbPr601(0~255->RGB(0~255)", kColorSpaceValues[2]},
    {"YpbPr701(0~255)->RGB(0~255)", kColorSpaceValues[3]},
    {"YpbPr601(16~235)->RGB(0~255)", kColorSpaceValues[4]},
    {"YpbPr701(16~235)->RGB(0~255)", kColorSpaceValues[5]},
    {"RGB(16~235)->RGB(0~255)", kColorSpaceValues[6]},
}};

enum class ColorSpaceOutcome {
    Set,
    Refused, // the device said no; nothing is shown
    Failed,  // no usable answer; the operator is told
};

// Sends the conversion of choice `item` to input `address` on `link`; an item outside the list is Failed
// unsent.
ColorSpaceOutcome SetColorSpace(CCommunicateManager& link, std::uint32_t address, int item);

} // namespace quorlen

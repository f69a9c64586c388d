/*
 * Takes the top byte of an RDFN value as the device class and looks it up in a fixed list of five
 * accepted classes.
 */
#include "link/DeviceIdentity.h"

#include <algorithm>
#include <array>

namespace quorlen {

// The value is cast to unsigned before the shift so a negative int keeps its top byte instead of
// sign-extending. For example, 0xB1000000 gives class 0xB1, which is accepted, while 0x12345678
// gives 0x12, which is not.
bool IsAcceptedDeviceType(std::int32_t rdfnValue) {
    static constexpr std::array<std::uint32_t, 5> kClasses = {0xA0, 0xB0, 0xB1, 0xC0, 0xC1};
    const std::uint32_t deviceClass = static_cast<std::uint32_t>(rdfnValue) >> 24;
    return std::find(kClasses.begin(), kClasses.end(), deviceClass) != kClasses.end();
}

} // namespace quorlen

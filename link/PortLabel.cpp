/*
 * Formats a port address as text: the port number, then a point and the sub-port code when one is
 * present, then the letter of the port kind, if any.
 */
#include "link/PortLabel.h"

#include <cstdio>

namespace quorlen {

namespace {

std::string label(std::uint32_t address, const char* letter) {
    char buf[40];
    // Only bits 16 to 23 choose the two-number form, which then prints every bit from 16 up;
    // otherwise the whole value is printed. Example: 0x00020003 with "X" gives "3.2X", 3 gives
    // "3X".
    if ((address & 0xFF0000u) != 0) {
        std::snprintf(buf, sizeof buf, "%u.%u%s", address & 0xFFFFu, address >> 16, letter);
    } else {
        std::snprintf(buf, sizeof buf, "%u%s", address, letter);
    }
    return buf;
}

} // namespace

std::string FormatPortLabelX(std::uint32_t address) {
    return label(address, "X");
}
std::string FormatPortLabelY(std::uint32_t address) {
    return label(address, "Y");
}
std::string FormatPortLabelT(std::uint32_t address) {
    return label(address, "T");
}
std::string FormatPortLabelR(std::uint32_t address) {
    return label(address, "R");
}
std::string FormatPortLabel(std::uint32_t address) {
    return label(address, "");
}

std::string FormatPortNumberX(std::uint32_t address) {
    return std::to_string(address & 0xFFFFu) + "X";
}

} // namespace quorlen

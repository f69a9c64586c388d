/*
 * Formats wall-bound ids and source addresses as the text that command arguments carry.
 */
#include "link/CommandConventions.h"

#include "link/PortLabel.h"

namespace quorlen {

char WallLetter(int wallIndex) {
    if (wallIndex >= 0 && wallIndex <= 5) {
        return static_cast<char>('A' + wallIndex);
    }
    return wallIndex == kMatrixWall ? 'N' : 0;
}

std::string FormatWallId(int id, int wallIndex) {
    const char letter = WallLetter(wallIndex);
    if (letter == 0) {
        return {};
    }
    return std::to_string(id) + letter;
}

std::string FormatSourceText(std::uint32_t address) {
    // Any set bit in 0xFF0000 selects the port label. Otherwise the address is printed as signed
    // decimal, so 0x0000012C gives "300".
    if ((address & 0xFF0000u) != 0) {
        return FormatPortLabel(address);
    }
    return std::to_string(static_cast<std::int32_t>(address));
}

} // namespace quorlen

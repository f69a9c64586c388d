/*
 * Builds the two input-logo frames as text: the input's address prefix from FormatSourceText, the
 * four-letter code, the fields as decimal numbers separated by commas, and a closing ">".
 */
#include "link/LogoFrames.h"

#include "link/CommandConventions.h"

namespace quorlen {

namespace {

// The signed address keeps its bits as unsigned, so a sub-port code in the high half reaches the
// formatter.
std::string Prefix(std::int32_t address) {
    return "<" + FormatSourceText(static_cast<std::uint32_t>(address)) + "X,";
}

} // namespace

std::string LogoSizeFrame(std::int32_t address, int logoWidth, int logoHeight, int contentWidth,
                          int contentHeight, std::int32_t backColour) {
    return Prefix(address) + "SLGT," + std::to_string(logoWidth) + "," + std::to_string(logoHeight) + "," +
           std::to_string(contentWidth) + "," + std::to_string(contentHeight) + "," +
           std::to_string(backColour) + ">";
}

std::string LogoBackFrame(std::int32_t address, bool transparentBack) {
    return Prefix(address) + "SLGR," + (transparentBack ? "0" : "-1") + ">";
}

} // namespace quorlen

#pragma once
// The two input-logo frames that go out raw, addressed to the input port: "<3X," or "<3.2X," and the rest.
//
//   LogoSizeFrame(3, 128, 64, 100, 20, 0)   // "<3X,SLGT,128,64,100,20,0>"
//   LogoBackFrame(0x00020003, true)         // "<3.2X,SLGR,0>"
#include <cstdint>
#include <string>

namespace quorlen {

// SLGT: the logo's size, the size of its content and the background colour.
std::string LogoSizeFrame(std::int32_t address, int logoWidth, int logoHeight, int contentWidth,
                          int contentHeight, std::int32_t backColour);
// SLGR: 0 for a transparent background, -1 for none.
std::string LogoBackFrame(std::int32_t address, bool transparentBack);

} // namespace quorlen

#pragma once
// The 3D mode of an input port, on the typed request path. Requests carry the input label ("5X", "5.1X").
#include <cstdint>
#include <optional>
#include <vector>

namespace quorlen {

class CCommunicateManager;

// The current mode code; nothing when the read failed.
std::optional<std::int32_t> CmdRO3D(CCommunicateManager& link, std::uint32_t inputAddress);
// As CmdRO3D, asked only when the port supports 3D sync (function 774); nothing, without an RO3D, when not.
std::optional<std::int32_t> CmdRO3DChecked(CCommunicateManager& link, std::uint32_t inputAddress);
// The mode codes the port offers; nothing when the read failed.
std::optional<std::vector<std::int32_t>> CmdG3DM(CCommunicateManager& link, std::uint32_t inputAddress);
// True when the device acknowledges the new mode.
bool CmdWO3D(CCommunicateManager& link, std::uint32_t inputAddress, std::int32_t mode);

// Texts of the mode codes are keys of this language-pack section.
inline constexpr const char* kMode3DSection = "InputConfigDlg";
// 0 "str2Dmode", 1 "str3Dmode1" (top and bottom), 2 "str3Dmode2" (left and right), any other "strUnmode".
const char* Mode3DTextKey(std::int32_t mode);

} // namespace quorlen

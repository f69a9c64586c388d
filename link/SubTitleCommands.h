#pragma once
// Multi-segment display of a wall's subtitles, on the typed request path. The wall argument is "1" and the
// wall letter ("1A" to "1F"). Argument texts holding a frame character ("," "<" ">" or a double quote)
// would make the device read a different request: such a call sends nothing and fails.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorlen {

class CCommunicateManager;

class SubTitleCommands {
public:
    // The wall's segment count; nothing when the read failed.
    static std::optional<std::int32_t> CmdGTLQ(CCommunicateManager& link, const std::string& wallArgument);
    // Wall argument and segment number → the segment's eight values; nothing unless exactly eight integers
    // came back.
    static std::optional<std::array<std::int32_t, 8>> CmdGTLL(CCommunicateManager& link,
                                                              const std::vector<std::string>& args);
    // Multi-segment display on; false also when the read failed.
    static bool CmdGTLG(CCommunicateManager& link, const std::string& wallArgument);

    // True when the device acknowledges. STLQ: wall argument, segment count. STLL: wall argument, segment
    // number, the segment's values.
    static bool CmdSTLQ(CCommunicateManager& link, const std::vector<std::string>& args);
    static bool CmdSTLL(CCommunicateManager& link, const std::vector<std::string>& args);
    static bool CmdSTLG(CCommunicateManager& link, const std::string& wallArgument, bool on);
};

} // namespace quorlen

// Identity queries the connect path asks before it accepts a device.
#include <array>

#include "link/CommandConventions.h"
#include "link/CommunicateManager.h"

namespace quorlen {

namespace {
constexpr std::size_t kReplyValues = 8192;
}

int CCommunicateManager::CmdQZKT(std::uint32_t unit, int prefixType) {
    std::array<std::int32_t, kReplyValues> values{};
    const int status = SendCommand("QZKT", values, 0, prefixType, unit);
    return ResultV(status, values[0]);
}

int CCommunicateManager::CmdUDPS(std::uint32_t unit, int prefixType) {
    std::array<std::int32_t, kReplyValues> values{};
    const int status = SendCommand("UDPS", values, 0, prefixType, unit);
    if (IsFailureStatus(status) || status > 1) {
        return -1;
    }
    return values[0];
}

} // namespace quorlen

/*
 * Copies port lists into rows and sends one request per row. PortTargetsOf copies names and
 * addresses when it runs. SendToEach checks `stopped` before each send, so a stop gives fewer
 * results than targets, and an empty `stopped` never stops.
 */
#include "devicecfg/PortTargets.h"

#include "model/InputManager.h"

namespace quorlen {

std::vector<PortTarget> PortTargetsOf(const CInputManager& ports, int prefixType) {
    std::vector<PortTarget> targets;
    for (const tagBasePort& port : ports.GetPorts()) {
        targets.push_back({port.name, static_cast<std::uint32_t>(port.address), prefixType});
    }
    return targets;
}

std::vector<RowResult> SendToEach(std::span<const PortTarget> targets,
                                  const std::function<bool(const PortTarget&)>& send,
                                  const std::function<bool()>& stopped) {
    std::vector<RowResult> results;
    results.reserve(targets.size());
    for (const PortTarget& target : targets) {
        if (stopped && stopped()) {
            break;
        }
        results.push_back(send(target) ? RowResult::kSucceeded : RowResult::kFailed);
    }
    return results;
}

} // namespace quorlen

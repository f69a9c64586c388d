/*
 * Answers the device's GDRS requests from a shared SimRunState: the request's prefix picks a
 * port's item list, and its one argument picks the count or an item. The lookup runs inside With,
 * under the state's lock, so a test can change the items while the simulator answers.
 */
#include "SimRunState.h"

#include <charconv>
#include <optional>

#include "DeviceSimulator.h"

namespace quorlen {

namespace {

// Only a whole non-negative decimal passes: "2" gives 2, while "", "-1" and "2x" give nothing.
std::optional<int> ParseIndex(const std::string& text) {
    int value = -1;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < 0) {
        return std::nullopt;
    }
    return value;
}

std::string Reply(const SimRequest& r, const std::string& body) {
    return "<" + r.prefix + ",GDRS," + body + ">";
}

} // namespace

void InstallRunStateHandlers(DeviceSimulator& sim, std::shared_ptr<SimRunState> runState) {
    sim.On("GDRS", [runState](const SimRequest& r) -> std::optional<std::string> {
        const auto index = r.args.size() == 1 ? ParseIndex(r.args[0]) : std::nullopt;
        return runState->With([&](SimRunStateData& d) {
            const auto port = d.items.find(r.prefix);
            if (r.prefix.empty() || !index || port == d.items.end()) {
                return Reply(r, "RTNS");
            }
            const auto count = static_cast<int>(port->second.size());
            if (*index == 0) {
                return Reply(r, std::to_string(count));
            }
            if (*index >= count) {
                return Reply(r, "RTNS");
            }
            return Reply(r, std::to_string(*index) + "," + port->second[static_cast<std::size_t>(*index)]);
        });
    });
}

} // namespace quorlen

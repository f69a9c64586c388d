#include "SimIdentity.h"

#include <optional>
#include <vector>

#include "DeviceSimulator.h"
#include "SimAnswers.h"

namespace quorlen {

namespace {

using simans::Answer;
using simans::IntArg;
using simans::Join;

void OnValues(DeviceSimulator& sim, SimIdentityState& state, const std::string& code,
              std::function<std::string(const SimIdentity&, const SimRequest&)> values) {
    sim.On(code, [&state, values](const SimRequest& r) -> std::optional<std::string> {
        return Answer(r, values(state.Get(), r));
    });
}

} // namespace

void InstallIdentityHandlers(DeviceSimulator& sim, SimIdentityState& state) {
    OnValues(sim, state, "QZKT",
             [](const SimIdentity& d, const SimRequest&) { return std::to_string(d.model); });
    OnValues(sim, state, "RDFN",
             [](const SimIdentity& d, const SimRequest&) { return std::to_string(d.deviceType); });
    OnValues(sim, state, "RDID", [](const SimIdentity& d, const SimRequest& r) {
        const auto board = d.boardIdentity.find(r.prefix);
        return std::to_string(board != d.boardIdentity.end() ? board->second : d.identity);
    });
    OnValues(sim, state, "RCOD", [](const SimIdentity& d, const SimRequest&) { return Join(d.code); });
    OnValues(sim, state, "GSTA",
             [](const SimIdentity& d, const SimRequest&) { return std::to_string(d.status); });
    OnValues(sim, state, "GVER", [](const SimIdentity& d, const SimRequest&) { return Join(d.versions); });
    OnValues(sim, state, "GRDY",
             [](const SimIdentity& d, const SimRequest&) { return std::to_string(d.ready); });
    OnValues(sim, state, "GRUN",
             [](const SimIdentity& d, const SimRequest&) { return std::to_string(d.running); });
    OnValues(sim, state, "GFWD", [](const SimIdentity& d, const SimRequest&) { return Join(d.firmware); });
    OnValues(sim, state, "GTMP", [](const SimIdentity& d, const SimRequest& r) {
        return (r.args.empty() ? std::string("0") : r.args[0]) + "," + std::to_string(d.temperature);
    });
    OnValues(sim, state, "RNET", [](const SimIdentity& d, const SimRequest&) { return Join(d.network); });
    OnValues(sim, state, "UDPS",
             [](const SimIdentity& d, const SimRequest&) { return std::to_string(d.udp); });
    OnValues(sim, state, "GCOM",
             [](const SimIdentity& d, const SimRequest&) { return std::to_string(d.baud); });
    OnValues(sim, state, "GFNS", [](const SimIdentity& d, const SimRequest& r) {
        const auto function = r.args.empty() ? std::nullopt : IntArg(r.args[0]);
        const auto known = function ? d.functions.find(*function) : d.functions.end();
        const std::int32_t answer = known != d.functions.end() ? known->second : d.otherFunctions;
        return (r.args.empty() ? std::string() : r.args[0]) + "," + std::to_string(answer);
    });
    OnValues(sim, state, "GBMG", [](const SimIdentity& d, const SimRequest&) {
        return Join(std::array<std::int32_t, 5>{d.chassis << 8, d.rows, d.columns, d.fourth, d.orientation});
    });

    sim.On("RSMG", [&state](const SimRequest& r) -> std::optional<std::string> {
        const SimIdentity d = state.Get();
        const auto slot = r.args.size() == 1 ? IntArg(r.args[0]) : std::nullopt;
        if (!slot || *slot < 1 || *slot > d.rows * d.columns) {
            return Answer(r, "RTER,1");
        }
        const auto card = d.slots.find(*slot);
        const SimCard c = card != d.slots.end() ? card->second : SimCard{};
        return Answer(r, Join(std::array<std::int32_t, 4>{*slot, c.kind, c.info, c.picture}));
    });
    sim.On("RRPE", [&state](const SimRequest& r) -> std::optional<std::string> {
        const SimIdentity d = state.Get();
        const auto wall = r.args.size() == 1 ? IntArg(r.args[0]) : std::nullopt;
        if (!wall || *wall < 1 || *wall > 6) {
            return Answer(r, "RTER,1");
        }
        return Answer(r, std::to_string(*wall) + "," + std::to_string(d.wallSync[*wall - 1]));
    });
    sim.On("WNET", [&state](const SimRequest& r) -> std::optional<std::string> {
        std::array<std::int32_t, 18> network{};
        if (r.args.size() != network.size()) {
            return Answer(r, "RTER,1");
        }
        for (std::size_t i = 0; i < network.size(); ++i) {
            const auto v = IntArg(r.args[i]);
            if (!v || *v < 0 || *v > 255) {
                return Answer(r, "RTER,2");
            }
            network[i] = *v;
        }
        state.Edit([&](SimIdentity& d) { d.network = network; });
        return Answer(r, "RTOK");
    });
    sim.On("SCOM", [&state](const SimRequest& r) -> std::optional<std::string> {
        const auto baud = r.args.size() == 1 ? IntArg(r.args[0]) : std::nullopt;
        if (!baud) {
            return Answer(r, "RTER,1");
        }
        state.Edit([&](SimIdentity& d) { d.baud = *baud; });
        return Answer(r, "RTOK");
    });
}

} // namespace quorlen

/*
 * Registers the handlers for the identity, network, status and inventory codes, all reading one
 * SimIdentityState. Most go through OnValues, which copies the state for each request, refuses for
 * a board marked refuses, and formats the values; Pick lets a board addressed by its prefix
 * override single fields. Codes that check ranges or write register directly with sim.On and
 * change the state through Edit or With. RNET/WNET and board sync are also free functions, so
 * another handler set can answer them from the same state.
 */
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

// The board a prefix names, or null for the device itself and for boards without answers of their own.
const SimBoard* BoardOf(const SimIdentity& d, const SimRequest& r) {
    const auto board = d.boards.find(r.prefix);
    return board != d.boards.end() ? &board->second : nullptr;
}

// Takes a pointer to one optional SimBoard member. With a board whose identity is 7, RDID answers
// 7; with no board, or an empty field, it answers the device's value.
template <typename T> T Pick(const SimBoard* board, std::optional<T> SimBoard::*own, const T& device) {
    return board != nullptr && (board->*own).has_value() ? *(board->*own) : device;
}

void OnValues(DeviceSimulator& sim, SimIdentityState& state, const std::string& code,
              std::function<std::string(const SimIdentity&, const SimBoard*, const SimRequest&)> values) {
    sim.On(code, [&state, values](const SimRequest& r) -> std::optional<std::string> {
        const SimIdentity d = state.Get();
        const SimBoard* board = BoardOf(d, r);
        if (board != nullptr && board->refuses) {
            return simans::Refuse(r);
        }
        return Answer(r, values(d, board, r));
    });
}

} // namespace

void InstallIdentityHandlers(DeviceSimulator& sim, SimIdentityState& state) {
    OnValues(sim, state, "QZKT", [](const SimIdentity& d, const SimBoard*, const SimRequest&) {
        return std::to_string(d.model);
    });
    OnValues(sim, state, "RDFN", [](const SimIdentity& d, const SimBoard* b, const SimRequest&) {
        // The unsigned device type is cast to int32, so the default 0xA0000000 is sent as
        // -1610612736.
        return std::to_string(Pick(b, &SimBoard::functionCode, static_cast<std::int32_t>(d.deviceType)));
    });
    OnValues(sim, state, "RDID", [](const SimIdentity& d, const SimBoard* b, const SimRequest&) {
        return std::to_string(Pick(b, &SimBoard::identity, d.identity));
    });
    OnValues(sim, state, "RCOD",
             [](const SimIdentity& d, const SimBoard*, const SimRequest&) { return Join(d.code); });
    OnValues(sim, state, "GSTA", [](const SimIdentity& d, const SimBoard*, const SimRequest&) {
        return std::to_string(d.status);
    });
    OnValues(sim, state, "GVER", [](const SimIdentity& d, const SimBoard* b, const SimRequest&) {
        return Join(Pick(b, &SimBoard::versions, d.versions));
    });
    OnValues(sim, state, "GRDY", [](const SimIdentity& d, const SimBoard* b, const SimRequest&) {
        return std::to_string(Pick(b, &SimBoard::ready, d.ready));
    });
    OnValues(sim, state, "GRUN", [](const SimIdentity& d, const SimBoard* b, const SimRequest&) {
        return std::to_string(Pick(b, &SimBoard::running, d.running));
    });
    OnValues(sim, state, "GFWD", [](const SimIdentity& d, const SimBoard* b, const SimRequest&) {
        return Join(Pick(b, &SimBoard::firmware, d.firmware));
    });
    OnValues(sim, state, "GTMP", [](const SimIdentity& d, const SimBoard* b, const SimRequest& r) {
        // The first argument is echoed before the temperature, or "0" when none is sent; with the
        // default temperature, "<GTMP,2>" gives "2,41".
        return (r.args.empty() ? std::string("0") : r.args[0]) + "," +
               std::to_string(Pick(b, &SimBoard::temperature, d.temperature));
    });
    sim.On("RNET", [&state](const SimRequest& r) { return AnswerIdentityNetwork(state, r); });
    OnValues(sim, state, "UDPS",
             [](const SimIdentity& d, const SimBoard*, const SimRequest&) { return std::to_string(d.udp); });
    OnValues(sim, state, "GCOM",
             [](const SimIdentity& d, const SimBoard*, const SimRequest&) { return std::to_string(d.baud); });
    // The card type number echoed, the count, then the unit addresses.
    OnValues(sim, state, "GBDN", [](const SimIdentity& d, const SimBoard*, const SimRequest& r) {
        // The type is read only when exactly one argument is sent; anything else answers with a
        // count of 0. For example, with cardAddresses[3] = {16, 17}, "<GBDN,3>" gives "3,2,16,17".
        const auto type = r.args.size() == 1 ? IntArg(r.args[0]) : std::nullopt;
        const auto found = type ? d.cardAddresses.find(*type) : d.cardAddresses.end();
        std::string text = (r.args.empty() ? std::string("0") : r.args[0]);
        if (found == d.cardAddresses.end()) {
            return text + ",0";
        }
        text += "," + std::to_string(found->second.size());
        for (std::int32_t address : found->second) {
            text += "," + std::to_string(address);
        }
        return text;
    });
    OnValues(sim, state, "GFNS", [](const SimIdentity& d, const SimBoard*, const SimRequest& r) {
        const auto function = r.args.empty() ? std::nullopt : IntArg(r.args[0]);
        const auto known = function ? d.functions.find(*function) : d.functions.end();
        // Unlisted codes, and requests without a parsable first argument, get otherFunctions.
        const std::int32_t answer = known != d.functions.end() ? known->second : d.otherFunctions;
        // The input-limits form applies only to the device itself; a board prefix gets the
        // ordinary answer. Without any argument, the ordinary answer begins with a bare comma.
        if (function == kInputLimitsFunction && d.inputLimits && r.prefix.empty()) {
            return r.args[0] + ",1," + Join(*d.inputLimits);
        }
        return (r.args.empty() ? std::string() : r.args[0]) + "," + std::to_string(answer);
    });
    OnValues(sim, state, "GBMG", [](const SimIdentity& d, const SimBoard*, const SimRequest&) {
        // The chassis goes out shifted left by 8 bits, so the default 0x5817 is sent as 5773056.
        return Join(std::array<std::int32_t, 5>{d.chassis << 8, d.rows, d.columns, d.fourth, d.orientation});
    });

    // Registered directly, so it answers the same whatever board prefix is sent.
    sim.On("RSMG", [&state](const SimRequest& r) -> std::optional<std::string> {
        const SimIdentity d = state.Get();
        const auto slot = r.args.size() == 1 ? IntArg(r.args[0]) : std::nullopt;
        // Slots run from 1 to rows times columns, multiplied in 64 bits; the default 2 by 3 allows
        // slots 1 to 6. A slot missing from the map answers as an all-zero card.
        if (!slot || *slot < 1 || *slot > static_cast<std::int64_t>(d.rows) * d.columns) {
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
        // Walls number from 1 into the six entries of wallSync; with the defaults, "<RRPE,2>"
        // answers "2,1".
        return Answer(r, std::to_string(*wall) + "," + std::to_string(d.wallSync[*wall - 1]));
    });
    // "<WRPE,wall,on>" (wall from 1) turns a wall's preview sync on or off; RRPE reads it back.
    sim.On("WRPE", [&state](const SimRequest& r) -> std::optional<std::string> {
        const auto wall = r.args.size() == 2 ? IntArg(r.args[0]) : std::nullopt;
        const auto on = r.args.size() == 2 ? IntArg(r.args[1]) : std::nullopt;
        if (!wall || !on || *wall < 1 || *wall > 6) {
            return Answer(r, "RTER,1");
        }
        state.Edit(
            [&](SimIdentity& d) { d.wallSync[static_cast<std::size_t>(*wall - 1)] = *on != 0 ? 1 : 0; });
        return Answer(r, "RTOK");
    });
    sim.On("WNET", [&state](const SimRequest& r) { return AnswerIdentityNetwork(state, r); });
    sim.On("SCOM", [&state](const SimRequest& r) -> std::optional<std::string> {
        const auto baud = r.args.size() == 1 ? IntArg(r.args[0]) : std::nullopt;
        if (!baud) {
            return Answer(r, "RTER,1");
        }
        state.Edit([&](SimIdentity& d) { d.baud = *baud; });
        return Answer(r, "RTOK");
    });
}

std::optional<std::string> AnswerIdentityNetwork(SimIdentityState& state, const SimRequest& r) {
    // Uses With rather than Get because WNET writes into the state it reads.
    return state.With([&](SimIdentity& d) -> std::optional<std::string> {
        auto board = d.boards.find(r.prefix);
        SimBoard* own = board != d.boards.end() ? &board->second : nullptr;
        if (own != nullptr && own->refuses) {
            return simans::Refuse(r);
        }
        // A board with settings of its own keeps them apart from the device's.
        std::array<std::int32_t, 18>& network = own != nullptr && own->network ? *own->network : d.network;
        if (r.code == "RNET") {
            return Answer(r, Join(network));
        }
        std::array<std::int32_t, 18> values{};
        if (r.args.size() != values.size()) {
            return Answer(r, "RTER,1");
        }
        // Every value is parsed and checked into a scratch array before anything is stored. A
        // wrong count (RTER,1) or one value outside 0 to 255 (RTER,2) therefore leaves the
        // settings unchanged.
        for (std::size_t i = 0; i < values.size(); ++i) {
            const auto v = IntArg(r.args[i]);
            if (!v || *v < 0 || *v > 255) {
                return Answer(r, "RTER,2");
            }
            values[i] = *v;
        }
        network = values;
        return Answer(r, "RTOK");
    });
}

std::optional<std::string> AnswerBoardSync(SimIdentityState& state, const SimRequest& r) {
    const SimIdentity d = state.Get();
    const SimBoard* board = BoardOf(d, r);
    // Refused unless the prefix names a board that has a sync value and does not refuse, and
    // exactly one argument is sent; that argument is echoed before the value.
    if (board == nullptr || !board->sync || board->refuses || r.args.size() != 1) {
        return simans::Refuse(r);
    }
    return Answer(r, r.args[0] + "," + std::to_string(*board->sync));
}

} // namespace quorlen

/*
 * Installs the simulated device's clock commands, and each one reads or changes the per-output
 * SimClockState through its Update. Every handler except GFNS goes through install, which finds
 * the output by the request's prefix and refuses unknown outputs and codes marked refused. It then
 * returns a stored reply for the code if there is one, and only otherwise runs the code's own
 * rule. clockFields pairs each get and set code with the clock fields they carry, so one pair of
 * generic rules serves all ten pairs of codes.
 */
#include "SimClocks.h"

#include <functional>

#include "DeviceSimulator.h"
#include "SimAnswers.h"

namespace quorlen {

namespace {

using simans::Answer;
using simans::IntArgs;
using simans::Join;

// A clock's values behind one get and one set code.
struct ClockField {
    const char* get;
    const char* set;
    // Gives pointers to the fields in reply order; the get rule reads through them and the set
    // rule writes in the same order.
    std::function<std::vector<std::int32_t*>(SimClock&)> values;
};

const std::vector<ClockField>& clockFields() {
    static const std::vector<ClockField> fields = {
        {"GCKI", "SCKI", [](SimClock& c) { return std::vector{&c.zonePosition}; }},
        {"GCKE", "SCKE", [](SimClock& c) { return std::vector{&c.display}; }},
        {"GCKP", "SCKP",
         [](SimClock& c) {
             return std::vector{&c.imageX, &c.imageY};
         }},
        {"GCKR", "SCKR", [](SimClock& c) { return std::vector{&c.imageBack}; }},
        {"GCKB", "SCKB", [](SimClock& c) { return std::vector{&c.imageTransparency}; }},
        {"GTXP", "STXP",
         [](SimClock& c) {
             return std::vector{&c.textX, &c.textY};
         }},
        {"GTXF", "STXF", [](SimClock& c) { return std::vector{&c.format}; }},
        {"GTXC", "STXC",
         [](SimClock& c) {
             return std::vector{&c.background, &c.font};
         }},
        {"GTXR", "STXR", [](SimClock& c) { return std::vector{&c.textBack}; }},
        {"GTXB", "STXB", [](SimClock& c) { return std::vector{&c.textTransparency}; }},
    };
    return fields;
}

// The clock a request names by its first argument, or null.
SimClock* clockOf(SimClockOutput& output, std::int32_t id) {
    // Clock ids are 1-based: with two clocks, id 2 picks clocks[1], while 0 and 3 give null.
    if (id < 1 || id > static_cast<std::int32_t>(output.clocks.size())) {
        return nullptr;
    }
    return &output.clocks[static_cast<std::size_t>(id - 1)];
}

// Handles one request of an output; the common refusals come first.
using Rule = std::function<std::string(SimClockOutput&, const SimRequest&)>;

void install(DeviceSimulator& sim, SimClockState& state, const std::string& code, Rule rule) {
    sim.On(code, [&state, rule](const SimRequest& r) -> std::optional<std::string> {
        std::string reply;
        state.Update([&](SimClockOutputs& outputs) {
            const auto it = outputs.find(r.prefix);
            if (it == outputs.end() || it->second.refused.count(r.code) > 0) {
                reply = simans::Refuse(r);
                return;
            }
            // A stored raw reply for this code wins over the rule, so a test can force any answer
            // for one output.
            if (const auto raw = it->second.replies.find(r.code); raw != it->second.replies.end()) {
                reply = Answer(r, raw->second);
                return;
            }
            reply = rule(it->second, r);
        });
        return reply;
    });
}

} // namespace

void InstallClockHandlers(DeviceSimulator& sim, SimClockState& state) {
    sim.On("GFNS", [&state](const SimRequest& r) -> std::optional<std::string> {
        const std::string function = r.args.empty() ? "0" : r.args[0];
        std::int32_t answer = 1;
        // Only function 772 depends on the output: it answers with the output's support value, or
        // 0 for an unknown prefix. Every other function, including the default "0" when no
        // argument is given, answers 1.
        if (function == "772") {
            state.Update([&](SimClockOutputs& outputs) {
                const auto it = outputs.find(r.prefix);
                answer = it == outputs.end() ? 0 : it->second.support;
            });
        }
        return Answer(r, function + "," + std::to_string(answer));
    });
    install(sim, state, "GCKN", [](SimClockOutput& o, const SimRequest& r) {
        return Answer(r, std::to_string(o.clocks.size()));
    });
    install(sim, state, "GCKU", [](SimClockOutput& o, const SimRequest& r) {
        const auto args = IntArgs(r, 1);
        // Zones are indexed from 0, and an empty entry is refused as if it were out of range.
        if (!args || (*args)[0] < 0 || (*args)[0] >= static_cast<std::int32_t>(o.zones.size()) ||
            !o.zones[static_cast<std::size_t>((*args)[0])]) {
            return simans::Refuse(r);
        }
        return Answer(r, Join({(*args)[0], *o.zones[static_cast<std::size_t>((*args)[0])]}));
    });
    install(sim, state, "SVCK", [](SimClockOutput& o, const SimRequest& r) {
        // A save with any argument is refused and does not count.
        if (!r.args.empty()) {
            return simans::Refuse(r);
        }
        ++o.saves;
        return simans::Accept(r);
    });
    for (const ClockField& field : clockFields()) {
        install(sim, state, field.get, [field](SimClockOutput& o, const SimRequest& r) {
            const auto args = IntArgs(r, 1);
            SimClock* clock = args ? clockOf(o, (*args)[0]) : nullptr;
            if (!clock) {
                return simans::Refuse(r);
            }
            // The reply repeats the clock id before the values: GCKP for clock 1 with image
            // position 10, 20 joins 1, 10, 20.
            std::vector<std::int32_t> values = {(*args)[0]};
            for (const std::int32_t* v : field.values(*clock)) {
                values.push_back(*v);
            }
            return Answer(r, Join(values));
        });
        install(sim, state, field.set, [field](SimClockOutput& o, const SimRequest& r) {
            // A default clock is used only to count the fields this code sets; SCKP has two
            // fields, so it needs three numbers, the id plus both values.
            SimClock probe;
            const std::size_t count = field.values(probe).size();
            const auto args = IntArgs(r, count + 1);
            SimClock* clock = args ? clockOf(o, (*args)[0]) : nullptr;
            if (!clock) {
                return simans::Refuse(r);
            }
            const auto targets = field.values(*clock);
            for (std::size_t i = 0; i < count; ++i) {
                *targets[i] = (*args)[i + 1];
            }
            return simans::Accept(r);
        });
    }
}

} // namespace quorlen

/*
 * Implements the output commands as a table of rules, one per command code, each taking the shared
 * SimOutputData and a parsed request and returning the reply text. InstallOutputHandlers passes
 * that table to InstallStateRules against the outputs state. Rules check the port prefix and
 * argument count first and refuse before touching state. Several create per-port entries with
 * defaults on first read, so a read can change the maps. Helper builders make families of rules
 * that differ only in which field or offset they touch.
 */
#include "SimOutputs.h"

#include <cstdlib>
#include <optional>

#include "SimAnswers.h"

namespace quorlen {

namespace {

using simans::Accept;
using simans::Answer;
using simans::Number;
using simans::Refuse;

using Rule = std::function<std::string(SimOutputData&, const SimRequest&)>;

// ROUT uses this for a port with no stored timing; the secondary table below is the same list
// without the leading refresh rate.
constexpr std::array<std::int32_t, 12> kDefaultTiming = {60,   2200, 1920, 88, 44, 1,
                                                         1125, 1080, 4,    5,  1,  14850};
constexpr std::array<std::int32_t, 11> kDefaultSecondary = {2200, 1920, 88, 44, 1,    1125,
                                                            1080, 4,    5,  1,  14850};

// Exactly `count` integer arguments.
template <std::size_t N> std::optional<std::array<std::int32_t, N>> Numbers(const SimRequest& r) {
    // Any count other than N fails, so a shorter or longer list never writes part of its values.
    if (r.args.size() != N) {
        return std::nullopt;
    }
    std::array<std::int32_t, N> values{};
    for (std::size_t i = 0; i < N; ++i) {
        const auto v = Number(r.args[i]);
        if (!v) {
            return std::nullopt;
        }
        values[i] = *v;
    }
    return values;
}

template <std::size_t N> std::string Join(const std::array<std::int32_t, N>& values) {
    std::string text;
    for (std::size_t i = 0; i < N; ++i) {
        // There is no separator before the first value, so {1, 2, 3} becomes "1,2,3".
        text += (i == 0 ? "" : ",") + std::to_string(values[i]);
    }
    return text;
}

bool IsPortPrefix(const std::string& prefix, char letter) {
    // Only the last letter is checked; the characters before it are not, but a lone "Y" fails the
    // length test.
    return prefix.size() >= 2 && prefix.back() == letter;
}

// The 3D sync port a "nT" prefix names, when the card has it.
SimSyncPort* SyncPort(SimOutputData& d, const SimRequest& r) {
    if (!IsPortPrefix(r.prefix, 'T')) {
        return nullptr;
    }
    // The number before the T is 1-based, so "2T" names syncPorts[1], and 0 or a number past the
    // list gives null.
    const auto n = Number(r.prefix.substr(0, r.prefix.size() - 1));
    if (!n || *n < 1 || static_cast<std::size_t>(*n) > d.syncPorts.size()) {
        return nullptr;
    }
    return &d.syncPorts[static_cast<std::size_t>(*n - 1)];
}

// One SSY* setting: the values land at `first` onwards of the port's settings.
template <std::size_t N> Rule SyncSetting(std::size_t first) {
    // SSYM writes two values at offset 0, and the other SSY codes write one value each at offsets
    // 2 to 5 of the six settings.
    return [first](SimOutputData& d, const SimRequest& r) {
        SimSyncPort* port = SyncPort(d, r);
        const auto values = Numbers<N>(r);
        if (port == nullptr || !values) {
            return Refuse(r);
        }
        std::copy(values->begin(), values->end(),
                  port->settings.begin() + static_cast<std::ptrdiff_t>(first));
        return Accept(r);
    };
}

// SBGC and SWDC: action (1 set, 255 default), red, green, blue.
Rule Colour(std::map<std::string, std::array<std::int32_t, 4>> SimOutputData::*table) {
    return [table](SimOutputData& d, const SimRequest& r) {
        const auto values = Numbers<4>(r);
        if (!IsPortPrefix(r.prefix, 'Y') || !values) {
            return Refuse(r);
        }
        (d.*table)[r.prefix] = *values;
        return Accept(r);
    };
}

SimColourParams& ColourOf(SimOutputData& d, const std::string& prefix) {
    // try_emplace inserts only when the prefix is new, so the defaults of 50 for codes 0, 1, 2 and
    // 6 are seeded once and later writes survive.
    auto [it, added] = d.colour.try_emplace(prefix);
    if (added) {
        for (const std::int32_t code : {0, 1, 2, 6}) {
            it->second.values[code] = {50, 50, 50};
        }
    }
    return it->second;
}

// RSTN, RHUE, RCTP (one colour code, answered "code,value") and WSTN, WHUE, WCTP (code, value) on the
// value at `which` of the colour's triple.
Rule ColourRead(std::size_t which) {
    return [which](SimOutputData& d, const SimRequest& r) {
        const auto code = Numbers<1>(r);
        if (!IsPortPrefix(r.prefix, 'Y') || !code) {
            return Refuse(r);
        }
        const auto& values = ColourOf(d, r.prefix).values;
        // Neither reads nor writes add a colour code, so a code such as 3 is refused unless a test
        // added it.
        const auto it = values.find((*code)[0]);
        if (it == values.end()) {
            return Refuse(r);
        }
        // On a fresh port, RSTN with code 1 answers "1,50".
        return Answer(r, std::to_string((*code)[0]) + "," + std::to_string(it->second[which]));
    };
}

Rule ColourWrite(std::size_t which) {
    return [which](SimOutputData& d, const SimRequest& r) {
        const auto values = Numbers<2>(r);
        if (!IsPortPrefix(r.prefix, 'Y') || !values) {
            return Refuse(r);
        }
        auto& colours = ColourOf(d, r.prefix).values;
        const auto it = colours.find((*values)[0]);
        if (it == colours.end()) {
            return Refuse(r);
        }
        it->second[which] = (*values)[1];
        return Accept(r);
    };
}

// TST0 takes mode, red, green, blue; TST2 the same or, for the grid, five grid values more.
Rule TestPattern() {
    return [](SimOutputData& d, const SimRequest& r) {
        const std::size_t n = r.args.size();
        const bool sizeOk = r.code == "TST0" ? n == 4 : (n == 4 || n == 9);
        if (!sizeOk || r.prefix.empty()) {
            return Refuse(r);
        }
        // The stored text is the code followed by the arguments as received, for example
        // "TST2,1,255,0,0".
        std::string pattern = r.code;
        for (const std::string& a : r.args) {
            if (!Number(a)) {
                return Refuse(r);
            }
            pattern += "," + a;
        }
        d.testPatterns[r.prefix] = pattern;
        return Accept(r);
    };
}

std::string Switch(SimOutputData& d, const SimRequest& r) {
    const std::size_t n = r.args.size();
    // With fewer than two arguments there is no mode, which also keeps the args[1] read below
    // within range.
    const auto mode = n >= 2 ? Number(r.args[0]) : std::nullopt;
    if (!mode || r.args[1].empty()) {
        return Refuse(r);
    }
    const std::string& input = r.args[1];
    auto route = [&](std::int32_t output) {
        // Input "0" removes the route, so the output reads as unrouted (0 in CALL 0N) rather than
        // storing "0".
        if (input == "0") {
            d.routes.erase(output);
        } else {
            d.routes[output] = input;
        }
    };
    // Mode 2 with no output argument routes every output from 1 to outputCount; mode 2 with an
    // output argument falls through and is refused.
    if (*mode == 2 && n == 2) {
        for (std::int32_t o = 1; o <= d.outputCount; ++o) {
            route(o);
        }
        return Accept(r);
    }
    const auto output = n == 3 ? Number(r.args[2]) : std::nullopt;
    // Outputs are 1-based up to outputCount; with the default of 4, output 5 is refused.
    if (*mode != 0 || !output || *output < 1 || *output > d.outputCount) {
        return Refuse(r);
    }
    route(*output);
    return Accept(r);
}

const std::vector<std::pair<const char*, Rule>>& Rules() {
    static const std::vector<std::pair<const char*, Rule>> rules = {
        {"ROUT",
         [](SimOutputData& d, const SimRequest& r) {
             if (!IsPortPrefix(r.prefix, 'Y') || !r.args.empty()) {
                 return Refuse(r);
             }
             // Reading an unknown port stores the default timing for it, so the reply is "1,"
             // followed by the 12 values of 1920 x 1080 at 60 Hz.
             const auto it = d.timings.try_emplace(r.prefix, kDefaultTiming).first;
             return Answer(r, "1," + Join(it->second));
         }},
        {"WOUT",
         [](SimOutputData& d, const SimRequest& r) {
             const auto values = Numbers<13>(r);
             // The first of the 13 values must be 1 and is dropped; the remaining 12 replace the
             // stored timing in the same order ROUT answers.
             if (!IsPortPrefix(r.prefix, 'Y') || !values || (*values)[0] != 1) {
                 return Refuse(r);
             }
             std::array<std::int32_t, 12> timing{};
             std::copy(values->begin() + 1, values->end(), timing.begin());
             d.timings[r.prefix] = timing;
             return Accept(r);
         }},
        {"REDN",
         [](SimOutputData& d, const SimRequest& r) {
             if (!IsPortPrefix(r.prefix, 'Y') || !r.args.empty()) {
                 return Refuse(r);
             }
             return Answer(r, Join(d.secondary.try_emplace(r.prefix, kDefaultSecondary).first->second));
         }},
        {"RSTF",
         [](SimOutputData& d, const SimRequest& r) {
             if (!r.args.empty()) {
                 return Refuse(r);
             }
             // Resets are counted per prefix, and an empty prefix is counted under "" like any
             // other.
             ++d.resets[r.prefix];
             return Accept(r);
         }},
        {"TST0", TestPattern()},
        {"TST2", TestPattern()},
        {"YOSD",
         [](SimOutputData& d, const SimRequest& r) {
             const auto values = Numbers<2>(r);
             // Only index 16 is accepted, and its value is kept per prefix until COSD removes it.
             if (!values || (*values)[0] != 16) {
                 return Refuse(r);
             }
             d.osd[r.prefix] = (*values)[1];
             return Accept(r);
         }},
        {"COSD",
         [](SimOutputData& d, const SimRequest& r) {
             if (!r.args.empty()) {
                 return Refuse(r);
             }
             d.osd.erase(r.prefix);
             return Accept(r);
         }},
        {"SBGC", Colour(&SimOutputData::background)},
        {"SWDC", Colour(&SimOutputData::windowColour)},
        {"SWCH", Switch},
        {"WGMP",
         [](SimOutputData& d, const SimRequest& r) {
             const auto values = Numbers<2>(r);
             if (!values) {
                 return Refuse(r);
             }
             // A zero input clears the mapping for that blend output instead of storing 0.
             if ((*values)[1] == 0) {
                 d.blendMap.erase((*values)[0]);
             } else {
                 d.blendMap[(*values)[0]] = (*values)[1];
             }
             return Accept(r);
         }},
        {"GBYP", [](SimOutputData& d, const SimRequest& r) { return Answer(r, Join(d.bypass)); }},
        {"SBYP",
         [](SimOutputData& d, const SimRequest& r) {
             const auto values = Numbers<3>(r);
             if (!values) {
                 return Refuse(r);
             }
             d.bypass = *values;
             return Accept(r);
         }},
        {"WBYP",
         [](SimOutputData& d, const SimRequest& r) {
             // The first argument must be numeric. The remaining arguments are kept as received,
             // rejoined with commas and appended in arrival order.
             if (r.args.size() < 2 || !Number(r.args[0])) {
                 return Refuse(r);
             }
             std::string argument = r.args[0];
             for (std::size_t i = 1; i < r.args.size(); ++i) {
                 argument += "," + r.args[i];
             }
             d.loopCommands.push_back(argument);
             return Accept(r);
         }},
        {"GSYN",
         [](SimOutputData& d, const SimRequest& r) { return Answer(r, std::to_string(d.syncPorts.size())); }},
        {"GSYP",
         [](SimOutputData& d, const SimRequest& r) {
             const SimSyncPort* port = SyncPort(d, r);
             return port == nullptr ? Refuse(r) : Answer(r, Join(port->settings));
         }},
        {"GSYS",
         [](SimOutputData& d, const SimRequest& r) {
             const SimSyncPort* port = SyncPort(d, r);
             return port == nullptr ? Refuse(r) : Answer(r, Join(port->status));
         }},
        {"RCMS",
         [](SimOutputData& d, const SimRequest& r) {
             if (!IsPortPrefix(r.prefix, 'Y') || !r.args.empty()) {
                 return Refuse(r);
             }
             // For a new port this seeds the colour entry and answers 1, its default.
             return Answer(r, std::to_string(ColourOf(d, r.prefix).enabled));
         }},
        {"WCMS",
         [](SimOutputData& d, const SimRequest& r) {
             const auto value = Numbers<1>(r);
             // Only 0 and 1 are accepted as the switch value.
             if (!IsPortPrefix(r.prefix, 'Y') || !value || ((*value)[0] != 0 && (*value)[0] != 1)) {
                 return Refuse(r);
             }
             ColourOf(d, r.prefix).enabled = (*value)[0];
             return Accept(r);
         }},
        {"RSTN", ColourRead(0)},
        {"RHUE", ColourRead(1)},
        {"RCTP", ColourRead(2)},
        {"WSTN", ColourWrite(0)},
        {"WHUE", ColourWrite(1)},
        {"WCTP", ColourWrite(2)},
        {"SSYM", SyncSetting<2>(0)},
        {"SSYD", SyncSetting<1>(2)},
        {"SSYW", SyncSetting<1>(3)},
        {"SSYV", SyncSetting<1>(4)},
        {"SSYG", SyncSetting<1>(5)},
    };
    return rules;
}

} // namespace

void InstallOutputHandlers(DeviceSimulator& sim, SimOutputs& outputs) {
    InstallStateRules(sim, outputs, Rules());
}

} // namespace quorlen

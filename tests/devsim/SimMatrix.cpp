/*
 * Adds matrix behaviour on top of handlers installed earlier. CALL of scene 0N is answered from
 * the outputs' routes, and GCHM reports an input's address with the outputs forbidden for it. SWCH
 * is refused for a blocked crosspoint before it can reach the earlier SWCH handler.
 * SimSwitchInputAddress turns input text into a device address, packing the port into the low 16
 * bits and the sub-port code into the high ones.
 */
#include "SimMatrix.h"

#include <algorithm>
#include <utility>

#include "SimAnswers.h"

namespace quorlen {

using simans::Answer;
using simans::IntArg;
using simans::Refuse;

std::int32_t SimSwitchInputAddress(const std::string& text) {
    std::size_t digits = 0;
    // The leading digits are the port, and whatever follows them decides the sub-port.
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
        ++digits;
    }
    const auto port = IntArg(text.substr(0, digits));
    if (!port || *port <= 0 || *port > 0xFFFF) {
        return 0;
    }
    const std::string rest = text.substr(digits);
    std::int32_t sub = 0;
    if (rest == "A" || rest == "B") {
        sub = rest == "A" ? 1 : 2;
    } else if (rest.size() > 1 && rest[0] == '.') {
        const auto code = IntArg(rest.substr(1));
        if (!code || *code < 0 || *code > 0x7FFF) {
            return 0;
        }
        sub = *code;
    } else if (!rest.empty()) {
        return 0;
    }
    // "3.2" gives (2 << 16) | 3 = 131075, and "3B" gives the same value, so a channel letter and
    // its numeric code share one address.
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(sub) << 16) |
                                     static_cast<std::uint32_t>(*port));
}

void InstallMatrixHandlers(DeviceSimulator& sim, SimOutputs& outputs, SimMatrix& matrix) {
    // The handler present before this one is captured so that other scenes still reach it; if
    // there was none, those requests are refused.
    const DeviceSimulator::Handler sceneCall = sim.HandlerOf("CALL");
    sim.On("CALL", [&outputs, sceneCall](const SimRequest& r) -> std::optional<std::string> {
        if (r.args.size() != 1 || r.args[0] != "0N") {
            return sceneCall ? sceneCall(r) : std::optional<std::string>(Refuse(r));
        }
        const SimOutputData d = outputs.Get();
        std::string body = "0N," + std::to_string(d.outputCount);
        for (std::int32_t o = 1; o <= d.outputCount; ++o) {
            const auto it = d.routes.find(o);
            // Outputs without a route answer 0, as do routes whose stored text is not a valid
            // address.
            body += "," + std::to_string(it == d.routes.end() ? 0 : SimSwitchInputAddress(it->second));
        }
        return Answer(r, body);
    });

    // Three values the program passes over (the mode, the port and its sub-port code) and a fourth it
    // reads as an output address that no output has, then the forbidden outputs.
    sim.On("GCHM", [&matrix](const SimRequest& r) -> std::optional<std::string> {
        if (r.args.size() != 2 || r.args[0] != "0") {
            return Refuse(r);
        }
        const std::int32_t address = SimSwitchInputAddress(r.args[1]);
        if (address == 0) {
            return Refuse(r);
        }
        // Splits the address back into port and sub-port code; 131075 gives 3 and 2.
        std::string body =
            "0," + std::to_string(address & 0xFFFF) + "," + std::to_string(address >> 16) + ",0";
        const SimMatrixData d = matrix.Get();
        if (const auto it = d.blocked.find(r.args[1]); it != d.blocked.end()) {
            for (const std::int32_t output : it->second) {
                body += "," + std::to_string(output);
            }
        }
        return Answer(r, body);
    });

    const DeviceSimulator::Handler switchOutputs = sim.HandlerOf("SWCH");
    sim.On("SWCH", [&matrix, switchOutputs](const SimRequest& r) -> std::optional<std::string> {
        if (r.args.size() == 3 && r.args[0] == "0") {
            const auto output = IntArg(r.args[2]);
            const SimMatrixData d = matrix.Get();
            const auto it = d.blocked.find(r.args[1]);
            if (output && it != d.blocked.end() &&
                std::find(it->second.begin(), it->second.end(), *output) != it->second.end()) {
                return Refuse(r);
            }
        }
        return switchOutputs ? switchOutputs(r) : std::optional<std::string>(Refuse(r));
    });
}

} // namespace quorlen

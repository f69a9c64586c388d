/*
 * Registers the input-port handlers over one SimInputs object, which every handler shares through
 * a shared_ptr. Most codes go through onPort, which refuses requests with no port prefix and runs
 * the handler inside inputs->With on the port that prefix names. onRead and onWrite narrow this to
 * queries that take no arguments and to writes of a fixed count of integers, acknowledged with
 * Accept. GOFN and GCMG register directly because they address the device rather than a port.
 * InstallInputHandlers calls each grouping function once.
 */
#include "SimInputs.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <optional>

#include "DeviceSimulator.h"
#include "SimAnswers.h"

namespace quorlen {

namespace {

using Reply = std::optional<std::string>;

// A request for one port: it must carry the port's prefix.
using PortHandler = std::function<Reply(const SimRequest&, SimInputPort&)>;

void onPort(DeviceSimulator& sim, const std::shared_ptr<SimInputs>& inputs, const std::string& code,
            PortHandler handler) {
    // The shared_ptr is captured by value, so the state lives as long as any handler that holds
    // it.
    sim.On(code, [inputs, handler](const SimRequest& r) -> Reply {
        if (r.prefix.empty()) {
            return simans::Refuse(r);
        }
        // The port is chosen by the request's prefix, such as "2P", and the handler may change it
        // in place; its reply is what With returns.
        return inputs->With([&](SimInputState& s) { return handler(r, s.ports[r.prefix]); });
    });
}

// A query without arguments answered with some of the port's values.
template <typename Read>
void onRead(DeviceSimulator& sim, const std::shared_ptr<SimInputs>& inputs, const std::string& code,
            Read read) {
    onPort(sim, inputs, code, [read](const SimRequest& r, SimInputPort& p) -> Reply {
        // Any argument turns the query into a refusal. The read itself may still change the port,
        // as RST1 and ATO1 do.
        return r.args.empty() ? simans::Answer(r, read(p)) : simans::Refuse(r);
    });
}

// A write of `count` plain values into the port.
template <typename Write>
void onWrite(DeviceSimulator& sim, const std::shared_ptr<SimInputs>& inputs, const std::string& code,
             std::size_t count, Write write) {
    onPort(sim, inputs, code, [count, write](const SimRequest& r, SimInputPort& p) -> Reply {
        // When IntArgs yields no values for the expected count, the request is refused before
        // write runs, so the port stays unchanged.
        const auto values = simans::IntArgs(r, count);
        if (!values) {
            return simans::Refuse(r);
        }
        write(p, *values);
        return simans::Accept(r);
    });
}

void installPortType(DeviceSimulator& sim, const std::shared_ptr<SimInputs>& inputs) {
    onRead(sim, inputs, "GCTP", [](SimInputPort& p) { return std::to_string(p.type); });
    onRead(sim, inputs, "GPM3", [](SimInputPort& p) { return std::to_string(p.forcedType); });
    onWrite(sim, inputs, "WPM3", 1, [](SimInputPort& p, const auto& v) { p.forcedType = v[0]; });
    onPort(sim, inputs, "GPMD", [](const SimRequest& r, SimInputPort& p) -> Reply {
        // A port without a second sub-port refuses both GPMD and SPMD.
        return r.args.empty() && p.hasSecondSubport ? simans::Answer(r, std::to_string(p.secondSubport))
                                                    : simans::Refuse(r);
    });
    onPort(sim, inputs, "SPMD", [](const SimRequest& r, SimInputPort& p) -> Reply {
        const auto v = simans::IntArgs(r, 1);
        // SPMD accepts only 0 or 1, and only on a port that has a second sub-port.
        if (!v || !p.hasSecondSubport || ((*v)[0] != 0 && (*v)[0] != 1)) {
            return simans::Refuse(r);
        }
        p.secondSubport = (*v)[0];
        return simans::Accept(r);
    });
    onRead(sim, inputs, "GRTS", [](SimInputPort& p) { return std::to_string(p.rotationCapability); });
    onRead(sim, inputs, "RPM3", [](SimInputPort& p) { return std::to_string(p.signalState); });
    onRead(sim, inputs, "GETR", [](SimInputPort& p) { return simans::Join(p.detected); });
    sim.On("GOFN", [inputs](const SimRequest& r) -> Reply {
        // Registered directly, so no port prefix is needed; the feature number is echoed as sent,
        // before its value.
        const auto v = simans::IntArgs(r, 1);
        if (!v) {
            return simans::Refuse(r);
        }
        const std::int32_t feature = inputs->With([&](SimInputState& s) { return s.features[(*v)[0]]; });
        return simans::Answer(r, r.args[0] + "," + std::to_string(feature));
    });
    // The chassis as a whole answers; the lists follow their two lengths.
    sim.On("GCMG", [inputs](const SimRequest& r) -> Reply {
        const auto v = simans::IntArgs(r, 1);
        // A port prefix is refused, and so is a map number that is not in slotMaps.
        if (!v || !r.prefix.empty()) {
            return simans::Refuse(r);
        }
        return inputs->With([&](SimInputState& s) -> Reply {
            const auto it = s.slotMaps.find((*v)[0]);
            if (it == s.slotMaps.end()) {
                return simans::Refuse(r);
            }
            const auto& [a, b] = it->second;
            // For example, slotMaps[160] = {{1, 2}, {1, 1}} answers "2,2,1,2,1,1".
            std::string body = std::to_string(a.size()) + "," + std::to_string(b.size());
            for (std::int32_t x : a) {
                body += "," + std::to_string(x);
            }
            for (std::int32_t x : b) {
                body += "," + std::to_string(x);
            }
            return simans::Answer(r, body);
        });
    });
}

void installSignalProperties(DeviceSimulator& sim, const std::shared_ptr<SimInputs>& inputs) {
    onRead(sim, inputs, "RPM1", [](SimInputPort& p) { return simans::Join(p.sampling); });
    onRead(sim, inputs, "RST1", [](SimInputPort& p) {
        // Restores the defaults and answers the restored values; ATO1 below does the same with
        // autoSampling.
        p.sampling = p.defaultSampling;
        return simans::Join(p.sampling);
    });
    onRead(sim, inputs, "ATO1", [](SimInputPort& p) {
        p.sampling = p.autoSampling;
        return simans::Join(p.sampling);
    });
    onWrite(sim, inputs, "WPM1", 4,
            [](SimInputPort& p, const auto& v) { std::copy(v.begin(), v.end(), p.sampling.begin()); });
    onRead(sim, inputs, "RPM2", [](SimInputPort& p) { return simans::Join(p.brightnessContrast); });
    onRead(sim, inputs, "RST2", [](SimInputPort& p) {
        p.brightnessContrast = p.defaultBrightnessContrast;
        return simans::Join(p.brightnessContrast);
    });
    onWrite(sim, inputs, "WPM2", 2, [](SimInputPort& p, const auto& v) {
        std::copy(v.begin(), v.end(), p.brightnessContrast.begin());
    });
    onRead(sim, inputs, "RPHS", [](SimInputPort& p) { return std::to_string(p.phase); });
    // The device keeps the phase in its range and answers with the phase it applied.
    onPort(sim, inputs, "WPHS", [](const SimRequest& r, SimInputPort& p) -> Reply {
        const auto v = simans::IntArgs(r, 1);
        if (!v) {
            return simans::Refuse(r);
        }
        // A request for -5 is stored and answered as 0; a value above kMaxPhase is stored and
        // answered as kMaxPhase.
        p.phase = std::clamp((*v)[0], 0, SimInputState::kMaxPhase);
        return simans::Answer(r, std::to_string(p.phase));
    });
    onRead(sim, inputs, "RICS", [](SimInputPort& p) { return std::to_string(p.colorSpace); });
    onWrite(sim, inputs, "WICS", 1, [](SimInputPort& p, const auto& v) { p.colorSpace = v[0]; });
    onRead(sim, inputs, "RCUT", [](SimInputPort& p) { return simans::Join(p.cut); });
    onWrite(sim, inputs, "WCUT", 4,
            [](SimInputPort& p, const auto& v) { std::copy(v.begin(), v.end(), p.cut.begin()); });
}

void installTimingAndSources(DeviceSimulator& sim, const std::shared_ptr<SimInputs>& inputs) {
    // An argument, when sent, comes back before the timing list.
    onPort(sim, inputs, "RINT", [](const SimRequest& r, SimInputPort& p) -> Reply {
        // Two or more arguments are refused; "<RINT,1>" answers "1," followed by the timing
        // values.
        if (r.args.size() > 1) {
            return simans::Refuse(r);
        }
        return simans::Answer(r, (r.args.empty() ? std::string() : r.args[0] + ",") + simans::Join(p.timing));
    });
    onPort(sim, inputs, "WINT", [](const SimRequest& r, SimInputPort& p) -> Reply {
        // With exactly 13 arguments the first is dropped, and the other 12 must match the length
        // of the timing list. With any other count, all arguments are kept and must match it.
        const std::size_t skip = r.args.size() == 13 ? 1 : 0;
        const auto values = simans::IntArgs(r, r.args.size());
        if (!values || values->size() - skip != p.timing.size()) {
            return simans::Refuse(r);
        }
        std::copy(values->begin() + static_cast<std::ptrdiff_t>(skip), values->end(), p.timing.begin());
        return simans::Accept(r);
    });
    onPort(sim, inputs, "WEDI", [](const SimRequest& r, SimInputPort& p) -> Reply {
        const auto values = simans::IntArgs(r, r.args.size());
        if (!values || values->empty()) {
            return simans::Refuse(r);
        }
        // Any non-empty integer list replaces the whole EDID, whatever its earlier length.
        p.edid = *values;
        return simans::Accept(r);
    });
    onRead(sim, inputs, "RIIP", [](SimInputPort& p) { return p.streamAddress; });
    onPort(sim, inputs, "WIIP", [](const SimRequest& r, SimInputPort& p) -> Reply {
        if (r.args.size() != 1) {
            return simans::Refuse(r);
        }
        // The address is stored as unparsed text, and RIIP returns it unchanged.
        p.streamAddress = r.args[0];
        return simans::Accept(r);
    });
    onRead(sim, inputs, "RBKP", [](SimInputPort& p) { return simans::Join(p.backup); });
    onWrite(sim, inputs, "WBKP", 4,
            [](SimInputPort& p, const auto& v) { std::copy(v.begin(), v.end(), p.backup.begin()); });
}

void install3DModes(DeviceSimulator& sim, const std::shared_ptr<SimInputs>& inputs) {
    onRead(sim, inputs, "RO3D", [](SimInputPort& p) { return std::to_string(p.mode3D); });
    onPort(sim, inputs, "G3DM", [](const SimRequest& r, SimInputPort& p) -> Reply {
        return r.args.empty() && !p.modes3D.empty() ? simans::Answer(r, simans::Join(p.modes3D))
                                                    : simans::Refuse(r);
    });
    onPort(sim, inputs, "WO3D", [](const SimRequest& r, SimInputPort& p) -> Reply {
        const auto v = simans::IntArgs(r, 1);
        if (!v || p.modes3D.empty() ||
            std::find(p.modes3D.begin() + 1, p.modes3D.end(), (*v)[0]) == p.modes3D.end()) {
            return simans::Refuse(r);
        }
        p.mode3D = (*v)[0];
        return simans::Accept(r);
    });
}

void installBoardsAndAudio(DeviceSimulator& sim, const std::shared_ptr<SimInputs>& inputs) {
    onPort(sim, inputs, "GPTN", [](const SimRequest& r, SimInputPort& p) -> Reply {
        return r.args.empty() && !p.boardCodes.empty() ? simans::Answer(r, simans::Join(p.boardCodes))
                                                       : simans::Refuse(r);
    });
    onPort(sim, inputs, "SPTX", [](const SimRequest& r, SimInputPort& p) -> Reply {
        const auto v = simans::IntArgs(r, 2);
        // The first value must be 0 or 1; the second is stored as given.
        if (!v || ((*v)[0] != 0 && (*v)[0] != 1)) {
            return simans::Refuse(r);
        }
        p.doubleInput = {(*v)[0], (*v)[1]};
        return simans::Accept(r);
    });
    onRead(sim, inputs, "RADV", [](SimInputPort& p) { return std::to_string(p.volume); });
    onPort(sim, inputs, "WADV", [](const SimRequest& r, SimInputPort& p) -> Reply {
        const auto v = simans::IntArgs(r, 1);
        // Volume runs from 0 to 100 inclusive; RADV reads back the stored value.
        if (!v || (*v)[0] < 0 || (*v)[0] > 100) {
            return simans::Refuse(r);
        }
        p.volume = (*v)[0];
        return simans::Accept(r);
    });
}

} // namespace

// Seeds the maps that GCMG answers, keyed by map number.
SimInputState::SimInputState() {
    // Four input slots (the third with two sub-ports) and four outputs for the wall load; two of each
    // for the matrix load.
    slotMaps[176] = {{1, 1, 0x20000, 2}, {1, 1, 2, 0}};
    slotMaps[160] = {{1, 2}, {1, 1}};
}

void InstallInputHandlers(DeviceSimulator& sim, std::shared_ptr<SimInputs> inputs) {
    installPortType(sim, inputs);
    installSignalProperties(sim, inputs);
    installTimingAndSources(sim, inputs);
    installBoardsAndAudio(sim, inputs);
    install3DModes(sim, inputs);
}

} // namespace quorlen

#include "SimInputs.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <optional>

#include "DeviceSimulator.h"

namespace quorlen {

namespace {

using Reply = std::optional<std::string>;

std::string answer(const SimRequest& r, const std::string& body) {
    return "<" + (r.prefix.empty() ? std::string() : r.prefix + ",") + r.code +
           (body.empty() ? std::string() : "," + body) + ">";
}

std::string refuse(const SimRequest& r) {
    return answer(r, "RTNS");
}

std::string accept(const SimRequest& r) {
    return answer(r, "RTOK");
}

std::optional<std::int32_t> plainInt(const std::string& text) {
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::vector<std::int32_t>> plainArgs(const SimRequest& r, std::size_t count) {
    if (r.args.size() != count) {
        return std::nullopt;
    }
    std::vector<std::int32_t> values;
    for (const std::string& a : r.args) {
        const auto v = plainInt(a);
        if (!v) {
            return std::nullopt;
        }
        values.push_back(*v);
    }
    return values;
}

template <typename Range> std::string joined(const Range& values) {
    std::string out;
    for (std::int32_t v : values) {
        out += (out.empty() ? "" : ",") + std::to_string(v);
    }
    return out;
}

// A request for one port: it must carry the port's prefix.
using PortHandler = std::function<Reply(const SimRequest&, SimInputPort&)>;

void onPort(DeviceSimulator& sim, const std::shared_ptr<SimInputs>& inputs, const std::string& code,
            PortHandler handler) {
    sim.On(code, [inputs, handler](const SimRequest& r) -> Reply {
        if (r.prefix.empty()) {
            return refuse(r);
        }
        return inputs->With([&](SimInputState& s) { return handler(r, s.ports[r.prefix]); });
    });
}

// A query without arguments answered with some of the port's values.
template <typename Read>
void onRead(DeviceSimulator& sim, const std::shared_ptr<SimInputs>& inputs, const std::string& code,
            Read read) {
    onPort(sim, inputs, code, [read](const SimRequest& r, SimInputPort& p) -> Reply {
        return r.args.empty() ? answer(r, read(p)) : refuse(r);
    });
}

// A write of `count` plain values into the port.
template <typename Write>
void onWrite(DeviceSimulator& sim, const std::shared_ptr<SimInputs>& inputs, const std::string& code,
             std::size_t count, Write write) {
    onPort(sim, inputs, code, [count, write](const SimRequest& r, SimInputPort& p) -> Reply {
        const auto values = plainArgs(r, count);
        if (!values) {
            return refuse(r);
        }
        write(p, *values);
        return accept(r);
    });
}

void installPortType(DeviceSimulator& sim, const std::shared_ptr<SimInputs>& inputs) {
    onRead(sim, inputs, "GCTP", [](SimInputPort& p) { return std::to_string(p.type); });
    onRead(sim, inputs, "GPM3", [](SimInputPort& p) { return std::to_string(p.forcedType); });
    onWrite(sim, inputs, "WPM3", 1, [](SimInputPort& p, const auto& v) { p.forcedType = v[0]; });
    onPort(sim, inputs, "GPMD", [](const SimRequest& r, SimInputPort& p) -> Reply {
        return r.args.empty() && p.hasSecondSubport ? answer(r, std::to_string(p.secondSubport)) : refuse(r);
    });
    onPort(sim, inputs, "SPMD", [](const SimRequest& r, SimInputPort& p) -> Reply {
        const auto v = plainArgs(r, 1);
        if (!v || !p.hasSecondSubport || ((*v)[0] != 0 && (*v)[0] != 1)) {
            return refuse(r);
        }
        p.secondSubport = (*v)[0];
        return accept(r);
    });
    onRead(sim, inputs, "GRTS", [](SimInputPort& p) { return std::to_string(p.rotationCapability); });
    onRead(sim, inputs, "RPM3", [](SimInputPort& p) { return std::to_string(p.signalState); });
    onRead(sim, inputs, "GETR", [](SimInputPort& p) { return joined(p.detected); });
    sim.On("GOFN", [inputs](const SimRequest& r) -> Reply {
        const auto v = plainArgs(r, 1);
        if (!v) {
            return refuse(r);
        }
        const std::int32_t feature = inputs->With([&](SimInputState& s) { return s.features[(*v)[0]]; });
        return answer(r, r.args[0] + "," + std::to_string(feature));
    });
    // The chassis as a whole answers; the lists follow their two lengths.
    sim.On("GCMG", [inputs](const SimRequest& r) -> Reply {
        const auto v = plainArgs(r, 1);
        if (!v || !r.prefix.empty()) {
            return refuse(r);
        }
        return inputs->With([&](SimInputState& s) -> Reply {
            const auto it = s.slotMaps.find((*v)[0]);
            if (it == s.slotMaps.end()) {
                return refuse(r);
            }
            const auto& [a, b] = it->second;
            std::string body = std::to_string(a.size()) + "," + std::to_string(b.size());
            for (std::int32_t x : a) {
                body += "," + std::to_string(x);
            }
            for (std::int32_t x : b) {
                body += "," + std::to_string(x);
            }
            return answer(r, body);
        });
    });
}

void installSignalProperties(DeviceSimulator& sim, const std::shared_ptr<SimInputs>& inputs) {
    onRead(sim, inputs, "RPM1", [](SimInputPort& p) { return joined(p.sampling); });
    onRead(sim, inputs, "RST1", [](SimInputPort& p) {
        p.sampling = p.defaultSampling;
        return joined(p.sampling);
    });
    onRead(sim, inputs, "ATO1", [](SimInputPort& p) {
        p.sampling = p.autoSampling;
        return joined(p.sampling);
    });
    onWrite(sim, inputs, "WPM1", 4,
            [](SimInputPort& p, const auto& v) { std::copy(v.begin(), v.end(), p.sampling.begin()); });
    onRead(sim, inputs, "RPM2", [](SimInputPort& p) { return joined(p.brightnessContrast); });
    onRead(sim, inputs, "RST2", [](SimInputPort& p) {
        p.brightnessContrast = p.defaultBrightnessContrast;
        return joined(p.brightnessContrast);
    });
    onWrite(sim, inputs, "WPM2", 2, [](SimInputPort& p, const auto& v) {
        std::copy(v.begin(), v.end(), p.brightnessContrast.begin());
    });
    onRead(sim, inputs, "RPHS", [](SimInputPort& p) { return std::to_string(p.phase); });
    // The device keeps the phase in its range and answers with the phase it applied.
    onPort(sim, inputs, "WPHS", [](const SimRequest& r, SimInputPort& p) -> Reply {
        const auto v = plainArgs(r, 1);
        if (!v) {
            return refuse(r);
        }
        p.phase = std::clamp((*v)[0], 0, SimInputState::kMaxPhase);
        return answer(r, std::to_string(p.phase));
    });
    onRead(sim, inputs, "RICS", [](SimInputPort& p) { return std::to_string(p.colorSpace); });
    onWrite(sim, inputs, "WICS", 1, [](SimInputPort& p, const auto& v) { p.colorSpace = v[0]; });
    onRead(sim, inputs, "RCUT", [](SimInputPort& p) { return joined(p.cut); });
    onWrite(sim, inputs, "WCUT", 4,
            [](SimInputPort& p, const auto& v) { std::copy(v.begin(), v.end(), p.cut.begin()); });
}

void installTimingAndSources(DeviceSimulator& sim, const std::shared_ptr<SimInputs>& inputs) {
    // An argument, when sent, comes back before the timing list.
    onPort(sim, inputs, "RINT", [](const SimRequest& r, SimInputPort& p) -> Reply {
        if (r.args.size() > 1) {
            return refuse(r);
        }
        return answer(r, (r.args.empty() ? std::string() : r.args[0] + ",") + joined(p.timing));
    });
    onPort(sim, inputs, "WINT", [](const SimRequest& r, SimInputPort& p) -> Reply {
        const std::size_t skip = r.args.size() == 13 ? 1 : 0;
        const auto values = plainArgs(r, r.args.size());
        if (!values || values->size() - skip != p.timing.size()) {
            return refuse(r);
        }
        std::copy(values->begin() + static_cast<std::ptrdiff_t>(skip), values->end(), p.timing.begin());
        return accept(r);
    });
    onPort(sim, inputs, "WEDI", [](const SimRequest& r, SimInputPort& p) -> Reply {
        const auto values = plainArgs(r, r.args.size());
        if (!values || values->empty()) {
            return refuse(r);
        }
        p.edid = *values;
        return accept(r);
    });
    onRead(sim, inputs, "RIIP", [](SimInputPort& p) { return p.streamAddress; });
    onPort(sim, inputs, "WIIP", [](const SimRequest& r, SimInputPort& p) -> Reply {
        if (r.args.size() != 1) {
            return refuse(r);
        }
        p.streamAddress = r.args[0];
        return accept(r);
    });
    onRead(sim, inputs, "RBKP", [](SimInputPort& p) { return joined(p.backup); });
    onWrite(sim, inputs, "WBKP", 4,
            [](SimInputPort& p, const auto& v) { std::copy(v.begin(), v.end(), p.backup.begin()); });
}

} // namespace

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
}

} // namespace quorlen

#include "SimChassis.h"

#include <algorithm>
#include <array>
#include <vector>

#include "SimAnswers.h"

namespace quorlen {

namespace {

using simans::Answer;
using simans::IntArg;

constexpr int kWalls = 6;
constexpr int kPortKinds = 8;
constexpr int kCardsPerRow = 8;
constexpr std::int32_t kTypeVga = 2;
constexpr std::int32_t kTypeHdmi = 6;
constexpr std::int32_t kTypeDvi = 8;
constexpr std::int32_t kTypeDp = 9;
constexpr std::int32_t kTypeIp = 10;
constexpr std::int32_t kTypeHdmi4k60 = 38;
constexpr std::int32_t kTypeDualMode = 254;
constexpr std::array<std::int32_t, 12> kTiming1080p = {60, 2200, 1920, 88, 44, 1, 1125, 1080, 4, 5, 1, 14850};

// Position i of the wall input slot map holds, by i mod 8: a plain HDMI port, an IP port, a port the
// input cutting dialog must not offer, an HDMI port with two sub-ports, a dual-mode board, a 4 × 4 DP
// board, a dual-channel 4K board with two sub-ports, and no port.
enum PortKind { kPlain, kIp, kNoCut, kSubPorts, kDualMode, kFourByFour, kDualChannel4k, kEmpty };

PortKind KindAt(int position) {
    return static_cast<PortKind>(position % kPortKinds);
}

std::string InputPrefix(int port, int sub = 0) {
    return sub == 0 ? std::to_string(port) + "X" : std::to_string(port) + "." + std::to_string(sub) + "X";
}

int CeilDiv(int a, int b) {
    return (a + b - 1) / b;
}

} // namespace

std::int32_t SimChassis::WallInputSlotValue(int position) {
    switch (KindAt(position)) {
    case kPlain:
    case kIp:
    case kDualMode:
        return 1;
    case kNoCut:
        return 2;
    case kSubPorts:
    case kDualChannel4k:
        return 0x20000;
    case kFourByFour:
        return 44 << 16; // four sub-ports of four sub-sub-ports
    case kEmpty:
        break;
    }
    return 0;
}

std::int32_t SimChassis::WallOutputSlotValue(int position) {
    return position % kPortKinds == kPortKinds - 1 ? 2 : 1;
}

SimChassis::SimChassis(const SimChassisConfig& config) : m_config(config) {
    BuildInputs();
    BuildOutputs();
    BuildWalls();
    BuildIdentity();
    BuildOverlaysAndScenes();

    DeviceSimulator& sim = *m_sim;
    InstallIdentityHandlers(sim, m_identity);
    InstallInputHandlers(sim, m_inputs);
    InstallOutputHandlers(sim, m_outputs);
    InstallWallHandlers(sim, m_walls);
    InstallWindowHandlers(sim, m_windows);
    InstallSceneHandlers(sim, m_windows, m_scenes);
    InstallOverlayHandlers(sim, m_overlays);
    InstallPreviewHandlers(sim, m_preview);
    InstallMergedHandlers();
}

SimChassis::~SimChassis() {
    m_sim->Stop();
}

void SimChassis::BuildInputs() {
    m_inputs->With([&](SimInputState& s) {
        std::vector<std::int32_t> wallSlots;
        for (int i = 0; i < m_config.inputSlots; ++i) {
            const int port = i + 1;
            wallSlots.push_back(WallInputSlotValue(i));
            SimInputPort& p = s.ports[InputPrefix(port)];
            p.backup = port % 2 == 0 ? std::array<std::int32_t, 4>{2, port, 1, 0}
                                     : std::array<std::int32_t, 4>{1, 0, 0, 0};
            switch (KindAt(i)) {
            case kPlain:
                p.type = p.signalState = kTypeHdmi;
                break;
            case kIp:
                p.type = p.signalState = kTypeIp;
                p.streamAddress = "rtsp://127.0.0.1:554/cam" + std::to_string(port);
                break;
            case kNoCut:
                p.type = p.signalState = kTypeVga;
                p.detected = {60, 1344, 1024, 806, 768};
                break;
            case kSubPorts:
                p.type = p.signalState = kTypeHdmi;
                break;
            case kDualMode:
                p.type = kTypeDualMode;
                p.forcedType = 283; // DP mode
                p.signalState = kTypeDp;
                break;
            case kFourByFour:
                p.type = p.signalState = kTypeDp;
                // The second sub-port of sub-port 2 is closed: it has no sub-sub-ports.
                for (int sub = 1; sub <= 4; ++sub) {
                    s.ports[InputPrefix(port, sub)].secondSubport = sub == 2 ? 0 : 1;
                }
                break;
            case kDualChannel4k:
                p.type = kTypeHdmi4k60;
                p.forcedType = 26;
                s.ports[InputPrefix(port, 1)].forcedType = 25;
                s.ports[InputPrefix(port, 2)].forcedType = 26;
                break;
            case kEmpty:
                break;
            }
        }
        std::vector<std::int32_t> wallOutputs;
        for (int j = 0; j < m_config.outputSlots; ++j) {
            const int port = j + 1;
            wallOutputs.push_back(WallOutputSlotValue(j));
            s.ports[std::to_string(port) + "Y"].type = kTypeDvi;
            s.ports[std::to_string(port) + "Y"].rotationCapability = port % 4 == 1 ? 3 : 0;
            s.features[port] = 2 | (port == 3 ? 4 : 0);
        }
        s.slotMaps[176] = {wallSlots, wallOutputs};

        // Matrix: a plain port, a dual-channel port, a port with two sub-ports, a plain port.
        std::vector<std::int32_t> matrixSlots;
        for (int i = 0; i < m_config.matrixInputSlots; ++i) {
            static constexpr std::array<std::int32_t, 4> kPattern = {1, 2, 0x20000, 1};
            matrixSlots.push_back(kPattern[static_cast<std::size_t>(i % 4)]);
        }
        std::vector<std::int32_t> matrixOutputs;
        for (int j = 0; j < m_config.matrixOutputSlots; ++j) {
            matrixOutputs.push_back(j % 4 == 3 ? 2 : 1);
        }
        s.slotMaps[160] = {matrixSlots, matrixOutputs};
    });

    std::lock_guard lock(m_portMutex);
    for (int i = 0; i < m_config.inputSlots; ++i) {
        const int port = i + 1;
        if (KindAt(i) == kPlain) {
            m_portFunctions.answers[{InputPrefix(port), 513}] = 1; // input logos
        }
        if (KindAt(i) == kSubPorts) {
            // The port confirms its sub-ports when asked.
            m_portFunctions.answers[{InputPrefix(port), 848}] = 1;
            m_gptx[InputPrefix(port)] = "1,2";
        }
    }
    for (int j = 0; j < m_config.outputSlots; ++j) {
        if (j % 2 == 0) {
            m_portFunctions.answers[{std::to_string(j + 1) + "Y", 816}] = 1;
        }
    }
    for (int i = 0; i < m_config.matrixInputSlots; ++i) {
        if (i % 2 == 0) {
            m_portFunctions.answers[{InputPrefix(i + 1), 832}] = 1;
        }
    }
}

void SimChassis::BuildOutputs() {
    m_outputs.Edit([&](SimOutputData& d) {
        d.outputCount = m_config.matrixOutputSlots;
        d.syncPorts.resize(static_cast<std::size_t>(m_config.syncPorts));
        for (std::size_t n = 0; n < d.syncPorts.size(); ++n) {
            const auto v = static_cast<std::int32_t>(n);
            d.syncPorts[n].status = {1, 1, 500 + v, 500 - v};
            d.syncPorts[n].settings = {v, 1, 10, 20, 0, 1};
        }
    });
}

void SimChassis::BuildWalls() {
    m_walls->With([&](SimWallState& s) {
        const int rows = m_config.screenRows;
        const int columns = m_config.screenColumns;
        const int outputs = std::max(m_config.outputSlots, 1);
        for (int w = 0; w < kWalls; ++w) {
            SimWallState::Layout layout{};
            layout[0] = 1;
            std::copy(kTiming1080p.begin(), kTiming1080p.end(), layout.begin() + 1);
            layout[13] = rows;
            layout[14] = columns;
            layout[17] = 8;
            layout[18] = 8;
            layout[19] = w == 1 ? 3 : 0; // wall 2 rotates its screens
            s.layouts[static_cast<std::size_t>(w)] = layout;
            for (int n = 1; n <= rows * columns; ++n) {
                const int row = (n - 1) / columns;
                const int column = (n - 1) % columns;
                SimScreen screen;
                screen.output = (w * rows * columns + n - 1) % outputs + 1;
                screen.left = column * 1920;
                screen.top = row * 1080;
                screen.right = screen.left + 1919;
                screen.bottom = screen.top + 1079;
                screen.rotation = w == 1 ? 90 : 0;
                s.screens[{w, n}] = screen;
            }
        }
        s.activeAreas[0] = {0, 0, 1919, 1079};
        s.activeAreas[3] = {100, 100, 1999, 999};
        for (int j = 0; j < m_config.outputSlots; ++j) {
            if ((j + 1) % 4 == 1) {
                s.portRotations[std::to_string(j + 1) + "Y"] = {std::to_string(j + 1), 90};
            }
        }
    });
}

void SimChassis::BuildIdentity() {
    const int inputCards = CeilDiv(m_config.inputSlots, 4);
    const int outputCards = CeilDiv(m_config.outputSlots, 4);
    // System card, input cards, output cards, a preview card, a 3D-sync card and an auxiliary card.
    const int cards = 1 + inputCards + outputCards + 3;
    m_identity.Edit([&](SimIdentity& d) {
        d.columns = kCardsPerRow;
        d.rows = CeilDiv(cards, kCardsPerRow);
        d.functions = {{769, 1}, {771, 1}, {784, 1}};
        int slot = 1;
        d.slots[slot++] = {3, 0x301, 0};
        for (int c = 0; c < inputCards; ++c) {
            d.slots[slot++] = {1, 0x100 + c % 3, 0};
        }
        for (int c = 0; c < outputCards; ++c) {
            d.slots[slot++] = {2, 0x200 + c % 2, 0};
        }
        d.slots[slot++] = {5, 0x501, 0};
        d.slots[slot++] = {6, 0x601, 0};
        d.slots[slot++] = {4, 0x401, 0};
    });
}

void SimChassis::BuildOverlaysAndScenes() {
    m_overlays.Edit([](SimOverlays& d) {
        d.subtitleCount = {2, 1, 0, 0, 0, 0};
        d.background = {1, 0, 2, 0, 0, 0};
        d.logos["1X"].block = {1, 80, -1, 10, 20, 128, 64};
    });
    m_windows->SetWindows(
        'A', {SimWindow{1, "1", 1, 0, 0, 0, 1919, 1079}, SimWindow{2, "4.1", 2, 0, 100, 100, 1099, 699}});
    m_windows->SetWindows('B', {SimWindow{1, "9", 1, 0, 0, 0, 3839, 1079}});
    m_windows->SetWindows('N', {SimWindow{1, "1", 1, 0, 0, 0, 0, 0}, SimWindow{2, "2.1", 1, 0, 0, 0, 0, 0}});
}

void SimChassis::InstallMergedHandlers() {
    // One GFNS for the device-wide functions (256 from the scene state) and the per-port ones.
    m_sim->On("GFNS", [this](const SimRequest& r) -> std::optional<std::string> {
        const auto function = r.args.size() == 1 ? IntArg(r.args[0]) : std::nullopt;
        if (!function) {
            return Answer(r, "RTNS");
        }
        std::int32_t answer = 0;
        if (!r.prefix.empty()) {
            std::lock_guard lock(m_portMutex);
            const auto it = m_portFunctions.answers.find({r.prefix, *function});
            answer = it != m_portFunctions.answers.end() ? it->second : m_portFunctions.otherAnswer;
        } else if (*function == 256) {
            answer = m_scenes->Chunked() ? 2 : 1;
        } else {
            const SimIdentity d = m_identity.Get();
            const auto it = d.functions.find(*function);
            answer = it != d.functions.end() ? it->second : d.otherFunctions;
        }
        return Answer(r, r.args[0] + "," + std::to_string(answer));
    });
    m_sim->On("GPTX", [this](const SimRequest& r) -> std::optional<std::string> {
        std::lock_guard lock(m_portMutex);
        const auto it = m_gptx.find(r.prefix);
        return Answer(r, it != m_gptx.end() ? it->second : std::string("RTNS"));
    });
}

void SimChassis::EditPortFunctions(const std::function<void(SimPortFunctions&)>& edit) {
    std::lock_guard lock(m_portMutex);
    edit(m_portFunctions);
}

void SimChassis::SetGptx(const std::string& prefix, const std::string& values) {
    std::lock_guard lock(m_portMutex);
    m_gptx[prefix] = values;
}

void SimChassis::FailNth(const std::string& code, int nth, SimFault fault) {
    // A noise fault with no noise passes its request through untouched and only uses up its place.
    for (int i = 1; i < nth; ++i) {
        m_sim->InjectFault(SimFault::NoiseBefore, code, std::string());
    }
    m_sim->InjectFault(fault, code);
}

} // namespace quorlen

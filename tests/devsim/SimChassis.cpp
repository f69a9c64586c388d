/*
 * Builds one simulated device from a SimChassisDescription and wires every handler family onto its
 * DeviceSimulator. The constructor fills each family's state first, inputs through previews, and
 * only then installs handlers, so the first request already sees a complete device. The handlers
 * installed at the end read the same state objects the test edits through the accessors.
 * m_portMutex guards the per-port GFNS answers and the GPTX table, and m_layerMutex guards the
 * layer rules and the peak count. The destructor stops the simulator before any member state is
 * torn down.
 */
#include "SimChassis.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "SimAnswers.h"

namespace quorlen {

namespace {

using simans::Answer;
using simans::IntArg;
using simans::Join;

// The GPTX answer of a port that follows its double-input state.
const std::string kDoubleInputState = "double-input";

// Copied into positions 1 to 12 of every wall's layout by BuildWalls.
constexpr std::array<std::int32_t, 12> kTiming1080p = {60, 2200, 1920, 88, 44, 1, 1125, 1080, 4, 5, 1, 14850};

// Port 3 gives "3X"; port 3 with sub-port 2 gives "3.2X".
std::string InputPrefix(int port, int sub = 0) {
    return sub == 0 ? std::to_string(port) + "X" : std::to_string(port) + "." + std::to_string(sub) + "X";
}

// A board code with a picture for each kind of card, so that the chassis picture shows them.
std::int32_t PictureCodeOf(std::int32_t kind) {
    // Kinds without a picture get 0.
    switch (kind) {
    case kSimCardInput:
        return 0x7011;
    case kSimCardOutput:
        return 0x7211;
    case kSimCardSystem:
        return 0x5802;
    case kSimCardPreview:
        return 0x7401;
    case kSimCardSync:
        return 0x7481;
    case kSimCardAuxiliary:
        return 0x7801;
    default:
        return 0;
    }
}

// Empty, and any value that matches no case, gives 0. FourByFour is 44 << 16 = 2883584.
std::int32_t SlotValueOf(SimInputKind kind) {
    switch (kind) {
    case SimInputKind::Plain:
    case SimInputKind::Ip:
    case SimInputKind::DualMode:
        return 1;
    case SimInputKind::NoCut:
        return 2;
    case SimInputKind::SubPorts:
    case SimInputKind::DualChannel4k:
        return 0x20000;
    case SimInputKind::FourByFour:
        return 44 << 16; // four sub-ports of four sub-sub-ports
    case SimInputKind::Empty:
        break;
    }
    return 0;
}

// Width and height become inclusive right and bottom edges: left 100 and width 50 give right 149.
// The fourth field is always 0 here.
SimWindow WindowOf(const SimWindowSpec& w) {
    return SimWindow{w.id, w.source, w.level, 0, w.left, w.top, w.left + w.width - 1, w.top + w.height - 1};
}

std::vector<SimWindow> WindowsOf(const std::vector<SimWindowSpec>& specs) {
    std::vector<SimWindow> windows;
    for (const SimWindowSpec& w : specs) {
        windows.push_back(WindowOf(w));
    }
    return windows;
}

} // namespace

// The kind is taken from position % 8, so positions 0 and 8 give the same value. This relies on
// the order of SimInputKind's enumerators.
std::int32_t SimChassis::WallInputSlotValue(int position) {
    return SlotValueOf(static_cast<SimInputKind>(position % 8));
}

// Positions 7, 15, 23 and so on give 2; all others give 1.
std::int32_t SimChassis::WallOutputSlotValue(int position) {
    return position % 8 == 7 ? 2 : 1;
}

SimChassis::SimChassis(const SimChassisConfig& config) : SimChassis(DescribeChassis(config)) {}

// InstallHandlers runs last, so the window admission rule does not exist yet when
// BuildOverlaysAndScenes places the initial windows.
SimChassis::SimChassis(const SimChassisDescription& description) : m_description(description) {
    BuildInputs();
    BuildOutputs();
    BuildWalls();
    BuildIdentity();
    BuildOverlaysAndScenes();
    BuildPreviewCards();
    InstallHandlers();
}

// Stopping here joins the worker before any member destructor runs, so no handler that captured
// `this` can still be running while the states are destroyed.
SimChassis::~SimChassis() {
    m_sim->Stop();
}

// InstallMergedHandlers comes after the families because its codes combine state from several of
// them.
void SimChassis::InstallHandlers() {
    DeviceSimulator& sim = *m_sim;
    InstallIdentityHandlers(sim, m_identity);
    InstallInputHandlers(sim, m_inputs);
    InstallOutputHandlers(sim, m_outputs);
    InstallWallHandlers(sim, m_walls);
    InstallWindowHandlers(sim, m_windows);
    // A change is refused only when rules say refuse and some card ends above the limit with more
    // layers than before, or is new. With limit 4, a card going from 5 to 5 passes, but one going
    // from 3 to 5 is refused. When refuse is off, an over-limit change is admitted and the peak
    // records it.
    m_windows->SetAdmission(
        [this](const SimWindowState::WindowMap& before, const SimWindowState::WindowMap& after) {
            // The wall snapshot is taken before m_layerMutex is locked, the same order CardLayers
            // uses.
            const SimWallState walls = m_walls->Get();
            std::lock_guard lock(m_layerMutex);
            const std::map<int, int> was = CountCardLayers(walls, before, m_layerRules);
            const std::map<int, int> now = CountCardLayers(walls, after, m_layerRules);
            bool over = false;
            for (const auto& [card, layers] : now) {
                const auto old = was.find(card);
                over = over || (layers > m_layerRules.limit && (old == was.end() || layers > old->second));
            }
            if (over && m_layerRules.refuse) {
                return false;
            }
            // The peak is raised only for admitted changes.
            for (const auto& [card, layers] : now) {
                m_peakLayers = std::max(m_peakLayers, layers);
            }
            return true;
        });
    InstallSceneHandlers(sim, m_windows, m_scenes);
    InstallOverlayHandlers(sim, m_overlays);
    InstallPreviewHandlers(sim, m_preview);
    InstallMatrixHandlers(sim, m_outputs, m_matrix);
    InstallMergedHandlers();
}

// Input i of the description becomes port i+1 ("1X", "2X"), and output j becomes "j+1Y". The wall
// slot map stored under 176 pairs the input slot values with the outputs' slot values, and 160
// holds the matrix pair.
void SimChassis::BuildInputs() {
    const SimChassisDescription& d = m_description;
    m_inputs->With([&](SimInputState& s) {
        std::vector<std::int32_t> wallSlots;
        for (std::size_t i = 0; i < d.inputs.size(); ++i) {
            const SimInputSpec& spec = d.inputs[i];
            const int port = static_cast<int>(i) + 1;
            wallSlots.push_back(SlotValueOf(spec.kind));
            SimInputPort& p = s.ports[InputPrefix(port)];
            p.backup = spec.backup;
            p.type = spec.type;
            // When no signal state is given, it falls back to the port's type.
            p.signalState = spec.signalState.value_or(spec.type);
            if (spec.forcedType) {
                p.forcedType = *spec.forcedType;
            }
            if (spec.detected) {
                p.detected = *spec.detected;
            }
            p.streamAddress = spec.stream;
            p.mode3D = spec.mode3D.value_or(0);
            if (spec.kind == SimInputKind::FourByFour) {
                // The second sub-port of sub-port 2 is closed: it has no sub-sub-ports.
                for (int sub = 1; sub <= 4; ++sub) {
                    s.ports[InputPrefix(port, sub)].secondSubport = sub == 2 ? 0 : 1;
                }
            }
            if (spec.kind == SimInputKind::DualMode) {
                // The board types it can switch to: a count, then their codes.
                p.boardCodes = {2, 283, 294};
            }
            if (spec.kind == SimInputKind::SubPorts) {
                p.doubleInput = {1, 2};
            }
            if (spec.kind == SimInputKind::DualChannel4k) {
                s.ports[InputPrefix(port, 1)].forcedType = 25;
                s.ports[InputPrefix(port, 2)].forcedType = 26;
            }
        }
        std::vector<std::int32_t> wallOutputs;
        for (std::size_t j = 0; j < d.outputs.size(); ++j) {
            const SimOutputSpec& spec = d.outputs[j];
            const int port = static_cast<int>(j) + 1;
            wallOutputs.push_back(spec.slotValue);
            s.ports[std::to_string(port) + "Y"].type = spec.type;
            s.ports[std::to_string(port) + "Y"].rotationCapability = spec.rotationCapability;
            s.features[port] = spec.features;
        }
        s.slotMaps[176] = {wallSlots, wallOutputs};

        std::vector<std::int32_t> matrixSlots;
        for (const SimMatrixInputSpec& m : d.matrixInputs) {
            matrixSlots.push_back(m.slotValue);
        }
        s.slotMaps[160] = {matrixSlots, d.matrixOutputs};
    });

    // Wall inputs are written first and matrix inputs after. Both use "nX" prefixes, so a matrix
    // input's answer for the same function replaces the wall input's.
    std::lock_guard lock(m_portMutex);
    for (std::size_t i = 0; i < d.inputs.size(); ++i) {
        const std::string prefix = InputPrefix(static_cast<int>(i) + 1);
        for (const auto& [function, answer] : d.inputs[i].functions) {
            m_portFunctions.answers[{prefix, function}] = answer;
        }
        // Such ports answer GPTX from their live doubleInput rather than a fixed string; see the
        // GPTX handler.
        if (d.inputs[i].kind == SimInputKind::SubPorts) {
            m_gptx[prefix] = kDoubleInputState;
        }
    }
    for (std::size_t j = 0; j < d.outputs.size(); ++j) {
        for (const auto& [function, answer] : d.outputs[j].functions) {
            m_portFunctions.answers[{std::to_string(j + 1) + "Y", function}] = answer;
        }
    }
    for (std::size_t i = 0; i < d.matrixInputs.size(); ++i) {
        for (const auto& [function, answer] : d.matrixInputs[i].functions) {
            m_portFunctions.answers[{InputPrefix(static_cast<int>(i) + 1), function}] = answer;
        }
    }
    // Every output with a volume gets the fixed answers 2 and 1 for functions 832 and 833. The
    // volume itself is stored by BuildOutputs.
    for (const auto& [output, volume] : d.outputVolumes) {
        m_portFunctions.answers[{std::to_string(output) + "Y", 832}] = 2;
        m_portFunctions.answers[{std::to_string(output) + "Y", 833}] = 1;
    }
}

// The output count follows the number of matrix outputs, not the wall outputs.
void SimChassis::BuildOutputs() {
    m_outputs.Edit([&](SimOutputData& d) {
        d.outputCount = static_cast<std::int32_t>(m_description.matrixOutputs.size());
        d.syncPorts.resize(static_cast<std::size_t>(m_description.syncPorts));
        for (std::size_t n = 0; n < d.syncPorts.size(); ++n) {
            const auto v = static_cast<std::int32_t>(n);
            // Sync port n reports 500+n and 500−n: index 1 gives 501 and 499. Its settings start
            // with its own index.
            d.syncPorts[n].status = {1, 1, 500 + v, 500 - v};
            d.syncPorts[n].settings = {v, 1, 10, 20, 0, 1};
        }
        for (const auto& [output, input] : m_description.crosspoints) {
            d.routes[output] = input;
        }
    });
    m_matrix.Edit([&](SimMatrixData& d) { d.blocked = m_description.blockedCrosspoints; });
    // Volumes are stored on the "nY" entries of the input state, beside the output type set by
    // BuildInputs.
    m_inputs->With([&](SimInputState& s) {
        for (const auto& [output, volume] : m_description.outputVolumes) {
            s.ports[std::to_string(output) + "Y"].volume = volume;
        }
    });
}

// Layout positions not set here stay zero from value-initialisation: 0 is 1, 1 to 12 are the
// timing, 13 is rows, 14 is columns, 17 and 18 are 8, and 19 is the mode.
void SimChassis::BuildWalls() {
    m_walls->With([&](SimWallState& s) {
        for (std::size_t w = 0; w < m_description.walls.size(); ++w) {
            const SimWallSpec& wall = m_description.walls[w];
            SimWallState::Layout layout{};
            layout[0] = 1;
            std::copy(kTiming1080p.begin(), kTiming1080p.end(), layout.begin() + 1);
            layout[13] = wall.rows;
            layout[14] = wall.columns;
            layout[17] = 8;
            layout[18] = 8;
            layout[19] = wall.mode;
            s.layouts[w] = layout;
            // Screens are numbered from 1 within each wall and keyed by (wall index, number).
            int n = 1;
            for (const SimScreenSpec& spec : wall.screens) {
                SimScreen screen;
                screen.output = spec.output;
                screen.left = spec.left;
                screen.top = spec.top;
                // Inclusive edges: left 1920 with width 1920 gives right 3839.
                screen.right = spec.left + spec.width - 1;
                screen.bottom = spec.top + spec.height - 1;
                screen.rotation = spec.rotation;
                s.screens[{static_cast<int>(w), n++}] = screen;
            }
            s.activeAreas[w] = wall.activeArea;
        }
        for (std::size_t j = 0; j < m_description.outputs.size(); ++j) {
            if (m_description.outputs[j].rotated) {
                // A rotated output j+1 is recorded under its "Y" prefix with its bare number and
                // 90, e.g. "3Y" → {"3", 90}.
                s.portRotations[std::to_string(j + 1) + "Y"] = {std::to_string(j + 1), 90};
            }
        }
    });
}

void SimChassis::BuildIdentity() {
    m_identity.Edit([&](SimIdentity& d) {
        d.model = m_description.model;
        d.deviceType = m_description.deviceType;
        d.code = m_description.code;
        d.columns = m_description.cardColumns;
        d.rows = m_description.cardRows;
        d.functions = m_description.functions;
        d.inputLimits = m_description.inputLimits;
        // Sync and auxiliary cards are addressed by their place among their kind (GBDN); preview cards
        // the same; input and output cards by their card number.
        std::map<std::int32_t, int> counts;
        if (m_description.chassisSize != 0) {
            d.chassis = m_description.chassisSize;
        }
        if (m_description.slotOrder != 0) {
            d.fourth = m_description.slotOrder;
        }
        // Cards are visited in the order the description yields them. Each card gets its slot
        // entry and is counted among its kind before the switch, so a card without a board entry
        // still takes up a place. The second sync card becomes "2T" even when the first was
        // skipped for having no id.
        for (const auto& [slot, card] : m_description.cards) {
            d.slots[slot] = {card.kind, card.info, PictureCodeOf(card.kind)};
            const int place = ++counts[card.kind];
            std::string prefix;
            switch (card.kind) {
            case kSimCardInput:
                prefix = std::to_string(card.info) + "P";
                break;
            case kSimCardOutput:
                prefix = std::to_string(card.info) + "Q";
                break;
            case kSimCardSync:
                prefix = std::to_string(place) + "T";
                d.cardAddresses[kSimTypeSync].push_back(place);
                break;
            case kSimCardAuxiliary:
                prefix = std::to_string(place) + "G";
                d.cardAddresses[kSimTypeAudio].push_back(place);
                break;
            case kSimCardPreview:
                prefix = std::to_string(place) + "R";
                break;
            // Other kinds keep their slot entry but get no prefix and no board.
            default:
                continue;
            }
            if (!card.id && !card.ready) {
                continue;
            }
            SimBoard& board = d.boards[prefix];
            board.identity = card.id;
            board.ready = card.ready;
            // Only the slot-dependent entries vary: slot 3 puts 3 at index 5 and 23 at index 9.
            if (card.id == kSimIpCardId) {
                // On loopback, one address per slot.
                board.network = std::array<std::int32_t, 18>{
                    0, 0x11, 0x22, 0x33, 0x44, slot, 127, 0, 0, 20 + slot, 255, 0, 0, 0, 127, 0, 0, 1};
            }
        }
    });
}

// The camera list is always filled, and preview cards only when the description has some.
void SimChassis::BuildPreviewCards() {
    m_preview.Edit([&](SimPreviewData& d) {
        for (const SimCameraSpec& spec : m_description.cameras) {
            SimCamera camera;
            camera.address = spec.address;
            for (const SimCameraSpec::Stream& stream : spec.streams) {
                camera.streamUrls.push_back(stream.url);
                camera.streams.push_back({stream.timing, stream.mode});
            }
            d.cameras.push_back(camera);
        }
    });
    if (m_description.previewCards.empty()) {
        return;
    }
    m_preview.Edit([&](SimPreviewData& d) {
        for (const SimPreviewCardSpec& spec : m_description.previewCards) {
            SimPreviewCard card;
            card.rows = spec.rows;
            card.columns = spec.columns;
            card.groups[3] = {60, spec.width, spec.height};
            std::copy(spec.mac.begin(), spec.mac.end(), card.network.begin());
            std::copy(spec.address.begin(), spec.address.end(), card.network.begin() + 6);
            card.network[14] = spec.address[0];
            card.network[15] = spec.address[1];
            card.network[16] = spec.address[2];
            card.network[17] = 1;
            for (const auto& [number, cell] : spec.cells) {
                card.cells[number] = {cell.source, cell.code, cell.cells};
            }
            d.cards.push_back(card);
        }
    });
}

// The subtitle, segment, background and logo set-up is the same for every description; only
// windows, scenes and switching come from it.
void SimChassis::BuildOverlaysAndScenes() {
    m_overlays.Edit([](SimOverlays& d) {
        d.subtitleCount = {2, 1, 0, 0, 0, 0};
        // Wall A: a scrolling banner at the bottom centre and a still caption at its own place; wall B one
        // hidden subtitle.
        d.groups[0][0] = SimSubtitleGroup::FromWire({1, 0, 1, -1, -1, 8, 1920, 96, 0x000080, 0xFFFF00, 2, 5});
        d.groups[0][1] = SimSubtitleGroup::FromWire({1, 2, 2, 0, 64, 48, 640, 80, 0, 0xFF0000, 0, 1});
        d.groups[1][0] = SimSubtitleGroup::FromWire({0, 0, 0, -1, -1, 2, 1280, 64, 0, 0xFFFFFF, 0, 3});
        d.segmentWalls[0].count = 2;
        d.segmentWalls[0].segments[1] = {1, 1, 0, 0, 960, 96, 0, 0};
        d.segmentWalls[0].segments[2] = {2, 1, 960, 0, 960, 96, 960, 0};
        d.background = {1, 0, 2, 0, 0, 0};
        d.logos["1X"].block = {1, 80, -1, 10, 20, 128, 64};
    });
    for (std::size_t w = 0; w < m_description.walls.size(); ++w) {
        const SimWallSpec& wall = m_description.walls[w];
        // Wall index 0 is letter 'A', index 5 is 'F'.
        const char letter = static_cast<char>('A' + w);
        // A wall without windows leaves that letter's window list untouched.
        if (!wall.windows.empty()) {
            m_windows->SetWindows(letter, WindowsOf(wall.windows));
        }
        for (const SimSceneSpec& scene : wall.scenes) {
            m_scenes->SetScene(letter, scene.number, SimScene{WindowsOf(scene.windows), scene.name});
        }
    }
    // Every crosspoint becomes a level-1 window on 'N' with a zero rectangle (output as id, input
    // as source). 'N' is set even when the list is empty.
    std::vector<SimWindow> switching;
    for (const auto& [output, input] : m_description.crosspoints) {
        switching.push_back(SimWindow{output, input, 1, 0, 0, 0, 0, 0});
    }
    m_windows->SetWindows('N', switching);
}

// Each handler here answers in the "<[prefix,]CODE,...>" form built by Answer.
void SimChassis::InstallMergedHandlers() {
    // One GFNS for the device-wide functions (256 from the scene state) and the per-port ones.
    m_sim->On("GFNS", [this](const SimRequest& r) -> std::optional<std::string> {
        // Anything but exactly one whole decimal argument is refused. The reply echoes the
        // argument's text as sent.
        const auto function = r.args.size() == 1 ? IntArg(r.args[0]) : std::nullopt;
        if (!function) {
            return Answer(r, "RTNS");
        }
        std::int32_t answer = 0;
        // With a prefix, the per-port table answers, and otherAnswer covers functions it lacks.
        // "<3X,GFNS,7>" with no entry for ("3X", 7) answers "<3X,GFNS,7,0>" while otherAnswer is
        // 0.
        if (!r.prefix.empty()) {
            std::lock_guard lock(m_portMutex);
            const auto it = m_portFunctions.answers.find({r.prefix, *function});
            answer = it != m_portFunctions.answers.end() ? it->second : m_portFunctions.otherAnswer;
        } else if (*function == 256) {
            // With chunked scenes, "<GFNS,256>" gets "<GFNS,256,2>".
            answer = m_scenes->Chunked() ? 2 : 1;
        } else {
            const SimIdentity d = m_identity.Get();
            if (*function == kInputLimitsFunction && d.inputLimits) {
                // The input-limits function answers with 1 followed by every limit, e.g.
                // "<GFNS,fn,1,4,8>".
                return Answer(r, r.args[0] + ",1," + Join(*d.inputLimits));
            }
            const auto it = d.functions.find(*function);
            answer = it != d.functions.end() ? it->second : d.otherFunctions;
        }
        return Answer(r, r.args[0] + "," + std::to_string(answer));
    });
    // RNET and WNET: a preview card's own, else the device's or an input board's.
    for (const char* code : {"RNET", "WNET"}) {
        m_sim->On(code, [this](const SimRequest& r) {
            auto reply = AnswerPreviewNetwork(m_preview, r);
            // The identity answer is used only when the preview lookup gives nothing.
            return reply ? reply : AnswerIdentityNetwork(m_identity, r);
        });
    }
    // GYNC with a board prefix asks the board's sync state; without one, a wall's.
    m_sim->On("GYNC", [this](const SimRequest& r) {
        return r.prefix.empty() ? AnswerWallSync(*m_walls, r) : AnswerBoardSync(m_identity, r);
    });
    // The table lookup and the doubleInput read both happen while m_portMutex is held, so the
    // input state is locked inside the port lock here.
    m_sim->On("GPTX", [this](const SimRequest& r) -> std::optional<std::string> {
        std::lock_guard lock(m_portMutex);
        const auto it = m_gptx.find(r.prefix);
        if (it == m_gptx.end()) {
            return Answer(r, "RTNS");
        }
        // A port with a double input tells its state as SPTX last set it.
        if (it->second == kDoubleInputState) {
            const auto state =
                m_inputs->With([&](SimInputState& s) { return s.ports[r.prefix].doubleInput; });
            // Reads two values, which BuildInputs provides as {1, 2} for sub-port inputs.
            return Answer(r, std::to_string(state[0]) + "," + std::to_string(state[1]));
        }
        return Answer(r, it->second);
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

// nth 3 queues two empty noise faults and then the fault. With nth 1 or less, only the fault is
// queued.
void SimChassis::FailNth(const std::string& code, int nth, SimFault fault) {
    // A noise fault with no noise passes its request through untouched and only uses up its place.
    for (int i = 1; i < nth; ++i) {
        m_sim->InjectFault(SimFault::NoiseBefore, code, std::string());
    }
    m_sim->InjectFault(fault, code);
}

// Only walls A to F count; the switching windows on 'N' are left out.
std::map<int, int> SimChassis::CardLayers() const {
    const SimWallState walls = m_walls->Get();
    SimWindowState::WindowMap windows;
    for (char letter = 'A'; letter <= 'F'; ++letter) {
        windows[letter] = m_windows->Windows(letter);
    }
    std::lock_guard lock(m_layerMutex);
    return CountCardLayers(walls, windows, m_layerRules);
}

// Raised only by admitted window changes, never lowered here.
int SimChassis::PeakCardLayers() const {
    std::lock_guard lock(m_layerMutex);
    return m_peakLayers;
}

// New rules apply from the next admission check on; earlier admissions and the peak stay as they
// were.
void SimChassis::EditLayerRules(const std::function<void(SimLayerRules&)>& edit) {
    std::lock_guard lock(m_layerMutex);
    edit(m_layerRules);
}

} // namespace quorlen

#pragma once
// A whole simulated chassis: every family of handlers installed on one simulator and filled with one
// consistent device - card inventory, wall and matrix slot maps with every kind of input port (plain,
// not cuttable, sub-ports, 4 × 4 boards, dual-mode and dual-channel 4K boards, dual-channel matrix
// ports), outputs with their features, six walls with screens, the current windows and switching,
// 3D-sync ports, subtitles and base maps - and failure injection at any request.
//
//   SimChassis chassis({.inputSlots = 56, .outputSlots = 56});   // or from a SimChassisDescription
//   chassis.Sim().StartNetwork();
//   chassis.FailNth("GCMG", 3);          // the third slot-map request is refused
//   chassis.Inputs().With([](SimInputState& s) { ... });   // any family's state stays editable
//
// The chassis owns its simulator and stops it before its states go away.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "DeviceSimulator.h"
#include "SimChassisDescription.h"
#include "SimIdentity.h"
#include "SimInputs.h"
#include "SimLayers.h"
#include "SimMatrix.h"
#include "SimOutputs.h"
#include "SimOverlays.h"
#include "SimPreview.h"
#include "SimScenes.h"
#include "SimWalls.h"
#include "SimWindows.h"

namespace quorlen {

struct SimChassisConfig {
    int inputSlots = 16;  // wall slot map positions; the port kinds repeat every eight positions
    int outputSlots = 16; // wall outputs; every eighth is of the second kind
    int matrixInputSlots = 8;
    int matrixOutputSlots = 8;
    int screenRows = 2; // per wall
    int screenColumns = 2;
    int syncPorts = 2;
    int previewCards = 0; // on 127.0.0.11 and on; each shows the first inputs whole, one a cell
};

// What GFNS answers beyond the device-wide functions, by port prefix ("3X", "2Y") and function.
struct SimPortFunctions {
    std::map<std::pair<std::string, std::int32_t>, std::int32_t> answers;
    std::int32_t otherAnswer = 0;
};

class SimChassis {
public:
    explicit SimChassis(const SimChassisConfig& config = {});
    explicit SimChassis(const SimChassisDescription& description);
    ~SimChassis();
    SimChassis(const SimChassis&) = delete;
    SimChassis& operator=(const SimChassis&) = delete;

    DeviceSimulator& Sim() { return *m_sim; }
    const SimChassisDescription& Description() const { return m_description; }

    SimIdentityState& Identity() { return m_identity; }
    SimInputs& Inputs() { return *m_inputs; }
    SimOutputs& Outputs() { return m_outputs; }
    SimMatrix& Matrix() { return m_matrix; }
    SimWalls& Walls() { return *m_walls; }
    SimWindowState& Windows() { return *m_windows; }
    SimSceneState& Scenes() { return *m_scenes; }
    SimOverlayState& Overlays() { return m_overlays; }
    SimPreview& Preview() { return m_preview; }
    // Port functions (GFNS with a port prefix) and GPTX answers ("<values>" by port prefix).
    void EditPortFunctions(const std::function<void(SimPortFunctions&)>& edit);
    void SetGptx(const std::string& prefix, const std::string& values);

    // Layers per output card as the device counts them, the highest count any card reached, and the
    // rules (cost by source, limit, whether a change past the limit is refused).
    std::map<int, int> CardLayers() const;
    int PeakCardLayers() const;
    void EditLayerRules(const std::function<void(SimLayerRules&)>& edit);

    // The nth request with `code` from now on (1 = the next) gets `fault`; the ones before it are
    // answered as usual.
    void FailNth(const std::string& code, int nth, SimFault fault = SimFault::Refuse);

    // The wall slot map values at position i (from 0).
    static std::int32_t WallInputSlotValue(int position);
    static std::int32_t WallOutputSlotValue(int position);

private:
    void BuildInputs();
    void BuildOutputs();
    void BuildWalls();
    void BuildIdentity();
    void BuildOverlaysAndScenes();
    void BuildPreviewCards(); // and the device's camera list
    void InstallHandlers();
    void InstallMergedHandlers();

    SimChassisDescription m_description;
    SimIdentityState m_identity;
    std::shared_ptr<SimInputs> m_inputs = std::make_shared<SimInputs>();
    SimOutputs m_outputs;
    SimMatrix m_matrix;
    std::shared_ptr<SimWalls> m_walls = std::make_shared<SimWalls>();
    std::shared_ptr<SimWindowState> m_windows = std::make_shared<SimWindowState>();
    std::shared_ptr<SimSceneState> m_scenes = std::make_shared<SimSceneState>();
    SimOverlayState m_overlays;
    SimPreview m_preview;

    mutable std::mutex m_layerMutex;
    SimLayerRules m_layerRules;
    int m_peakLayers = 0;

    std::mutex m_portMutex;
    SimPortFunctions m_portFunctions;
    std::map<std::string, std::string> m_gptx;

    // Last member: stopped and destroyed before the states its handlers use.
    std::unique_ptr<DeviceSimulator> m_sim = std::make_unique<DeviceSimulator>();
};

} // namespace quorlen

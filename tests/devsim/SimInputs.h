#pragma once
// The input ports of the simulated device: per port its type, forced mode, second sub-port, detected
// signal, signal properties, cut, timing, EDID, stream address and backup switching, plus the chassis
// slot maps, kept as the device keeps them and answered in its reply forms. Ports are keyed by the
// request prefix ("3X", "5.3X"; "2Y" for the port type of an output) and made on first use.
//
//   auto inputs = std::make_shared<SimInputs>();
//   InstallInputHandlers(sim, inputs);
//   inputs->With([](SimInputState& s) { s.ports["3X"].type = 2; });
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "SimState.h"

namespace quorlen {

struct SimInputPort {
    std::int32_t type = 6; // GCTP
    std::int32_t forcedType = 6;
    std::int32_t secondSubport = 1;      // 1 open, 0 closed
    bool hasSecondSubport = true;        // without one GPMD and SPMD are refused
    std::int32_t signalState = 6;        // RPM3
    std::int32_t rotationCapability = 0; // GRTS
    // Refresh, H total, H active, V total, V active of the signal present (GETR).
    std::array<std::int32_t, 5> detected{60, 2200, 1920, 1125, 1080};
    std::array<std::int32_t, 4> sampling{0, 0, 1920, 1080};
    std::array<std::int32_t, 4> defaultSampling{0, 0, 1920, 1080};
    std::array<std::int32_t, 4> autoSampling{2, 1, 1916, 1078}; // what an automatic setting finds
    std::array<std::int32_t, 2> brightnessContrast{50, 50};
    std::array<std::int32_t, 2> defaultBrightnessContrast{50, 50};
    std::int32_t phase = 0; // the device keeps it within 0 to kMaxPhase
    std::int32_t colorSpace = 0;
    std::array<std::int32_t, 4> cut{};
    // The 12-value timing list: 1920 x 1080 at 60 Hz.
    std::array<std::int32_t, 12> timing{60, 2200, 1920, 88, 44, 1, 1125, 1080, 4, 5, 1, 14850};
    std::vector<std::int32_t> edid;
    std::string streamAddress;                      // device bytes
    std::array<std::int32_t, 4> backup{2, 0, 0, 0}; // RBKP values as WBKP wrote them
    // GPTN values as the device lists them (a count, then board codes); empty: refused.
    std::vector<std::int32_t> boardCodes;
    std::array<std::int32_t, 2> doubleInput{0, 2}; // SPTX values as last written
    std::int32_t volume = 50;                      // RADV/WADV, 0 to 100; also for outputs ("3Y")
    std::int32_t mode3D = 0;                       // RO3D, as WO3D last set it
    // G3DM values as the device lists them (a count, then the mode codes); WO3D takes only these modes.
    std::vector<std::int32_t> modes3D{4, 0, 1, 2, 3};
};

struct SimInputState {
    static constexpr std::int32_t kMaxPhase = 31;

    std::map<std::string, SimInputPort> ports;
    // GCMG request code -> (input slot list, output slot list).
    std::map<std::int32_t, std::pair<std::vector<std::int32_t>, std::vector<std::int32_t>>> slotMaps;
    // GOFN index -> feature value.
    std::map<std::int32_t, std::int32_t> features;

    SimInputState();
};

using SimInputs = SimState<SimInputState>;

// Answers the input port commands (GCTP, GPM3, WPM3, GPMD, SPMD, GOFN, GRTS, RPM3, GETR, GCMG, RPM1,
// WPM1, RST1, ATO1, RPM2, WPM2, RST2, RPHS, WPHS, RICS, WICS, RCUT, WCUT, RINT, WINT, WEDI, RIIP, WIIP,
// RBKP, WBKP, GPTN, SPTX, RADV, WADV, RO3D, G3DM, WO3D) from `inputs`. Requests the device would not take (no
// port prefix, wrong value count, a value it cannot read) are refused.
void InstallInputHandlers(DeviceSimulator& sim, std::shared_ptr<SimInputs> inputs);

} // namespace quorlen

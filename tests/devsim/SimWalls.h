#pragma once
// The walls of the simulated device: six layouts, the screens of each wall, active areas, aligning
// lines, output sync and rotations, kept as the device keeps them and answered in its reply forms.
//
//   auto walls = std::make_shared<SimWalls>();
//   InstallWallHandlers(sim, walls);
//   walls->With([](SimWallState& s) { s.activeAreas[0] = {0, 0, 1919, 1079}; });
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "SimState.h"

namespace quorlen {

struct SimScreen {
    std::int32_t output = 0;
    std::int32_t left = 0; // inclusive
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    std::int32_t rotation = 0;
    // The two further values of the long screen write; absent from the short one.
    std::vector<std::int32_t> extra;
};

struct SimWallState {
    static constexpr std::size_t kWalls = 6;
    static constexpr std::size_t kLayoutValues = 20;
    using Layout = std::array<std::int32_t, kLayoutValues>;

    // The layout list per wall: the validity flag (always 1 here), the timing list, the vertical and
    // horizontal screen counts, spacings, vertical and horizontal line counts, mode.
    std::array<Layout, kWalls> layouts{};
    // When false a layout read stops before the mode, as older devices answer.
    bool layoutReplyHasMode = true;
    std::map<std::pair<int, int>, SimScreen> screens; // (wall index, screen number)
    // Inclusive left, top, right, bottom; all 0 when the wall has no active area.
    std::array<std::array<std::int32_t, 4>, kWalls> activeAreas{};
    std::array<std::array<std::int32_t, 2>, kWalls> lines{}; // vertical, horizontal
    // The four sync fields as last written, kept as text so a reply repeats them exactly; one set per
    // first value 1 to 6 (the wall).
    using Sync = std::array<std::string, 4>;
    std::array<Sync, kWalls> sync{};
    // Per port prefix ("3Y"): the port as the device reports it, and the rotation in degrees.
    std::map<std::string, std::pair<std::string, std::int32_t>> portRotations;

    SimWallState();
};

using SimWalls = SimState<SimWallState>;

// Answers RCN1-6, WCN1-6, GOPS, SOPS, GACT, SACT, WLGN, GYNC, SYNC, RRTN and WRTN from `walls`. Requests
// that the device would not take (wrong value count, unknown wall, a value it cannot read) are refused.
void InstallWallHandlers(DeviceSimulator& sim, std::shared_ptr<SimWalls> walls);
// GYNC of a wall, for a simulator that merges GYNC with the boards' (see SimChassis).
std::optional<std::string> AnswerWallSync(SimWalls& walls, const SimRequest& r);

} // namespace quorlen

#pragma once
// The preview cards and the camera list of a simulated device: card count, grid and cells, card settings
// and network blocks (addressed "<nR,…>"), the wall echo regions, cameras with their streams and logins.
//
//   SimPreview preview;                 // declare before the simulator: it must outlive the handlers
//   DeviceSimulator sim;
//   InstallPreviewHandlers(sim, preview);
//   preview.Edit([](SimPreviewData& d) { d.cards.resize(2); });
//
// Malformed requests (wrong argument count, unknown card, camera or stream) are refused with RTNS. RNET
// and WNET without a card prefix keep the device's own answers.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "DeviceSimulator.h"
#include "SimState.h"

namespace quorlen {

struct SimPreviewCell {
    std::string source = "0";        // as the device writes it: "5", "5.2"
    std::int32_t displayCode = 0;    // 18 halves, 20 quadrants, else whole
    std::vector<std::int32_t> cells; // the cells the source covers
};

struct SimPreviewCard {
    std::int32_t rows = 2;
    std::int32_t columns = 2;
    std::map<std::int32_t, SimPreviewCell> cells; // by cell number; others show no source
    std::array<std::array<std::int32_t, 3>, 4> groups{{{1, 0, 0}, {2, 0, 0}, {0, 0, 0}, {60, 1920, 1080}}};
    std::array<std::int32_t, 18> network{0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 127, 0, 0,
                                         2,    255,  255,  255,  0,    127,  0,   0, 1};
    std::int32_t mode = 4; // SMNM mode and value as last set
    std::int32_t modeValue = 0;
};

struct SimCameraStream {
    std::array<std::int32_t, 3> timing{}; // OVTM
    std::array<std::int32_t, 3> mode{};   // OVMD
};

struct SimCamera {
    std::string address = "0";            // OVIP; "0" for an empty place
    std::vector<std::string> streamUrls;  // OVRP: one or two
    std::vector<SimCameraStream> streams; // by stream number - 1
    std::string user;                     // OVPW as last received
    std::string password;
};

struct SimPreviewData {
    std::vector<SimPreviewCard> cards;                        // card n is cards[n - 1]
    std::optional<std::int32_t> reportedCount;                // GMNN answers this instead of cards.size()
    std::map<std::int32_t, std::array<std::int32_t, 4>> echo; // wall number -> left, top, right, bottom
    std::vector<SimCamera> cameras;                           // camera n is cameras[n - 1]
};

// The state the handlers keep; safe to use from the test while the simulator answers.
using SimPreview = SimState<SimPreviewData>;

void InstallPreviewHandlers(DeviceSimulator& sim, SimPreview& preview);
// RNET and WNET of a preview card ("nR"); nothing for any other prefix. For a simulator that merges these
// codes with the device's own (see SimChassis).
std::optional<std::string> AnswerPreviewNetwork(SimPreview& preview, const SimRequest& r);

} // namespace quorlen

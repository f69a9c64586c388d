#pragma once
// The simulated device's identity, network, status and card inventory: what QZKT, RDFN, RDID, RCOD, GSTA,
// GVER/GRDY/GRUN/GFWD/GTMP, RNET/WNET, UDPS, GCOM/SCOM, GFNS, GBMG, RSMG, RRPE/WRPE and GBDN answer, and what
// the set commands change. A board addressed by its prefix ("2P", "3Q") answers its own values where it
// has them and the device's otherwise.
//
//   SimIdentityState identity;
//   InstallIdentityHandlers(sim, identity);
//   identity.Edit([](SimIdentity& d) { d.rows = 2; d.columns = 10; });
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "SimState.h"

namespace quorlen {

// The device-wide function whose GFNS answer carries the input limits.
inline constexpr std::int32_t kInputLimitsFunction = 545;

struct SimCard {
    std::int32_t kind = 0; // 1–6, 255; 0 for an empty slot
    std::int32_t info = 0;
    std::int32_t picture = 0;
};

// What one board answers in place of the device; an empty value is the device's.
struct SimBoard {
    std::optional<std::int32_t> functionCode; // RDFN
    std::optional<std::int32_t> identity;     // RDID
    std::optional<std::array<std::int32_t, 3>> versions;
    std::optional<std::array<std::int32_t, 2>> firmware;
    std::optional<std::int32_t> ready;
    std::optional<std::int32_t> running;
    std::optional<std::int32_t> temperature; // GTMP
    std::optional<std::int32_t> sync;        // GYNC with the value 0
    std::optional<std::array<std::int32_t, 18>> network;
    bool refuses = false; // every request to the board is refused
};

struct SimIdentity {
    std::int32_t model = 1408;
    std::uint32_t deviceType = 0xA0000000u;
    std::int32_t identity = 1;              // RDID of the device and of boards not listed below
    std::map<std::string, SimBoard> boards; // by address prefix ("2P")
    std::array<std::int32_t, 4> code = {1, 2, 3, 4};
    std::int32_t status = 0; // GSTA
    std::array<std::int32_t, 3> versions = {1, 0, 0};
    std::int32_t ready = 1;
    std::int32_t running = 1;
    std::array<std::int32_t, 2> firmware = {3, 7};
    std::int32_t temperature = 41; // GTMP of every "Q" board
    std::array<std::int32_t, 18> network = {0, 17, 34, 51, 68, 85, 127, 0, 0, 1, 255, 0, 0, 0, 127, 0, 0, 1};
    std::int32_t udp = 1;
    std::int32_t baud = 4;
    std::map<std::int32_t, std::int32_t> functions; // GFNS answers by function code
    std::int32_t otherFunctions = 0;                // the answer for codes not listed
    // GFNS 545 on the device: "545,1" and these four input limits; otherwise answered as any function.
    std::optional<std::array<std::int32_t, 4>> inputLimits;
    std::int32_t chassis = 0x5817;
    std::int32_t rows = 2;
    std::int32_t columns = 3;
    std::int32_t fourth = 9;
    std::int32_t orientation = 0;
    std::map<std::int32_t, SimCard> slots; // by slot number from 1; missing slots are empty
    std::array<std::int32_t, 6> wallSync = {0, 1, 0, 0, 0, 0};
    std::map<std::int32_t, std::vector<std::int32_t>> cardAddresses; // GBDN by card type number
};

// Shared between the test and the simulator's thread.
using SimIdentityState = SimState<SimIdentity>;

void InstallIdentityHandlers(DeviceSimulator& sim, SimIdentityState& state);

// RNET and WNET of the device and its boards, and GYNC with the value 0 to a board, for a simulator that
// merges these codes with other families' (see SimChassis).
std::optional<std::string> AnswerIdentityNetwork(SimIdentityState& state, const SimRequest& r);
std::optional<std::string> AnswerBoardSync(SimIdentityState& state, const SimRequest& r);

} // namespace quorlen

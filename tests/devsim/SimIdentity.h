#pragma once
// The simulated device's identity, network, status and card inventory: what QZKT, RDFN, RDID, RCOD, GSTA,
// GVER/GRDY/GRUN/GFWD/GTMP, RNET/WNET, UDPS, GCOM/SCOM, GFNS, GBMG, RSMG and RRPE answer, and what the
// set commands change.
//
//   SimIdentityState identity;
//   InstallIdentityHandlers(sim, identity);
//   identity.Edit([](SimIdentity& d) { d.rows = 2; d.columns = 10; });
#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "SimState.h"

namespace quorlen {

struct SimCard {
    std::int32_t kind = 0; // 1–6, 255; 0 for an empty slot
    std::int32_t info = 0;
    std::int32_t picture = 0;
};

struct SimIdentity {
    std::int32_t model = 1408;
    std::uint32_t deviceType = 0xA0000000u;
    std::int32_t identity = 1;                         // RDID of the device and of boards not listed below
    std::map<std::string, std::int32_t> boardIdentity; // RDID by address prefix ("2P")
    std::array<std::int32_t, 4> code = {1, 2, 3, 4};
    std::int32_t status = 0; // GSTA
    std::array<std::int32_t, 3> versions = {1, 0, 0};
    std::int32_t ready = 1;
    std::int32_t running = 1;
    std::array<std::int32_t, 2> firmware = {3, 7};
    std::int32_t temperature = 41; // GTMP of every "Q" board
    std::array<std::int32_t, 18> network = {127, 0, 0, 1, 255, 0, 0, 0, 127, 0, 0, 1, 0, 17, 34, 51, 68, 85};
    std::int32_t udp = 1;
    std::int32_t baud = 4;
    std::map<std::int32_t, std::int32_t> functions; // GFNS answers by function code
    std::int32_t otherFunctions = 0;                // the answer for codes not listed
    std::int32_t chassis = 0x5817;
    std::int32_t rows = 2;
    std::int32_t columns = 3;
    std::int32_t fourth = 9;
    std::int32_t orientation = 0;
    std::map<std::int32_t, SimCard> slots; // by slot number from 1; missing slots are empty
    std::array<std::int32_t, 6> wallSync = {0, 1, 0, 0, 0, 0};
};

// Shared between the test and the simulator's thread.
using SimIdentityState = SimState<SimIdentity>;

void InstallIdentityHandlers(DeviceSimulator& sim, SimIdentityState& state);

} // namespace quorlen

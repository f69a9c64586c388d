#pragma once
// The output side of a simulated device: output timings, port resets, test patterns, the on-screen
// display, colours, colour adjustment, matrix switching, blend mapping, bypass, loop-out commands and the 3D
// sync card.
//
//   SimOutputs outputs;                 // declare before the simulator: it must outlive the handlers
//   DeviceSimulator sim;
//   InstallOutputHandlers(sim, outputs);
//   outputs.Edit([](SimOutputData& d) { d.outputCount = 8; });
//
// Malformed requests (wrong argument count, missing or unknown port) are refused with RTNS.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "DeviceSimulator.h"
#include "SimState.h"

namespace quorlen {

struct SimSyncPort {
    // GSYP: input source, output mode, delay, pulse width, polarity inversion, sync edge.
    std::array<std::int32_t, 6> settings{};
    // GSYS: version, input signal, high duration, low duration.
    std::array<std::int32_t, 4> status{};
};

// The colour adjustment of one output: the switch (RCMS/WCMS) and per colour code (0 red, 1 green,
// 2 blue, 6 white) saturation, hue and colour temperature (RSTN/RHUE/RCTP and their writes).
struct SimColourParams {
    std::int32_t enabled = 1;
    std::map<std::int32_t, std::array<std::int32_t, 3>> values;
};

struct SimOutputData {
    // By the request's address prefix ("3Y"). Ports not listed answer with 1920x1080 at 60 Hz.
    std::map<std::string, std::array<std::int32_t, 12>> timings;     // ROUT/WOUT list order
    std::map<std::string, std::array<std::int32_t, 11>> secondary;   // REDN order
    std::map<std::string, int> resets;                               // RSTF; "" is the device
    std::map<std::string, std::string> testPatterns;                 // last "TST0,255,1,2,3" per port
    std::map<std::string, std::int32_t> osd;                         // YOSD value; COSD removes it
    std::map<std::string, std::array<std::int32_t, 4>> background;   // SBGC action, r, g, b
    std::map<std::string, std::array<std::int32_t, 4>> windowColour; // SWDC
    std::int32_t outputCount = 4;                                    // outputs that SWCH mode 2 reaches
    std::map<std::int32_t, std::string> routes;                      // output -> input text as received
    std::map<std::int32_t, std::int32_t> blendMap;                   // blend output -> blend input
    std::array<std::int32_t, 3> bypass{};
    std::vector<std::string> loopCommands; // WBYP arguments, device bytes as received
    std::vector<SimSyncPort> syncPorts;    // port n is syncPorts[n - 1]
    // By "nY"; an output not listed starts switched on with every value 50.
    std::map<std::string, SimColourParams> colour;
};

// The state the handlers keep; safe to use from the test while the simulator answers.
using SimOutputs = SimState<SimOutputData>;

void InstallOutputHandlers(DeviceSimulator& sim, SimOutputs& outputs);

} // namespace quorlen

#pragma once
// The clocks of the simulated device's outputs: the support query (GFNS 772), the clock count, the
// time-zone list, every get and set of a clock's picture and text parts, and the save (SVCK). Outputs
// are named by their channel ("1Y"); a channel the state does not hold offers no clocks.
//
//   SimClockState clocks;
//   clocks.Update([](SimClockOutputs& o) { o["1Y"].clocks.resize(2); });
//   InstallClockHandlers(sim, clocks);
#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace quorlen {

class DeviceSimulator;

struct SimClock {
    std::int32_t zonePosition = 1; // SCKI / GCKI
    std::int32_t display = 3;      // SCKE / GCKE
    std::int32_t imageX = 0;
    std::int32_t imageY = 0;
    std::int32_t imageBack = 0;
    std::int32_t imageTransparency = 0;
    std::int32_t textX = 0;
    std::int32_t textY = 0;
    std::int32_t format = 0;
    std::int32_t background = 0; // 0xRRGGBB
    std::int32_t font = 0xFFFFFF;
    std::int32_t textBack = 0;
    std::int32_t textTransparency = 0;
};

struct SimClockOutput {
    std::int32_t support = 1; // the GFNS 772 answer
    // GCKU entries 0 to 7: the zone id, or refused.
    std::array<std::optional<std::int32_t>, 8> zones = {1, 2, 3, 4, 5, 6, 7, 8};
    std::vector<SimClock> clocks = std::vector<SimClock>(1);
    std::set<std::string> refused;              // codes answered RTNS on this output
    std::map<std::string, std::string> replies; // code -> reply values sent as they stand
    int saves = 0;                              // SVCK acknowledged
};

using SimClockOutputs = std::map<std::string, SimClockOutput>;

// Shared between the test and the simulator's thread.
class SimClockState {
public:
    template <typename F> void Update(F&& change) {
        std::lock_guard lock(m_mutex);
        change(m_outputs);
    }
    SimClockOutputs Snapshot() const {
        std::lock_guard lock(m_mutex);
        return m_outputs;
    }

private:
    mutable std::mutex m_mutex;
    SimClockOutputs m_outputs;
};

// Also answers GFNS: function 772 from the state, every other function supported.
void InstallClockHandlers(DeviceSimulator& sim, SimClockState& state);

} // namespace quorlen

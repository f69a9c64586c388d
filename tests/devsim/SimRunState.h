#pragma once
// The running-state report of the simulated device's input ports (GDRS). "<3X,GDRS,0>" answers the
// number of items the port reports; "<3X,GDRS,j>" for j from 1 answers item j. Item 0 therefore shares
// its frame, and its answer, with the count.
//
//   auto runState = std::make_shared<SimRunState>();
//   InstallRunStateHandlers(sim, runState);
//   runState->With([](SimRunStateData& d) { d.items["3X"] = {"", "temp,41", "fan,2200"}; });
//
// A port without an entry, or an item past its count, is refused with RTNS.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace quorlen {

class DeviceSimulator;

struct SimRunStateData {
    // By port prefix: the port's items; their number is the count. Entry 0 is never sent as an item.
    std::map<std::string, std::vector<std::string>> items;
};

class SimRunState {
public:
    template <typename F> auto With(F&& f) {
        std::lock_guard lock(m_mutex);
        return f(m_data);
    }

private:
    std::mutex m_mutex;
    SimRunStateData m_data;
};

void InstallRunStateHandlers(DeviceSimulator& sim, std::shared_ptr<SimRunState> runState);

} // namespace quorlen

#pragma once
// The clock data of a simulated device. Blocks are served piece by piece between RHXB and RHXE; blocks
// written with WHXB, WHXP, WHXD and WHXE are stored for the test to read back. Any request of these
// commands can be left unanswered or refused by its running number.
//
//   DeviceSimulator sim;
//   SimClockData clock(sim);
//   clock.SetBlocks({{"11", "0A0B", "FF"}});
//   clock.Omit("RHXP", 2);  // the second RHXP from now gets no answer
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "DeviceSimulator.h"

namespace quorlen {

class SimClockData {
public:
    // A block as the device keeps it; para and data are hexadecimal digits, two per byte.
    struct Block {
        std::string id;
        std::string para;
        std::string data;
        bool operator==(const Block&) const = default;
    };

    // Answers the clock-data commands of `sim` from now on.
    explicit SimClockData(DeviceSimulator& sim);

    void SetDeviceId(const std::string& id);
    void SetVersion(const std::string& version);
    void SetBlocks(std::vector<Block> blocks);
    void SetTypeSupported(bool supported); // GHXS
    void SetHeaderAccepted(bool accepted); // CHEX

    // The n-th request of `code` from now (1 for the next) gets no answer / is refused with RTNS.
    void Omit(const std::string& code, int occurrence);
    void Refuse(const std::string& code, int occurrence);
    // Runs on the simulator's thread for every clock-data request, before it is answered.
    void SetObserver(std::function<void(const SimRequest&)> observer);

    // Blocks completed by WHXE, in order.
    std::vector<Block> Written() const;

private:
    enum class Fault { Omit, Refuse };
    std::optional<std::string> Answer(const SimRequest& request);
    std::optional<std::string> Serve(const SimRequest& request);

    mutable std::mutex m_mutex;
    std::string m_deviceId = "QC-2100";
    std::string m_version = "V1.0";
    std::vector<Block> m_blocks;
    bool m_typeSupported = true;
    bool m_headerAccepted = true;
    std::map<std::string, std::map<int, Fault>> m_faults; // by code, then running number
    std::map<std::string, int> m_seen;
    std::function<void(const SimRequest&)> m_observer;
    int m_openBlock = 0; // 1-based, set by RHXB
    Block m_writing;     // between WHXB and WHXE
    std::vector<Block> m_written;
};

} // namespace quorlen

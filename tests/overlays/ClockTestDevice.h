#pragma once
// A simulated device with clocks on loopback, the link connected to it, and the wall output list
// filled with the outputs a test names.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "devsim/DeviceSimulator.h"
#include "devsim/SimClocks.h"
#include "link/CommunicateManager.h"
#include "link/SimLinkSupport.h"
#include "model/OutputManager.h"
#include "platform/Waits.h"
#include "support/TempDataHome.h"
#include "widgets/UiNotifier.h"

namespace quorlen::test {

class ClockDeviceTest : public DataHomeTest {
protected:
    void SetUp() override {
        Waits w = LoopbackWaits();
        w.saveExchange = std::chrono::milliseconds(300);
        w.rawRetryPause = std::chrono::milliseconds(1);
        SetWaits(w);
        m_previousNotifier = SetUiNotifier(m_notifier);
        InstallClockHandlers(m_sim, m_clocks);
        ASSERT_NO_FATAL_FAILURE(ConnectLinkTo(m_sim));
    }

    void TearDown() override {
        GetCommunicateManager()->Disconnect();
        m_sim.Stop();
        GetOutputManager()->RemoveAllPorts();
        SetUiNotifier(m_previousNotifier);
        SetWaits(Waits{});
    }

    // The wall outputs, in list order: (address, name).
    static void SetOutputs(const std::vector<std::pair<std::int32_t, std::string>>& outputs) {
        SetWallOutputs(outputs);
    }

    std::vector<std::string> Frames() const { return SimFrames(m_sim); }

    std::vector<std::string> Codes() const {
        std::vector<std::string> codes;
        for (const SimRequest& r : m_sim.Requests()) {
            codes.push_back(r.code);
        }
        return codes;
    }

    std::shared_ptr<RecordingNotifier> m_notifier = std::make_shared<RecordingNotifier>();
    std::shared_ptr<UiNotifier> m_previousNotifier;
    DeviceSimulator m_sim;
    SimClockState m_clocks;
};

} // namespace quorlen::test

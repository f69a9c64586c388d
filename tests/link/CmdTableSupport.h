#pragma once
// Shared by the command-family tests: a manager linked to the simulator on loopback, and a runner that
// puts each command of a table before an accepting, refusing, erring and silent device.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "LinkTestSupport.h"
#include "devsim/DeviceSimulator.h"
#include "link/CommunicateManager.h"

namespace quorlen::test {

struct CmdRow {
    std::string name;
    std::function<int(CCommunicateManager&)> call;
    std::string frame; // the one request it sends
    int accepted;      // the device answers as it should
    int refused;       // "RTNS"
    int deviceError;   // "RTER,7"
    int silent;        // no answer: the link ends
};

class CmdLinkTest : public LinkTest {
protected:
    void SetUp() override {
        LinkTest::SetUp();
        m_sim.SetGreeting("");
        ASSERT_TRUE(m_sim.StartNetwork("127.0.0.1", 0));
        m_link.SetDevicePort(m_sim.Port());
        Connect();
    }

    void Connect() {
        ASSERT_EQ(m_link.Connect("127.0.0.1", 0), 1);
        m_sim.ClearRequests();
    }

    std::vector<std::string> Frames() const {
        std::vector<std::string> frames;
        for (const SimRequest& r : m_sim.Requests()) {
            frames.push_back(r.bytes);
        }
        return frames;
    }

    // `reset` puts the device back in the state the rows expect before every call.
    void RunTable(const std::vector<CmdRow>& rows, const std::function<void()>& reset) {
        enum class Device { Accepting, Refusing, Erring, Silent };
        for (const CmdRow& row : rows) {
            for (const Device device :
                 {Device::Accepting, Device::Refusing, Device::Erring, Device::Silent}) {
                SCOPED_TRACE(row.name + " / device behaviour " + std::to_string(static_cast<int>(device)));
                reset();
                m_sim.ClearRequests();
                int expected = row.accepted;
                switch (device) {
                case Device::Accepting:
                    break;
                case Device::Refusing:
                    m_sim.InjectFault(SimFault::Refuse);
                    expected = row.refused;
                    break;
                case Device::Erring:
                    m_sim.InjectFault(SimFault::DeviceError, {}, "7");
                    expected = row.deviceError;
                    break;
                case Device::Silent:
                    m_sim.SetSilent(true);
                    expected = row.silent;
                    break;
                }
                EXPECT_EQ(row.call(m_link), expected);
                EXPECT_EQ(Frames(), std::vector<std::string>{row.frame});
                if (device != Device::Silent) {
                    continue;
                }
                // The silence ended the link: the next call fails at once and sends nothing.
                EXPECT_EQ(g_nLinkState.load(), kLinkNone);
                m_sim.ClearRequests();
                EXPECT_EQ(row.call(m_link), row.silent);
                EXPECT_EQ(m_sim.RequestCount(), 0u);
                m_sim.SetSilent(false);
                Connect();
            }
        }
    }

    DeviceSimulator m_sim;
    CCommunicateManager m_link;
};

} // namespace quorlen::test

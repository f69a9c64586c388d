// What the window commands' rules read of the device: the chassis behind the sync settings rule is read
// once per connection, so a reconnect, maybe to another chassis, reads it again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devsim/SimIdentity.h"
#include "link/CommunicateManager.h"
#include "model/ModelTestSupport.h"
#include "shell/FrameCommands.h"
#include "support/context/TestContext.h"

namespace quorlen {
namespace {

class FrameDeviceStateTest : public test::ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        InstallIdentityHandlers(m_sim, m_identity);
        m_identity.Edit([](SimIdentity& d) {
            d.chassis = 15;
            d.rows = 0;
            d.columns = 0;
        });
    }

    int ChassisReads() const {
        int reads = 0;
        for (const SimRequest& r : m_sim.Requests()) {
            reads += r.code == "GBMG" ? 1 : 0;
        }
        return reads;
    }

    SimIdentityState m_identity;
    DeviceSimulator m_sim;
};

TEST_F(FrameDeviceStateTest, TheChassisIsReadOncePerConnection) {
    FrameDeviceState state(test::Context().Model());
    EXPECT_EQ(state.GetChassisCode(), 0) << "nothing to read without a link";
    Connect(m_sim);
    EXPECT_EQ(state.GetChassisCode(), 15);
    EXPECT_EQ(state.GetChassisCode(), 15);
    EXPECT_EQ(ChassisReads(), 1);

    // Another chassis behind the same address counts only after a new connection.
    m_identity.Edit([](SimIdentity& d) { d.chassis = 20; });
    EXPECT_EQ(state.GetChassisCode(), 15);
    GetCommunicateManager()->Disconnect();
    EXPECT_EQ(state.GetChassisCode(), 15) << "the last connection's chassis stays until the next";
    m_sim.ClearRequests();
    ASSERT_EQ(GetCommunicateManager()->Connect("127.0.0.1", 0), 1);
    EXPECT_EQ(state.GetChassisCode(), 20);
    EXPECT_EQ(state.GetChassisCode(), 20);
    EXPECT_EQ(ChassisReads(), 1);
}

} // namespace
} // namespace quorlen

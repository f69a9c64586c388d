// What the window commands' rules read of the device: the chassis behind the sync settings rule comes
// from the start-up load's chassis read, once per accepted connection; the rule itself asks the device
// nothing, so a device being identified or refused is never asked and the GUI thread never waits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devsim/SimIdentity.h"
#include "link/CommunicateManager.h"
#include "model/CtrlCard.h"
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

TEST_F(FrameDeviceStateTest, TheChassisComesFromTheLoadsReadAndTheRuleAsksNothing) {
    FrameDeviceState state(test::Context().Model());
    CCtrlCard& cards = *test::Context().Model().ctrlCard.get();
    EXPECT_EQ(state.GetChassisCode(), 0) << "nothing read without a link";
    Connect(m_sim);
    EXPECT_EQ(state.GetChassisCode(), 0) << "the device is not asked before the load reads it";
    EXPECT_EQ(ChassisReads(), 0);
    cards.Refresh(test::Context().Link());
    EXPECT_EQ(state.GetChassisCode(), 15);
    EXPECT_EQ(state.GetChassisCode(), 15);
    EXPECT_EQ(ChassisReads(), 1);

    // Another chassis behind the same address counts only once the next connection's load reads it.
    m_identity.Edit([](SimIdentity& d) { d.chassis = 20; });
    EXPECT_EQ(state.GetChassisCode(), 15);
    GetCommunicateManager()->Disconnect();
    EXPECT_EQ(state.GetChassisCode(), 15) << "the last connection's chassis stays until the next";
    m_sim.ClearRequests();
    ASSERT_EQ(GetCommunicateManager()->Connect("127.0.0.1", 0), 1);
    EXPECT_EQ(state.GetChassisCode(), 15);
    cards.Refresh(test::Context().Link());
    EXPECT_EQ(state.GetChassisCode(), 20);
    EXPECT_EQ(ChassisReads(), 1);

    // A failed read on a new connection forgets the old chassis; on the same connection it keeps it.
    m_sim.InjectFault(SimFault::Refuse, "GBMG");
    cards.Refresh(test::Context().Link());
    EXPECT_EQ(state.GetChassisCode(), 20) << "same connection: the code read before stays";
    GetCommunicateManager()->Disconnect();
    ASSERT_EQ(GetCommunicateManager()->Connect("127.0.0.1", 0), 1);
    m_sim.InjectFault(SimFault::Refuse, "GBMG");
    cards.Refresh(test::Context().Link());
    EXPECT_EQ(state.GetChassisCode(), 0) << "another connection's chassis is not this device's";
}

} // namespace
} // namespace quorlen

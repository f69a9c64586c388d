// Plan commands reaching real peers: the simulated device over the link (raw bytes and WBYP) and an
// external device listening on loopback.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "ExternalPeers.h"
#include "model/ModelTestSupport.h"
#include "platform/Waits.h"
#include "scenes/PlanRunner.h"
#include "scenes/ThirdPartyDevice.h"

namespace quorlen {
namespace {

using namespace std::chrono_literals;
using Texts = std::vector<std::string>;

// Every command built here belongs to plan 1 and is enabled, so RunPlan(1) in RunAll takes all of
// them; only the text and the target device name vary from one test to the next.
CPlanCommdInfo Cmd(const std::string& content, const std::string& device) {
    CPlanCommdInfo c;
    c.m_planID = 1;
    c.m_Enable = 1;
    c.m_commandContent = content;
    c.m_controlDev = device;
    return c;
}

class PlanTargetsTest : public test::ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        // The simulator is connected before the runner starts, so the first command already finds
        // the link up.
        Connect(m_sim);
        m_runner.Start();
    }
    void TearDown() override {
        // The runner stops before the base fixture's teardown, which releases the link and context
        // it was built on.
        m_runner.Stop();
        ModelTest::TearDown();
    }
    void RunAll(std::vector<CPlanCommdInfo> commands) {
        PlanSet plans;
        plans.attributes = {{1, {{"ID", "1"}, {"Title", "p"}, {"isGroup", "0"}}}};
        plans.commands = std::move(commands);
        m_runner.SetPlans(std::move(plans));
        // The tests read the simulator and m_reports only after Sync returns.
        m_runner.RunPlan(1);
        m_runner.Sync();
    }

    DeviceSimulator m_sim;
    Texts m_reports;
    // Declared after m_sim and m_reports, so it is built after them and destroyed before them
    // while its report callback still appends to m_reports.
    PlanRunner m_runner{MakeLinkPlanTargets(test::Context().Model().link),
                        [this](const std::string& m) { m_reports.push_back(m); }, test::Context().Time()};
};

TEST_F(PlanTargetsTest, ControllerGetsTheTextAsTypedAndTheLoopPortGetsWbyp) {
    // Controller texts reach the simulator unframed, with the leading '#' dropped; LoopDev texts
    // are wrapped in WBYP frames, whose second field is 1 for plain text and 0 for text that began
    // with '#'.
    RunAll({Cmd("#PWR ON", "Controller"), Cmd("A1 B2", "Controller"), Cmd("A1 B2", "LoopDev"),
            Cmd("#text", "LoopDev")});
    ASSERT_TRUE(m_sim.WaitForRequests(2, 5s));
    EXPECT_EQ(m_sim.UnframedRequests(), (Texts{"PWR ON", "A1 B2"}));
    EXPECT_EQ(Frames(m_sim), (Texts{"<WBYP,1,A1 B2>", "<WBYP,0,text>"}));
    EXPECT_TRUE(m_reports.empty());
}

TEST_F(PlanTargetsTest, ExternalDeviceGetsTheParsedBytes) {
    test::TcpRecorder peer("127.0.0.3");
    ASSERT_TRUE(SaveThirdPartyDevices({{"proj", "1", "127.0.0.3", peer.PortText(), "COM1", "9600", "", ""}},
                                      kThirdPartyDevicesName));
    RunAll({Cmd("A1  B2", "proj"), Cmd("ZZ", "proj"), Cmd("#on", "proj")});
    // Two connections reach the peer, one for each command that parsed. "ZZ" never reaches it and
    // yields the single format report checked next.
    EXPECT_EQ(peer.TakeConnections(2), (Texts{std::string("\xA1\x00\xB2", 3), "on"}));
    EXPECT_EQ(m_reports, Texts{kPlanCommandFormatWrong});
    EXPECT_TRUE(m_sim.UnframedRequests().empty());
}

} // namespace
} // namespace quorlen

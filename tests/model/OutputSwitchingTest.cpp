// Port resets, matrix switching and the 3D-sync list, against the simulator.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ModelTestSupport.h"
#include "devsim/SimOutputs.h"
#include "model/3dSyncPortManager.h"
#include "model/DeviceCounts.h"
#include "model/InputManager.h"
#include "model/OutputManager.h"
#include "notices/HeldNotices.h"
#include "support/context/TestContext.h"
#include "widgets/NoticePresenter.h"

namespace quorlen {
namespace {

class OutputDeviceTest : public test::ModelTest {
protected:
    // The output handlers are installed and the count set before Connect. Connect then clears the
    // requests, so the frames the tests see come only from the test's own calls.
    void SetUp() override {
        ModelTest::SetUp();
        InstallOutputHandlers(m_sim, m_outputs);
        m_outputs.Edit([](SimOutputData& d) { d.outputCount = 4; });
        Connect(m_sim);

        // Matrix inputs: key 0 port 5; key 1 channel A of the dual-channel port 5; key 2 sub-port 6.2.
        CInputManager* inputs = GetMatrixInputManager();
        // This clears the context's shared matrix input list, and TearDown renews it so later
        // tests get a fresh one.
        inputs->RemoveAllPorts();
        inputs->AddPort(Port(0, 5));
        tagBasePort channel = Port(1, MakePortAddress(5, 1));
        channel.dualChannel = 1;
        channel.addressLevel = 1;
        channel.subIndex = 1;
        inputs->AddPort(channel);
        // The sub-port's written text comes from its address, 6.2, not from subIndex, which is set
        // to 1 here.
        tagBasePort sub = Port(2, MakePortAddress(6, 2));
        sub.addressLevel = 1;
        sub.subIndex = 1;
        inputs->AddPort(sub);

        // Output keys 0 to 3 sit at addresses 1 to 4, all unrouted (-1).
        for (int i = 0; i < 4; ++i) {
            tagBasePort output = Port(i, i + 1);
            output.routedInput = -1;
            m_list.AddPort(output);
        }
    }

    void TearDown() override {
        test::Renew(test::Context().Model().matrixInputs);
        ModelTest::TearDown();
    }

    static tagBasePort Port(int key, std::int32_t address) {
        tagBasePort p;
        p.key = key;
        p.address = address;
        return p;
    }

    // Lists the routed input key of each output by index, with -1 meaning unrouted.
    std::vector<int> Routed() const {
        std::vector<int> routed;
        for (int i = 0; i < m_list.GetPortCount(); ++i) {
            routed.push_back(m_list.GetRoutedInput(i));
        }
        return routed;
    }

    SimOutputs m_outputs;
    DeviceSimulator m_sim;
    // A matrix output list of the test's own, switched over the test's link to the context's matrix inputs.
    COutputManager m_list{test::Context().Model().link, test::Context().Model().matrixInputs};
};

TEST_F(OutputDeviceTest, SecondClickOnTheRoutedCellSwitchesTheOutputOff) {
    // Output 2 is address 3 and input key 0 is address 5, so the frame is <SWCH,0,5,3>. Clicking
    // the same routed cell again sends input 0 and clears the route.
    m_list.SwitchOutput(2, 0, true);
    EXPECT_EQ(Routed(), (std::vector<int>{-1, -1, 0, -1}));
    m_list.SwitchOutput(2, 0, true);
    EXPECT_EQ(Routed(), (std::vector<int>{-1, -1, -1, -1}));
    EXPECT_EQ(Frames(m_sim), (std::vector<std::string>{"<SWCH,0,5,3>", "<SWCH,0,0,3>"}));
    EXPECT_TRUE(m_outputs.Get().routes.empty());
    EXPECT_TRUE(m_notifier->Messages().empty());
}

TEST_F(OutputDeviceTest, InputsAreWrittenAsTheMatrixInputListDescribesThem) {
    m_list.SwitchOutput(0, 1, false);
    m_list.SwitchOutput(3, 2, false, true);
    m_list.SwitchOutput(1, 0, false);
    // The dual-channel channel is written as 5A, the sub-port as 6.2, and the outputs by their
    // addresses 1, 4 and 2.
    EXPECT_EQ(Frames(m_sim), (std::vector<std::string>{"<SWCH,0,5A,1>", "<SWCH,0,6.2,4>", "<SWCH,0,5,2>"}));
    EXPECT_EQ(Routed(), (std::vector<int>{1, 0, -1, 2}));
}

TEST_F(OutputDeviceTest, SwitchingEveryOutput) {
    m_list.SwitchAllOutputs(0);
    EXPECT_EQ(Routed(), (std::vector<int>{0, 0, 0, 0}));
    m_list.SwitchAllOutputs(-1);
    EXPECT_EQ(Routed(), (std::vector<int>{-1, -1, -1, -1}));
    // Switching all outputs sends one frame with the input address, or 0 for -1, and sets every
    // output in the model.
    EXPECT_EQ(Frames(m_sim), (std::vector<std::string>{"<SWCH,2,5>", "<SWCH,2,0>"}));
}

TEST_F(OutputDeviceTest, NothingIsSentForAnOutputOrInputTheListsDoNotHave) {
    // Outputs 4, -1 and 9 and input 7 are all out of range, so no frame is sent and no message is
    // shown.
    m_list.SwitchOutput(4, 0, true);
    m_list.SwitchOutput(-1, 0, true);
    m_list.SwitchOutput(9, 0, true, true);
    m_list.SwitchOutput(0, 7, false);
    m_list.SwitchAllOutputs(7);
    EXPECT_TRUE(Frames(m_sim).empty());
    EXPECT_TRUE(m_notifier->Messages().empty());
    EXPECT_EQ(Routed(), (std::vector<int>{-1, -1, -1, -1}));
}

TEST_F(OutputDeviceTest, RefusedSwitchIsReportedAndLeavesTheModel) {
    // Output 0 is routed first, so a refused switch can be checked against a model that is not
    // empty.
    m_list.SwitchOutput(0, 0, false);
    for (const bool all : {false, true}) {
        m_notifier->Clear();
        m_sim.InjectFault(SimFault::Refuse, "SWCH");
        // In the single case this is a second click on the routed cell. A refusal would turn it
        // off, but the route must stay.
        const bool switched = all ? m_list.SwitchAllOutputs(2) : m_list.SwitchOutput(0, 0, true);
        EXPECT_FALSE(switched) << all;
        EXPECT_EQ(Routed(), (std::vector<int>{0, -1, -1, -1})) << all;
        // The caller shows the refusal; the model asks for no box.
        EXPECT_TRUE(m_notifier->Messages().empty()) << all;
        EXPECT_EQ(NoticeText(kMatrixSwitchFailed), "Fail to Matrix switch!");
        EXPECT_EQ(kMatrixSwitchFailed.icon, MsgIcon::Error);
    }
}

TEST_F(OutputDeviceTest, PortResetsUseThePrefixOfTheirList) {
    // This input list is built over the context's link, so its resets reach the same simulator.
    CInputManager inputs(test::Context().Model().link, test::Context().Model().outputs);
    inputs.AddPort(Port(0, 1));
    inputs.AddPort(Port(1, MakePortAddress(3, 2)));

    // Input records are reset with the X prefix and output records with the Y prefix. Index 1 is
    // 3.2X and output index 3 is 4Y.
    EXPECT_EQ(inputs.ResetPort(1), 0);
    EXPECT_EQ(m_list.ResetPort(3), 0);
    EXPECT_EQ(inputs.ResetPort(0, true), 0);
    // Indices past the list send nothing and still return 0.
    EXPECT_EQ(inputs.ResetPort(2), 0) << "out of range: nothing to fail";
    EXPECT_EQ(m_list.ResetPort(7, true), 0);
    EXPECT_EQ(Frames(m_sim), (std::vector<std::string>{"<3.2X,RSTF>", "<4Y,RSTF>", "<1X,RSTF>"}));

    m_sim.InjectFault(SimFault::Refuse, "RSTF");
    // A refused single reset returns -1.
    EXPECT_EQ(inputs.ResetPort(0), -1);

    m_sim.ClearRequests();
    m_sim.InjectFault(SimFault::Refuse, "RSTF");
    // Every output is still asked in order, and the total is 1 whatever the replies.
    EXPECT_EQ(m_list.ResetAllPorts(), 1) << "results are not looked at";
    EXPECT_EQ(Frames(m_sim), (std::vector<std::string>{"<1Y,RSTF>", "<2Y,RSTF>", "<3Y,RSTF>", "<4Y,RSTF>"}));
}

TEST_F(OutputDeviceTest, SyncPortsAreReadInPortOrder) {
    m_outputs.Edit([](SimOutputData& d) {
        d.syncPorts = {SimSyncPort{{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10}},
                       SimSyncPort{{11, 12, 13, 14, 15, 16}, {17, 18, 19, 20}}};
    });
    C3dSyncPortManager sync;
    // The second argument is the input count that bounds the port count. After GSYN each port is
    // asked GSYS, then GSYP.
    EXPECT_EQ(sync.Load(*GetCommunicateManager(), 8), 1);
    EXPECT_EQ(sync.GetPortCount(), 2);
    // Each record puts the four-value group first and the six-value group after it.
    EXPECT_EQ(sync.GetRecords(), (std::vector<Sync3DPortRecord>{{7, 8, 9, 10, 1, 2, 3, 4, 5, 6},
                                                                {17, 18, 19, 20, 11, 12, 13, 14, 15, 16}}));
    EXPECT_EQ(Frames(m_sim),
              (std::vector<std::string>{"<GSYN>", "<1T,GSYS>", "<1T,GSYP>", "<2T,GSYS>", "<2T,GSYP>"}));

    // No ports now: the records read before stay.
    m_outputs.Edit([](SimOutputData& d) { d.syncPorts.clear(); });
    // A count of zero returns 0 and sets the port count to 0, but the stored records stay.
    EXPECT_EQ(sync.Load(*GetCommunicateManager(), 8), 0);
    EXPECT_EQ(sync.GetPortCount(), 0);
    EXPECT_EQ(sync.GetRecords().size(), 2u);
}

// A device has no more 3D sync ports than inputs. A count beyond them (GSYN = 2^31 - 1 made the load
// allocate until it died once the link dropped) reads no port and keeps what was read before.
TEST_F(OutputDeviceTest, ASyncPortCountAboveTheInputsIsADamagedReply) {
    m_outputs.Edit([](SimOutputData& d) { d.syncPorts = {SimSyncPort{{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10}}}; });
    C3dSyncPortManager sync;
    ASSERT_EQ(sync.Load(*GetCommunicateManager(), 8), 1);
    test::HeldNotices held;
    // Both counts are above the 8 inputs, so neither reads any port. The earlier single record
    // stays, and each count holds one damaged-count notice.
    for (const char* count : {"2147483647", "9"}) {
        m_sim.On("GSYN", [count](const SimRequest&) -> std::optional<std::string> {
            return std::string("<GSYN,") + count + ">";
        });
        m_sim.ClearRequests();
        EXPECT_EQ(sync.Load(*GetCommunicateManager(), 8), 0) << count;
        EXPECT_EQ(Frames(m_sim), std::vector<std::string>{"<GSYN>"}) << count;
        EXPECT_EQ(sync.GetPortCount(), 1) << count;
        EXPECT_EQ(sync.GetRecords().size(), 1u) << count;
        EXPECT_EQ(held.TakeTexts(), std::vector<std::string>{NoticeText(kDamagedDeviceCount)}) << count;
    }
    // As many ports as inputs are read.
    m_sim.On("GSYN", [](const SimRequest&) -> std::optional<std::string> { return "<GSYN,2>"; });
    // A count equal to the input count is accepted.
    EXPECT_EQ(sync.Load(*GetCommunicateManager(), 2), 1);
    EXPECT_EQ(sync.GetRecords().size(), 2u);

    // A stop ends the port reads.
    m_sim.ClearRequests();
    // A stop callback that answers true ends the load after the count, so no port is asked.
    EXPECT_EQ(sync.Load(*GetCommunicateManager(), 2, [] { return true; }), 0);
    EXPECT_EQ(Frames(m_sim), std::vector<std::string>{"<GSYN>"});
}

TEST_F(OutputDeviceTest, SyncReadingsTheDeviceDoesNotAnswerStayZero) {
    m_outputs.Edit([](SimOutputData& d) { d.syncPorts = {SimSyncPort{{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10}}}; });
    C3dSyncPortManager sync;
    // When GSYS is refused, the four-value group stays zero while the six values still arrive, and
    // the load returns 1.
    m_sim.InjectFault(SimFault::Refuse, "GSYS");
    EXPECT_EQ(sync.Load(*GetCommunicateManager(), 8), 1);
    EXPECT_EQ(sync.GetRecords(), (std::vector<Sync3DPortRecord>{{0, 0, 0, 0, 1, 2, 3, 4, 5, 6}}));

    // A failed count request changes nothing.
    m_sim.InjectFault(SimFault::Refuse, "GSYN");
    // When the count itself fails, the load returns 0 and keeps the earlier port count and
    // records.
    EXPECT_EQ(sync.Load(*GetCommunicateManager(), 8), 0);
    EXPECT_EQ(sync.GetPortCount(), 1);
    EXPECT_EQ(sync.GetRecords().size(), 1u);
}

} // namespace
} // namespace quorlen

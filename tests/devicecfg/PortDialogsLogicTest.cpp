// The port resets and the test-pattern actions against the simulated device: which rows each list has,
// where each row's request goes, and what a refused or lost request leaves.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "devicecfg/PortResets.h"
#include "devicecfg/TestPatterns.h"
#include "devsim/DeviceSimulator.h"
#include "devsim/SimIdentity.h"
#include "devsim/SimOutputs.h"
#include "link/CommunicateManager.h"
#include "link/LinkStatus.h"
#include "link/SimLinkSupport.h"
#include "model/CtrlCard.h"
#include "model/InputManager.h"
#include "model/OutputManager.h"
#include "platform/Waits.h"
#include "support/SessionSupport.h"
#include "support/TempDataHome.h"
#include "support/context/TestContext.h"

namespace quorlen {
namespace {

using namespace std::chrono_literals;
using Frames = std::vector<std::string>;
using Results = std::vector<RowResult>;
// Shorthands for the per-row results compared below.
constexpr RowResult kOk = RowResult::kSucceeded;
constexpr RowResult kFail = RowResult::kFailed;

// Port with the given list key, address and name.
tagBasePort Port(int key, std::int32_t address, const char* name) {
    tagBasePort p;
    p.key = key;
    p.address = address;
    p.name = name;
    return p;
}

// Fixture linking a simulated device to a five-slot chassis, with two named input ports and two
// output ports. Each test sees only the frames it sends itself.
class PortDialogsLogicTest : public test::DataHomeTest {
protected:
    void SetUp() override {
        Waits w = test::LoopbackWaits();
        // A short exchange wait keeps the silence cases from waiting out a long timeout.
        w.exchange = 200ms;
        SetWaits(w);
        m_pack.Use();
        InstallIdentityHandlers(m_sim, m_identity);
        InstallOutputHandlers(m_sim, m_outputs);
        // Slots listed out of order: the inventory sorts each class by its info value.
        m_identity.Edit([](SimIdentity& d) {
            d.rows = 1;
            d.columns = 5;
            // Each slot gives a card class and an info value. The two class-1 cards (info 12 and
            // 4) become input cards 4 then 12, class 2 becomes output card 6, and class 3 the
            // system card 9.
            d.slots = {{1, {3, 9, 0}}, {2, {1, 12, 0}}, {3, {1, 4, 0}}, {4, {2, 6, 0}}, {5, {5, 1, 0}}};
        });
        ASSERT_NO_FATAL_FAILURE(test::ConnectLinkTo(m_sim));
        // The inventory must be read before the reset lists can be built from it.
        ASSERT_EQ(m_cards.Refresh(test::Context().Link()), 1);
        m_inputs.AddPort(Port(0, 1, "Lobby"));
        // A port address built from 3 and 2 is sent as the "3.2X" prefix.
        m_inputs.AddPort(Port(1, MakePortAddress(3, 2), "Stage"));
        m_outputList.AddPort(Port(0, 2, "Left"));
        m_outputList.AddPort(Port(1, 4, "Right"));
        // Drops the frames of connecting and refreshing.
        m_sim.ClearRequests();
    }
    void TearDown() override {
        // The link is closed before the simulator stops, then the language pack and the default
        // waits are put back.
        GetCommunicateManager()->Disconnect();
        m_sim.Stop();
        m_pack.Restore();
        SetWaits(Waits{});
    }

    // Points at the fixture's own lists, so ResetTargets sees the ports added in SetUp.
    ResetSources Sources() const { return {&m_cards, &m_inputs, &m_outputList}; }
    Frames Sent() const { return test::SimFrames(m_sim); }

    SimIdentityState m_identity;
    SimOutputs m_outputs;
    DeviceSimulator m_sim;
    test::EnglishPack m_pack;
    CCtrlCard m_cards;
    CInputManager m_inputs;
    COutputManager m_outputList;
};

// Each reset tab lists its rows with name, address and prefix. The system card is reset without a
// prefix, cards use P and Q, and ports use X and Y.
TEST_F(PortDialogsLogicTest, EachResetListNamesAndAddressesItsRows) {
    struct Case {
        ResetTab tab;
        std::vector<PortTarget> rows;
        Frames frames;
    };
    const std::vector<Case> cases = {
        {ResetTab::kSystemCard, {{"System control card9", 9, kPrefixNone}}, {"<RSTF>"}},
        {ResetTab::kInputCard,
         {{"Source input card4", 4, kPrefixP}, {"Source input card12", 12, kPrefixP}},
         {"<4P,RSTF>", "<12P,RSTF>"}},
        {ResetTab::kOutputCard, {{"Output card6", 6, kPrefixQ}}, {"<6Q,RSTF>"}},
        {ResetTab::kInputPort,
         {{"Lobby", 1, kPrefixInput},
          {"Stage", static_cast<std::uint32_t>(MakePortAddress(3, 2)), kPrefixInput}},
         {"<1X,RSTF>", "<3.2X,RSTF>"}},
        {ResetTab::kOutputPort,
         {{"Left", 2, kPrefixOutput}, {"Right", 4, kPrefixOutput}},
         {"<2Y,RSTF>", "<4Y,RSTF>"}},
    };
    for (const Case& c : cases) {
        const int tab = static_cast<int>(c.tab);
        const std::vector<PortTarget> rows = ResetTargets(c.tab, Sources());
        EXPECT_EQ(rows, c.rows) << tab;
        m_sim.ClearRequests();
        EXPECT_EQ(ResetEach(*GetCommunicateManager(), rows), Results(rows.size(), kOk)) << tab;
        EXPECT_EQ(Sent(), c.frames) << tab;
    }
    // The simulator counts the unprefixed system reset once, under an empty key.
    EXPECT_EQ(m_outputs.Get().resets.at(""), 1);
    EXPECT_EQ(ResetTabName(ResetTab::kOutputPort), "Output Port");
}

TEST_F(PortDialogsLogicTest, RefusedResetMarksItsRowAndTheRestAreStillSent) {
    const std::vector<PortTarget> rows = ResetTargets(ResetTab::kInputCard, Sources());
    // A refused first reset fails only its row; the second is still sent and succeeds.
    m_sim.InjectFault(SimFault::Refuse, "RSTF");
    EXPECT_EQ(ResetEach(*GetCommunicateManager(), rows), (Results{kFail, kOk}));
    EXPECT_EQ(Sent(), (Frames{"<4P,RSTF>", "<12P,RSTF>"}));
    // A device that stops answering takes the link with it: the rows after it fail unsent.
    m_sim.ClearRequests();
    // Silence loses the link, so the second reset is never sent and both rows fail.
    m_sim.InjectFault(SimFault::Silence, "RSTF");
    EXPECT_EQ(ResetEach(*GetCommunicateManager(), rows), (Results{kFail, kFail}));
    EXPECT_EQ(Sent(), (Frames{"<4P,RSTF>"}));
    EXPECT_TRUE(ResetEach(*GetCommunicateManager(), {}).empty());
}

TEST_F(PortDialogsLogicTest, ResetListsWithoutSourcesAreEmpty) {
    for (int tab = 0; tab < kResetTabCount; ++tab) {
        // Without any lists given, every tab has no rows.
        EXPECT_TRUE(ResetTargets(static_cast<ResetTab>(tab), ResetSources{}).empty()) << tab;
    }
}

TEST_F(PortDialogsLogicTest, EachTestActionSendsItsRequestWithTheColourAndPosition) {
    // Colour 255, 128, 0 and OSD position 2.
    const TestSettings settings{255, 128, 0, 2};
    const PortTarget input{"Lobby", static_cast<std::uint32_t>(MakePortAddress(3, 2)), kPrefixInput};
    const PortTarget output{"Left", 2, kPrefixOutput};
    struct Case {
        TestAction action;
        bool outputOnly;
        std::string inputFrame; // empty: outputs only
        std::string outputFrame;
    };
    // Background and cancel tests send TST0 with 0 or 255 before the colour, and the OSD carries
    // 16 and the position. The colour actions send 1 with the colour, or 255,0,0,0 for the
    // default, and go to outputs only.
    const std::vector<Case> cases = {
        {TestAction::kBackgroundTest, false, "<3.2X,TST0,0,255,128,0>", "<2Y,TST0,0,255,128,0>"},
        {TestAction::kCancelTest, false, "<3.2X,TST0,255,255,128,0>", "<2Y,TST0,255,255,128,0>"},
        {TestAction::kDisplayOsd, false, "<3.2X,YOSD,16,2>", "<2Y,YOSD,16,2>"},
        {TestAction::kCancelOsd, false, "<3.2X,COSD>", "<2Y,COSD>"},
        {TestAction::kSetBackground, true, "", "<2Y,SBGC,1,255,128,0>"},
        {TestAction::kDefaultBackground, true, "", "<2Y,SBGC,255,0,0,0>"},
        {TestAction::kSetWindowColour, true, "", "<2Y,SWDC,1,255,128,0>"},
        {TestAction::kDefaultWindowColour, true, "", "<2Y,SWDC,255,0,0,0>"},
    };
    for (const Case& c : cases) {
        const int action = static_cast<int>(c.action);
        EXPECT_EQ(IsOutputOnlyAction(c.action), c.outputOnly) << action;
        m_sim.ClearRequests();
        Frames expected;
        if (!c.outputOnly) {
            EXPECT_TRUE(SendTestAction(*GetCommunicateManager(), c.action, input, settings)) << action;
            expected.push_back(c.inputFrame);
        }
        EXPECT_TRUE(SendTestAction(*GetCommunicateManager(), c.action, output, settings)) << action;
        expected.push_back(c.outputFrame);
        EXPECT_EQ(Sent(), expected) << action;
    }
    // What the device keeps: the pattern is gone again, the OSD too, the colours are the defaults.
    const SimOutputData device = m_outputs.Get();
    EXPECT_EQ(device.testPatterns.at("2Y"), "TST0,255,255,128,0");
    EXPECT_FALSE(device.osd.contains("2Y"));
    EXPECT_EQ(device.background.at("2Y"), (std::array<std::int32_t, 4>{255, 0, 0, 0}));
}

TEST_F(PortDialogsLogicTest, RefusedTestRequestMarksItsRowOnly) {
    // Rows built from the output list with the Y prefix, in list order.
    const std::vector<PortTarget> rows = PortTargetsOf(m_outputList, kPrefixOutput);
    m_sim.InjectFault(SimFault::Refuse, "SWDC");
    // Only the first SWDC is refused, so only that row fails; colour 1, 2, 3 is sent after the 1.
    EXPECT_EQ(
        SendTestActionToEach(*GetCommunicateManager(), TestAction::kSetWindowColour, rows, {1, 2, 3, 0}),
        (Results{kFail, kOk}));
    // Empty settings send OSD position 0.
    EXPECT_EQ(SendTestActionToEach(*GetCommunicateManager(), TestAction::kDisplayOsd, rows, {}),
              (Results{kOk, kOk}));
    EXPECT_EQ(Sent(), (Frames{"<2Y,SWDC,1,1,2,3>", "<4Y,SWDC,1,1,2,3>", "<2Y,YOSD,16,0>", "<4Y,YOSD,16,0>"}));
    GetCommunicateManager()->Disconnect();
    // With the link closed, every row fails.
    EXPECT_EQ(SendTestActionToEach(*GetCommunicateManager(), TestAction::kCancelOsd, rows, {}),
              (Results{kFail, kFail}));
}

TEST_F(PortDialogsLogicTest, OsdPositionsInTheOrderTheirIndexIsSent) {
    // The names follow the position index sent in YOSD, so position 2 is "Show in middle".
    EXPECT_EQ(OsdPositionNames(),
              (std::array<std::string, kOsdPositionCount>{"Default position", "Show on top", "Show in middle",
                                                          "Show on bottom"}));
}

} // namespace
} // namespace quorlen

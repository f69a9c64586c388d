// Before any other header: the simulator names a member "slots".
#include "devsim/SimChassis.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "base/SysConfManager.h"
#include "link/CommandConventions.h"
#include "matrix/SwitchPageLoader.h"
#include "matrix/SwitchPageLoads.h"
#include "model/InputManager.h"
#include "model/LoadTargets.h"
#include "model/ModelTestSupport.h"
#include "model/OutputManager.h"

namespace quorlen {
namespace {

// Four matrix inputs (plain, dual-channel, two sub-ports, plain) and six plain outputs, loaded from the
// simulated chassis.
class SwitchPageLoadsTest : public test::ModelTest {
protected:
    // Builds the simulated chassis and loads the matrix lists from it. Requests are then cleared,
    // so each test's frame checks see only the frames that test sends.
    void SetUp() override {
        ModelTest::SetUp();
        SimChassisDescription d = DescribeChassis({.inputSlots = 8, .outputSlots = 8, .matrixInputSlots = 4});
        d.matrixOutputs.assign(6, 1);
        // Each pair routes an output number to an input place: outputs 1, 2 and 5 get inputs "1",
        // "2.1" and "4". Routing() therefore starts at positions 0, 1 and 4 with those keys and -1
        // elsewhere.
        d.crosspoints = {{1, "1"}, {2, "2.1"}, {5, "4"}};
        m_chassis = std::make_unique<SimChassis>(d);
        Connect(m_chassis->Sim());
        ASSERT_EQ(GetMatrixInputManager()->LoadMatrixFromDevice(), 1);
        m_chassis->Sim().ClearRequests();
    }
    void TearDown() override {
        // The managers come from global accessors and outlive the fixture, so their port lists are
        // emptied here. Each test then starts from what SetUp loads.
        Inputs().RemoveAllPorts();
        Outputs().RemoveAllPorts();
        ModelTest::TearDown();
    }
    static CInputManager& Inputs() { return *GetMatrixInputManager(); }
    static COutputManager& Outputs() { return *GetMatrixOutputManager(); }
    DeviceSimulator& Sim() { return m_chassis->Sim(); }
    // The key of the input with this address.
    static int KeyOf(std::int32_t address) {
        // Goes from address to list index to key, because routing holds input keys, not indices or
        // addresses.
        return Inputs().GetPortKey(Inputs().GetIndexByAddress(address));
    }
    static std::vector<int> Routing() {
        // One entry per output position, holding the routed input's key, with -1 where nothing is
        // routed, as the expectations show.
        std::vector<int> routes;
        for (int o = 0; o < Outputs().GetPortCount(); ++o) {
            routes.push_back(Outputs().GetRoutedInput(o));
        }
        return routes;
    }
    // Matrix scene 0 as the start-up load reads it, applied to the lists.
    static void ReadSwitching() {
        // ASSERT_TRUE inside a void helper stops only this helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        const auto values = ReadSceneList(0, kMatrixWall, 0);
        ASSERT_TRUE(values.has_value());
        ApplySwitchListToRouting(*values, Inputs(), Outputs());
    }

    std::unique_ptr<SimChassis> m_chassis;
};

TEST_F(SwitchPageLoadsTest, SceneZeroBringsTheDevicesSwitchingAndFollowsEverySwitch) {
    ASSERT_EQ(Outputs().GetPortCount(), 6);
    ASSERT_NO_FATAL_FAILURE(ReadSwitching());
    // Reading scene zero sends exactly one frame and nothing else.
    EXPECT_EQ(Frames(Sim()), std::vector<std::string>{"<CALL,0N>"});
    const std::int32_t channel1 = MakePortAddress(2, 1);
    ASSERT_GE(KeyOf(channel1), 0);
    ASSERT_NE(KeyOf(channel1), KeyOf(1));
    EXPECT_EQ(Routing(), (std::vector<int>{KeyOf(1), KeyOf(channel1), -1, -1, KeyOf(4), -1}));

    // Switched on the device and read back: the routing the page draws is the device's.
    ASSERT_TRUE(Outputs().SwitchOutput(3, KeyOf(4), true));
    ASSERT_TRUE(Outputs().SwitchOutput(0, KeyOf(1), true)); // the same input again: switched off
    // The lists are cleared locally before the reread, so the expected routing can only have come
    // back from the device. Position 0 is now -1 and position 3 holds input 4.
    Outputs().SetAllRoutedInputs(-1, false);
    ASSERT_NO_FATAL_FAILURE(ReadSwitching());
    EXPECT_EQ(Routing(), (std::vector<int>{-1, KeyOf(channel1), -1, KeyOf(4), KeyOf(4), -1}));
    // Routes all six outputs to the dual-channel input's first channel in one call.
    ASSERT_TRUE(Outputs().SwitchAllOutputs(KeyOf(channel1)));
    Outputs().SetAllRoutedInputs(-1, false);
    ASSERT_NO_FATAL_FAILURE(ReadSwitching());
    EXPECT_EQ(Routing(), std::vector<int>(6, KeyOf(channel1)));
}

// A switch list is a count followed by one input address per output in position order. Outputs
// past the count or past the list's end keep their routing, and an address with no input clears
// that output.
TEST_F(SwitchPageLoadsTest, SwitchListEdges) {
    const int one = KeyOf(1);
    const int four = KeyOf(4);
    struct Case {
        std::vector<std::int32_t> values;
        std::vector<int> routing;
    };
    // Before each case every output shows input 1.
    const std::vector<Case> cases = {
        {{}, std::vector<int>(6, one)},                           // nothing at all
        {{0}, std::vector<int>(6, one)},                          // count 0
        {{2, 4, 999}, {four, -1, one, one, one, one}},            // no input has 999
        {{8, 4, 4, 4, 4, 4, 4, 4, 4}, std::vector<int>(6, four)}, // outputs 7 and 8 do not exist
        {{9, 4, 0}, {four, -1, one, one, one, one}},              // the count is cut to the values
        {{-3, 4}, std::vector<int>(6, one)},                      // a negative count routes nothing
    };
    for (const Case& c : cases) {
        // Resets every output to input 1 before each case, so an output the list does not reach
        // shows as input 1.
        Outputs().SetAllRoutedInputs(one, false);
        ApplySwitchListToRouting(c.values, Inputs(), Outputs());
        EXPECT_EQ(Routing(), c.routing) << ::testing::PrintToString(c.values);
    }
}

TEST_F(SwitchPageLoadsTest, BlockedCrosspointsComeFromGchmOfEveryInput) {
    // Blocks outputs 3 and 5 for input "1" and output 6 for input "2.1" in the simulator.
    m_chassis->Matrix().Edit([](SimMatrixData& d) {
        d.blocked["1"] = {3, 5};
        d.blocked["2.1"] = {6};
    });
    // One GCHM per input is expected, sent in list order, so the third frame names sub-port "2.1"
    // after plain input 2.
    const BlockedCrosspoints blocked = LoadBlockedCrosspoints(test::Context().Link(), Inputs());
    const std::vector<std::string> frames = Frames(Sim());
    ASSERT_EQ(static_cast<int>(frames.size()), Inputs().GetPortCount());
    EXPECT_EQ(frames[0], "<GCHM,0,1>");
    EXPECT_EQ(frames[1], "<GCHM,0,2>");
    EXPECT_EQ(frames[2], "<GCHM,0,2.1>");
    ASSERT_EQ(static_cast<int>(blocked.size()), Inputs().GetPortCount());
    const int channel1 = Inputs().GetIndexByAddress(MakePortAddress(2, 1));
    // Arguments are the input's list index and a 1-based output number. The refusal below switches
    // position 2, which is output 3.
    EXPECT_TRUE(IsCrosspointBlocked(blocked, 0, 3));
    EXPECT_TRUE(IsCrosspointBlocked(blocked, 0, 5));
    EXPECT_FALSE(IsCrosspointBlocked(blocked, 0, 4));
    // Blocking belongs to the sub-port: the dual-channel input's channel at index channel1 has
    // output 6 blocked, while input index 1 does not.
    EXPECT_TRUE(IsCrosspointBlocked(blocked, channel1, 6));
    EXPECT_FALSE(IsCrosspointBlocked(blocked, 1, 6));
    // The device refuses a forbidden crosspoint too.
    EXPECT_FALSE(Outputs().SwitchOutput(2, KeyOf(1), true));

    // The reply's first three values are passed over; four or fewer values block nothing.
    const std::vector<std::tuple<std::string, std::vector<std::int32_t>>> replies = {
        {"<GCHM,0,1,0,0,7>", {0, 7}}, {"<GCHM,0,1,0,7>", {}}, {"<GCHM,RTNS>", {}}, {"<GCHM,0,1,0,x,7>", {}}};
    // Each On call replaces the simulator's GCHM answer. The last case shows that one non-number
    // empties the whole result rather than being skipped.
    for (const auto& [reply, outputs] : replies) {
        Sim().On("GCHM", reply);
        EXPECT_EQ(QueryBlockedOutputs(test::Context().Link(), "1"), outputs) << reply;
    }
}

TEST_F(SwitchPageLoadsTest, VolumesAreReadOnlyWhereTheDeviceOffersThem) {
    // Answers are keyed by port name and function code. The frame list below shows which answers
    // lead to a RADV request.
    m_chassis->EditPortFunctions([](SimPortFunctions& f) {
        f.answers[{"2Y", 832}] = 2;
        f.answers[{"2Y", 833}] = 1;
        f.answers[{"3Y", 832}] = 1; // audio but no volume
        f.answers[{"4Y", 832}] = 2;
        f.answers[{"4Y", 833}] = 2; // a volume the device cannot read
    });
    // Only port 2Y has a volume to read back, 40.
    m_chassis->Inputs().With([](SimInputState& s) { s.ports["2Y"].volume = 40; });
    // The second RADV, which is 4Y's, fails, so that port's volume stays unread.
    m_chassis->FailNth("RADV", 2);
    // Reads the first four outputs; the true argument makes the names end in Y, while the inputs
    // call below passes false and gets X.
    LoadPortVolumes(test::Context().Link(), Outputs(), 4, true);
    const std::vector<std::string> expected = {
        "<1Y,GFNS,832>", "<1Y,GFNS,832>",                                   // no audio: no volume asked
        "<2Y,GFNS,832>", "<2Y,GFNS,833>", "<2Y,RADV>",     "<2Y,GFNS,832>", // the volume read
        "<3Y,GFNS,832>", "<3Y,GFNS,833>", "<3Y,GFNS,832>",                  // no volume function
        "<4Y,GFNS,832>", "<4Y,GFNS,833>", "<4Y,RADV>",     "<4Y,GFNS,832>", // RADV refused
    };
    EXPECT_EQ(Frames(Sim()), expected);
    // Each tuple is position, volume and attribute. The attribute is the answer stored for code
    // 832, 0 where none was given. Example: position 3 answered 2 but its RADV failed, so it holds
    // volume -1 and attribute 2.
    const std::vector<std::tuple<int, int, int>> ports = {{0, -1, 0}, {1, 40, 2}, {2, -1, 1}, {3, -1, 2}};
    for (const auto& [position, volume, attribute] : ports) {
        EXPECT_EQ(GetPortVolume(Outputs(), position), volume) << position;
        EXPECT_EQ(GetPortVideoAttribute(Outputs(), position), attribute) << position;
    }

    // Inputs are named with their sub-port.
    Sim().ClearRequests();
    LoadPortVolumes(test::Context().Link(), Inputs(), 3, false);
    // Input 2's first channel is asked for as "2.1X", so sub-ports keep their place in the name.
    const std::vector<std::string> frames = test::SimFrames(Sim(), "GFNS");
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.front(), "<1X,GFNS,832>");
    EXPECT_NE(std::find(frames.begin(), frames.end(), "<2.1X,GFNS,832>"), frames.end());
}

TEST_F(SwitchPageLoadsTest, OutputNamesInTheTreeAndTheBand) {
    // Output address 2 is list position 1, so only the second entry and band name change.
    StoreMatrixOutputName(2, "Stage");
    const std::vector<OutputTreeEntry> entries = BuildOutputTreeEntries(Outputs());
    ASSERT_EQ(entries.size(), 6u);
    const std::string name0 = Outputs().GetPortName(0).value_or("");
    const std::string name1 = Outputs().GetPortName(1).value_or("");
    const std::string type = GetPortTypeName(Outputs().GetDisplayType(0));
    // Tree text is the port name with its type in brackets, plus a bracketed stored name when one
    // exists.
    EXPECT_EQ(entries[0].text, name0 + "(" + type + ")");
    EXPECT_EQ(entries[1].text, name1 + "(" + GetPortTypeName(Outputs().GetDisplayType(1)) + ")(Stage)");
    EXPECT_EQ(entries[1].address, 2);
    EXPECT_EQ(MatrixOutputBandName(Outputs(), 1), "Stage");
    EXPECT_EQ(MatrixOutputBandName(Outputs(), 0), name0);
    // A position past the list gives an empty band name, not an error.
    EXPECT_EQ(MatrixOutputBandName(Outputs(), 17), "");
    // The stored name lands in the port-name file and can be read back through the configuration
    // manager under the same address.
    EXPECT_EQ(CSysConfManager(CInputManager::PortNameFile()).GetMatrixOutPortName(2), "Stage");

    // An empty stored name leaves the extra bracket off.
    StoreMatrixOutputName(2, "");
    EXPECT_EQ(BuildOutputTreeEntries(Outputs())[1].text,
              name1 + "(" + GetPortTypeName(Outputs().GetDisplayType(1)) + ")");
}

TEST_F(SwitchPageLoadsTest, TheLoaderHandsWholeResultsToItsSinks) {
    m_chassis->Matrix().Edit([](SimMatrixData& d) { d.blocked["4"] = {1}; });
    std::vector<BlockedCrosspoints> blocked;
    std::vector<std::vector<OutputTreeEntry>> trees;
    int volumes = 0;
    // Each sink receives a whole result per load call: each volume load calls its sink once,
    // giving two, and the tree and blocked loads deliver one complete value each.
    SwitchPageLoader loader(test::Context().Model(),
                            {.blocked = [&](BlockedCrosspoints b) { blocked.push_back(std::move(b)); },
                             .tree = [&](std::vector<OutputTreeEntry> t) { trees.push_back(std::move(t)); },
                             .volumes = [&] { ++volumes; }});
    loader.LoadInputVolumes(Inputs().GetPortCount());
    loader.LoadOutputVolumes(Outputs().GetPortCount());
    loader.LoadOutputTree();
    loader.LoadBlockedCrosspoints();
    EXPECT_EQ(volumes, 2);
    ASSERT_EQ(trees.size(), 1u);
    EXPECT_EQ(trees[0].size(), 6u);
    ASSERT_EQ(blocked.size(), 1u);
    // The blocking set up for input "4" reaches the sink under that input's list index, for output
    // 1.
    EXPECT_TRUE(IsCrosspointBlocked(blocked[0], Inputs().GetIndexByAddress(4), 1));
}

} // namespace
} // namespace quorlen

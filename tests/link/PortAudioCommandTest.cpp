// The port requests the port menus and the volume dialog share, against a whole simulated chassis.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "devsim/SimChassis.h"
#include "link/AudioFunction.h"
#include "link/CommandHandleToUI.h"
#include "link/PortLabel.h"
#include "link/PortQueryHelper.h"
#include "link/SimLinkSupport.h"
#include "support/TempDataHome.h"

namespace quorlen {
namespace {

using namespace std::chrono_literals;

// Each test gets its own simulated chassis, linked before the test body runs. The process-wide
// waits are saved first and put back in TearDown, so the shortened exchange wait does not leak
// into other tests. The Silence faults below run into that 200 ms exchange wait.
class PortAudioCommandTest : public test::DataHomeTest {
protected:
    void SetUp() override {
        m_savedWaits = GetWaits();
        Waits waits = test::LoopbackWaits();
        waits.exchange = 200ms;
        SetWaits(waits);
        // ASSERT_NO_FATAL_FAILURE ends SetUp if the connect helper failed fatally, and gtest then
        // skips the test body.
        ASSERT_NO_FATAL_FAILURE(test::ConnectLinkTo(m_chassis.Sim()));
    }
    // The link is dropped before the simulator stops, and the waits are restored last.
    void TearDown() override {
        GetCommunicateManager()->Disconnect();
        m_chassis.Sim().Stop();
        SetWaits(m_savedWaits);
    }

    // Gives the requests the simulator received with this code, in the order sent; the tests rely
    // on that order with front(), back() and [1].
    std::vector<std::string> Frames(const std::string& code) {
        return test::SimFrames(m_chassis.Sim(), code);
    }
    // Edits go through the chassis' input state, which is also what the simulator answers from.
    void Ports(const std::function<void(SimInputState&)>& edit) { m_chassis.Inputs().With(edit); }

    SimChassis m_chassis;
    Waits m_savedWaits;
};

// 65541 is 0x00010005: port 5 in the low half and sub-port 1 in the high half, hence "5.1X".
TEST(PortLabels, InputsWithAndWithoutSubPortAndOutputs) {
    EXPECT_EQ(FormatPortLabelX(65541), "5.1X");
    EXPECT_EQ(FormatPortLabelX(5), "5X");
    EXPECT_EQ(FormatPortLabelY(3), "3Y");
}

// The device's first value is a count, which CmdGPTN drops. For example {3, 27, 283} gives {27,
// 283}, while {2, 27} has only two values and gives nothing; an empty device list makes the
// simulator refuse.
TEST_F(PortAudioCommandTest, BoardCodesDropTheCountAndNeedMoreThanTwoValues) {
    struct Case {
        std::vector<std::int32_t> device; // empty: the device refuses
        std::vector<std::int32_t> result;
    };
    const std::vector<Case> cases = {
        {{3, 27, 283}, {27, 283}}, {{4, 27, 283, 5}, {27, 283, 5}}, {{2, 27}, {}}, {{7}, {}}, {{}, {}},
    };
    for (const auto& c : cases) {
        // The board codes go on "5.1X" because that is the label CmdGPTN(65541) addresses.
        Ports([&](SimInputState& s) { s.ports["5.1X"].boardCodes = c.device; });
        // Streams the device list's size so that a failing case can be told apart.
        EXPECT_EQ(GetCommandHandleToUI()->CmdGPTN(65541), c.result) << c.device.size();
    }
    // The first GPTN request is the one from the first case, which went to address 65541.
    EXPECT_EQ(Frames("GPTN").front(), "<5.1X,GPTN>");

    // Silence and a non-number field give nothing either.
    Ports([](SimInputState& s) { s.ports["5X"].boardCodes = {3, 27, 283}; });
    // Only the next GPTN goes unanswered; later requests are answered normally again.
    m_chassis.FailNth("GPTN", 1, SimFault::Silence);
    EXPECT_TRUE(GetCommandHandleToUI()->CmdGPTN(5).empty());
    // The handler is replaced with a fixed reply whose second value is not a number.
    m_chassis.Sim().On("GPTN",
                       [](const SimRequest&) -> std::optional<std::string> { return "<5X,GPTN,3,x,283>"; });
    EXPECT_TRUE(GetCommandHandleToUI()->CmdGPTN(5).empty());
}

// A true result needs the device's acknowledgement. The simulator also stores the two arguments as
// the port's double input, which the next check reads back.
TEST_F(PortAudioCommandTest, DoubleInputSwitchIsTrueOnlyOnAcknowledgement) {
    EXPECT_TRUE(GetPortQueryHelper()->CmdSPTX(12, 1, 2));
    // With() returns whatever the lambda returns, here the stored pair.
    EXPECT_EQ(m_chassis.Inputs().With([](SimInputState& s) { return s.ports["12X"].doubleInput; }),
              (std::array<std::int32_t, 2>{1, 2}));
    EXPECT_TRUE(GetPortQueryHelper()->CmdSPTX(12, 0, 2));
    // The simulator refuses 7 as the first argument, so the call gives false.
    EXPECT_FALSE(GetPortQueryHelper()->CmdSPTX(12, 7, 2)); // refused by the device
    m_chassis.FailNth("SPTX", 1, SimFault::Silence);
    EXPECT_FALSE(GetPortQueryHelper()->CmdSPTX(12, 1, 2));
    m_chassis.FailNth("SPTX", 1, SimFault::DeviceError);
    EXPECT_FALSE(GetPortQueryHelper()->CmdSPTX(12, 1, 2));
    // Only the first two SPTX frames are checked; the refused and faulted requests after them are
    // also recorded.
    EXPECT_EQ(Frames("SPTX").front(), "<12X,SPTX,1,2>");
    EXPECT_EQ(Frames("SPTX")[1], "<12X,SPTX,0,2>");
}

// Answers 1 and 2 count as audio support, while 0 and 3 do not.
TEST_F(PortAudioCommandTest, AudioSupportAsksFunction832ForTheLabel) {
    struct Case {
        std::int32_t answer;
        bool supported;
    };
    for (const Case c : {Case{1, true}, Case{2, true}, Case{0, false}, Case{3, false}}) {
        m_chassis.EditPortFunctions([&](SimPortFunctions& f) { f.answers[{"3Y", 832}] = c.answer; });
        EXPECT_EQ(GetAudioFunction()->SupportsAudio(FormatPortLabelY(3)), c.supported) << c.answer;
    }
    // Function number 832 travels as the request's only argument.
    EXPECT_EQ(Frames("GFNS").front(), "<3Y,GFNS,832>");
    // Another port's answer is not this one's.
    EXPECT_FALSE(GetAudioFunction()->SupportsAudio("4Y"));
}

// Both ends of the range, 0 and 100, are accepted, and each write sends its own WADV frame.
TEST_F(PortAudioCommandTest, VolumeIsWrittenAndReadPerPort) {
    EXPECT_TRUE(GetAudioFunction()->WriteVolume("3Y", 0));
    EXPECT_TRUE(GetAudioFunction()->WriteVolume("3Y", 100));
    EXPECT_EQ(Frames("WADV"), (std::vector<std::string>{"<3Y,WADV,0>", "<3Y,WADV,100>"}));
    // The read returns the last value written to the port.
    EXPECT_EQ(GetAudioFunction()->ReadPortVolume("3Y"), 100);
    Ports([](SimInputState& s) { s.ports["5.1X"].volume = 35; });
    EXPECT_EQ(GetAudioFunction()->ReadPortVolume("5.1X"), 35);
    EXPECT_EQ(Frames("RADV").back(), "<5.1X,RADV>");

    // One above the top of the range is refused and gives false.
    EXPECT_FALSE(GetAudioFunction()->WriteVolume("3Y", 101)); // refused
    m_chassis.FailNth("RADV", 1, SimFault::Refuse);
    // A refusal and silence both give nullopt rather than a number.
    EXPECT_EQ(GetAudioFunction()->ReadPortVolume("3Y"), std::nullopt);
    m_chassis.FailNth("RADV", 1, SimFault::Silence);
    EXPECT_EQ(GetAudioFunction()->ReadPortVolume("3Y"), std::nullopt);
}

// Once the link is down, each helper returns its empty or false result instead of an error.
TEST_F(PortAudioCommandTest, EverythingFailsQuietlyWithoutALink) {
    GetCommunicateManager()->Disconnect();
    EXPECT_TRUE(GetCommandHandleToUI()->CmdGPTN(5).empty());
    EXPECT_FALSE(GetPortQueryHelper()->CmdSPTX(5, 1, 2));
    EXPECT_FALSE(GetAudioFunction()->SupportsAudio("3Y"));
    EXPECT_FALSE(GetAudioFunction()->WriteVolume("3Y", 10));
    EXPECT_EQ(GetAudioFunction()->ReadPortVolume("3Y"), std::nullopt);
}

// The chassis shows the port menus' entries: a dual-mode board lists the board types it can switch to,
// and a port with sub-ports reports its double input as SPTX last set it.
TEST_F(PortAudioCommandTest, DualModeBoardsListBoardTypesAndDoubleInputFollowsSptx) {
    // With the chassis' default state, port 5 answers with board types 283 and 294 once the count
    // is dropped.
    EXPECT_EQ(GetCommandHandleToUI()->CmdGPTN(5), (std::vector<std::int32_t>{283, 294}));
    // Asks with a label and code directly, with no arguments, so the reply's two values come back
    // whole.
    const auto doubleInput = [] { return GetCommandHandleToUI()->QueryCommand("4X", "GPTX", {}, true); };
    EXPECT_EQ(doubleInput(), (std::vector<std::int32_t>{1, 2}));
    // ASSERT stops the test here, because the next check depends on the switch having taken
    // effect.
    ASSERT_TRUE(GetPortQueryHelper()->CmdSPTX(4, 0, 2));
    EXPECT_EQ(doubleInput(), (std::vector<std::int32_t>{0, 2}));
    // Port 1X has no double input in the default chassis, so the query gives no answer.
    EXPECT_FALSE(GetCommandHandleToUI()->QueryCommand("1X", "GPTX", {}, true));
}

} // namespace
} // namespace quorlen

// The double-input query of an input port: its label, the function gate, and which replies count.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "devsim/SimChassis.h"
#include "link/PortQueryHelper.h"
#include "link/SimLinkSupport.h"
#include "support/TempDataHome.h"

namespace quorlen {
namespace {

using namespace std::chrono_literals;
using Values = std::vector<std::int32_t>;
using Frames = std::vector<std::string>;

// Port 5 in the low half and sub-port 2 in the high half, which the link labels "5.2X".
constexpr std::uint32_t kPort5Sub2 = 5u | (2u << 16);

// The fixture matches PortAudioCommandTest's: the waits are saved and restored around a simulated
// chassis with a shortened exchange wait.
class PortTextQueryTest : public test::DataHomeTest {
protected:
    void SetUp() override {
        m_savedWaits = GetWaits();
        Waits waits = test::LoopbackWaits();
        waits.exchange = 200ms;
        SetWaits(waits);
        ASSERT_NO_FATAL_FAILURE(test::ConnectLinkTo(m_chassis.Sim()));
        // Clears the requests the connection made, so that Sent() starts with the test's own
        // frames.
        m_chassis.Sim().ClearRequests();
    }
    void TearDown() override {
        GetCommunicateManager()->Disconnect();
        m_chassis.Sim().Stop();
        SetWaits(m_savedWaits);
    }

    // Sets what the simulated chassis answers when asked about function 848 for this label.
    void Offer848(const std::string& label, std::int32_t answer) {
        m_chassis.EditPortFunctions([&](SimPortFunctions& f) { f.answers[{label, 848}] = answer; });
    }
    // Returns every frame the simulator received, whatever its code.
    Frames Sent() { return test::SimFrames(m_chassis.Sim()); }

    SimChassis m_chassis;
    Waits m_savedWaits;
};

// Only a reply of exactly two numbers counts. One value, three values, a non-number field or a
// refusal all give an empty result.
TEST_F(PortTextQueryTest, GptxGivesExactlyTwoValuesOrNothing) {
    struct Case {
        const char* reply; // as the device answers; empty: refused
        Values result;
    };
    const Case cases[] = {
        {"1,2", {1, 2}}, {"0,7", {0, 7}}, {"1", {}}, {"1,2,3", {}}, {"1,x", {}}, {"", {}},
    };
    for (const Case& c : cases) {
        m_chassis.SetGptx("5.2X", c.reply);
        // An empty reply text also makes the next GPTX fail as a refusal.
        if (*c.reply == '\0') {
            m_chassis.FailNth("GPTX", 1, SimFault::Refuse);
        }
        EXPECT_EQ(GetPortQueryHelper()->CmdGPTX(kPort5Sub2), c.result) << c.reply;
    }
    m_chassis.SetGptx("5X", "1,2");
    EXPECT_EQ(GetPortQueryHelper()->CmdGPTX(5), (Values{1, 2}));
    // front() is the first loop case's request to 5.2X, and back() is the last one, to 5X.
    EXPECT_EQ(Sent().front(), "<5.2X,GPTX>");
    EXPECT_EQ(Sent().back(), "<5X,GPTX>");

    m_chassis.FailNth("GPTX", 1, SimFault::Silence);
    EXPECT_TRUE(GetPortQueryHelper()->CmdGPTX(5).empty());
}

// Answers 1 and 2 open the gate, while 0 closes it.
TEST_F(PortTextQueryTest, SupportAsksFunction848ForTheLabel) {
    for (const std::int32_t answer : {1, 2}) {
        Offer848("3X", answer);
        EXPECT_TRUE(GetPortQueryHelper()->SupportsGPTX("3X")) << answer;
    }
    Offer848("3X", 0);
    EXPECT_FALSE(GetPortQueryHelper()->SupportsGPTX("3X"));
    EXPECT_EQ(Sent().front(), "<3X,GFNS,848>");
}

// A sub-port's address asks about its main port only, and only once the port offers the function.
TEST_F(PortTextQueryTest, DoubleInputOpenAsksTheMainPortBehindTheGate) {
    // A port is open only when its reply has exactly two values and the first is 1. The reply
    // "1,0" is open, while "0,2", "2,2" and "1" are not. When the gate answer is 0, no GPTX is
    // sent.
    struct Case {
        std::int32_t offered;
        const char* reply;
        bool open;
        Frames frames;
    };
    const Case cases[] = {
        {1, "1,2", true, {"<5X,GFNS,848>", "<5X,GPTX>"}},  {2, "1,0", true, {"<5X,GFNS,848>", "<5X,GPTX>"}},
        {1, "0,2", false, {"<5X,GFNS,848>", "<5X,GPTX>"}}, {1, "2,2", false, {"<5X,GFNS,848>", "<5X,GPTX>"}},
        {1, "1", false, {"<5X,GFNS,848>", "<5X,GPTX>"}},   {0, "1,2", false, {"<5X,GFNS,848>"}},
    };
    for (const Case& c : cases) {
        Offer848("5X", c.offered);
        m_chassis.SetGptx("5X", c.reply);
        // The sub-port is set to an open reply on every case, so a case that expects false shows
        // that the main port was asked.
        m_chassis.SetGptx("5.2X", "1,2");
        // Clears each case's requests, so that Sent() holds only the frames of this call.
        m_chassis.Sim().ClearRequests();
        EXPECT_EQ(GetPortQueryHelper()->IsDoubleInputOpen(kPort5Sub2), c.open) << c.offered << " " << c.reply;
        EXPECT_EQ(Sent(), c.frames) << c.offered << " " << c.reply;
    }
}

// The menus and the load ask about the port itself, sub-port included, and read the first value as
// they need it; the gate comes first and a reply of another size is no answer.
TEST_F(PortTextQueryTest, DoubleInputFlagAsksThePortItselfBehindTheGate) {
    // A reply of exactly two values gives its first value, and any other size gives nullopt. When
    // the gate is closed, only the GFNS frame is sent.
    struct Case {
        std::uint32_t address;
        std::int32_t offered;
        const char* reply;
        std::optional<std::int32_t> flag;
        Frames frames;
    };
    const Case cases[] = {
        {kPort5Sub2, 1, "0,2", 0, {"<5.2X,GFNS,848>", "<5.2X,GPTX>"}},
        {kPort5Sub2, 2, "1,2", 1, {"<5.2X,GFNS,848>", "<5.2X,GPTX>"}},
        {kPort5Sub2, 1, "1", std::nullopt, {"<5.2X,GFNS,848>", "<5.2X,GPTX>"}},
        {kPort5Sub2, 1, "0,1,2", std::nullopt, {"<5.2X,GFNS,848>", "<5.2X,GPTX>"}},
        {kPort5Sub2, 0, "0,2", std::nullopt, {"<5.2X,GFNS,848>"}},
        {5, 1, "0,2", 0, {"<5X,GFNS,848>", "<5X,GPTX>"}},
    };
    for (const Case& c : cases) {
        // Derives the label from the address, so the gate answer and the reply land on the port
        // that is asked.
        const std::string label = c.address == 5 ? "5X" : "5.2X";
        Offer848(label, c.offered);
        m_chassis.SetGptx(label, c.reply);
        m_chassis.Sim().ClearRequests();
        EXPECT_EQ(GetPortQueryHelper()->DoubleInputFlag(c.address), c.flag) << label << " " << c.reply;
        EXPECT_EQ(Sent(), c.frames) << label << " " << c.reply;
    }
}

// The gate answer and the reply are in place before the disconnect, so each false or empty result
// comes from the missing link alone.
TEST_F(PortTextQueryTest, NothingIsOpenWithoutALink) {
    Offer848("5X", 1);
    m_chassis.SetGptx("5X", "1,2");
    GetCommunicateManager()->Disconnect();
    EXPECT_TRUE(GetPortQueryHelper()->CmdGPTX(5).empty());
    EXPECT_FALSE(GetPortQueryHelper()->SupportsGPTX("5X"));
    EXPECT_FALSE(GetPortQueryHelper()->IsDoubleInputOpen(5));
}

} // namespace
} // namespace quorlen

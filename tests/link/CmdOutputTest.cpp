// Output, switching, test-pattern, bypass and 3D-sync commands against the simulated device.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "LinkTestSupport.h"
#include "devsim/DeviceSimulator.h"
#include "devsim/SimOutputs.h"
#include "link/CommunicateManager.h"
#include "link/SwitchInputLookup.h"
#include "link/Sync3DPort.h"
#include "link/TestPatternRecord.h"
#include "link/TimingList.h"
#include "support/context/TestContext.h"

namespace quorlen {
namespace {

// Everything a command may write; filled with a marker before a call that must leave it alone.
struct Outputs {
    TimingList timing{};
    Sync3DPortSettings settings;
    Sync3DPortStatus status;
    std::int32_t first = 0;
    std::int32_t second = 0;
    std::int32_t third = 0;

    bool operator==(const Outputs&) const = default;

    // Only two fields each of settings and status get -77; the rest keep their defaults, which is
    // still enough for operator== to catch any value a failed command changes.
    static Outputs Marked() {
        Outputs o;
        o.timing.fill(-77);
        o.settings.inputSource = o.settings.syncEdge = -77;
        o.status.version = o.status.lowDuration = -77;
        o.first = o.second = o.third = -77;
        return o;
    }
};

// One command under test: call runs it against m_link and returns its result, frame is compared
// whole with the last request the simulator recorded, and name labels any failure.
struct CommandCase {
    const char* name;
    std::function<int()> call;
    std::string frame; // what the device receives
    int accepted;      // the result against the simulated device
};

// A 1080p timing whose refresh works out whole: 14850 × 10000 / (2200 × 1125) = 60, matching the
// first value.
constexpr TimingList k1080p60 = {60, 2200, 1920, 88, 44, 1, 1125, 1080, 4, 5, 1, 14850};

class CmdOutputTest : public test::LinkTest {
protected:
    // Order matters: the handlers and the two sync ports exist before the link connects, and
    // requests are cleared afterwards so the connect exchange is not counted by any test.
    void SetUp() override {
        LinkTest::SetUp();
        m_sim.SetGreeting("");
        ASSERT_TRUE(m_sim.StartNetwork("127.0.0.1", 0));
        InstallOutputHandlers(m_sim, m_outputs);
        m_outputs.Edit([](SimOutputData& d) {
            // Commands number these ports from 1: GSYS on port 2 reads the status set here on
            // index 1, and port 3, which does not exist, is refused.
            d.syncPorts.resize(2);
            d.syncPorts[1].settings = {1, 2, 300, 40, 0, 1};
            d.syncPorts[1].status = {3, 1, 833, 834};
        });
        m_link.SetDevicePort(m_sim.Port());
        ASSERT_EQ(m_link.Connect("127.0.0.1", 0), 1);
        m_sim.ClearRequests();
    }

    void TearDown() override {
        // The lookup is process-wide; clearing it keeps the one installed by the switch test from
        // changing the frames of later tests.
        SetSwitchInputLookup({});
        LinkTest::TearDown();
    }

    // Gives an empty string when nothing was sent, so a missing request fails the comparison
    // instead of reading past the end.
    std::string LastRequest() const {
        const auto requests = m_sim.Requests();
        return requests.empty() ? std::string() : requests.back().bytes;
    }

    // One row per method, each with the frame the device must receive.
    std::vector<CommandCase> Commands() {
        // The records are captured by value below because the lambdas outlive these locals.
        // Colours go out byte by byte from the lowest: 0x00336699 is sent as 153,102,51 and
        // 0x000000FF as 255,0,0.
        TestPatternRecord background{kTestBackground, 0x00336699u};
        TestPatternRecord grid{kTestGrid, 0x000000FFu, 10, 20, 2, 100, 50};
        // A cancel record sends 255 in place of the mode field, followed only by the three colour
        // bytes: 0x00010203 goes out as 3,2,1 with no grid values.
        TestPatternRecord cancelBackground{kTestCancelBackground, 0x00336699u};
        TestPatternRecord cancelGrid{kTestCancelGrid, 0x00010203u};
        // Addresses split into low and high 16 bits, so 0x00020005 with the input prefix is 5.2X.
        // In the SWCH rows the argument 99 never reaches the wire: CmdSWCH sends its last argument
        // and then the input, CmdSWCHEx its last argument, the input, then the output.
        return {
            {"ROUT", [this] { return m_link.CmdROUT(3, kPrefixOutput, m_out.timing); }, "<3Y,ROUT>", 0},
            {"WOUT", [this] { return m_link.CmdWOUT(3, kPrefixOutput, k1080p60); },
             "<3Y,WOUT,1,60,2200,1920,88,44,1,1125,1080,4,5,1,14850>", 0},
            {"REDN", [this] { return m_link.CmdREDN(3, kPrefixOutput, m_out.timing); }, "<3Y,REDN>", 0},
            {"RSTF input", [this] { return m_link.CmdRSTF(5, kPrefixInput); }, "<5X,RSTF>", 0},
            {"RSTF device", [this] { return m_link.CmdRSTF(kUnitDevice, kPrefixNone); }, "<RSTF>", 0},
            {"TST0 background",
             [this, background] { return m_link.SendTestPattern(3, kPrefixOutput, background); },
             "<3Y,TST0,0,153,102,51>", 0},
            {"TST2 grid", [this, grid] { return m_link.SendTestPattern(0x00020005, kPrefixInput, grid); },
             "<5.2X,TST2,2,255,0,0,10,20,2,100,50>", 0},
            {"TST0 cancel",
             [this, cancelBackground] { return m_link.SendTestPattern(3, kPrefixOutput, cancelBackground); },
             "<3Y,TST0,255,153,102,51>", 0},
            {"TST2 cancel",
             [this, cancelGrid] { return m_link.SendTestPattern(3, kPrefixOutput, cancelGrid); },
             "<3Y,TST2,255,3,2,1>", 0},
            {"YOSD", [this] { return m_link.CmdYOSD(3, kPrefixOutput, 1); }, "<3Y,YOSD,16,1>", 0},
            {"COSD", [this] { return m_link.CmdCOSD(3, kPrefixOutput); }, "<3Y,COSD>", 0},
            {"SBGC", [this] { return m_link.CmdSBGC(3, kPrefixOutput, 1, 10, 20, 30); },
             "<3Y,SBGC,1,10,20,30>", 0},
            {"SWDC", [this] { return m_link.CmdSWDC(4, kPrefixOutput, 255, 0, 0, 0); }, "<4Y,SWDC,255,0,0,0>",
             0},
            {"SWCH all", [this] { return m_link.CmdSWCH(kUnitDevice, kPrefixNone, 5, 99, 2); }, "<SWCH,2,5>",
             0},
            {"SWCH off", [this] { return m_link.CmdSWCH(kUnitDevice, kPrefixNone, 0, 99, 2); }, "<SWCH,2,0>",
             0},
            {"SWCH one", [this] { return m_link.CmdSWCHEx(kUnitDevice, kPrefixNone, 5, 99, 3, 0); },
             "<SWCH,0,5,3>", 0},
            {"WGMP", [this] { return m_link.CmdWGMP(kUnitDevice, kPrefixNone, 2, 1); }, "<WGMP,2,1>", 0},
            {"GBYP", [this] { return m_link.CmdGBYP(m_out.first, m_out.second, m_out.third); }, "<GBYP>", 0},
            {"SBYP", [this] { return m_link.CmdSBYP(1, 0, 2); }, "<SBYP,1,0,2>", 0},
            {"WBYP text", [this] { return m_link.CmdWBYP(0, "PWR ON"); }, "<WBYP,0,PWR ON>", 0},
            {"WBYP hex", [this] { return m_link.CmdWBYP(1, "A1 B2"); }, "<WBYP,1,A1 B2>", 0},
            {"GSYN", [this] { return m_link.CmdGSYN(kUnitDevice, kPrefixNone, m_out.first); }, "<GSYN>", 0},
            {"GSYP", [this] { return m_link.CmdGSYP(2, kPrefixT, m_out.settings); }, "<2T,GSYP>", 0},
            {"GSYS", [this] { return m_link.CmdGSYS(2, kPrefixT, m_out.status); }, "<2T,GSYS>", 0},
            {"SSYM", [this] { return m_link.CmdSSYM(2, kPrefixT, 1, 3); }, "<2T,SSYM,1,3>", 0},
            {"SSYD", [this] { return m_link.CmdSSYD(2, kPrefixT, 100); }, "<2T,SSYD,100>", 0},
            {"SSYW", [this] { return m_link.CmdSSYW(2, kPrefixT, 20); }, "<2T,SSYW,20>", 0},
            {"SSYV", [this] { return m_link.CmdSSYV(2, kPrefixT, 1); }, "<2T,SSYV,1>", 0},
            {"SSYG", [this] { return m_link.CmdSSYG(1, kPrefixT, 0); }, "<1T,SSYG,0>", 0},
        };
    }

    // Reduces a frame to its command code, such as ROUT from <3Y,ROUT>, so a fault can be aimed at
    // that command.
    static std::string CodeOf(const std::string& frame) {
        return DeviceSimulator::ParseRequest(frame, SimRequest::Via::Tcp).code;
    }

    // Members are destroyed in reverse order, so m_outputs outlives m_sim, to which
    // InstallOutputHandlers ties it.
    SimOutputs m_outputs;
    DeviceSimulator m_sim;
    CCommunicateManager m_link{test::Context().Time()};
    // Output slots passed by reference to the reading commands in Commands().
    Outputs m_out;
};

// Each row must send exactly one frame; afterwards the link is still on the network and nothing
// has been reported through the notifier.
TEST_F(CmdOutputTest, EachCommandSendsItsFrame) {
    for (const CommandCase& c : Commands()) {
        m_sim.ClearRequests();
        EXPECT_EQ(c.call(), c.accepted) << c.name;
        ASSERT_EQ(m_sim.RequestCount(), 1u) << c.name;
        EXPECT_EQ(LastRequest(), c.frame) << c.name;
    }
    EXPECT_EQ(m_link.LinkState(), kLinkNetwork);
    EXPECT_TRUE(m_notifier->Messages().empty());
}

// Refusals and device errors fail every method and leave its outputs as they were.
TEST_F(CmdOutputTest, RefusedAndErroneousRepliesFail) {
    // Every fault is tried on every command, with the outputs re-marked each time, so a write by a
    // failed read shows as a difference.
    for (const SimFault fault : {SimFault::Refuse, SimFault::DeviceError}) {
        for (const CommandCase& c : Commands()) {
            m_out = Outputs::Marked();
            const Outputs before = m_out;
            m_sim.InjectFault(fault, CodeOf(c.frame), "7");
            EXPECT_EQ(c.call(), -1) << c.name;
            EXPECT_EQ(m_out, before) << c.name;
        }
    }
    // Neither refusals nor device errors end the link, unlike the silence in the next test.
    EXPECT_EQ(m_link.LinkState(), kLinkNetwork);
}

TEST_F(CmdOutputTest, SilentDeviceEndsTheLinkAndLaterCommandsSendNothing) {
    // With no answer to ROUT the link drops to kLinkNone and exactly one message is reported.
    m_sim.SetSilent(true);
    EXPECT_EQ(m_link.CmdROUT(3, kPrefixOutput, m_out.timing), -1);
    EXPECT_EQ(m_link.LinkState(), kLinkNone);
    EXPECT_EQ(m_notifier->Messages().size(), 1u);

    m_sim.ClearRequests();
    // Once the link is down every command returns -1 before sending, as the zero request count and
    // the single message show.
    for (const CommandCase& c : Commands()) {
        m_out = Outputs::Marked();
        const Outputs before = m_out;
        EXPECT_EQ(c.call(), -1) << c.name;
        EXPECT_EQ(m_out, before) << c.name;
    }
    EXPECT_EQ(m_sim.RequestCount(), 0u);
    EXPECT_EQ(m_notifier->Messages().size(), 1u);
}

TEST_F(CmdOutputTest, TimingsReadWithTheirOwnRefreshRules) {
    // 14835 × 10000 / (2200 × 1125) = 59.93…: ROUT rounds, REDN cuts after adding 0.05; neither keeps
    // the device's own refresh.
    m_outputs.Edit([](SimOutputData& d) {
        // ROUT's reply carries 59 yet reads back as 60, so the refresh is recomputed from the
        // timing, not taken from the reply.
        d.timings["3Y"] = {59, 2200, 1920, 88, 44, 1, 1125, 1080, 4, 5, 0, 14835};
        // REDN replies are one value shorter, leaving out the refresh; the read timing still
        // starts with the computed one.
        d.secondary["3Y"] = {2200, 1920, 88, 44, 1, 1125, 1080, 4, 5, 0, 14835};
        // 14850 × 10000 / (2200 × 1125) is exactly 60, so REDN on 4Y reads back the whole of
        // k1080p60.
        d.secondary["4Y"] = {2200, 1920, 88, 44, 1, 1125, 1080, 4, 5, 1, 14850};
    });
    // One list serves all three reads, each overwriting all twelve values.
    TimingList out{};
    ASSERT_EQ(m_link.CmdROUT(3, kPrefixOutput, out), 0);
    EXPECT_EQ(out, (TimingList{60, 2200, 1920, 88, 44, 1, 1125, 1080, 4, 5, 0, 14835}));
    ASSERT_EQ(m_link.CmdREDN(3, kPrefixOutput, out), 0);
    EXPECT_EQ(out, (TimingList{59, 2200, 1920, 88, 44, 1, 1125, 1080, 4, 5, 0, 14835}));
    ASSERT_EQ(m_link.CmdREDN(4, kPrefixOutput, out), 0);
    EXPECT_EQ(out, k1080p60);
}

// 2640 × 1125 = 2970000 and 14850 × 10000 / 2970000 = 50, so the computed refresh equals the
// written 50 and the round trip is exact.
TEST_F(CmdOutputTest, WrittenTimingReadsBack) {
    const TimingList written = {50, 2640, 1920, 528, 44, 1, 1125, 1080, 4, 5, 1, 14850};
    ASSERT_EQ(m_link.CmdWOUT(6, kPrefixOutput, written), 0);
    TimingList read{};
    ASSERT_EQ(m_link.CmdROUT(6, kPrefixOutput, read), 0);
    EXPECT_EQ(read, written);
}

// Queries take nothing from a reply that lacks a value they read.
TEST_F(CmdOutputTest, ShortRepliesAreRejected) {
    // Each case sets the simulator's reply for code to reply, then calls and expects -1 with the
    // outputs untouched.
    struct Case {
        std::string code;
        std::string reply;
        std::function<int()> call;
    };
    // ROUT lacks its last value, REDN its last or all of them, GBYP has two of three, GSYN none,
    // GSYP five of six and GSYS three of four.
    const std::vector<Case> cases = {
        {"ROUT", "<ROUT,1,60,2200,1920,88,44,1,1125,1080,4,5,1>",
         [this] { return m_link.CmdROUT(3, 3, m_out.timing); }},
        {"REDN", "<REDN,2200,1920,88,44,1,1125,1080,4,5,1>",
         [this] { return m_link.CmdREDN(3, 3, m_out.timing); }},
        {"REDN", "<REDN,RTOK>", [this] { return m_link.CmdREDN(3, 3, m_out.timing); }},
        // Totals of zero give no refresh, so no timing.
        {"ROUT", "<ROUT,1,60,0,1920,88,44,1,1125,1080,4,5,1,14850>",
         [this] { return m_link.CmdROUT(3, 3, m_out.timing); }},
        {"REDN", "<REDN,2200,1920,88,44,1,0,1080,4,5,1,14850>",
         [this] { return m_link.CmdREDN(3, 3, m_out.timing); }},
        {"GBYP", "<GBYP,1,2>", [this] { return m_link.CmdGBYP(m_out.first, m_out.second, m_out.third); }},
        {"GSYN", "<GSYN>", [this] { return m_link.CmdGSYN(kUnitDevice, kPrefixNone, m_out.first); }},
        {"GSYP", "<GSYP,1,2,3,4,5>", [this] { return m_link.CmdGSYP(1, kPrefixT, m_out.settings); }},
        {"GSYS", "<GSYS,1,2,3>", [this] { return m_link.CmdGSYS(1, kPrefixT, m_out.status); }},
    };
    for (const Case& c : cases) {
        m_sim.On(c.code, c.reply);
        m_out = Outputs::Marked();
        const Outputs before = m_out;
        // The reply text labels failures, since ROUT and REDN each appear more than once.
        EXPECT_EQ(c.call(), -1) << c.reply;
        EXPECT_EQ(m_out, before) << c.reply;
    }
}

// Setters of convention F accept a data reply, those of convention S do not.
TEST_F(CmdOutputTest, DataRepliesToSetters) {
    struct Case {
        std::string code;
        std::function<int()> call;
        int result;
    };
    // Every setter gets <CODE,1>, a reply carrying a value; SBGC, WGMP and SSYD take it as
    // success, YOSD, RSTF and SBYP as failure.
    const std::vector<Case> cases = {
        {"SBGC", [this] { return m_link.CmdSBGC(3, kPrefixOutput, 1, 1, 2, 3); }, 0},
        {"WGMP", [this] { return m_link.CmdWGMP(kUnitDevice, kPrefixNone, 1, 1); }, 0},
        {"SSYD", [this] { return m_link.CmdSSYD(1, kPrefixT, 5); }, 0},
        {"YOSD", [this] { return m_link.CmdYOSD(3, kPrefixOutput, 1); }, -1},
        {"RSTF", [this] { return m_link.CmdRSTF(3, kPrefixOutput); }, -1},
        {"SBYP", [this] { return m_link.CmdSBYP(1, 2, 3); }, -1},
    };
    for (const Case& c : cases) {
        m_sim.On(c.code, "<" + c.code + ",1>");
        EXPECT_EQ(c.call(), c.result) << c.code;
    }
}

TEST_F(CmdOutputTest, UnknownTestPatternModeSendsNothing) {
    // These modes return 0, not -1, yet produce no frame at all.
    for (const std::int32_t mode : {1, 5, -1}) {
        EXPECT_EQ(m_link.SendTestPattern(3, kPrefixOutput, TestPatternRecord{mode, 0x00FFFFFFu}), 0) << mode;
    }
    EXPECT_EQ(m_sim.RequestCount(), 0u);
}

TEST_F(CmdOutputTest, SwitchWritesInputsAsTheMatrixListDescribesThem) {
    struct Case {
        std::uint32_t address;
        std::optional<SwitchInputEntry> entry;
        std::string text;
    };
    // With no entry the address is written whole in decimal, 0x00020005 = 2 × 65536 + 5 = 131077;
    // address 0 stays 0 even with an entry. An entry whose last field is 1 puts a letter after the
    // port from its middle field, 1 for A and 2 for B; with 0 it gives a dotted sub-port.
    const std::vector<Case> cases = {
        {0, SwitchInputEntry{1, 1, 1}, "0"},
        {7, std::nullopt, "7"},
        {0x00020005, std::nullopt, "131077"},          // unlisted: the whole address
        {0x00010005, SwitchInputEntry{1, 1, 1}, "5A"}, // first channel of a dual-channel port
        {0x00020005, SwitchInputEntry{1, 2, 1}, "5B"},
        {0x00020005, SwitchInputEntry{1, 2, 0}, "5.2"},  // an ordinary sub-port
        {0x00170003, SwitchInputEntry{2, 1, 0}, "3.23"}, // sub-sub-port 3.2.3
        {0x00000005, SwitchInputEntry{0, 0, 1}, "5"},    // the dual-channel port itself
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatSwitchInput(c.address, c.entry), c.text) << c.address;
    }

    // From here on the lookup is installed: a zero high half gets an empty entry and keeps the
    // plain number, any other reads as a letter taken from the high half, so 0x00010005 is 5A and
    // 0x00020006 is 6B.
    SetSwitchInputLookup([](std::uint32_t address) -> std::optional<SwitchInputEntry> {
        if ((address >> 16) == 0) {
            return SwitchInputEntry{};
        }
        return SwitchInputEntry{1, static_cast<std::int32_t>(address >> 16), 1};
    });
    EXPECT_EQ(m_link.CmdSWCHEx(kUnitDevice, kPrefixNone, 0x00010005, 0, 3, 0), 0);
    EXPECT_EQ(LastRequest(), "<SWCH,0,5A,3>");
    EXPECT_EQ(m_link.CmdSWCH(kUnitDevice, kPrefixNone, 0x00020006, 0, 2), 0);
    EXPECT_EQ(LastRequest(), "<SWCH,2,6B>");
    EXPECT_EQ(m_link.CmdSWCHEx(kUnitDevice, kPrefixNone, 0, 0, 2, 0), 0);
    EXPECT_EQ(LastRequest(), "<SWCH,0,0,2>");
    // The switch to all outputs left 6B on 1, 3 and 4, replacing 5A on 3; output 2, sent input 0
    // afterwards, has no entry.
    const auto routes = m_outputs.Get().routes;
    EXPECT_EQ(routes, (std::map<std::int32_t, std::string>{{1, "6B"}, {3, "6B"}, {4, "6B"}}));

    // An output the device does not have: refused, and the caller hears of it.
    EXPECT_EQ(m_link.CmdSWCHEx(kUnitDevice, kPrefixNone, 7, 0, 9, 0), -1);
}

TEST_F(CmdOutputTest, LoopOutTextThatWouldChangeTheFrameIsNotSent) {
    // A comma or > would split or end the frame, a whole frame would nest one, and a leading
    // quoted number looks like the quoted count that opens counted data; the NUL and the four-byte
    // sequence are refused as well.
    const std::vector<std::string> unsafe = {
        "PWR,ON", "a>b", "<WBYP,1,00>", "\"9\"abc", std::string("a\0b", 3), "\xF0\x9F\x98\x80",
    };
    for (const std::string& text : unsafe) {
        EXPECT_EQ(m_link.CmdWBYP(0, text), -1) << text;
    }
    EXPECT_EQ(m_sim.RequestCount(), 0u);
    // Refused text is not even logged under its command code.
    EXPECT_EQ(CommonLog().find("WBYP"), std::string::npos);

    // Text that fits goes out in the device's encoding; an empty line is still a command.
    EXPECT_EQ(m_link.CmdWBYP(0, "开机 \"1\""), 0);
    // The two characters become the four bytes shown, while the space and the quotes pass through
    // as they are.
    EXPECT_EQ(LastRequest(), "<WBYP,0,\xBF\xAA\xBB\xFA \"1\">");
    EXPECT_EQ(m_link.CmdWBYP(0, ""), 0);
    EXPECT_EQ(LastRequest(), "<WBYP,0,>");
    // The simulator keeps each argument text after the code, both lines in the order sent.
    EXPECT_EQ(m_outputs.Get().loopCommands, (std::vector<std::string>{"0,\xBF\xAA\xBB\xFA \"1\"", "0,"}));
}

TEST_F(CmdOutputTest, BypassAndSyncSettingsReadBackWhatWasSet) {
    // SBYP's three values come back from GBYP in the same order.
    ASSERT_EQ(m_link.CmdSBYP(1, 0, 2), 0);
    ASSERT_EQ(m_link.CmdGBYP(m_out.first, m_out.second, m_out.third), 0);
    EXPECT_EQ(m_out.first, 1);
    EXPECT_EQ(m_out.second, 0);
    EXPECT_EQ(m_out.third, 2);

    // GSYN overwrites first, which held 1 from GBYP, with 2.
    ASSERT_EQ(m_link.CmdGSYN(kUnitDevice, kPrefixNone, m_out.first), 0);
    EXPECT_EQ(m_out.first, 2);
    ASSERT_EQ(m_link.CmdSSYM(1, kPrefixT, 3, 4), 0);
    ASSERT_EQ(m_link.CmdSSYD(1, kPrefixT, 150), 0);
    ASSERT_EQ(m_link.CmdSSYW(1, kPrefixT, 25), 0);
    ASSERT_EQ(m_link.CmdSSYV(1, kPrefixT, 1), 0);
    ASSERT_EQ(m_link.CmdSSYG(1, kPrefixT, 1), 0);
    ASSERT_EQ(m_link.CmdGSYP(1, kPrefixT, m_out.settings), 0);
    // The setters on port 1 land in order: SSYM's two values, then SSYD, SSYW, SSYV and SSYG.
    EXPECT_EQ(m_out.settings, (Sync3DPortSettings{3, 4, 150, 25, 1, 1}));
    ASSERT_EQ(m_link.CmdGSYS(2, kPrefixT, m_out.status), 0);
    // Port 2 still reads the status SetUp gave it.
    EXPECT_EQ(m_out.status, (Sync3DPortStatus{3, 1, 833, 834}));

    // A port the card does not have.
    EXPECT_EQ(m_link.CmdSSYD(3, kPrefixT, 1), -1);
    // A failed GSYP leaves the settings as they were last read.
    EXPECT_EQ(m_link.CmdGSYP(3, kPrefixT, m_out.settings), -1);
    EXPECT_EQ(m_out.settings, (Sync3DPortSettings{3, 4, 150, 25, 1, 1}));
}

} // namespace
} // namespace quorlen

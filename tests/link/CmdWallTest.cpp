// Wall layout and wall setting commands against the simulated device.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CmdTableRunner.h"
#include "LinkTestSupport.h"
#include "devsim/DeviceSimulator.h"
#include "devsim/SimWalls.h"
#include "link/CommunicateManager.h"
#include "link/ScreenInfo.h"
#include "link/SpliceLayout.h"
#include "support/context/TestContext.h"

namespace quorlen {
namespace {

using test::CommandCase;
using test::Outcome;
using test::QueryCase;
using test::SetCase;

// Exercises the wall commands of CCommunicateManager against a DeviceSimulator whose wall handlers
// read and write a SimWalls state that the tests share with them. Layouts and screen records are
// flattened to comma-joined text so each result compares as one Outcome string. Untouched fills
// every field with 77, so a failed read that writes anything stands out. The fixture starts the
// simulator on loopback, hands its port to the link and connects. Tests then seed or inspect the
// state through With, check the frames in Requests() and the return codes, and give Connect to the
// table runner as its callback.
std::string Join(std::initializer_list<long long> values) {
    std::string out;
    for (long long v : values) {
        out += (out.empty() ? "" : ",") + std::to_string(v);
    }
    return out;
}

// Gives the screen number, output port, the four edges and the rotation, in that order, e.g.
// "2,3,1024,0,2047,767,77".
std::string ScreenText(const tagScreenInfo& s) {
    return Join({s.nScreenNo, s.nOutputPort, s.left, s.top, s.right, s.bottom, s.nRotation});
}

// The nine scalar fields, then "|" and the timing values, so Untouched() gives nine 77s, a bar,
// and one 77 per timing entry.
std::string LayoutText(const tagSpliceLayout& l) {
    std::string timing;
    for (std::int32_t v : l.timing) {
        timing += (timing.empty() ? "" : ",") + std::to_string(v);
    }
    return Join({l.nHorzScreens, l.nVertScreens, l.nHorzLines, l.nVertLines, l.nTotalWidth, l.nTotalHeight,
                 l.nHorzSpace, l.nVertSpace, l.nMode}) +
           "|" + timing;
}

// What a caller holds before a read: recognisable values that a failed read must leave alone.
tagSpliceLayout Untouched() {
    // Every field, timing included, is set to 77, so equality with Untouched() proves a read wrote
    // nothing.
    tagSpliceLayout l;
    l.nHorzScreens = l.nVertScreens = l.nHorzLines = l.nVertLines = 77;
    l.nTotalWidth = l.nTotalHeight = l.nHorzSpace = l.nVertSpace = l.nMode = 77;
    l.timing.fill(77);
    return l;
}

// A layout frame carries these twelve values in this order, right after its leading value, as in
// blendedWrite.
constexpr TimingList k1080p60 = {60, 2200, 1920, 88, 44, 1, 1125, 1080, 4, 5, 1, 14850};
constexpr TimingList k768p60 = {60, 1344, 1024, 24, 136, 0, 806, 768, 3, 6, 0, 6500};

// Three screens across, two down, overlapping by 30 pixels, custom screen rectangles.
tagSpliceLayout BlendedLayout() {
    tagSpliceLayout l;
    l.nHorzScreens = 3;
    l.nVertScreens = 2;
    l.nHorzLines = 6;
    l.nVertLines = 1;
    l.nHorzSpace = -30;
    l.nVertSpace = 12;
    l.nMode = 2;
    l.timing = k1080p60;
    return l;
}

class CmdWallTest : public test::LinkTest {
protected:
    void SetUp() override {
        LinkTest::SetUp();
        m_sim.SetGreeting("");
        InstallWallHandlers(m_sim, m_walls);
        // Port 0 is passed and the real listening port is read back through Port(), so the link
        // targets whichever port the simulator got.
        ASSERT_TRUE(m_sim.StartNetwork("127.0.0.1", 0));
        m_link.SetDevicePort(m_sim.Port());
        Connect();
    }

    void Connect() {
        // Connects only from kLinkNone, so it can run between cases without touching a live link;
        // success is a return of 1.
        if (m_link.LinkState() == kLinkNone) {
            EXPECT_EQ(m_link.Connect("127.0.0.1", 0), 1);
        }
    }

    // Answers `code` with a fixed reply instead of the device state.
    void Reply(const std::string& code, const std::string& reply) {
        // The reply is captured by value, so the handler keeps it after the caller's string is
        // gone; the request itself is ignored.
        m_sim.On(code, [reply](const SimRequest&) -> std::optional<std::string> { return reply; });
    }

    std::shared_ptr<SimWalls> m_walls = std::make_shared<SimWalls>();
    DeviceSimulator m_sim;
    CCommunicateManager m_link{test::Context().Time()};
};

TEST_F(CmdWallTest, CommandsOnTheWireAndTheirResults) {
    m_walls->With([](SimWallState& s) {
        // Wall C's stored layout in wire order: a leading 1, the twelve timing values, vertical
        // and horizontal screen counts 2 and 3, spacings -30 and 12, vertical and horizontal line
        // counts 0 and 6, and the mode 2 at index 19. The 0 line count reads back as 1.
        s.layouts[2] = {1, 60, 2200, 1920, 88, 44, 1, 1125, 1080, 4, 5, 1, 14850, 2, 3, -30, 12, 0, 6, 2};
        // Keyed by wall index and screen number: wall B (index 1), screen 2, with output 3, edges
        // 1024,0 to 2047,767 and rotation 90, which GOPS and the screen RRTN read.
        s.screens[{1, 2}] = {3, 1024, 0, 2047, 767, 90, {}};
        // Stored edges are inclusive; GACT reports 1919 and 1079 as 1920 and 1080.
        s.activeAreas[0] = {0, 0, 1919, 1079};
        // GYNC gives the source "5.1" back as 0x00010005 = 65541: port 5 in the low bits and 1
        // from bit 16 up.
        s.sync[0] = {"1", "1", "5.1", "-1"};
        s.portRotations["3Y"] = {"3", 90};
    });
    const std::string untouchedLayout = LayoutText(Untouched());
    // Each layout read starts from Untouched(), so a failing case expects untouchedLayout and any
    // stray write shows in the text.
    const auto readLayout = [](std::function<int(tagSpliceLayout&)> read) {
        return [read](CCommunicateManager&) {
            tagSpliceLayout l = Untouched();
            const int r = read(l);
            return Outcome{r, LayoutText(l)};
        };
    };
    const auto screenCall = [](tagScreenInfo start,
                               std::function<int(CCommunicateManager&, tagScreenInfo&)> call) {
        return [start, call](CCommunicateManager& m) {
            tagScreenInfo s = start;
            const int r = call(m, s);
            return Outcome{r, ScreenText(s)};
        };
    };
    // The read lambdas reach the fixture's link through this pointer, because readLayout ignores
    // the manager it is handed.
    CCommunicateManager* link = &m_link;
    const tagSpliceLayout blended = BlendedLayout();
    // A read gives each total as screen count times active size: 3 × 1920 = 5760 wide and 2 × 1080
    // = 2160 high.
    const std::string blendedRead = LayoutText([] {
        tagSpliceLayout l = BlendedLayout();
        l.nTotalWidth = 3 * 1920;
        l.nTotalHeight = 2 * 1080;
        return l;
    }());
    // What RCN1 reads before any write: four by four screens with k768p60, whose active 1024 × 768
    // gives totals of 4096 × 3072.
    tagSpliceLayout initialRead;
    initialRead.nHorzScreens = initialRead.nVertScreens = 4;
    initialRead.nHorzLines = initialRead.nVertLines = 8;
    initialRead.nTotalWidth = 4096;
    initialRead.nTotalHeight = 3072;
    initialRead.timing = k768p60;
    // GOPS fills the output and the edges but not the rotation, so the expected text keeps the
    // last 77.
    const tagScreenInfo unread{2, 77, 77, 77, 77, 77, 77};
    // Output -1 goes out as 0 in the SOPS frame.
    const tagScreenInfo unmapped{4, -1, 0, 768, 1023, 1535, 0};
    const std::string mapped = ScreenText({4, 0, 0, 768, 1023, 1535, 0});
    // SOPSEx appends its two extra values, "1,1", to the frame, and the device keeps them as the
    // screen's extra list.
    const tagScreenInfo dragged{1, 2, 0, 0, 1023, 767, 0};
    // Same order as the stored form, with the vertical line count 1 where wall C holds 0. The WCN1
    // case differs only in the code.
    const std::string blendedWrite = "1,60,2200,1920,88,44,1,1125,1080,4,5,1,14850,2,3,-30,12,1,6,2>";

    const std::vector<CommandCase> cases = {
        QueryCase("RCN of wall C", "RCN3",
                  readLayout([link](tagSpliceLayout& l) { return link->CmdRCN(l, 2); }), "<RCN3>",
                  blendedRead, untouchedLayout),
        QueryCase("RCN1", "RCN1", readLayout([link](tagSpliceLayout& l) { return link->CmdRCN1(l); }),
                  "<RCN1>", LayoutText(initialRead), untouchedLayout),
        SetCase(
            "WCN of wall B", "WCN2", [&blended](CCommunicateManager& m) { return m.CmdWCN(blended, 1, 1); },
            "<WCN2," + blendedWrite),
        SetCase(
            "WCN1", "WCN1", [&blended](CCommunicateManager& m) { return m.CmdWCN1(blended, 1); },
            "<WCN1," + blendedWrite),
        QueryCase("GOPS", "GOPS",
                  screenCall(unread, [](CCommunicateManager& m,
                                        tagScreenInfo& s) { return m.CmdGOPS(kUnitDevice, 1, 1, s); }),
                  "<GOPS,2B>", ScreenText({2, 3, 1024, 0, 2047, 767, 77}), ScreenText(unread)),
        // The record holds 0 for the unmapped output whatever the answer.
        QueryCase("SOPS of an unmapped screen", "SOPS",
                  screenCall(unmapped, [](CCommunicateManager& m,
                                          tagScreenInfo& s) { return m.CmdSOPS(kUnitDevice, 1, 1, s); }),
                  "<SOPS,4B,0,0,768,1023,1535>", mapped, mapped),
        QueryCase(
            "SOPS long", "SOPS",
            screenCall(dragged, [](CCommunicateManager& m,
                                   tagScreenInfo& s) { return m.CmdSOPSEx(kUnitDevice, 1, 0, s, 1, 1); }),
            "<SOPS,1A,2,0,0,1023,767,1,1>", ScreenText(dragged), ScreenText(dragged)),
        {"GACT",
         "GACT",
         [](CCommunicateManager& m) {
             int l = 77, t = 77, r = 77, b = 77;
             const int result = m.CmdGACT(0, l, t, r, b);
             return Outcome{result, Join({l, t, r, b})};
         },
         "<GACT,1>",
         {0, "0,0,1920,1080"},
         {-2, "77,77,77,77"},
         {-1, "77,77,77,77"},
         {-1, "77,77,77,77"}},
        SetCase(
            "SACT", "SACT", [](CCommunicateManager& m) { return m.CmdSACT(1, 100, 50, 800, 600); },
            "<SACT,2,100,50,899,649>", kStatusRefused),
        SetCase(
            "WLGN", "WLGN", [](CCommunicateManager& m) { return m.CmdWLGN(3, 4, 5); }, "<WLGN,3,4,5>"),
        QueryCase(
            "GYNC", "GYNC",
            [](CCommunicateManager& m) {
                // first is also an input, sent as "<GYNC,1>", so the failed case keeps its 1; the
                // other three are outputs only.
                int first = 1, mode = 77, source = 77, fourth = 77;
                const int result = m.CmdGYNC(first, mode, source, fourth);
                return Outcome{result, Join({first, mode, source, fourth})};
            },
            "<GYNC,1>", "1,1,65541,-1", "1,77,77,77"),
        SetCase(
            "SYNC to the backplane", "SYNC", [](CCommunicateManager& m) { return m.CmdSYNC(1, 2, -1, -1); },
            "<SYNC,1,2,-1,-1>"),
        QueryCase(
            "RRTN of an output", "RRTN",
            [](CCommunicateManager& m) {
                int port = 77, rotation = 77;
                // kPrefixOutput puts the port, as "3Y,", ahead of the code.
                const int result = m.CmdRRTN(3, kPrefixOutput, port, rotation);
                return Outcome{result, Join({port, rotation})};
            },
            "<3Y,RRTN>", "3,90", "77,77"),
        QueryCase(
            "RRTN of a screen", "RRTN",
            [](CCommunicateManager& m) {
                int rotation = 77;
                // Screen 2 of wall index 1 goes out as "2B", and the 90 comes from screens[{1,2}].
                const int result = m.CmdRRTNEx(kUnitDevice, kPrefixNone, 2, 1, rotation);
                return Outcome{result, std::to_string(rotation)};
            },
            "<RRTN,2B>", "90", "77"),
        SetCase(
            "WRTN of an output", "WRTN",
            [](CCommunicateManager& m) { return m.CmdWRTN(3, kPrefixOutput, 180); }, "<3Y,WRTN,180>"),
        SetCase(
            "WRTN of a screen", "WRTN",
            [](CCommunicateManager& m) { return m.CmdWRTNEx(kUnitDevice, kPrefixNone, 2, 1, 270); },
            "<WRTN,2B,270>"),
    };
    test::RunCommandTable(m_sim, m_link, cases, [this] { Connect(); });

    // The accepted writes reached the device.
    Connect();
    // Each check traces one accepted write. WCN2 stored -30 at index 15 of wall B's layout. The
    // unmapped SOPS gave screen 4 of wall B output 0. SOPSEx stored {1,1} on screen 1 of wall A.
    // SACT to wall 2 landed at index 1 with edges 100+800-1 and 50+600-1. WLGN's wall 3 is lines
    // index 2.
    m_walls->With([](SimWallState& s) {
        EXPECT_EQ(s.layouts[1][15], -30);
        EXPECT_EQ(s.screens[std::make_pair(1, 4)].output, 0);
        EXPECT_EQ(s.screens[std::make_pair(0, 1)].extra, (std::vector<std::int32_t>{1, 1}));
        EXPECT_EQ(s.activeAreas[1], (std::array<std::int32_t, 4>{100, 50, 899, 649}));
        EXPECT_EQ(s.lines[2], (std::array<std::int32_t, 2>{4, 5}));
        EXPECT_EQ(s.portRotations["3Y"].second, 180);
        EXPECT_EQ(s.screens[std::make_pair(1, 2)].rotation, 270);
    });
}

// A wall index n goes out as code number n + 1: index 1 is WCN2, index 5 is WCN6, and index 0 is
// RCN1. The numbered forms send their own number, one request each.
TEST_F(CmdWallTest, EachLayoutCommandNamesItsWall) {
    const tagSpliceLayout layout = BlendedLayout();
    struct Case {
        std::function<int()> call;
        std::string code;
    };
    tagSpliceLayout read;
    const std::vector<Case> cases = {
        {[&] { return m_link.CmdWCN1(layout, 1); }, "WCN1"},
        {[&] { return m_link.CmdWCN3(layout, 1); }, "WCN3"},
        {[&] { return m_link.CmdWCN4(layout, 1); }, "WCN4"},
        {[&] { return m_link.CmdWCN5(layout, 1); }, "WCN5"},
        {[&] { return m_link.CmdWCN6(layout, 1); }, "WCN6"},
        {[&] { return m_link.CmdWCN(layout, 1, 1); }, "WCN2"},
        {[&] { return m_link.CmdWCN(layout, 1, 5); }, "WCN6"},
        {[&] { return m_link.CmdRCN(read, 0); }, "RCN1"},
        {[&] { return m_link.CmdRCN(read, 5); }, "RCN6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Cleared per case so that Requests()[0] is this call's frame.
        m_sim.ClearRequests();
        EXPECT_EQ(c.call(), 0);
        ASSERT_EQ(m_sim.RequestCount(), 1u);
        EXPECT_EQ(m_sim.Requests()[0].code, c.code);
    }
}

// What is written comes back: negative spacing survives as "-30", counts and mode in their places.
TEST_F(CmdWallTest, LayoutWrittenIsLayoutRead) {
    const tagSpliceLayout written = BlendedLayout();
    ASSERT_EQ(m_link.CmdWCN(written, 1, 4), 0);
    // The two spacings travel next to each other as signed text.
    EXPECT_NE(m_sim.Requests().back().bytes.find(",-30,12,"), std::string::npos);

    tagSpliceLayout read = Untouched();
    ASSERT_EQ(m_link.CmdRCN(read, 4), 0);
    tagSpliceLayout expected = written;
    expected.nTotalWidth = 3 * 1920;
    expected.nTotalHeight = 2 * 1080;
    EXPECT_EQ(read, expected);
}

TEST_F(CmdWallTest, LayoutReadTakesTheModeOnlyWhenSent) {
    // Index 19 holds the mode, and layoutReplyHasMode decides whether the reply carries it.
    // Without it, nMode reads 0 rather than the caller's 77.
    m_walls->With([](SimWallState& s) { s.layouts[0][19] = 3; });
    for (const bool withMode : {true, false}) {
        SCOPED_TRACE(withMode);
        m_walls->With([withMode](SimWallState& s) { s.layoutReplyHasMode = withMode; });
        tagSpliceLayout read = Untouched();
        ASSERT_EQ(m_link.CmdRCN(read, 0), 0);
        EXPECT_EQ(read.nMode, withMode ? 3 : 0);
    }
}

TEST_F(CmdWallTest, BadLayoutRepliesLeaveTheRecord) {
    // Nineteen values ending at the line counts 4 and 6, with no mode.
    const std::string good = "1,60,2200,1920,88,44,1,1125,1080,4,5,1,14850,2,3,0,0,4,6";
    struct Case {
        std::string name;
        std::string values;
        int rcn;  // CmdRCN for wall A
        int rcn1; // CmdRCN1
    };
    // Each row breaks one value: a leading 0, a horizontal total of 1920 equal to the active 1920,
    // a second value of 0, the last line count dropped, or 3000000 horizontal screens, whose
    // 3000000 × 1920 width exceeds 32 bits. CmdRCN differs from CmdRCN1 only in giving -2 for the
    // leading 0 and for the bare acknowledgement.
    const std::vector<Case> cases = {
        {"flagged invalid", "0" + good.substr(1), -2, -1},
        {"H total equal to H active", "1,60,1920,1920,88,44,1,1125,1080,4,5,1,14850,2,3,0,0,4,6", -1, -1},
        {"no refresh", "1,0,2200,1920,88,44,1,1125,1080,4,5,1,14850,2,3,0,0,4,6", -1, -1},
        {"cut short before the line counts", good.substr(0, good.rfind(',')), -1, -1},
        {"total width past 32 bits", "1,60,2200,1920,88,44,1,1125,1080,4,5,1,14850,2,3000000,0,0,4,6", -1,
         -1},
        {"acknowledgement only", "RTOK", -2, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reply("RCN1", "<RCN1," + c.values + ">");
        tagSpliceLayout read = Untouched();
        EXPECT_EQ(m_link.CmdRCN(read, 0), c.rcn);
        EXPECT_EQ(m_link.CmdRCN1(read), c.rcn1);
        // Both calls run on the same record, so this shows that neither failed read wrote any
        // field.
        EXPECT_EQ(read, Untouched());
    }
    // Zero aligning-line counts read as one.
    Reply("RCN1", "<RCN1," + good.substr(0, good.size() - 3) + "0,0>");
    // The substr drops the trailing "4,6" and "0,0" takes its place, so both line counts are zero
    // here.
    tagSpliceLayout read;
    ASSERT_EQ(m_link.CmdRCN1(read), 0);
    EXPECT_EQ(read.nVertLines, 1);
    EXPECT_EQ(read.nHorzLines, 1);
}

TEST_F(CmdWallTest, ActiveAreaClearedReadsEmpty) {
    // SACT takes a width and a height: 10,20,300,200 is stored as inclusive edges 309 and 219, and
    // GACT reports one past them, 310 and 220.
    ASSERT_EQ(m_link.CmdSACT(0, 10, 20, 300, 200), 0);
    int l = 0, t = 0, r = 0, b = 0;
    ASSERT_EQ(m_link.CmdGACT(0, l, t, r, b), 0);
    EXPECT_EQ(Join({l, t, r, b}), "10,20,310,220");

    // A zero size gives edges of 0 + 0 - 1 = -1, and GACT reads that cleared area as all zeros.
    ASSERT_EQ(m_link.CmdSACT(0, 0, 0, 0, 0), 0);
    EXPECT_EQ(m_sim.Requests().back().bytes, "<SACT,1,0,0,-1,-1>");
    ASSERT_EQ(m_link.CmdGACT(0, l, t, r, b), 0);
    EXPECT_EQ(Join({l, t, r, b}), "0,0,0,0");
}

TEST_F(CmdWallTest, SyncToASubPortInput) {
    // Port 5 in the low bits with 1 from bit 16 up is written "5.1", and GYNC gives back the same
    // 65541.
    ASSERT_EQ(m_link.CmdSYNC(1, 1, 0x00010005, -1), 0);
    EXPECT_EQ(m_sim.Requests().back().bytes, "<SYNC,1,1,5.1,-1>");
    int first = 1, mode = 0, source = 0, fourth = 0;
    ASSERT_EQ(m_link.CmdGYNC(first, mode, source, fourth), 0);
    EXPECT_EQ(Join({first, mode, source, fourth}), "1,1,65541,-1");
}

// Every call breaks a range before any frame is sent. The cases are wall index 6, -1 or 20, WLGN
// wall 0 (its walls count from 1), RRTNEx and WRTNEx wall index 6, and an SACT whose right edge
// 2147483000 + 1000 - 1 passes 2147483647.
TEST_F(CmdWallTest, WallOutsideTheSixSendsNothing) {
    tagSpliceLayout layout;
    tagScreenInfo screen{1, 2, 0, 0, 10, 10, 0};
    int a = 0, b = 0, c = 0, d = 0;
    const std::vector<std::pair<std::string, std::function<int()>>> calls = {
        {"RCN", [&] { return m_link.CmdRCN(layout, 6); }},
        {"WCN", [&] { return m_link.CmdWCN(layout, 1, -1); }},
        {"GOPS", [&] { return m_link.CmdGOPS(kUnitDevice, 1, 6, screen); }},
        {"SOPS", [&] { return m_link.CmdSOPS(kUnitDevice, 1, 20, screen); }},
        {"SOPSEx", [&] { return m_link.CmdSOPSEx(kUnitDevice, 1, -1, screen, 1, 1); }},
        {"GACT", [&] { return m_link.CmdGACT(6, a, b, c, d); }},
        {"SACT", [&] { return m_link.CmdSACT(-1, 0, 0, 0, 0); }},
        {"WLGN", [&] { return m_link.CmdWLGN(0, 1, 1); }},
        {"RRTNEx", [&] { return m_link.CmdRRTNEx(kUnitDevice, 1, 1, 6, a); }},
        {"WRTNEx", [&] { return m_link.CmdWRTNEx(kUnitDevice, 1, 1, 6, 90); }},
        {"SACT past 32 bits", [&] { return m_link.CmdSACT(0, 2147483000, 0, 1000, 10); }},
    };
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        EXPECT_EQ(call(), -1);
    }
    EXPECT_EQ(m_sim.RequestCount(), 0u);
}

// Each reply falls short: GOPS has one edge too few, GACT has three of its four edges, RRTN of an
// output has the port but no rotation, and the screen RRTN carries no value.
TEST_F(CmdWallTest, RepliesMissingValuesAreRefusedWithOutputsKept) {
    struct Case {
        std::string code;
        std::string reply;
        std::function<Outcome()> call;
        std::string untouched;
    };
    const std::vector<Case> cases = {
        {"GOPS", "<GOPS,2B,3,0,0,100>",
         [&] {
             tagScreenInfo s{2, 77, 77, 77, 77, 77, 77};
             const int r = m_link.CmdGOPS(kUnitDevice, 1, 1, s);
             return Outcome{r, ScreenText(s)};
         },
         "2,77,77,77,77,77,77"},
        {"GACT", "<GACT,1,5,5,9>",
         [&] {
             int l = 77, t = 77, r = 77, b = 77;
             const int result = m_link.CmdGACT(0, l, t, r, b);
             return Outcome{result, Join({l, t, r, b})};
         },
         "77,77,77,77"},
        {"GYNC", "<GYNC,1,2,3>",
         [&] {
             int first = 77, mode = 77, source = 77, fourth = 77;
             const int result = m_link.CmdGYNC(first, mode, source, fourth);
             return Outcome{result, Join({first, mode, source, fourth})};
         },
         "77,77,77,77"},
        {"RRTN", "<3Y,RRTN,3>",
         [&] {
             int port = 77, rotation = 77;
             const int result = m_link.CmdRRTN(3, kPrefixOutput, port, rotation);
             return Outcome{result, Join({port, rotation})};
         },
         "77,77"},
        {"RRTN", "<RRTN,2B>",
         [&] {
             int rotation = 77;
             const int result = m_link.CmdRRTNEx(kUnitDevice, 1, 2, 1, rotation);
             return Outcome{result, std::to_string(rotation)};
         },
         "77"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        Reply(c.code, c.reply);
        EXPECT_EQ(c.call(), (Outcome{-1, c.untouched}));
    }
}

} // namespace
} // namespace quorlen

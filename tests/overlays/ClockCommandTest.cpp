// The clock commands on the wire: every frame, the strict reading of replies, and what the dialog's
// reads and saves send.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ClockTestDevice.h"
#include "link/ClockCommand.h"
#include "overlays/ClockSettings.h"

namespace quorlen {
namespace {

// Fixture that adds a clock command object, bound to the link, on top of the simulated clock
// device that the base class starts and connects.
class ClockCommandTest : public test::ClockDeviceTest {
protected:
    void SetUp() override {
        ClockDeviceTest::SetUp();
        // Output 1Y gets two clocks, which is the count that GetClockCount later expects. Naming
        // 65537Y is enough to make the simulator answer that output, so the sub-port frames get
        // replies. An output never named, such as 4Y, does not count as offering clocks.
        m_clocks.Update([](SimClockOutputs& o) {
            o["1Y"].clocks.resize(2);
            o["65537Y"];
        });
    }
    CClockCommand m_cmd{*GetCommunicateManager()};
};

// Each case pairs the exact frame with the call that should produce it. The call must return true
// and send only that frame, and must return false once the simulator refuses the same code.
TEST_F(ClockCommandTest, EverySetGoesOutAsItsFrameAndIsTrueOnlyOnRtok) {
    struct Case {
        std::string frame;
        std::function<bool(const CClockCommand&)> send;
    };
    // Arguments go out in call order as signed decimals, so 16711680 (0xFF0000) is sent as written
    // rather than in hex.
    const std::vector<Case> cases = {
        {"<1Y,SVCK>", [](const CClockCommand& c) { return c.SaveClockSettings("1Y"); }},
        {"<1Y,SCKI,2,5>", [](const CClockCommand& c) { return c.SetTimeZone("1Y", 2, 5); }},
        // The clock id comes before the mode.
        {"<1Y,SCKE,2,3>", [](const CClockCommand& c) { return c.SetDisplayMode("1Y", 2, 3); }},
        {"<1Y,SCKP,2,100,50>", [](const CClockCommand& c) { return c.SetImagePosition("1Y", 2, 100, 50); }},
        {"<1Y,SCKR,1,1>", [](const CClockCommand& c) { return c.SetImageBackTransparency("1Y", 1, 1); }},
        {"<1Y,SCKB,1,2>", [](const CClockCommand& c) { return c.SetImageTransparency("1Y", 1, 2); }},
        {"<1Y,STXP,1,-4,7>", [](const CClockCommand& c) { return c.SetTextPosition("1Y", 1, -4, 7); }},
        {"<1Y,STXF,2,4>", [](const CClockCommand& c) { return c.SetTextFormat("1Y", 2, 4); }},
        {"<1Y,STXC,1,16711680,65280>",
         [](const CClockCommand& c) { return c.SetTextColors("1Y", 1, 16711680, 65280); }},
        {"<1Y,STXR,1,0>", [](const CClockCommand& c) { return c.SetTextBackTransparency("1Y", 1, 0); }},
        {"<1Y,STXB,1,1>", [](const CClockCommand& c) { return c.SetTextTransparency("1Y", 1, 1); }},
        // A sub-port address is one signed number.
        {"<65537Y,SVCK>", [](const CClockCommand& c) { return c.SaveClockSettings("65537Y"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        // Clearing the requests first means Frames() holds only this case's frame.
        m_sim.ClearRequests();
        EXPECT_TRUE(c.send(m_cmd));
        EXPECT_EQ(Frames(), (std::vector<std::string>{c.frame}));
        // The same command refused by the device.
        const std::string code = m_sim.Requests().front().code;
        // The code is refused on both outputs because a case may address either of them.
        m_clocks.Update([&](SimClockOutputs& o) {
            o["1Y"].refused.insert(code);
            o["65537Y"].refused.insert(code);
        });
        EXPECT_FALSE(c.send(m_cmd));
        // Refusals are cleared so that the next case starts from an accepting device.
        m_clocks.Update([&](SimClockOutputs& o) {
            o["1Y"].refused.clear();
            o["65537Y"].refused.clear();
        });
    }
    // No reply at all, and a device error reply, must both read as failure, just like a refusal.
    m_sim.InjectFault(SimFault::Silence, "SCKE");
    EXPECT_FALSE(m_cmd.SetDisplayMode("1Y", 1, 1));
    m_sim.InjectFault(SimFault::DeviceError, "SCKE");
    EXPECT_FALSE(m_cmd.SetDisplayMode("1Y", 1, 1));
}

// Each get reply carries the echoed clock id first, and the values come after it. Clock ids on the
// wire start at 1, so clocks[1] answers the queries for clock 2.
TEST_F(ClockCommandTest, GetsReadTheirValuesAfterTheEchoedClockId) {
    m_clocks.Update([](SimClockOutputs& o) {
        SimClock& c = o["1Y"].clocks[1];
        // Fields in wire order: time zone 4, display mode 2, image position (100, -50), image back
        // 1 and transparency 2, text position (30, 40), format 3, colours (16711680, 255), text
        // back 1 and text transparency 0.
        c = SimClock{4, 2, 100, -50, 1, 2, 30, 40, 3, 16711680, 255, 1, 0};
        // Zone table entries are indexed exactly as sent, so entry 3 answers GCKU,3 with 7.
        o["1Y"].zones[3] = 7;
    });
    using Pair = CClockCommand::Pair;
    EXPECT_EQ(m_cmd.GetClockCount("1Y"), 2);
    EXPECT_EQ(m_cmd.GetTimeZoneEntry("1Y", 3), 7);
    EXPECT_EQ(m_cmd.GetTimeZone("1Y", 2), 4);
    EXPECT_EQ(m_cmd.GetDisplayMode("1Y", 2), 2);
    EXPECT_EQ(m_cmd.GetImagePosition("1Y", 2), (Pair{100, -50}));
    EXPECT_EQ(m_cmd.GetImageBackTransparency("1Y", 2), 1);
    EXPECT_EQ(m_cmd.GetImageTransparency("1Y", 2), 2);
    EXPECT_EQ(m_cmd.GetTextPosition("1Y", 2), (Pair{30, 40}));
    EXPECT_EQ(m_cmd.GetTextFormat("1Y", 2), 3);
    EXPECT_EQ(m_cmd.GetTextColors("1Y", 2), (Pair{16711680, 255}));
    EXPECT_EQ(m_cmd.GetTextBackTransparency("1Y", 2), 1);
    EXPECT_EQ(m_cmd.GetTextTransparency("1Y", 2), 0);
    // Every get sends exactly one frame, in the order the calls were made.
    EXPECT_EQ(Frames(),
              (std::vector<std::string>{"<1Y,GCKN>", "<1Y,GCKU,3>", "<1Y,GCKI,2>", "<1Y,GCKE,2>",
                                        "<1Y,GCKP,2>", "<1Y,GCKR,2>", "<1Y,GCKB,2>", "<1Y,GTXP,2>",
                                        "<1Y,GTXF,2>", "<1Y,GTXC,2>", "<1Y,GTXR,2>", "<1Y,GTXB,2>"}));
}

// A reply of the wrong shape never yields a value, least of all half of one.
TEST_F(ClockCommandTest, RepliesOfTheWrongShapeGiveNothing) {
    struct Case {
        const char* code;
        const char* values; // sent after the echoed code
        std::function<bool(const CClockCommand&)> answered;
    };
    const auto position = [](const CClockCommand& c) { return c.GetImagePosition("1Y", 1).has_value(); };
    const auto back = [](const CClockCommand& c) { return c.GetImageBackTransparency("1Y", 1).has_value(); };
    const auto count = [](const CClockCommand& c) { return c.GetClockCount("1Y").has_value(); };
    const auto colours = [](const CClockCommand& c) { return c.GetTextColors("1Y", 1).has_value(); };
    const std::vector<Case> cases = {
        {"GCKP", "1,100", position},      // clock id and x only
        {"GCKP", "1,100,50,7", position}, // one too many
        {"GCKR", "1,1,0", back},          {"GCKR", "1,x", back},
        {"GCKR", "1,1.5", back},          {"GCKR", "1, 1", back},
        {"GCKN", "2,1", count},           {"GCKN", "", count},
        {"GTXC", "1,255", colours},       {"GTXC", "1,255,99999999999", colours}, // beyond 32 bits
    };
    // For each case, the simulator's answer to that code is replaced with the malformed values,
    // and no value may come back.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + c.values);
        m_clocks.Update([&](SimClockOutputs& o) { o["1Y"].replies = {{c.code, c.values}}; });
        EXPECT_FALSE(c.answered(m_cmd));
    }
    // The well-formed counterparts, and a count of zero clocks.
    m_clocks.Update([](SimClockOutputs& o) { o["1Y"].replies = {{"GCKN", "0"}, {"GCKR", "9,+1"}}; });
    // Zero is a well-formed count and is returned, not treated as failure.
    EXPECT_EQ(m_cmd.GetClockCount("1Y"), 0);
    // "9,+1" is accepted: a leading plus sign parses, while a leading space (" 1") does not. The
    // clock id 9 differs from the asked 1 and still passes.
    EXPECT_EQ(m_cmd.GetImageBackTransparency("1Y", 1), 1) << "the echoed id is not compared";
    // Refused, silent and device errors.
    m_clocks.Update([](SimClockOutputs& o) { o["1Y"].replies.clear(); });
    // Each injected fault is used up by the one request it hits. So the three calls each fail in
    // turn, and the fourth gets the simulator's ordinary answer for clock 1.
    m_sim.InjectFault(SimFault::Refuse, "GCKE");
    EXPECT_FALSE(m_cmd.GetDisplayMode("1Y", 1));
    m_sim.InjectFault(SimFault::Silence, "GCKE");
    EXPECT_FALSE(m_cmd.GetDisplayMode("1Y", 1));
    m_sim.InjectFault(SimFault::DeviceError, "GCKE");
    EXPECT_FALSE(m_cmd.GetDisplayMode("1Y", 1));
    EXPECT_EQ(m_cmd.GetDisplayMode("1Y", 1), 3);
}

// Support is read with GFNS,772 for each output. Any nonzero answer counts as support, zero does
// not, and an output the simulator does not know does not either.
TEST_F(ClockCommandTest, SupportIsFunction772OfTheOutput) {
    m_clocks.Update([](SimClockOutputs& o) {
        o["2Y"].support = 2;
        o["3Y"].support = 0;
    });
    EXPECT_TRUE(m_cmd.SupportsClock("1Y"));
    EXPECT_TRUE(m_cmd.SupportsClock("2Y"));
    EXPECT_FALSE(m_cmd.SupportsClock("3Y"));
    EXPECT_FALSE(m_cmd.SupportsClock("4Y"));
    EXPECT_EQ(Frames(),
              (std::vector<std::string>{"<1Y,GFNS,772>", "<2Y,GFNS,772>", "<3Y,GFNS,772>", "<4Y,GFNS,772>"}));
    // Channel writes the whole address in decimal, sign included, followed by Y.
    EXPECT_EQ(CClockCommand::Channel(65537), "65537Y");
    EXPECT_EQ(CClockCommand::Channel(-1), "-1Y");
}

TEST_F(ClockCommandTest, ReadingAClockAsksEverythingInOrder) {
    m_clocks.Update([](SimClockOutputs& o) {
        o["1Y"].zones = {1, 2, std::nullopt, 9, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
        o["1Y"].clocks[1] = SimClock{3, 1, 10, 20, 1, 2, 30, 40, 4, 16711680, 65280, 0, 1};
    });
    // Reading two clocks sends the count, then eight zone table queries, then the settings of the
    // one clock asked for, in that order.
    const ClockSettings s = ReadClockSettings(m_cmd, "1Y", 2);
    EXPECT_EQ(Codes(), (std::vector<std::string>{"GCKN", "GCKU", "GCKU", "GCKU", "GCKU", "GCKU", "GCKU",
                                                 "GCKU", "GCKU", "GCKI", "GCKE", "GCKP", "GCKR", "GCKB",
                                                 "GTXP", "GTXF", "GTXC", "GTXR", "GTXB"}));
    EXPECT_EQ(s.clockCount, 2);
    // Zone entries that get no answer (nullopt) are dropped, and the entries that are answered
    // keep their order.
    EXPECT_EQ(s.zoneIds, (std::vector<std::int32_t>{1, 2, 9}));
    EXPECT_EQ(s.zonePosition, 3);
    EXPECT_EQ(s.displayMode, 1);
    ASSERT_TRUE(s.image);
    EXPECT_EQ(s.image->x, 10);
    EXPECT_EQ(s.image->y, 20);
    EXPECT_EQ(s.image->backTransparency, 1);
    EXPECT_EQ(s.image->transparency, 2);
    ASSERT_TRUE(s.text);
    EXPECT_EQ(s.text->format, 4);
    // Of the colour pair, the first value becomes the background and the second becomes the font
    // colour.
    EXPECT_EQ(s.text->background, 16711680);
    EXPECT_EQ(s.text->font, 65280);
    EXPECT_EQ(s.text->textTransparency, 1);
}

// With a count of zero there is no clock whose zone or display mode could be asked for. The image
// and text queries still go out, ending with GTXB.
TEST_F(ClockCommandTest, WithoutClocksZoneAndDisplayAreNotAskedButThePartsAre) {
    m_clocks.Update([](SimClockOutputs& o) { o["1Y"].replies = {{"GCKN", "0"}}; });
    const ClockSettings s = ReadClockSettings(m_cmd, "1Y", 1);
    const auto codes = Codes();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), "GCKI"), 0);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), "GCKE"), 0);
    EXPECT_EQ(codes.back(), "GTXB");
    EXPECT_EQ(s.clockCount, 0);
    EXPECT_FALSE(s.zonePosition);
    EXPECT_TRUE(s.image);
}

TEST_F(ClockCommandTest, APartWithOneUnansweredQueryIsLeftOut) {
    // A single refused image query drops the whole image part but leaves the text part intact.
    // Since faults are one-shot, each iteration only sees its own refusal.
    for (const char* code : {"GCKP", "GCKR", "GCKB"}) {
        SCOPED_TRACE(code);
        m_sim.InjectFault(SimFault::Refuse, code);
        const ClockSettings s = ReadClockSettings(m_cmd, "1Y", 1);
        EXPECT_FALSE(s.image);
        EXPECT_TRUE(s.text);
    }
    // The same holds for the text part, and the requests are cleared here so that the last code
    // sent can be checked.
    for (const char* code : {"GTXP", "GTXF", "GTXC", "GTXR", "GTXB"}) {
        SCOPED_TRACE(code);
        m_sim.InjectFault(SimFault::Refuse, code);
        m_sim.ClearRequests();
        const ClockSettings s = ReadClockSettings(m_cmd, "1Y", 1);
        EXPECT_TRUE(s.image);
        EXPECT_FALSE(s.text);
        EXPECT_EQ(m_sim.Requests().back().code, "GTXB") << "the later queries still go out";
    }
}

TEST_F(ClockCommandTest, OutputsAndSavesCoverOnlyOutputsWithClocks) {
    // 3Y offers no clocks; 65537Y is listed by its whole address.
    SetOutputs({{1, "Out 1"}, {3, "Out 3"}, {65537, "Out 1.1"}, {2, "Out 2"}});
    m_clocks.Update([](SimClockOutputs& o) {
        // Naming 2Y makes it answer with default support, while 3Y answers zero and is left out.
        o["2Y"];
        o["3Y"].support = 0;
    });
    const auto outputs = ListClockOutputs(m_cmd, *GetOutputManager());
    ASSERT_EQ(outputs.size(), 3u);
    EXPECT_EQ(outputs[0].name, "Out 1");
    EXPECT_EQ(outputs[1].address, 65537);
    EXPECT_EQ(outputs[2].name, "Out 2");

    m_clocks.Update([](SimClockOutputs& o) { o["65537Y"].refused.insert("SVCK"); });
    m_sim.ClearRequests();
    // Each output is asked for support first, and only supported ones are sent SVCK, so 3Y gets
    // the query alone. The returned vector holds the addresses whose save was refused.
    EXPECT_EQ(SaveAllClockSettings(m_cmd, *GetOutputManager()), (std::vector<std::int32_t>{65537}));
    EXPECT_EQ(Frames(),
              (std::vector<std::string>{"<1Y,GFNS,772>", "<1Y,SVCK>", "<3Y,GFNS,772>", "<65537Y,GFNS,772>",
                                        "<65537Y,SVCK>", "<2Y,GFNS,772>", "<2Y,SVCK>"}));
    const auto state = m_clocks.Snapshot();
    EXPECT_EQ(state.at("1Y").saves, 1);
    EXPECT_EQ(state.at("2Y").saves, 1);
}

TEST_F(ClockCommandTest, AStoppedReadSendsNoFurtherQuery) {
    SetOutputs({{1, "Out 1"}, {2, "Out 2"}});
    m_clocks.Update([](SimClockOutputs& o) { o["2Y"]; });
    // Stopped after n queries: the read ends before the next one, at any point of it.
    for (const std::size_t n : {std::size_t{1}, std::size_t{4}, std::size_t{12}, std::size_t{16}}) {
        SCOPED_TRACE(n);
        m_sim.ClearRequests();
        const auto stop = [this, n] { return m_sim.RequestCount() >= n; };
        const ClockSettings s = ReadClockSettings(m_cmd, "1Y", 1, stop);
        EXPECT_EQ(Codes().size(), n);
        EXPECT_FALSE(s.text);
    }
    m_sim.ClearRequests();
    // Stopping after the first support query ends the listing before 2Y is asked, so only 1Y is
    // returned.
    EXPECT_EQ(
        ListClockOutputs(m_cmd, *GetOutputManager(), [this] { return m_sim.RequestCount() >= 1; }).size(),
        1u);
    EXPECT_EQ(Frames(), std::vector<std::string>{"<1Y,GFNS,772>"});
}

} // namespace
} // namespace quorlen

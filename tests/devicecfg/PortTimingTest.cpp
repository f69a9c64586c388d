// The rules behind the port timing dialogs, without a display: the editor's defaults, recompute and
// confirmation; the input limits; the output groups of four; the crop clamp and the drag on the preview.
#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "devicecfg/PortTiming.h"
#include "devicecfg/PortTimingRuns.h"
#include "devsim/DeviceSimulator.h"
#include "devsim/SimAnswers.h"
#include "devsim/SimChassis.h"
#include "devsim/SimChassisFile.h"
#include "devsim/SimInputs.h"
#include "devsim/SimOutputs.h"
#include "link/CommandHandleToUI.h"
#include "link/CommunicateManager.h"
#include "link/Input3DMode.h"
#include "link/LinkStatus.h"
#include "link/SimLinkSupport.h"
#include "model/ResolutionManager.h"
#include "platform/BackgroundJob.h"
#include "platform/Paths.h"
#include "platform/Waits.h"
#include "support/SessionSupport.h"

namespace quorlen {
namespace {

using namespace std::chrono_literals;

// Fills only the three values the editor's summary boxes hold. Add-mode tests start from it
// because the editor works out porches, syncs, blanks and totals itself.
tagTiming Sized(std::int32_t width, std::int32_t lines, std::int32_t refresh) {
    tagTiming t;
    t.hActive = width;
    t.vActive = lines;
    t.refresh = refresh;
    return t;
}

// A complete timing: 1024 x 768 at 60 Hz as the built-in table has it.
tagTiming Xga() {
    // Modify and delete cases compare against this lookup, so their expected blanks and totals
    // come from the table, not from literals. Its wire form further down carries totals of 1344
    // and 806 and a clock of 6500.
    return CResolutionManager::FindBuiltInTiming(1024, 768, 60);
}

// ---- Editor ----

TEST(TimingEditTest, AddModeStartsWithTheDefaultBlankingAndATruncatedClock) {
    // Add mode lays fixed blanking over the active size. An H blank of 160 and a V blank of 38
    // give totals of 1920 + 160 = 2080 and 1080 + 38 = 1118.
    const TimingEdit edit(Sized(1920, 1080, 60), TimingEditMode::kAdd);
    const tagTiming& t = edit.timing;
    EXPECT_EQ((std::vector{t.hFrontPorch, t.hSync, t.hBlank, t.hTotal}), (std::vector{48, 32, 160, 2080}));
    EXPECT_EQ((std::vector{t.vFrontPorch, t.vSync, t.vBlank, t.vTotal}), (std::vector{3, 6, 38, 1118}));
    // 2080 x 1118 x 60 x 0.0001 = 13952.88: the start truncates, every edit rounds.
    EXPECT_EQ(t.pixelClock, 13952);
    // The summary boxes start from the active size and refresh, so a later summary edit begins
    // from what the operator sees.
    EXPECT_EQ((std::vector{edit.summaryWidth, edit.summaryLines, edit.summaryRefresh}),
              (std::vector{1920, 1080, 60}));
}

TEST(TimingEditTest, TypingTheWidthRecomputesTotalAndRoundedClock) {
    // The editor opens at 1024 wide, so the width edit has to rebuild the horizontal fields rather
    // than keep the add-mode start.
    TimingEdit edit(Sized(1024, 1080, 60), TimingEditMode::kAdd);
    edit.timing.hFrontPorch = 7; // reset by the width edit
    edit.summaryWidth = 1920;
    edit.OnSummaryWidth();
    EXPECT_EQ(edit.timing.hActive, 1920);
    EXPECT_EQ(edit.timing.hTotal, 2080);
    EXPECT_EQ(edit.timing.hFrontPorch, 48);
    // The totals match the add-mode start at 1920 x 1080, but the width handler rounds. The clock
    // is therefore 13953, where the constructor gave 13952.
    EXPECT_EQ(edit.timing.pixelClock, 13953);
    // The text divides the stored clock by 100 and shows four decimals, so 13953 becomes 139.5300.
    EXPECT_EQ(PixelClockText(edit.timing.pixelClock), "139.5300");
}

// Summary edits (width, lines, refresh) act in add mode only, total edits act in modify mode only,
// and delete mode ignores both. Each expected row shows whether the handler moved anything.
TEST(TimingEditTest, EachEditActsOnlyInItsMode) {
    struct Case {
        const char* name;
        TimingEditMode mode;
        // Sets what the operator typed, then runs the edit's handler.
        void (*type)(TimingEdit&);
        // Active width, lines, refresh, H blank, V blank, clock afterwards.
        std::vector<std::int32_t> expected;
    };
    const tagTiming xga = Xga();
    const std::int32_t clock = xga.pixelClock;
    // In add mode the constructor replaces XGA's own horizontal blank with 160 and keeps 768 + 38
    // lines. The totals are then 1184 and 806, and the start clock is truncated. A handler that
    // does nothing leaves exactly this value.
    const std::int32_t addClock = TruncatedPixelClock(1184, 806, 60);
    const std::vector<Case> cases = {
        {"lines in add mode",
         TimingEditMode::kAdd,
         [](TimingEdit& e) {
             e.summaryLines = 800;
             e.OnSummaryLines();
         },
         {1024, 800, 60, 160, 38, RoundedPixelClock(1184, 838, 60)}},
        {"refresh in add mode",
         TimingEditMode::kAdd,
         [](TimingEdit& e) {
             e.summaryRefresh = 75;
             e.OnSummaryRefresh();
         },
         {1024, 768, 75, 160, 38, RoundedPixelClock(1184, 806, 75)}},
        {"H total in modify mode",
         TimingEditMode::kModify,
         [](TimingEdit& e) {
             // Modify mode takes the typed total as it is and derives the blank from it: 1400 -
             // 1024 = 376. The clock is rounded from the new H total and the unchanged V total.
             e.timing.hTotal = 1400;
             e.OnHTotal();
         },
         {1024, 768, 60, 1400 - 1024, xga.vBlank, RoundedPixelClock(1400, xga.vTotal, 60)}},
        {"V total in modify mode",
         TimingEditMode::kModify,
         [](TimingEdit& e) {
             e.timing.vTotal = 820;
             e.OnVTotal();
         },
         {1024, 768, 60, xga.hBlank, 820 - 768, RoundedPixelClock(xga.hTotal, 820, 60)}},
        {"width in modify mode",
         TimingEditMode::kModify,
         [](TimingEdit& e) {
             // A summary edit in modify mode is ignored entirely, the clock included, which keeps
             // the table's value.
             e.summaryWidth = 1920;
             e.OnSummaryWidth();
         },
         {1024, 768, 60, xga.hBlank, xga.vBlank, clock}},
        {"H total in add mode",
         TimingEditMode::kAdd,
         [](TimingEdit& e) {
             // An H total edit in add mode is ignored. The row matches the constructor's add-mode
             // start, with its truncated clock.
             e.timing.hTotal = 1400;
             e.OnHTotal();
         },
         {1024, 768, 60, 160, 38, addClock}},
        {"lines in delete mode",
         TimingEditMode::kDelete,
         [](TimingEdit& e) {
             // Delete mode leaves the timing as it was loaded, whichever handler runs.
             e.summaryLines = 800;
             e.OnSummaryLines();
         },
         {1024, 768, 60, xga.hBlank, xga.vBlank, clock}},
        {"V total in delete mode",
         TimingEditMode::kDelete,
         [](TimingEdit& e) {
             e.timing.vTotal = 820;
             e.OnVTotal();
         },
         {1024, 768, 60, xga.hBlank, xga.vBlank, clock}},
    };
    for (const Case& c : cases) {
        // Each case builds a fresh editor from the same XGA timing, so no edit carries over into
        // the next case.
        TimingEdit edit(xga, c.mode);
        c.type(edit);
        const tagTiming& t = edit.timing;
        EXPECT_EQ((std::vector{t.hActive, t.vActive, t.refresh, t.hBlank, t.vBlank, t.pixelClock}),
                  c.expected)
            << c.name;
    }
}

TEST(TimingEditTest, OkChecksEachRuleInOrderAndDeleteClosesAtOnce) {
    // The messages are compared character for character, so Confirm must return exactly this text.
    const std::string hMessage = "Htoal > Hactive + Hfront + HSync ?";
    const std::string vMessage = "Vtoal > Vactive + Vfront + VSync ?";
    const std::string porchMessage = "Hfront >= 1 ; Hsync >= 1 ; Hback >= 1; HActive >= 1";
    struct Case {
        const char* name;
        TimingEditMode mode;
        void (*change)(tagTiming&);
        std::optional<std::string> message;
    };
    // Each case breaks one rule of a valid XGA timing. A sum equal to the total already fails, so
    // the total must be strictly greater. When H and V are both broken only the H message comes
    // back: the checks run H sum, then V sum, then porches and active width.
    const std::vector<Case> cases = {
        {"valid", TimingEditMode::kModify, [](tagTiming&) {}, std::nullopt},
        {"H sum reaches total", TimingEditMode::kModify,
         [](tagTiming& t) { t.hTotal = t.hActive + t.hFrontPorch + t.hSync; }, hMessage},
        {"H and V both broken: H first", TimingEditMode::kModify,
         [](tagTiming& t) {
             t.hTotal = t.hActive;
             t.vTotal = t.vActive;
         },
         hMessage},
        {"V sum reaches total", TimingEditMode::kModify,
         [](tagTiming& t) { t.vTotal = t.vActive + t.vFrontPorch + t.vSync; }, vMessage},
        {"H back porch 0 by a front porch", TimingEditMode::kModify, [](tagTiming& t) { t.hFrontPorch = 0; },
         porchMessage},
        {"V sync 0", TimingEditMode::kModify, [](tagTiming& t) { t.vSync = 0; }, porchMessage},
        {"V front porch 0", TimingEditMode::kModify, [](tagTiming& t) { t.vFrontPorch = 0; }, porchMessage},
        {"H sync 0", TimingEditMode::kModify, [](tagTiming& t) { t.hSync = 0; }, porchMessage},
        {"H active 0", TimingEditMode::kModify, [](tagTiming& t) { t.hActive = 0; }, porchMessage},
        {"delete ignores every rule", TimingEditMode::kDelete,
         [](tagTiming& t) {
             // Totals of 0 would break every sum rule, yet delete mode confirms at once with no
             // message.
             t.hTotal = 0;
             t.vTotal = 0;
         },
         std::nullopt},
    };
    for (const Case& c : cases) {
        TimingEdit edit(Xga(), c.mode);
        c.change(edit.timing);
        // std::nullopt means the dialog may close; a string is the message shown instead.
        EXPECT_EQ(edit.Confirm(), c.message) << c.name;
    }
    // A horizontal back porch of 0 cannot be confirmed, in add mode either.
    TimingEdit zeroBack(Sized(1920, 1080, 60), TimingEditMode::kAdd);
    // Sync is stretched over the whole blank after the front porch, so active + front + sync
    // equals the total and the back porch is 0. The sum rule catches this before the porch rule,
    // so the H message comes back, not the porch one.
    zeroBack.timing.hSync = zeroBack.timing.hTotal - zeroBack.timing.hActive - zeroBack.timing.hFrontPorch;
    EXPECT_EQ(zeroBack.Confirm(), hMessage);
}

// Values at the type's ends, from the timing store or the device, are worked out in 64 bits: no sum wraps
// into one that passes the checks, and a derived total or blank is held to its field.
TEST(TimingEditTest, ExtremeValuesNeitherWrapNorPass) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    TimingEdit modify(Xga(), TimingEditMode::kModify);
    // All three at the maximum sum to about 6.4 billion in 64 bits, far above any total, so the H
    // sum rule fails.
    modify.timing.hActive = kMax;
    modify.timing.hFrontPorch = kMax;
    modify.timing.hSync = kMax;
    modify.timing.hTotal = kMin + 10; // a 32-bit sum would wrap to below it
    EXPECT_EQ(modify.Confirm(), "Htoal > Hactive + Hfront + HSync ?");
    // The blank is total minus active: (kMin + 10) - kMax is about -4.3 billion, below the field,
    // so it is held at kMin.
    modify.OnHTotal();
    EXPECT_EQ(modify.timing.hBlank, kMin);

    TimingEdit back(Xga(), TimingEditMode::kModify);
    back.timing.hActive = 1024;
    back.timing.hFrontPorch = kMin;
    back.timing.hSync = kMin;
    // Front porch and sync below 1 already break the porch rule. The porch message comes back even
    // though the H sum, 1024 + 2 × kMin in 64 bits, stays far below the total.
    back.timing.hTotal = kMax; // the back porch would wrap to a small positive value in 32 bits
    EXPECT_EQ(back.Confirm(), "Hfront >= 1 ; Hsync >= 1 ; Hback >= 1; HActive >= 1");

    TimingEdit add(Sized(1920, 1080, 60), TimingEditMode::kAdd);
    add.summaryWidth = kMax;
    // 2147483647 + 160 does not fit the field, so the width edit holds H total at kMax. The lines
    // edit does the same for V total.
    add.OnSummaryWidth();
    EXPECT_EQ(add.timing.hTotal, kMax);
    add.summaryLines = kMax;
    add.OnSummaryLines();
    EXPECT_EQ(add.timing.vTotal, kMax);
    // The sum kMax + 48 + 32 is already beyond a total of kMax, so Confirm returns a message.
    EXPECT_NE(add.Confirm(), std::nullopt);
}

TEST(TimingEditTest, AddMarksTheTimingAsAddedAndModifyKeepsTheFlag) {
    TimingEdit add(Sized(1920, 1080, 60), TimingEditMode::kAdd);
    // Confirming in add mode writes the added flag into lastMember, which later keeps the
    // default-setting offer away from this timing.
    EXPECT_EQ(add.Confirm(), std::nullopt);
    EXPECT_EQ(add.timing.lastMember, kTimingFlagAdded);
    TimingEdit modify(Xga(), TimingEditMode::kModify);
    EXPECT_EQ(modify.Confirm(), std::nullopt);
    // Modify confirms without touching lastMember, so the table timing keeps 0.
    EXPECT_EQ(modify.timing.lastMember, 0);
}

TEST(TimingEditTest, DefaultSettingRestoresTheBuiltInTimingInModifyModeOnly) {
    TimingEdit edit(Xga(), TimingEditMode::kModify);
    // A modify-mode editor on a timing that the built-in table holds offers the restore.
    EXPECT_TRUE(edit.OffersDefaultSetting());
    edit.timing.hFrontPorch = 99;
    edit.timing.hTotal = 1500;
    EXPECT_TRUE(edit.DefaultSetting());
    tagTiming expected = Xga();
    // The restore is expected to carry the rounded clock from the table's totals at 60 Hz, the
    // same rule as any total edit.
    expected.pixelClock = RoundedPixelClock(expected.hTotal, expected.vTotal, 60);
    EXPECT_EQ(edit.timing, expected);

    // 1234 x 567 has no built-in timing. The restore reports false and leaves the typed H total in
    // place.
    TimingEdit unknown(Sized(1234, 567, 60), TimingEditMode::kModify);
    unknown.timing.hTotal = 1300;
    EXPECT_FALSE(unknown.DefaultSetting());
    EXPECT_EQ(unknown.timing.hTotal, 1300);

    tagTiming added = Xga();
    // A timing flagged as added is not offered the restore in modify mode. Add mode never offers
    // it, and calling it there does nothing.
    added.lastMember = kTimingFlagAdded;
    EXPECT_FALSE(TimingEdit(added, TimingEditMode::kModify).OffersDefaultSetting());
    EXPECT_FALSE(TimingEdit(Xga(), TimingEditMode::kAdd).OffersDefaultSetting());
    TimingEdit add(Xga(), TimingEditMode::kAdd);
    EXPECT_FALSE(add.DefaultSetting());
}

// ---- Input limits ----

TEST(InputLimitsTest, EachBoardClassHasItsSizeAndClockLimit) {
    struct Case {
        std::int32_t board;
        std::int32_t width;
        std::int32_t lines;
        std::int32_t clock;
        std::int32_t maxLines4K;
        InputLimitBreak expected;
    };
    // Each row gives a board code, the active size, the clock and the 4K line limit, with the
    // first rule broken. Pairs one apart show where each limit sits: 2048 x 2400 passes on the
    // first class while 2049 wide or 2401 lines break it, and 4095 wide passes for 4K boards while
    // 4096 breaks it.
    const std::vector<Case> cases = {
        // VGA, HDMI, DVI, DVI_M: 2048 x 2400.
        {2, 2048, 2400, 16500, 4096, InputLimitBreak::kNone},
        {6, 2049, 1080, 100, 4096, InputLimitBreak::kSize},
        {8, 1920, 2401, 100, 4096, InputLimitBreak::kSize},
        {128, 2048, 2400, 100, 4096, InputLimitBreak::kNone},
        {128, 2049, 2400, 100, 4096, InputLimitBreak::kSize},
        // The pixel clock equal to the limit passes, one above does not.
        {6, 1920, 1080, 16501, 4096, InputLimitBreak::kPixelClock},
        {9, 1920, 1080, 36000, 4096, InputLimitBreak::kNone},
        {9, 1920, 1080, 36001, 4096, InputLimitBreak::kPixelClock},
        {22, 3840, 2160, 30001, 4096, InputLimitBreak::kPixelClock},
        {24, 2560, 1600, 33001, 4096, InputLimitBreak::kPixelClock},
        {25, 3840, 2160, 60000, 4096, InputLimitBreak::kNone},
        {38, 3840, 2160, 60001, 4096, InputLimitBreak::kPixelClock},
        // 4K class: 4095 wide, lines up to the device's limit.
        {22, 4095, 2160, 100, 4096, InputLimitBreak::kNone},
        {22, 4096, 2160, 100, 4096, InputLimitBreak::k4KSize},
        {7, 4096, 2160, 100, 4096, InputLimitBreak::k4KSize},
        {25, 3840, 4096, 100, 4096, InputLimitBreak::kNone},
        {25, 3840, 4097, 100, 4096, InputLimitBreak::k4KSize},
        {38, 3840, 2400, 100, 2400, InputLimitBreak::kNone},
        {38, 3840, 2401, 100, 2400, InputLimitBreak::k4KSize},
        // HDBaseT has a size limit but no clock limit; other boards have neither.
        {7, 1920, 1080, 99999, 4096, InputLimitBreak::kNone},
        {0, 9999, 9999, 99999, 4096, InputLimitBreak::kNone},
    };
    for (const Case& c : cases) {
        tagTiming t = Sized(c.width, c.lines, 60);
        t.pixelClock = c.clock;
        // The limits start from their defaults, and only the 4K line limit is set per row. Board
        // 38 passes 2400 lines and breaks at 2401 under a limit of 2400, which shows the check
        // reads it.
        InputLimits limits;
        limits.values[2] = c.maxLines4K;
        EXPECT_EQ(CheckInputLimits(c.board, t, limits), c.expected)
            << c.board << " " << c.width << "x" << c.lines << " clock " << c.clock;
    }
    // A broken limit maps to a message: the size breaks give caption and text keys to look up, the
    // clock break a literal text.
    EXPECT_EQ(InputLimitMessage(InputLimitBreak::k4KSize).textKey, "strMessBox3");
    EXPECT_EQ(InputLimitMessage(InputLimitBreak::kSize).textKey, "strMessBox5");
    EXPECT_EQ(InputLimitMessage(InputLimitBreak::kSize).captionKey, "strMessBox4");
    EXPECT_EQ(InputLimitMessage(InputLimitBreak::kPixelClock).literal, "PixelRate Out of range");
}

// Connects the link to a bare simulator whose only handler answers GFNS with m_reply, or refuses
// the request when m_reply is empty.
class InputLimitsDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        Waits w = test::LoopbackWaits();
        // Loopback waits with a 200 ms exchange hold for the test. TearDown restores the default
        // waits so later tests start from them.
        w.exchange = 200ms;
        SetWaits(w);
        m_sim.On("GFNS", [this](const SimRequest& r) -> std::optional<std::string> {
            // The handler reads m_reply when the request arrives, so each case sets it before the
            // query.
            return m_reply.empty() ? simans::Refuse(r) : simans::Answer(r, m_reply);
        });
        ASSERT_NO_FATAL_FAILURE(test::ConnectLinkTo(m_sim));
    }
    void TearDown() override {
        GetCommunicateManager()->Disconnect();
        m_sim.Stop();
        SetWaits(Waits{});
    }

    std::string m_reply;
    DeviceSimulator m_sim;
};

TEST_F(InputLimitsDeviceTest, OnlyASixFieldUnsignedAnswerReplacesTheDefaults) {
    struct Case {
        std::string reply;
        std::array<std::int32_t, 4> limits;
    };
    const std::array<std::int32_t, 4> defaults{300, 4096, 4096, 60000};
    // A usable answer has six unsigned fields, and the last four become the limits. Five or seven
    // fields, a minus sign, a non-digit or a refusal each leave all four defaults, never a mix.
    const std::vector<Case> cases = {
        {"545,1,200,3840,2400,50000", {200, 3840, 2400, 50000}},
        {"545,1,200,3840,2400", defaults},
        {"545,1,200,3840,2400,50000,7", defaults},
        {"545,1,200,3840,-2400,50000", defaults},
        {"545,1,200,3840,24x0,50000", defaults},
        {"", defaults}, // refused
    };
    for (const Case& c : cases) {
        m_reply = c.reply;
        m_sim.ClearRequests();
        EXPECT_EQ(ReadInputLimits(*GetCommandHandleToUI()).values, c.limits) << c.reply;
        // Every read sends exactly one frame with the argument 545, whatever the answer.
        ASSERT_EQ(test::SimFrames(m_sim), std::vector<std::string>{"<GFNS,545>"});
    }
    m_reply = "7,8,9,10,11,12";
    // The lower-level query puts the port prefix before the code and the arguments after it. It
    // returns all six fields as unsigned values.
    const auto fields = QueryLimitFields(*GetCommandHandleToUI(), "3X", {"1", "2"});
    EXPECT_EQ(fields, (std::array<std::uint32_t, 6>{7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(test::SimFrames(m_sim).back(), "<3X,GFNS,1,2>");
}

// The demo chassis answers the timing dialogs' queries: its input limits, and the 3D modes of the inputs
// that offer them.
class DemoTimingQueriesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Waits w = test::LoopbackWaits();
        w.exchange = 200ms;
        SetWaits(w);
        // The chassis file is read from beside the module, and an empty error means it loaded. The
        // link is then connected to that chassis's simulator.
        const SimChassisFileResult r = LoadChassisFile(ModuleDirectory() / "chassis" / "wall-demo.json");
        ASSERT_EQ(r.error, "");
        m_chassis = std::make_unique<SimChassis>(r.description);
        ASSERT_NO_FATAL_FAILURE(test::ConnectLinkTo(m_chassis->Sim()));
    }
    void TearDown() override {
        GetCommunicateManager()->Disconnect();
        // m_chassis stays null if SetUp stopped before creating it, so the stop is guarded.
        if (m_chassis) {
            m_chassis->Sim().Stop();
        }
        SetWaits(Waits{});
    }

    std::unique_ptr<SimChassis> m_chassis;
};

TEST_F(DemoTimingQueriesTest, LimitsAndThreeDModesComeFromTheChassis) {
    // The demo chassis gives 2400 as the third value, where the defaults have 4096.
    EXPECT_EQ(ReadInputLimits(*GetCommandHandleToUI()).values,
              (std::array<std::int32_t, 4>{300, 4096, 2400, 60000}));
    // Input 1 offers 3D modes and is in 2D; input 8 is in top and bottom; input 2 offers none.
    EXPECT_EQ(CmdRO3DChecked(*GetCommunicateManager(), 1), 0);
    EXPECT_EQ(CmdRO3DChecked(*GetCommunicateManager(), 8), 1);
    EXPECT_EQ(CmdRO3DChecked(*GetCommunicateManager(), 2), std::nullopt);
    // Input 1's mode list starts with 4, followed by the four values 0 to 3.
    EXPECT_EQ(CmdG3DM(*GetCommunicateManager(), 1), (std::vector<std::int32_t>{4, 0, 1, 2, 3}));
    // The write is checked by reading back: mode 2 sticks.
    EXPECT_TRUE(CmdWO3D(*GetCommunicateManager(), 1, 2));
    EXPECT_EQ(CmdRO3D(*GetCommunicateManager(), 1), 2);
    // A mode the port does not offer is refused and the port keeps its mode.
    EXPECT_FALSE(CmdWO3D(*GetCommunicateManager(), 1, 7));
    EXPECT_EQ(CmdRO3D(*GetCommunicateManager(), 1), 2);
    // Refusals are injected for all three codes, so each query below fails: reads give
    // std::nullopt and the write gives false.
    for (const char* code : {"RO3D", "G3DM", "WO3D"}) {
        m_chassis->Sim().InjectFault(SimFault::Refuse, code);
    }
    EXPECT_EQ(CmdRO3D(*GetCommunicateManager(), 8), std::nullopt);
    EXPECT_EQ(CmdG3DM(*GetCommunicateManager(), 8), std::nullopt);
    EXPECT_FALSE(CmdWO3D(*GetCommunicateManager(), 8, 0));
}

// Timings sent port after port.
class TimingRunsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Waits w = test::LoopbackWaits();
        w.exchange = 200ms;
        SetWaits(w);
        // The input and output handlers keep port state in m_inputs and m_outputs. The requests
        // from connecting are cleared so Sent sees only the run's frames.
        InstallInputHandlers(m_sim, m_inputs);
        InstallOutputHandlers(m_sim, m_outputs);
        ASSERT_NO_FATAL_FAILURE(test::ConnectLinkTo(m_sim));
        m_sim.ClearRequests();
    }
    void TearDown() override {
        GetCommunicateManager()->Disconnect();
        m_sim.Stop();
        SetWaits(Waits{});
    }
    // Returns the frames the simulator has received since the last clear, as the text the device
    // saw.
    std::vector<std::string> Sent() const { return test::SimFrames(m_sim); }

    // Held shared so the handlers and the test can both reach the input state; the test reads it
    // at the end through With.
    std::shared_ptr<SimInputs> m_inputs = std::make_shared<SimInputs>();
    SimOutputs m_outputs;
    DeviceSimulator m_sim;
    // The job handle the runs check. GoogleTest builds a fresh fixture per test, so a cancel does
    // not reach other tests.
    JobControl m_control;
};

TEST_F(TimingRunsTest, InputsTakeTheTimingUntilALimitStopsTheRun) {
    constexpr auto kOk = RowResult::kSucceeded;
    constexpr auto kFail = RowResult::kFailed;
    // The fields, as the wide case confirms: refresh, H total (active + blank), H active, H front
    // porch, H sync, 0, V total, V active, V front porch, V sync, 0, clock.
    const std::string xga = "60,1344,1024,24,136,0,806,768,3,6,0,6500";
    // 2560 + 160 = 2720 and 1440 + 41 = 1481 are the totals the wire frame must carry.
    tagTiming wide = Xga();
    wide.hActive = 2560;
    wide.hBlank = 160;
    wide.vActive = 1440;
    wide.vBlank = 41;
    wide.pixelClock = 24150;
    struct Case {
        const char* name;
        tagTiming timing;
        std::vector<InputTimingTarget> targets;
        // When set, the next WINT is refused. The expected results show that the second row still
        // succeeds.
        bool refuseFirst;
        std::vector<RowResult> results;
        InputLimitBreak stop;
        std::vector<std::string> frames;
    };
    // Each target pairs a port address with a board code, and the address becomes the frame's
    // prefix: 0x00020004 goes out as 4.2X. Results hold one entry per row sent, and a limit break
    // ends the run with no result for that row or any later one.
    const std::vector<Case> cases = {
        {"one HDMI input",
         Xga(),
         {{3, 6}},
         false,
         {kOk},
         InputLimitBreak::kNone,
         {"<3X,WINT,0," + xga + ">"}},
        {"a refused row and the next still sent",
         Xga(),
         {{1, 2}, {0x00020004, 8}},
         true,
         {kFail, kOk},
         InputLimitBreak::kNone,
         {"<1X,WINT,0," + xga + ">", "<4.2X,WINT,0," + xga + ">"}},
        // The DisplayPort takes 2560 wide, the HDMI input after it does not: the first stays sent.
        {"stopped at the second",
         wide,
         {{1, 9}, {2, 6}, {3, 9}},
         false,
         {kOk},
         InputLimitBreak::kSize,
         {"<1X,WINT,0,60,2720,2560,24,136,0,1481,1440,3,6,0,24150>"}},
        {"stopped at the first", wide, {{2, 128}}, false, {}, InputLimitBreak::kSize, {}},
    };
    for (const Case& c : cases) {
        m_sim.ClearRequests();
        if (c.refuseFirst) {
            m_sim.InjectFault(SimFault::Refuse, "WINT");
        }
        // The run uses default limits and a 0 ms gap between rows. Each run is checked for its
        // results, its stop reason and the exact frames.
        const InputApplyRun run =
            ApplyInputTiming(*GetCommunicateManager(), m_control, 0ms, c.timing, InputLimits{}, c.targets);
        EXPECT_EQ(run.results, c.results) << c.name;
        EXPECT_EQ(run.stop, c.stop) << c.name;
        EXPECT_EQ(Sent(), c.frames) << c.name;
    }
    // After the runs, port 3X holds the XGA fields, with the active width 1024 third.
    EXPECT_EQ(m_inputs->With([](SimInputState& s) { return s.ports["3X"].timing; })[2], 1024);
}

// Every output is first asked its type with GCTP and then sent WOUT. The refused first WOUT fails
// only its own row.
TEST_F(TimingRunsTest, OutputsAreAskedTheirTypeThenTakeTheTiming) {
    const std::vector<std::uint32_t> outputs{2, 5};
    m_sim.InjectFault(SimFault::Refuse, "WOUT");
    EXPECT_EQ(ApplyOutputTiming(*GetCommunicateManager(), m_control, 0ms, Xga(), outputs),
              (std::optional<std::vector<RowResult>>{{RowResult::kFailed, RowResult::kSucceeded}}));
    // WOUT carries a leading 1 where WINT carries 0, followed by the same twelve fields.
    const std::string xga = "1,60,1344,1024,24,136,0,806,768,3,6,0,6500";
    EXPECT_EQ(Sent(), (std::vector<std::string>{"<2Y,GCTP>", "<2Y,WOUT," + xga + ">", "<5Y,GCTP>",
                                                "<5Y,WOUT," + xga + ">"}));
}

TEST_F(TimingRunsTest, ResetsAndCropsGoToEachPortInOrderAndACancelledRunSendsNothingMore) {
    const std::vector<std::uint32_t> inputs{1, 3};
    // An empty cut rectangle is sent as four zeros.
    const std::vector<InputCut> cuts{{1, {100, 50, 800, 600}}, {3, {}}};
    // Only the first RSTF is refused, so the first reset fails and the second is still sent.
    m_sim.InjectFault(SimFault::Refuse, "RSTF");
    EXPECT_EQ(ResetPorts(*GetCommunicateManager(), m_control, 0ms, kPrefixInput, inputs),
              (std::vector<RowResult>{RowResult::kFailed, RowResult::kSucceeded}));
    EXPECT_EQ(ApplyInputCuts(*GetCommunicateManager(), m_control, 0ms, cuts),
              (std::vector<RowResult>{RowResult::kSucceeded, RowResult::kSucceeded}));
    EXPECT_EQ(Sent(), (std::vector<std::string>{"<1X,RSTF>", "<3X,RSTF>", "<1X,WCUT,100,50,800,600>",
                                                "<3X,WCUT,0,0,0,0>"}));

    // Escape on the run's popup cancels its job: no port after that is sent.
    m_sim.ClearRequests();
    // After Cancel, each run returns before sending. The cut and reset runs return empty results.
    // The output run returns an engaged empty list; std::nullopt is reserved for a timing that
    // cannot be sent. The input run is marked cancelled.
    m_control.Cancel();
    EXPECT_TRUE(ResetPorts(*GetCommunicateManager(), m_control, 0ms, kPrefixOutput, inputs).empty());
    EXPECT_TRUE(ApplyInputCuts(*GetCommunicateManager(), m_control, 0ms, cuts).empty());
    EXPECT_EQ(ApplyOutputTiming(*GetCommunicateManager(), m_control, 0ms, Xga(), inputs),
              (std::optional<std::vector<RowResult>>{std::vector<RowResult>{}}));
    const InputApplyRun run = ApplyInputTiming(*GetCommunicateManager(), m_control, 0ms, Xga(), InputLimits{},
                                               std::vector<InputTimingTarget>{{1, 6}});
    EXPECT_TRUE(run.cancelled);
    EXPECT_TRUE(run.results.empty());
    EXPECT_TRUE(Sent().empty());
}

// A stored timing whose active plus blank does not fit 32 bits (a damaged or hostile timing store) is sent
// to no port: the release build used to send the wrapped total in WINT and WOUT.
TEST_F(TimingRunsTest, ATotalBeyondTheFieldIsSentToNoPort) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    // Each case pushes one active plus blank past 32 bits: kMax + 1024 and kMax + 38 above the
    // field, kMin - 1 below it.
    const std::vector<std::pair<void (*)(tagTiming&), const char*>> cases = {
        {[](tagTiming& t) { t.hBlank = kMax; }, "H blank at the maximum"},
        {[](tagTiming& t) { t.vActive = kMax; }, "V active at the maximum"},
        {[](tagTiming& t) {
             t.hActive = kMin;
             t.hBlank = -1;
         },
         "H below the minimum"},
    };
    const std::vector<InputTimingTarget> inputs{{3, 0}};
    const std::vector<std::uint32_t> outputs{2};
    for (const auto& [change, name] : cases) {
        tagTiming timing = Xga();
        change(timing);
        m_sim.ClearRequests();
        // WireTiming refuses the timing outright, and both runs refuse it before their first
        // frame. The input run stops with kTotalOutOfRange and no rows, and the output run returns
        // std::nullopt.
        EXPECT_EQ(WireTiming(timing), std::nullopt) << name;
        const InputApplyRun run =
            ApplyInputTiming(*GetCommunicateManager(), m_control, 0ms, timing, InputLimits{}, inputs);
        EXPECT_EQ(run.stop, InputLimitBreak::kTotalOutOfRange) << name;
        EXPECT_TRUE(run.results.empty()) << name;
        EXPECT_EQ(ApplyOutputTiming(*GetCommunicateManager(), m_control, 0ms, timing, outputs), std::nullopt)
            << name;
        EXPECT_TRUE(Sent().empty()) << name;
    }
    // At the field's end exactly it is still sent as it stands.
    tagTiming edge = Xga();
    // Active + blank is exactly kMax, the largest total the field holds. The wire form's second
    // value, the H total, carries it unchanged.
    edge.hBlank = kMax - edge.hActive;
    ASSERT_TRUE(WireTiming(edge));
    EXPECT_EQ((*WireTiming(edge))[1], kMax);
}

// ---- Output groups ----

TEST(OutputGroupTest, ARowTakesAlongTheOtherMembersOfItsGroupOfFour) {
    struct Case {
        std::vector<std::uint32_t> addresses;
        int row;
        std::vector<int> rows;
    };
    const std::vector<std::uint32_t> eight{1, 2, 3, 4, 5, 6, 7, 8};
    // The expectations follow groups of four addresses, 1 to 4 and 5 to 8. A member is taken only
    // from the row where it would sit if the addresses ran without gaps from the given one. In {1,
    // 2, 4, 5}, row 0 (address 1) finds 2 at row 1, but address 4 sits at row 2 where 3 was
    // expected, so it is left out. Rows outside the list take nothing.
    const std::vector<Case> cases = {
        {eight, 5, {4, 6, 7}}, // output 6 takes 5, 7 and 8
        {eight, 0, {1, 2, 3}},
        {eight, 2, {0, 1, 3}},
        {eight, 7, {4, 5, 6}},
        // A gap in the addresses breaks the group where the distance no longer matches.
        {{1, 2, 4, 5}, 0, {1}},
        {{1, 2, 4, 5}, 2, {}},
        {{5, 6, 7}, 1, {0, 2}},
        {{3, 4, 5, 6}, 1, {0}},
        {eight, 8, {}},
        {eight, -1, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OutputGroupRows(c.addresses, c.row), c.rows) << "row " << c.row;
    }
}

// ---- Input cutting ----

TEST(InputCutTest, StoredRectanglesAreShownWithinTheFrame) {
    struct Case {
        CutCells stored;
        CutCells shown;
    };
    // A rectangle wider or taller than the room left in the 1920 x 1080 frame is cut to fit: 1920
    // - 1800 = 120 and 1080 - 1000 = 80.
    const std::vector<Case> cases = {
        {{1800, 0, 400, 1080}, {1800, 0, 120, 1080}},
        {{0, 1000, 1920, 200}, {0, 1000, 1920, 80}},
        {{10, 20, 300, 400}, {10, 20, 300, 400}},
        {{0, 0, 0, 0}, {0, 0, 0, 0}},
        // A corner beyond the frame shows on its edge with no size, never a negative one.
        {{2000, 1200, 50, 50}, {1920, 1080, 0, 0}},
        // The device's corner at the type's end: the width left to it does not fit the field.
        {{INT32_MIN, INT32_MIN, INT32_MAX, 50}, {INT32_MIN, INT32_MIN, INT32_MAX, 50}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ClampCut(c.stored, 1920, 1080), c.shown) << c.stored.x << "," << c.stored.y;
    }
}

TEST(InputCutTest, ADragWritesSixTimesTheBoxDistancesInEitherDirection) {
    // A 1920 x 1080 input in a 414 x 286 area: a 320 x 180 box at (47, 53).
    const PreviewBox box = CutPreviewBox(414, 286, 1920, 1080);
    EXPECT_EQ((std::vector{box.left, box.top, box.width, box.height}), (std::vector{47, 53, 320, 180}));
    struct Case {
        int x0, y0, x1, y1;
        std::optional<CutCells> cells;
    };
    // Distances from the box corner are multiplied by six. (57, 63) to (157, 113) gives x = (57 -
    // 47) × 6 = 60, y = (63 - 53) × 6 = 60, width 100 × 6 = 600 and height 50 × 6 = 300, whichever
    // corner the drag starts from. A drag with no distance gives nothing, while a drag with only
    // height 0 still gives cells: 318, 282, 360.
    const std::vector<Case> cases = {
        {57, 63, 157, 113, CutCells{60, 60, 600, 300}},
        {157, 113, 57, 63, CutCells{60, 60, 600, 300}},
        {157, 63, 57, 113, CutCells{60, 60, 600, 300}},
        {47, 53, 367, 233, CutCells{0, 0, 1920, 1080}},
        {100, 100, 100, 100, std::nullopt},
        {100, 100, 160, 100, CutCells{318, 282, 360, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CutFromDrag(box, c.x0, c.y0, c.x1, c.y1), c.cells)
            << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1;
    }
    // The outline goes the other way, dividing by six and dropping remainders. 65 / 6 gives 10, so
    // the top is 53 + 10 = 63, and 305 / 6 gives a height of 50.
    const PreviewBox outline = CutOutline(box, CutCells{60, 65, 600, 305});
    EXPECT_EQ((std::vector{outline.left, outline.top, outline.width, outline.height}),
              (std::vector{57, 63, 100, 50}));
    // The left and top edges are inside the box, while 47 + 320 = 367 is already outside.
    EXPECT_TRUE(box.Contains(47, 53));
    EXPECT_FALSE(box.Contains(367, 100));
}

} // namespace
} // namespace quorlen

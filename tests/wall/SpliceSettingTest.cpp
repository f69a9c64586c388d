/*
 * Tests SpliceSetting in two groups: design behaviour on the model alone, and the apply sequence
 * against a simulated chassis. The helpers turn the callback-driven apply and sync steps into
 * plain calls: ImmediateSpliceExchange runs each piece of work and its continuation at once on the
 * calling thread, so ApplySpliceLayout can return the outcome directly. RecordingTarget logs each
 * pause and question together with how many frames the simulator had received by then. The tests
 * check the frame order and the place of these steps against that log, and also what the model,
 * the output manager and the last-try files hold afterwards.
 */
#include "wall/SpliceSetting.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/SysConfManager.h"
#include "devsim/SimChassis.h"
#include "link/CommunicateManager.h"
#include "link/SimLinkSupport.h"
#include "model/InitialManager.h"
#include "model/InputManager.h"
#include "model/ModelParts.h"
#include "model/ModelTestSupport.h"
#include "model/OutputManager.h"
#include "model/SpliceModelRecord.h"
#include "support/context/TestContext.h"
#include "wall/SpliceApply.h"
#include "wall/WallViewModel.h"

namespace quorlen {
namespace {

tagTiming Hd() {
    // Built-in 1920 x 1080 timing at 60.
    return CResolutionManager::FindBuiltInTiming(1920, 1080, 60);
}

// Line counts are twice the screen counts; Record(3, 2) has 6 horizontal lines and 4 vertical
// ones, which the read-back and the ini checks below expect.
tagSpliceModel Record(int columns, int rows, int mode = kSpliceSimple) {
    tagSpliceModel record;
    record.nHorzScreens = columns;
    record.nVertScreens = rows;
    record.nHorzLines = 2 * columns;
    record.nVertLines = 2 * rows;
    record.nMode = mode;
    record.timing = Hd();
    return record;
}

// The dialog's exchanges and steps, run at once on the calling thread.
SpliceExchange ImmediateSpliceExchange(CCommunicateManager& link) {
    // Captures link by reference, so the returned exchange must not outlive it; the step name is
    // ignored.
    return [&link](const std::string& /*name*/, const std::function<int(CCommunicateManager&)>& work,
                   const std::function<void(int)>& then) { then(work(link)); };
}

// The outcome starts default-constructed and is filled by the callback, which the immediate
// exchange runs before ApplySpliceLayoutThen returns.
SpliceApplyOutcome ApplySpliceLayout(ModelParts& parts, SpliceSetting& setting, int columnsField,
                                     const SyncValues& sync, SpliceApplyTarget& target,
                                     tagSpliceModel& callerRecord) {
    SpliceApplyOutcome outcome;
    ApplySpliceLayoutThen(parts, setting, columnsField, sync, target, callerRecord,
                          ImmediateSpliceExchange(*parts.link),
                          [&outcome](const SpliceApplyOutcome& result) { outcome = result; });
    return outcome;
}

// Feeds the replies in a fixed order: chassis code, then the wall sync read with option -1, then
// the chassis read, then the step that takes it.
SpliceSyncGroup SetUpSpliceSync(CCommunicateManager& link, int wall, int screenMode) {
    SpliceSyncGroup group = SpliceSyncBeforeReplies(wall, screenMode);
    TakeSpliceChassisCode(group, ReadSpliceChassisCode(link));
    TakeSpliceSyncReply(group, screenMode, ReadWallSync(link, -1));
    ReadSpliceChassis(link, {});
    TakeSpliceChassisRead(group);
    return group;
}

// SpliceSyncMaySend may fill the outcome itself and stop, in which case nothing is sent.
SpliceSyncOutcome SendSpliceSync(CCommunicateManager& link, const SyncValues& values, int screenMode) {
    SpliceSyncOutcome outcome;
    if (!SpliceSyncMaySend(values, screenMode, outcome)) {
        return outcome;
    }
    return SpliceSyncSent(SendWallSync(link, values));
}

SpliceSyncReadOutcome ReadSpliceSync(CCommunicateManager& link, const CInputManager& inputs,
                                     SyncValues& values) {
    // The read uses the option already held in values.
    return SpliceSyncRead(inputs, values, ReadWallSync(link, values.option));
}

std::vector<int> Lefts(const SpliceSetting& s) {
    std::vector<int> out;
    for (const tagScreenInfo& screen : s.Screens()) {
        out.push_back(screen.left);
    }
    return out;
}

// ---- The design, without a device ----

class SpliceDesignTest : public test::ModelTest {};

TEST_F(SpliceDesignTest, CaptionNamesTheWall) {
    // The caption counts walls from 1: index 0 reads "wall1", index 4 "wall5".
    SpliceSetting setting(tagSpliceModel{}, {}, {}, 0);
    EXPECT_EQ(setting.Caption(), "Setting for screen joint(Screen wall1)- Normal jointing scheme");
    EXPECT_EQ(SpliceSetting(tagSpliceModel{}, {}, {}, 4).Caption(),
              "Setting for screen joint(Screen wall5)- Normal jointing scheme");
}

TEST_F(SpliceDesignTest, TotalsAreTheUnionOfTheScreensForEveryMode) {
    // Simple: 3 x 2 with gaps 10 and 20.
    SpliceSetting simple(Record(3, 2), {}, {}, 0);
    // Totals: 3 * 1920 + 2 * 10 = 5780 wide and 2 * 1080 + 20 = 2180 high.
    simple.SetGaps(10, 20);
    ASSERT_EQ(simple.PrepareApply(3).kind, SplicePrepareOutcome::Ask);
    tagSpliceModel record = simple.BuildRecord();
    EXPECT_EQ(record.nTotalWidth, 5780);
    EXPECT_EQ(record.nTotalHeight, 2180);
    EXPECT_EQ(record.nHorzSpace, 10);
    EXPECT_EQ(record.nVertSpace, 20);

    // Complex: offsets -100 at entries 1 and 2 pull the second and third column in.
    SpliceSetting complex(Record(3, 1, kSpliceComplex), {}, {}, 0);
    for (const int boundary : {0, 1}) {
        // Vertical boundary i edits horizontal entry i + 1, so boundaries 0 and 1 set entries 1
        // and 2; the vertical field is passed back unchanged.
        complex.SelectHit({PreviewHit::VerticalBoundary, boundary});
        complex.SetBlendFields(-100, complex.VertBlendField());
        complex.ApplyPending();
    }
    ASSERT_EQ(complex.PrepareApply(3).kind, SplicePrepareOutcome::Ask);
    // Offsets add up: the second column starts at 1920 - 100 = 1820, the third at 3840 - 200 =
    // 3640, giving a total width of 3640 + 1920 = 5560.
    EXPECT_EQ(Lefts(complex), (std::vector<int>{0, 1820, 3640}));
    EXPECT_EQ(complex.BuildRecord().nTotalWidth, 5560);

    // Custom: a single screen moved to (100, 50); the offset is not part of the size.
    SpliceSetting custom(Record(1, 1, kSpliceCustom), {{1, 5, 0, 0, 1920, 1080, 0}}, {}, 0);
    // The custom rectangle sets position and size; the totals below take only the size.
    custom.SetCustom({100, 50, 1920, 1080});
    ASSERT_EQ(custom.PrepareApply(1).kind, SplicePrepareOutcome::Ask);
    record = custom.BuildRecord();
    EXPECT_EQ(custom.Screens()[0].left, 100);
    EXPECT_EQ(record.nTotalWidth, 1920);
    EXPECT_EQ(record.nTotalHeight, 1080);
}

TEST_F(SpliceDesignTest, AnOffsetAtEntryZeroMovesEveryColumnAndKeepsTheTotal) {
    SpliceSetting setting(Record(3, 1, kSpliceComplex), {}, {}, 0);
    SpliceSetting plain(Record(3, 1, kSpliceComplex), {}, {}, 0);
    plain.BuildBlendLayout();
    // Entry 0 cannot be chosen in the preview; only a stored list reaches it.
    CSysConfManager ini(SpliceSetting::LastTryIniPath(0));
    ini.SetInt("LastSpliceModel", "LastComplexSetting.m_horzblend.number", 1);
    ini.SetString("LastSpliceModel", "LastComplexSetting.m_horzblend.value", "50@");
    SpliceSetting shifted(Record(3, 1, kSpliceComplex), {}, {}, 0);
    shifted.BuildBlendLayout();
    // Entry 0 moves every column by 50 (0, 1920 and 3840 become 50, 1970 and 3890), while the
    // total width equals the unshifted one.
    EXPECT_EQ(Lefts(shifted), (std::vector<int>{50, 1970, 3890}));
    EXPECT_EQ(shifted.BuildRecord().nTotalWidth, plain.BuildRecord().nTotalWidth);
}

TEST_F(SpliceDesignTest, StoredBlendListsAreReadOnlyWithAFittingCount) {
    CSysConfManager ini(SpliceSetting::LastTryIniPath(0));
    ini.SetString("LastSpliceModel", "LastComplexSetting.m_horzblend.value", "1@2@3@");
    // A 2-column list has 3 entries; count 3 fits, count 4 below does not and gives zeros.
    ini.SetInt("LastSpliceModel", "LastComplexSetting.m_horzblend.number", 3);
    SpliceSetting three(Record(2, 1, kSpliceComplex), {}, {}, 0);
    ASSERT_TRUE(three.HorzBlend());
    EXPECT_EQ(*three.HorzBlend(), (std::vector<int>{1, 2, 3}));

    ini.SetInt("LastSpliceModel", "LastComplexSetting.m_horzblend.number", 4);
    SpliceSetting four(Record(2, 1, kSpliceComplex), {}, {}, 0);
    ASSERT_TRUE(four.HorzBlend());
    EXPECT_EQ(*four.HorzBlend(), (std::vector<int>{0, 0, 0}));

    // Text that is no number reads as 0; outside the complex mode nothing is read at all.
    ini.SetInt("LastSpliceModel", "LastComplexSetting.m_horzblend.number", 3);
    // "x" reads as 0 and the empty piece is skipped, giving 7, 0, 9.
    ini.SetString("LastSpliceModel", "LastComplexSetting.m_horzblend.value", "7@x@@9@");
    EXPECT_EQ(*SpliceSetting(Record(2, 1, kSpliceComplex), {}, {}, 0).HorzBlend(),
              (std::vector<int>{7, 0, 9}));
    EXPECT_FALSE(SpliceSetting(Record(2, 1), {}, {}, 0).HasBlendLists());
}

TEST_F(SpliceDesignTest, CountsAndGapsAreKeptInRange) {
    SpliceSetting setting(Record(2, 2), {}, {}, 0);
    // Columns and rows are raised to 1 and the grid rows lowered to kMaxCount; passing the
    // already-bounded values again gives false.
    EXPECT_TRUE(setting.SetCounts(0, -3, 0, 200));
    EXPECT_EQ(setting.Columns(), 1);
    EXPECT_EQ(setting.Rows(), 1);
    EXPECT_EQ(setting.GridColumns(), 1);
    EXPECT_EQ(setting.GridRows(), SpliceSetting::kMaxCount);
    EXPECT_FALSE(setting.SetCounts(1, 1, 1, SpliceSetting::kMaxCount));

    // Gaps are bounded below by minus one screen size: -1920 and -1080 for the HD timing.
    setting.SetGaps(-2000, -5000);
    EXPECT_EQ(setting.HorzSpace(), -1920);
    EXPECT_EQ(setting.VertSpace(), -1080);

    // With the fifth constructor argument 1, a negative gap is raised to 0 while a positive one
    // stays.
    SpliceSetting reduced(Record(2, 2), {}, {}, 0, 1);
    reduced.SetGaps(-5, 3);
    EXPECT_EQ(reduced.HorzSpace(), 0);
    EXPECT_EQ(reduced.VertSpace(), 3);
}

TEST_F(SpliceDesignTest, ACountOrTimingChangeReplacesCustomRectanglesByTheGrid) {
    SpliceSetting setting(Record(2, 1, kSpliceCustom), {{1, 5, 100, 100, 500, 500, 0}, {2, 6, 7, 7, 9, 9, 0}},
                          {}, 0);
    EXPECT_EQ(Lefts(setting), (std::vector<int>{100, 7}));
    // Changing the counts drops the custom rectangles and lays the screens out on the grid.
    setting.SetCounts(3, 1, 2, 2);
    EXPECT_EQ(Lefts(setting), (std::vector<int>{0, 1920, 3840}));

    SpliceSetting slid(Record(2, 1, kSpliceCustom), {{1, 5, 100, 100, 500, 500, 0}, {2, 6, 7, 7, 9, 9, 0}},
                       {}, 0);
    // Even reselecting the current timing rebuilds the grid.
    slid.SelectTiming(slid.TimingIndex());
    EXPECT_EQ(Lefts(slid), (std::vector<int>{0, 1920}));
}

TEST_F(SpliceDesignTest, APageWithFewerScreensGivesZeroFilledRecords) {
    // The stored screen's rotation 90 is not kept, and records 1 to 3 are zero-filled.
    SpliceSetting setting(Record(2, 2), {{1, 5, 0, 0, 1920, 1080, 90}}, {}, 0);
    ASSERT_EQ(setting.Screens().size(), 4u);
    EXPECT_EQ(setting.Screens()[0].nRotation, 0);
    EXPECT_EQ(setting.Screens()[3], tagScreenInfo{});
}

TEST_F(SpliceDesignTest, AnEmptyRecordOpensAsOneScreenAndAnUnknownTimingJoinsTheStore) {
    tagSpliceModel zero;
    // Every count and total is zero, so the setting falls back to one simple 1 x 1 screen.
    zero.nHorzScreens = zero.nVertScreens = zero.nHorzLines = zero.nVertLines = 0;
    zero.nTotalWidth = zero.nTotalHeight = 0;
    zero.timing = {};
    SpliceSetting empty(zero, {}, {}, 0);
    EXPECT_EQ(empty.Columns(), 1);
    EXPECT_EQ(empty.Rows(), 1);
    EXPECT_EQ(empty.Mode(), kSpliceSimple);
    EXPECT_EQ(empty.Screens().size(), 1u);
    // A zero timing cannot be stored: the first 1920 x 1080 entry is taken.
    EXPECT_EQ(empty.SelectedTiming().hActive, 1920);

    // A 1000-wide timing is not built in; opening the setting adds it to the store, where it can
    // be deleted and found again after a load.
    tagSpliceModel odd = Record(1, 1);
    odd.timing.hActive = 1000;
    odd.timing.hTotal = 1200;
    SpliceSetting setting(odd, {}, {}, 0);
    EXPECT_EQ(setting.SelectedTiming().hActive, 1000);
    EXPECT_TRUE(setting.CanDeleteTiming());
    CResolutionManager stored;
    ASSERT_EQ(stored.Load(nullptr, 1), 1);
    EXPECT_GE(stored.Find(odd.timing), 0);
}

TEST_F(SpliceDesignTest, PendingEditsAskBeforeTheSelectionMoves) {
    SpliceSetting setting(Record(2, 1), {}, {}, 0);
    // Building the grid first leaves nothing pending.
    setting.BuildGridLayout();
    EXPECT_FALSE(setting.NeedsConfirm());
    setting.SetGaps(30, 0);
    EXPECT_TRUE(setting.NeedsConfirm());
    EXPECT_EQ(Lefts(setting), (std::vector<int>{0, 1920})); // not applied yet
    setting.ApplyPending();
    EXPECT_FALSE(setting.NeedsConfirm());
    EXPECT_EQ(Lefts(setting), (std::vector<int>{0, 1950}));

    setting.SetGaps(60, 0);
    // Moving to another field keeps the gap edit pending; coming back to the gap field applies it:
    // 1920 + 60 = 1980.
    setting.Enter(SpliceSetting::Field::Other);
    EXPECT_TRUE(setting.NeedsConfirm());
    setting.Enter(SpliceSetting::Field::Gap);
    EXPECT_EQ(Lefts(setting), (std::vector<int>{0, 1980}));
}

TEST_F(SpliceDesignTest, PreviewClicksFindScreensAndInnerBoundaries) {
    SpliceSetting setting(Record(4, 2, kSpliceComplex), {}, {}, 0);
    setting.ComputeCellMetrics(48, 48); // cells 60 x 63, pitch 75 x 78
    setting.ResetPreviewScroll(400, 400);
    EXPECT_EQ(setting.HitTest(10, 10), (PreviewHit{PreviewHit::Screen, 0}));
    // Column 3, row 1 of a 4-column grid is screen 1 * 4 + 3 = 7.
    EXPECT_EQ(setting.HitTest(3 * 75 + 10, 78 + 10), (PreviewHit{PreviewHit::Screen, 7}));
    // The bar between the third and the fourth column edits entry 3.
    const PreviewHit bar = setting.HitTest(2 * 75 + 65, 10);
    EXPECT_EQ(bar, (PreviewHit{PreviewHit::VerticalBoundary, 2}));
    setting.SelectHit(bar);
    EXPECT_TRUE(setting.HorzBlendEditable());
    EXPECT_FALSE(setting.VertBlendEditable());
    setting.SetBlendFields(-40, setting.VertBlendField());
    setting.ApplyPending();
    EXPECT_EQ((*setting.HorzBlend())[3], -40);
    // The fourth column starts at 3 * 1920 - 40 = 5720.
    EXPECT_EQ(Lefts(setting)[3], 3 * 1920 - 40);
    // Right of the last column there is no boundary to edit; nor outside the complex mode.
    EXPECT_EQ(setting.HitTest(3 * 75 + 65, 10), PreviewHit{});
    EXPECT_EQ(setting.HitTest(10, 65), (PreviewHit{PreviewHit::HorizontalBoundary, 0}));
    setting.SetMode(kSpliceSimple);
    // In the simple mode the same point is no longer a boundary.
    EXPECT_EQ(setting.HitTest(2 * 75 + 65, 10), PreviewHit{});
}

TEST_F(SpliceDesignTest, TheScrollOfTenByTenReachesTheLastCell) {
    SpliceSetting setting(Record(10, 10), {}, {}, 0);
    setting.ComputeCellMetrics(48, 48);
    setting.ResetPreviewScroll(304, 316); // 300 x 312 area: 4 whole columns and rows, plus part of one
    // Partly visible cells count, so 5 x 5 cells show; the first column can go up to 10 - 5 = 5.
    EXPECT_EQ(setting.VisibleCells(304, 316), std::make_pair(5, 5));
    EXPECT_EQ(setting.Preview().maxFirstColumn, 5);
    // The scroll is held at 5, so visible cell (4, 4) is column 9, row 9: screen 9 * 10 + 9 = 99.
    setting.ScrollPreview(99, 99);
    EXPECT_EQ(setting.HitTest(4 * 75 + 10, 4 * 78 + 10), (PreviewHit{PreviewHit::Screen, 99}));
}

TEST_F(SpliceDesignTest, ColumnsBelowOneAreRefusedAndAnInvalidTimingStopsSilently) {
    SpliceSetting setting(Record(2, 1), {}, {}, 0);
    // A columns field of 0 is refused with a notice; a valid count leads to the apply question.
    const SplicePrepareOutcome refused = setting.PrepareApply(0);
    EXPECT_EQ(refused.kind, SplicePrepareOutcome::Refused);
    EXPECT_EQ(refused.notice.text, "Screen wall property parameter cannot be zero");
    const SplicePrepareOutcome ask = setting.PrepareApply(2);
    EXPECT_EQ(ask.kind, SplicePrepareOutcome::Ask);
    EXPECT_EQ(ask.notice.text, "Apply the layout settings?");
    EXPECT_EQ(ask.notice.caption, "Setting for screen joint");
}

// ---- Applying to the simulated device ----

class RecordingTarget : public WallViewLayoutTarget {
public:
    // Only the pause, the question and the list refresh are intercepted; the layout updates still
    // reach the model through the base. Pause does not wait.
    RecordingTarget(WallViewModel& model, DeviceSimulator& sim) : WallViewLayoutTarget(model), m_sim(sim) {}
    void Pause(std::chrono::milliseconds duration) override {
        pauses.push_back({duration.count(), m_sim.Requests().size()});
        steps.push_back("pause " + std::to_string(duration.count()));
    }
    bool Confirm(const Notice& question) override {
        questions.push_back({question.text, m_sim.Requests().size()});
        steps.push_back("ask");
        return answer;
    }
    void RefreshOutputList() override { ++refreshes; }
    std::vector<std::pair<long long, std::size_t>> pauses;      // (ms, frames sent before)
    std::vector<std::pair<std::string, std::size_t>> questions; // (text, frames sent before)
    std::vector<std::string> steps;                             // pauses and questions in order
    bool answer = true;
    int refreshes = 0;

private:
    DeviceSimulator& m_sim;
};

class SpliceApplySimTest : public test::ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        // Seven outputs at addresses 1 to 7 give every wall in these tests enough ports.
        test::SetWallOutputs({{1, "O1"}, {2, "O2"}, {3, "O3"}, {4, "O4"}, {5, "O5"}, {6, "O6"}, {7, "O7"}});
    }
    void TearDown() override {
        // The apply task's worker ends before the managers it reads go away.
        CInitialManager::Hooks hooks;
        hooks.stopSendQueue = [] {}; // the process's queue cannot be restarted
        GetInitialManager()->SetHooks(hooks);
        test::RestartManagers();
        test::SetWallOutputs({});
        ModelTest::TearDown();
    }

    void ConnectSim() { Connect(m_chassis.Sim()); }
    std::vector<std::string> Sent() { return test::SimFrames(m_chassis.Sim()); }

    SimChassis m_chassis;
    WallViewModel m_model;
};

TEST_F(SpliceApplySimTest, OkOnWallASendsTheSequenceAndWritesTheFiles) {
    ConnectSim();
    SpliceSetting setting(Record(3, 2), {}, {}, 0);
    RecordingTarget target(m_model, m_chassis.Sim());
    tagSpliceModel caller = Record(3, 2);
    const SpliceApplyOutcome outcome =
        ApplySpliceLayout(test::Context().Model(), setting, 3, {1, 1, 7, 1}, target, caller);
    ASSERT_EQ(outcome.kind, SpliceApplyOutcome::Applied);

    // Order: active-area reset, shut, sync, wall layout, then one screen write per screen. Each
    // right or bottom edge is inclusive, 1920 - 1 = 1919.
    const std::vector<std::string> expected = {
        "<SACT,1,0,0,-1,-1>",
        "<SHUT,0A>",
        "<SYNC,1,0,7,1>",
        "<WCN1,1,60,2200,1920,88,44,1,1125,1080,4,5,1,14850,2,3,0,0,4,6,0>",
        "<SOPS,1A,1,0,0,1919,1079>",
        "<SOPS,2A,2,1920,0,3839,1079>",
        "<SOPS,3A,3,3840,0,5759,1079>",
        "<SOPS,4A,4,0,1080,1919,2159>",
        "<SOPS,5A,5,1920,1080,3839,2159>",
        "<SOPS,6A,6,3840,1080,5759,2159>",
    };
    EXPECT_EQ(Sent(), expected);
    // The 500 ms pause follows SYNC, then the question, then WCN; the 100 ms one comes after the screens.
    EXPECT_EQ(target.steps, (std::vector<std::string>{"pause 500", "ask", "pause 100"}));
    ASSERT_EQ(target.pauses.size(), 2u);
    // The 500 ms pause and the question both come after 3 frames (reset, shut, sync); the 100 ms
    // pause comes after all 10.
    EXPECT_EQ(target.pauses[0], std::make_pair(500LL, std::size_t{3}));
    EXPECT_EQ(target.pauses[1], std::make_pair(100LL, std::size_t{10}));
    ASSERT_EQ(target.questions.size(), 1u);
    EXPECT_EQ(target.questions[0], std::make_pair(std::string("Apply the layout settings?"), std::size_t{3}));
    EXPECT_EQ(target.refreshes, 1);
    // The busy operation is cleared once the apply ends.
    EXPECT_EQ(GetInitialManager()->GetBusyOperation(), 0);

    // The device reads back what was written.
    tagSpliceLayout readBack;
    ASSERT_EQ(GetCommunicateManager()->CmdRCN(readBack, 0), 0);
    EXPECT_EQ(readBack.nHorzScreens, 3);
    EXPECT_EQ(readBack.nVertScreens, 2);
    EXPECT_EQ(readBack.nHorzLines, 6);

    // The caller's record is overwritten with the applied one: 3 * 1920 = 5760 wide.
    EXPECT_EQ(caller, outcome.record);
    EXPECT_EQ(caller.nTotalWidth, 5760);
    EXPECT_EQ(m_model.GetWallLayout(0), outcome.record);
    const auto screens = m_model.GetWallScreens(0);
    ASSERT_EQ(screens.size(), 6u);
    // Outputs are given out in screen order, so the sixth screen gets output 6.
    EXPECT_EQ(screens[5].outputPort, 6);

    CSysConfManager ini(SpliceSetting::LastTryIniPath(0));
    EXPECT_EQ(ini.GetInt("LastSpliceModel", "LastTryHorzScreenNumber", 0), 3);
    // 4 is the record's vertical line count, 2 * 2 rows.
    EXPECT_EQ(ini.GetInt("LastSpliceModel", "LastTryVertAligningLine", 0), 4);
    EXPECT_EQ(ini.GetInt("LastSpliceModel", "LastSimpleSetting.m_hSpace", -1), 0);
    const LtsFileOutcome lts = LoadLtsFile(SpliceSetting::LastTryLtsPath(0));
    ASSERT_TRUE(lts.ok) << lts.error;
    EXPECT_EQ(lts.model, outcome.record);
    EXPECT_EQ(lts.screens.size(), 6u);
}

TEST_F(SpliceApplySimTest, OtherWallsSendNoSyncAndHideTheSyncGroup) {
    ConnectSim();
    // Walls other than 0 send no sync and write their layout with the wall number plus one; the
    // sync group is shown only for wall 0.
    for (const int wall : {1, 5}) {
        m_chassis.Sim().ClearRequests();
        m_model.SetCurrentWall(wall);
        SpliceSetting setting(Record(1, 1), {}, {}, wall);
        RecordingTarget target(m_model, m_chassis.Sim());
        tagSpliceModel caller;
        ASSERT_EQ(ApplySpliceLayout(test::Context().Model(), setting, 1, {}, target, caller).kind,
                  SpliceApplyOutcome::Applied);
        EXPECT_TRUE(test::SimFrames(m_chassis.Sim(), "SYNC").empty());
        ASSERT_EQ(test::SimFrames(m_chassis.Sim(), "WCN" + std::to_string(wall + 1)).size(), 1u);
        EXPECT_FALSE(SetUpSpliceSync(*GetCommunicateManager(), wall, 0).visible);
    }
    EXPECT_TRUE(SetUpSpliceSync(*GetCommunicateManager(), 0, 0).visible);
}

TEST_F(SpliceApplySimTest, WithoutALinkOkSucceedsSilently) {
    // No ConnectSim here: the apply still reports Applied with no notice, and the model and
    // last-try file are updated.
    SpliceSetting setting(Record(2, 1), {}, {}, 0);
    RecordingTarget target(m_model, m_chassis.Sim());
    tagSpliceModel caller;
    const SpliceApplyOutcome outcome =
        ApplySpliceLayout(test::Context().Model(), setting, 2, {}, target, caller);
    EXPECT_EQ(outcome.kind, SpliceApplyOutcome::Applied);
    EXPECT_TRUE(outcome.notice.text.empty());
    EXPECT_EQ(caller.nHorzScreens, 2);
    EXPECT_EQ(m_model.GetWallScreens(0).size(), 2u);
    EXPECT_TRUE(std::filesystem::exists(SpliceSetting::LastTryLtsPath(0)));
    EXPECT_TRUE(m_notifier->Texts().empty());
}

TEST_F(SpliceApplySimTest, AFailedWriteAsksToRetryAndTheRetryRepeatsTheResetAndTheShut) {
    ConnectSim();
    SpliceSetting setting(Record(2, 1), {}, {}, 0);
    RecordingTarget target(m_model, m_chassis.Sim());
    tagSpliceModel caller = Record(1, 1);
    // A screen of the old layout still uses output 1.
    m_model.BuildWallScreens(std::vector<tagScreenInfo>{{1, 1, 0, 0, 1919, 1079, 0}}, Record(1, 1), 0);
    // Refusing the layout write makes the apply fail before any screen write and leaves the
    // caller's record unchanged.
    m_chassis.Sim().InjectFault(SimFault::Refuse, "WCN1");
    const SpliceApplyOutcome failed =
        ApplySpliceLayout(test::Context().Model(), setting, 2, {}, target, caller);
    EXPECT_EQ(failed.kind, SpliceApplyOutcome::WriteFailed);
    EXPECT_EQ(failed.notice.text, "Screen wall setting failed, retry?");
    EXPECT_EQ(failed.notice.caption, "Setting for screen joint");
    EXPECT_EQ(caller, Record(1, 1));
    EXPECT_TRUE(test::SimFrames(m_chassis.Sim(), "SOPS").empty());
    EXPECT_EQ(GetInitialManager()->GetBusyOperation(), 0);
    // The wall's outputs were given back before anything else, the old screen's included.
    COutputManager* outputs = GetOutputManager();
    EXPECT_EQ(outputs->GetScreenAssigned(outputs->GetIndexByAddress(1)), 0);
    EXPECT_EQ(outputs->GetWallIndex(outputs->GetIndexByAddress(1)), -1);

    // The retry starts over from the reset and the shut.
    m_chassis.Sim().ClearRequests();
    EXPECT_EQ(ApplySpliceLayout(test::Context().Model(), setting, 2, {}, target, caller).kind,
              SpliceApplyOutcome::Applied);
    const std::vector<std::string> sent = Sent();
    ASSERT_GE(sent.size(), 4u);
    EXPECT_EQ(sent[0], "<SACT,1,0,0,-1,-1>");
    EXPECT_EQ(sent[1], "<SHUT,0A>");
    EXPECT_EQ(sent[3].rfind("<WCN1,", 0), 0u);
    EXPECT_EQ(caller.nHorzScreens, 2);
}

TEST_F(SpliceApplySimTest, AFailedResetStopsBeforeAnythingElse) {
    ConnectSim();
    // A refused reset ends the apply after that one frame.
    m_chassis.Sim().InjectFault(SimFault::Refuse, "SACT");
    SpliceSetting setting(Record(2, 1), {}, {}, 0);
    RecordingTarget target(m_model, m_chassis.Sim());
    tagSpliceModel caller;
    const SpliceApplyOutcome outcome =
        ApplySpliceLayout(test::Context().Model(), setting, 2, {}, target, caller);
    EXPECT_EQ(outcome.kind, SpliceApplyOutcome::ActiveAreaFailed);
    EXPECT_EQ(outcome.notice.text, "Active area set failed");
    EXPECT_EQ(outcome.notice.caption, "Reset active area");
    EXPECT_EQ(Sent(), (std::vector<std::string>{"<SACT,1,0,0,-1,-1>"}));
}

// The question comes after the wall was shut and made asynchronous: No leaves it so and writes nothing.
TEST_F(SpliceApplySimTest, NoToTheQuestionLeavesTheWallShutAndAsynchronousAndWritesNothing) {
    ConnectSim();
    m_model.BuildWallScreens(std::vector<tagScreenInfo>{{1, 1, 0, 0, 1919, 1079, 0}}, Record(1, 1), 0);
    // Windows and an active area exist beforehand; answering No leaves them cleared, the old
    // screens in place and output 1 released.
    m_model.LoadWindowList(std::vector<std::int32_t>{1, 1, 5, 1, 0, 0, 0, 499, 399}, 0);
    m_model.SetActiveAreaEnabled(0, 1);
    m_chassis.Sim().ClearRequests();
    SpliceSetting setting(Record(2, 1), {}, {}, 0);
    RecordingTarget target(m_model, m_chassis.Sim());
    target.answer = false;
    tagSpliceModel caller = Record(1, 1);
    const SpliceApplyOutcome outcome =
        ApplySpliceLayout(test::Context().Model(), setting, 2, {1, 2, 7, 1}, target, caller);
    EXPECT_EQ(outcome.kind, SpliceApplyOutcome::Stopped);
    EXPECT_TRUE(outcome.notice.text.empty());
    EXPECT_EQ(Sent(), (std::vector<std::string>{"<SACT,1,0,0,-1,-1>", "<SHUT,0A>", "<SYNC,1,0,7,1>"}));
    EXPECT_EQ(target.steps, (std::vector<std::string>{"pause 500", "ask"}));
    EXPECT_EQ(m_model.GetWindowCount(0), 0);
    EXPECT_FALSE(m_model.IsActiveAreaEnabled(0));
    EXPECT_EQ(caller, Record(1, 1));
    EXPECT_EQ(m_model.GetWallScreens(0).size(), 1u);
    EXPECT_EQ(target.refreshes, 0);
    EXPECT_EQ(GetInitialManager()->GetBusyOperation(), 0);
    COutputManager* outputs = GetOutputManager();
    EXPECT_EQ(outputs->GetWallIndex(outputs->GetIndexByAddress(1)), -1);
}

// The design's checks come after the reset and the outputs given back, before anything is shut.
TEST_F(SpliceApplySimTest, NoColumnsAreRefusedAfterTheResetAndBeforeTheShut) {
    ConnectSim();
    m_model.BuildWallScreens(std::vector<tagScreenInfo>{{1, 1, 0, 0, 1919, 1079, 0}}, Record(1, 1), 0);
    m_chassis.Sim().ClearRequests();
    SpliceSetting setting(Record(2, 1), {}, {}, 0);
    RecordingTarget target(m_model, m_chassis.Sim());
    tagSpliceModel caller;
    const SpliceApplyOutcome outcome =
        ApplySpliceLayout(test::Context().Model(), setting, 0, {}, target, caller);
    EXPECT_EQ(outcome.kind, SpliceApplyOutcome::Refused);
    EXPECT_EQ(outcome.notice.text, "Screen wall property parameter cannot be zero");
    EXPECT_EQ(Sent(), (std::vector<std::string>{"<SACT,1,0,0,-1,-1>"}));
    EXPECT_TRUE(target.steps.empty());
    COutputManager* outputs = GetOutputManager();
    EXPECT_EQ(outputs->GetScreenAssigned(outputs->GetIndexByAddress(1)), 0);
    EXPECT_EQ(outputs->GetWallIndex(outputs->GetIndexByAddress(1)), -1);
}

TEST_F(SpliceApplySimTest, RefusalsOfTheUnexaminedStepsLeaveTheSequenceGoing) {
    ConnectSim();
    // A refusal of any of these steps leaves the apply Applied, and both screen writes are still
    // sent.
    for (const char* code : {"SHUT", "SYNC", "SOPS"}) {
        SCOPED_TRACE(code);
        m_chassis.Sim().ClearRequests();
        m_chassis.Sim().InjectFault(SimFault::Refuse, code);
        SpliceSetting setting(Record(2, 1), {}, {}, 0);
        RecordingTarget target(m_model, m_chassis.Sim());
        tagSpliceModel caller;
        EXPECT_EQ(ApplySpliceLayout(test::Context().Model(), setting, 2, {}, target, caller).kind,
                  SpliceApplyOutcome::Applied);
        EXPECT_EQ(test::SimFrames(m_chassis.Sim(), "SOPS").size(), 2u);
    }
}

TEST_F(SpliceApplySimTest, WithoutASyncReplyOkSendsTheUnknownSourceAndOption) {
    ConnectSim();
    // With the sync read refused the selection stays -1, and applying sends -1 for both values.
    m_chassis.Sim().InjectFault(SimFault::Refuse, "GYNC");
    const SpliceSyncGroup group = SetUpSpliceSync(*GetCommunicateManager(), 0, 0);
    EXPECT_EQ(group.selection, -1);
    m_chassis.Sim().ClearRequests();
    SpliceSetting setting(Record(1, 1), {}, {}, 0);
    RecordingTarget target(m_model, m_chassis.Sim());
    tagSpliceModel caller;
    ASSERT_EQ(ApplySpliceLayout(test::Context().Model(), setting, 1, group.values, target, caller).kind,
              SpliceApplyOutcome::Applied);
    EXPECT_EQ(test::SimFrames(m_chassis.Sim(), "SYNC"), (std::vector<std::string>{"<SYNC,1,0,-1,-1>"}));
}

TEST_F(SpliceApplySimTest, GridLinesGoOutAsRowsThenColumns) {
    ConnectSim();
    m_model.SetCurrentWall(1);
    SpliceSetting setting(Record(2, 2), {}, {}, 1);
    WallViewLayoutTarget target(m_model);
    // The model keeps 2 horizontal and 3 vertical lines, while the frame and the chassis state
    // carry them in the reverse order, 3 then 2.
    UpdateGridLines(setting, 2, 3, &target, ImmediateSpliceExchange(*GetCommunicateManager()));
    EXPECT_EQ(Sent(), (std::vector<std::string>{"<WLGN,2,3,2>"}));
    EXPECT_EQ(m_model.GetWallLayout(1).nHorzLines, 2);
    EXPECT_EQ(m_model.GetWallLayout(1).nVertLines, 3);
    EXPECT_EQ(m_chassis.Walls().Get().lines[1], (std::array<std::int32_t, 2>{3, 2}));
}

TEST_F(SpliceApplySimTest, SyncGroupStartsFromTheDeviceAndSendsTheChosenMode) {
    ConnectSim();
    m_chassis.Walls().With([](SimWallState& s) { s.sync = {"1", "2", "-1", "1"}; });
    SpliceSyncGroup group = SetUpSpliceSync(*GetCommunicateManager(), 0, 0);
    // Three modes are offered; the selection is 2 for screen mode 0 and 1 for screen mode 1.
    EXPECT_EQ(group.modes.size(), 3u);
    EXPECT_EQ(group.selection, 2);
    EXPECT_EQ(group.values.option, 1);
    EXPECT_EQ(SetUpSpliceSync(*GetCommunicateManager(), 0, 1).selection, 1);

    // The full list refuses a missing source without sending; the reduced list sends it.
    m_chassis.Sim().ClearRequests();
    // Entry 0 of the full list with option 0 is refused before sending; entry 1 of the reduced
    // list goes out.
    group.values.mode = SyncModeOfEntry(0, 0);
    group.values.option = 0;
    SpliceSyncOutcome refused = SendSpliceSync(*GetCommunicateManager(), group.values, 0);
    EXPECT_FALSE(refused.sent);
    EXPECT_EQ(refused.notice.text, "Sync set failed");
    EXPECT_TRUE(Sent().empty());
    group.values.mode = SyncModeOfEntry(1, 1);
    SpliceSyncOutcome reduced = SendSpliceSync(*GetCommunicateManager(), group.values, 1);
    EXPECT_EQ(reduced.notice.text, "Sync set success");
    EXPECT_EQ(Sent(), (std::vector<std::string>{"<SYNC,1,2,-1,0>"}));

    // Reads the sync back using the option held in the group's values.
    SpliceSyncReadOutcome read = ReadSpliceSync(*GetCommunicateManager(), *GetInputManager(), group.values);
    EXPECT_TRUE(read.ok);
    EXPECT_EQ(read.field, "Sync to backplane");
    EXPECT_EQ(read.notice.text, "Sync mode read done");
}

} // namespace
} // namespace quorlen

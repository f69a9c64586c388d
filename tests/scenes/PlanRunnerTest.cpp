// The plan runner on the manual clock with recording targets: manual runs and their delays, the three
// targets and the command forms, timed calls, polling, hot keys and the refusals; the ribbon buttons.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/LangText.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "platform/Workers.h"
#include "scenes/PlanRunner.h"
#include "support/SessionSupport.h"
#include "support/TempDataHome.h"
#include "support/context/TestContext.h"

namespace quorlen {
namespace {

using namespace std::chrono_literals;
using Texts = std::vector<std::string>;

// Every send as "<target>:<bytes>".
class RecordingTargets : public PlanTargets {
public:
    // add and Take lock the same mutex, so sends recorded by the runner and Take called by the
    // test never touch m_sent at once.
    void SendController(std::string_view bytes) override { add("C:" + std::string(bytes)); }
    // Records the flag with the text and returns loopResult. The loop test sets loopResult to -1
    // to stand for a failed send.
    int SendLoop(int flag, const std::string& text) override {
        add("L" + std::to_string(flag) + ":" + text);
        return loopResult;
    }
    void SendExternal(const std::string& device, std::string_view bytes) override {
        add("E(" + device + "):" + std::string(bytes));
    }
    Texts Take() {
        std::lock_guard lock(m_mutex);
        // Returns everything recorded so far and leaves the list empty for the next check.
        return std::exchange(m_sent, {});
    }
    int loopResult = 0;

private:
    void add(std::string s) {
        std::lock_guard lock(m_mutex);
        m_sent.push_back(std::move(s));
    }
    std::mutex m_mutex;
    Texts m_sent;
};

// An enabled command whose name equals its content. It goes to "Controller" with no delay unless
// told otherwise.
CPlanCommdInfo Cmd(int plan, const std::string& content, const std::string& device = "Controller",
                   int delay = 0) {
    CPlanCommdInfo c;
    c.m_planID = plan;
    c.m_commandName = content;
    c.m_Enable = 1;
    c.m_commandContent = content;
    c.m_controlDev = device;
    c.m_delayTime = delay;
    return c;
}

// A non-group entry titled "plan <id>". Keys in more replace or add to it, and the buttons test
// expects that title.
PlanAttributes Plan(int id, PlanAttributes more = {}) {
    PlanAttributes entry = {
        {"ID", std::to_string(id)}, {"Title", "plan " + std::to_string(id)}, {"isGroup", "0"}};
    for (auto& [k, v] : more) {
        entry[k] = v;
    }
    return entry;
}

class PlanRunnerTest : public test::DataHomeTest {
protected:
    // The manual clock goes in before Start and comes out after Stop in TearDown. The time of day
    // is read from m_second, which tests set directly.
    void SetUp() override {
        m_pack.Use();
        m_previousClock = SetClock(m_clock);
        m_runner.SetTimeOfDay([this] { return m_second.load(); });
        m_runner.Start();
    }
    void TearDown() override {
        m_runner.Stop();
        SetClock(m_previousClock);
        m_pack.Restore();
    }
    // Replaces the runner's plans and waits on Sync, so the test only acts once the runner has the
    // new set.
    void Use(PlanAttributeMap attributes, std::vector<CPlanCommdInfo> commands) {
        PlanSet plans;
        plans.attributes = std::move(attributes);
        plans.commands = std::move(commands);
        m_runner.SetPlans(std::move(plans));
        m_runner.Sync();
    }
    // Moves the manual clock and waits on Sync, then returns every send made since the last Take.
    Texts Advance(std::chrono::milliseconds by) {
        m_clock->Advance(by);
        m_runner.Sync();
        return m_targets->Take();
    }
    Texts Run(int planId) {
        m_runner.RunPlan(planId);
        m_runner.Sync();
        return m_targets->Take();
    }
    Texts Reports() {
        std::lock_guard lock(m_reportMutex);
        return std::exchange(m_reports, {});
    }

    test::EnglishPack m_pack;
    std::shared_ptr<ManualClock> m_clock = std::make_shared<ManualClock>();
    std::shared_ptr<Clock> m_previousClock;
    // 28,790 seconds, which is 7:59:50, ten seconds before the timed calls' 8:00:00.
    std::atomic<int> m_second{7 * 3600 + 59 * 60 + 50};
    std::shared_ptr<RecordingTargets> m_targets = std::make_shared<RecordingTargets>();
    std::mutex m_reportMutex;
    Texts m_reports;
    // Reports are collected under their own mutex, because they come through the runner's
    // callback.
    PlanRunner m_runner{m_targets,
                        [this](const std::string& m) {
                            std::lock_guard lock(m_reportMutex);
                            m_reports.push_back(m);
                        },
                        test::Context().Time()};
};

TEST_F(PlanRunnerTest, ManualRunSendsUndelayedAtOnceAndDelayedOnesInTurn) {
    Use({{1, Plan(1)}, {2, Plan(2)}},
        {Cmd(1, "#a"), Cmd(2, "#other"), Cmd(1, "#b", "Controller", 2000), Cmd(1, "#c"),
         Cmd(1, "#d", "Controller", 500), Cmd(1, "#e", "Controller", -5)});
    // Undelayed commands go at once, in order; the -5 delay counts as none. "#b" waits 2000 ms,
    // and "#d" waits 500 ms more, at 2500 ms in all.
    EXPECT_EQ(Run(1), (Texts{"C:a", "C:c", "C:e"}));
    EXPECT_EQ(Advance(1999ms), Texts{});
    EXPECT_EQ(Advance(1ms), Texts{"C:b"});
    EXPECT_EQ(Advance(499ms), Texts{}); // the delays add up
    EXPECT_EQ(Advance(1ms), Texts{"C:d"});
    EXPECT_EQ(Advance(10s), Texts{});

    // A new run drops what is left of the previous one.
    EXPECT_EQ(Run(1), (Texts{"C:a", "C:c", "C:e"}));
    // Running plan 2 also drops the delayed rest of plan 1, so nothing follows in the next ten
    // seconds.
    EXPECT_EQ(Run(2), Texts{"C:other"});
    EXPECT_EQ(Advance(10s), Texts{});
}

TEST_F(PlanRunnerTest, GroupsAndUnknownIdsRunNothing) {
    // An isGroup of "" runs nothing, just like "1". ID 3 has a command but no entry, so it runs
    // nothing either.
    Use({{1, Plan(1, {{"isGroup", "1"}})}, {2, Plan(2, {{"isGroup", ""}})}},
        {Cmd(1, "#a"), Cmd(2, "#b"), Cmd(3, "#c")});
    EXPECT_EQ(Run(1), Texts{});
    EXPECT_EQ(Run(2), Texts{});
    EXPECT_EQ(Run(3), Texts{});
}

TEST_F(PlanRunnerTest, TargetsAndCommandForms) {
    struct Case {
        std::string content, device;
        Texts sent;
        Texts reports;
    };
    // Controller and LoopDev sends drop a leading "#". LoopDev's flag is 0 for the "#" form and 1
    // otherwise. External devices get one byte per space-separated piece, and an empty piece gives
    // 0x00, so "A1  B2" splits into "A1", "" and "B2" and sends three bytes. A piece that is not
    // hex reports kPlanCommandFormatWrong and sends nothing.
    const std::vector<Case> cases = {
        {"#PWR ON", "Controller", {"C:PWR ON"}, {}},
        {"A1 B2", "Controller", {"C:A1 B2"}, {}}, // as typed, not converted
        {"<GVER>", "Controller", {"C:<GVER>"}, {}},
        {"A1 B2", "LoopDev", {"L1:A1 B2"}, {}},
        {"#text", "LoopDev", {"L0:text"}, {}},
        {"A1  B2", "proj", {std::string("E(proj):\xA1\x00\xB2", 11)}, {}},
        {"1FF", "proj", {"E(proj):\xFF"}, {}},
        {" 0x1f -1",
         "proj",
         {std::string("E(proj):\x00\x1f\xff", 11)},
         {}}, // the leading space opens a piece
        {"", "proj", {std::string("E(proj):\x00", 9)}, {}},
        {"#hello", "proj", {"E(proj):hello"}, {}},
        {"ZZ", "proj", {}, {kPlanCommandFormatWrong}},
        {"A1 G", "proj", {}, {kPlanCommandFormatWrong}},
        {"#x", "控制器", {"E(控制器):x"}, {}}, // another language's text is a device name
    };
    for (const Case& c : cases) {
        Use({{1, Plan(1)}}, {Cmd(1, c.content, c.device)});
        EXPECT_EQ(Run(1), c.sent) << c.content << " -> " << c.device;
        EXPECT_EQ(Reports(), c.reports) << c.content;
        Advance(1s);
    }
}

TEST_F(PlanRunnerTest, LoopSendsPauseTheNextCommandUnlessTheyFailed) {
    Use({{1, Plan(1)}}, {Cmd(1, "#a", "LoopDev"), Cmd(1, "#b", "Controller")});
    // A loop send holds the next command back 100 ms: nothing at 99 ms, "C:b" at 100 ms. A failed
    // loop send (-1) holds nothing back.
    EXPECT_EQ(Run(1), Texts{"L0:a"});
    EXPECT_EQ(Advance(99ms), Texts{});
    EXPECT_EQ(Advance(1ms), Texts{"C:b"});
    m_targets->loopResult = -1;
    EXPECT_EQ(Run(1), (Texts{"L0:a", "C:b"}));
}

TEST_F(PlanRunnerTest, OversizedRunsAndCommandsAreRefusedWhole) {
    const std::string longest(kMaxControllerCommand, 'x');
    // A command of exactly kMaxControllerCommand bytes after "#" is sent. One byte more is refused
    // with one report, and the rest of the run goes on.
    Use({{1, Plan(1)}}, {Cmd(1, "#" + longest), Cmd(1, longest + "y"), Cmd(1, "#z")});
    EXPECT_EQ(Run(1), (Texts{"C:" + longest, "C:z"}));
    EXPECT_EQ(Reports(), Texts{kPlanCommandTooLong});

    // kDelayQueueCapacity + 1 delayed commands refuse the whole run with kPlanTooManyDelayed, so
    // even the undelayed "#now" is not sent.
    std::vector<CPlanCommdInfo> many(kDelayQueueCapacity + 1, Cmd(2, "#d", "Controller", 1));
    many.push_back(Cmd(2, "#now"));
    Use({{2, Plan(2)}}, many);
    EXPECT_EQ(Run(2), Texts{});
    EXPECT_EQ(Reports(), Texts{kPlanTooManyDelayed});
    many.pop_back();
    many.pop_back();
    // With exactly kDelayQueueCapacity delayed commands the run is accepted. The delays add up, so
    // after 1 ms only the first "#d" is due.
    Use({{2, Plan(2)}}, many);
    EXPECT_EQ(Run(2), Texts{});
    EXPECT_EQ(Advance(1ms), Texts{"C:d"});
    EXPECT_TRUE(Reports().empty());
}

TEST_F(PlanRunnerTest, TimedCallsMatchNumbersAndMissOrRepeatNoSecond) {
    Use({{1, Plan(1, {{"isTimeCall", "1"}, {"timecall", "8:0:0"}})},
         {2, Plan(2, {{"isTimeCall", "1"}, {"timecall", "08:00:00"}})},
         {3, Plan(3, {{"isTimeCall", "1"}, {"timecall", "25:0:0"}})},
         {4, Plan(4, {{"isTimeCall", "0"}, {"timecall", "8:0:0"}})},
         {5, Plan(5, {{"isTimeCall", "1"}, {"timecall", "8:0"}})},
         {6, Plan(6, {{"isTimeCall", "1"}, {"timecall", "8:0:1"}})}},
        {Cmd(1, "#one", "Controller", 3000), Cmd(2, "#two"), Cmd(3, "#three"), Cmd(4, "#four"),
         Cmd(5, "#five"), Cmd(6, "#six")});
    // 7:59:59 followed by one second checks the second before 8:00:00, and nothing is due yet.
    m_second = 8 * 3600 - 1;
    EXPECT_EQ(Advance(1s), Texts{});
    // The next check comes late, after two seconds: both are covered once, delays do not apply.
    m_second = 8 * 3600 + 1;
    // Plans 1 and 2 both match 8:00:00, and plan 6 matches 8:00:01. Plan 3 (25:0:0), plan 4 (off)
    // and plan 5 (two fields) never fire.
    EXPECT_EQ(Advance(1s), (Texts{"C:one", "C:two", "C:six"}));
    EXPECT_EQ(Advance(1s), Texts{}); // the same second again
    // Past midnight the count goes on; a day never reaches 25:0:0.
    for (int s = 1; s <= 10; ++s) {
        // The seconds run from 86,396 to 86,399 and then wrap to 0 through 5, so s = 5 gives 0,
        // midnight.
        m_second = (24 * 3600 - 5 + s) % (24 * 3600);
        EXPECT_EQ(Advance(1s), Texts{});
    }
}

TEST_F(PlanRunnerTest, PollingCyclesThroughThePollingPlansWithTheirIntervals) {
    Use({{1, Plan(1, {{"autoPoll", "1"}, {"timepoll", "0:0:2"}})},
         {2, Plan(2, {{"autoPoll", "0"}, {"timepoll", "0:0:1"}})},
         {3, Plan(3, {{"autoPoll", "1"}, {"timepoll", "0:1:0"}})}},
        {Cmd(1, "#p0"), Cmd(2, "#n1"), Cmd(3, "#p2"), Cmd(2, "#n3")});
    // Only plans 1 and 3 poll, and plan 2's commands are never sent.
    m_runner.SetPolling(true);
    m_runner.Sync();
    EXPECT_EQ(Advance(2000ms), Texts{});
    // Each step waits the interval of the plan it is about to run plus 1 ms: 2001 ms before p0,
    // 60001 ms before p2, then back to plan 1.
    EXPECT_EQ(Advance(1ms), Texts{"C:p0"});
    EXPECT_EQ(Advance(60000ms), Texts{});
    EXPECT_EQ(Advance(1ms), Texts{"C:p2"});
    EXPECT_EQ(Advance(2001ms), Texts{"C:p0"});
    EXPECT_EQ(Advance(60001ms), Texts{"C:p2"});
    // Off: the armed step still runs once, then the cycle ends.
    m_runner.SetPolling(false);
    EXPECT_EQ(Advance(2001ms), Texts{"C:p0"});
    EXPECT_EQ(Advance(120s), Texts{});
}

TEST_F(PlanRunnerTest, PollingTimerArmedBeforeAReloadPastTheNewListStops) {
    Use({{1, Plan(1)}, {3, Plan(3, {{"autoPoll", "1"}, {"timepoll", "0:0:0"}})}},
        {Cmd(1, "#a"), Cmd(1, "#b"), Cmd(3, "#p")});
    m_runner.SetPolling(true);
    // The reload leaves one plan, and the step armed before it points past this shorter list, so
    // the cycle stops and nothing is sent.
    Use({{3, Plan(3, {{"autoPoll", "1"}, {"timepoll", "0:0:0"}})}}, {Cmd(3, "#p")});
    EXPECT_EQ(Advance(1ms), Texts{});
    EXPECT_EQ(Advance(1s), Texts{});
    // A timepoll of 0:0:0 steps every millisecond.
    m_runner.SetPolling(true);
    m_runner.Sync();
    EXPECT_EQ(Advance(1ms), Texts{"C:p"});
    EXPECT_EQ(Advance(1ms), Texts{"C:p"});
}

TEST_F(PlanRunnerTest, HotKeysRunEveryPlanOfTheirCombination) {
    Use({{1, Plan(1, {{"vK", "65"}, {"wM", "1"}})},
         {2, Plan(2, {{"vK", "65"}, {"wM", "9"}, {"isGroup", "1"}})}, // extended bit and groups do not matter
         {3, Plan(3, {{"vK", "66"}, {"wM", "1"}})},
         {4, Plan(4, {{"vK", "65"}})}},
        {Cmd(1, "#one", "Controller", 1000), Cmd(2, "#two"), Cmd(3, "#three"), Cmd(4, "#four")});
    // Modifier 1 with key 65 runs plans 1 and 2. Plan 1's 1000 ms delay does not hold "#one" back
    // here.
    m_runner.OnHotKey(1, 65);
    m_runner.Sync();
    EXPECT_EQ(m_targets->Take(), (Texts{"C:one", "C:two"}));
    // Plan 4 has key 65 but no wM, and modifier 0 matches no plan.
    m_runner.OnHotKey(0, 65);
    m_runner.Sync();
    EXPECT_EQ(m_targets->Take(), Texts{});
}

TEST_F(PlanRunnerTest, WorkerIsRegisteredUntilStopped) {
    const Texts names = RegisteredWorkers();
    // The worker is listed as "plan runner" while the runner runs and is gone once Stop returns.
    EXPECT_NE(std::find(names.begin(), names.end(), "plan runner"), names.end());
    m_runner.Stop();
    const Texts after = RegisteredWorkers();
    EXPECT_EQ(std::find(after.begin(), after.end(), "plan runner"), after.end());
}

TEST(PlanButtonsTest, OnlyPlansWithAnIconAndAnEnabledCommandInCommandOrder) {
    PlanSet plans;
    plans.attributes = {{1, Plan(1, {{"iconIndex", "3"}})},  {2, Plan(2, {{"iconIndex", "0"}})},
                        {3, Plan(3, {{"iconIndex", "-1"}})}, {4, Plan(4, {{"iconIndex", "10"}})},
                        {5, Plan(5, {{"iconIndex", "9"}})},  {6, Plan(6, {{"iconIndex", "1"}})}};
    plans.commands = {Cmd(1, "a"), Cmd(1, "b"), Cmd(1, "c"), Cmd(2, "a"),
                      Cmd(3, "a"), Cmd(4, "a"), Cmd(5, "a")};
    // A button needs an iconIndex from 1 to 9 and at least one enabled command: 0, -1 and 10 are
    // out, and plan 6 has no commands. Plan 1 gives one button despite three commands.
    EXPECT_EQ(PlanButtons(plans), (std::vector<PlanButtonInfo>{{1, "plan 1", 3}, {5, "plan 5", 9}}));
}

class PlanSetTest : public test::DataHomeTest {};

TEST_F(PlanSetTest, KeepsEnabledCommandsInIdOrderAndNamesDamagedFiles) {
    CPlanCommdInfo off = Cmd(2, "#off");
    off.m_Enable = 0;
    // Plan 2 is saved before plan 1, yet BuildPlanSet lists plan 1's commands first, in id order.
    // The disabled "#off" is left out.
    ASSERT_TRUE(SavePlanCommands(2, {Cmd(2, "#x"), off, Cmd(2, "#y")}));
    ASSERT_TRUE(SavePlanCommands(1, {Cmd(1, "#first")}));
    ASSERT_TRUE(SavePlanCommands(4, {off}));
    test::WriteBytes(PlanCommandPath(3), "not an archive");
    // Plan 3's file is not an archive, so its id goes to damagedFiles. Plan 4 contributes nothing,
    // because its only command is disabled.
    const PlanSet plans = BuildPlanSet({{1, Plan(1)}, {2, Plan(2)}, {3, Plan(3)}, {4, Plan(4)}});
    Texts contents;
    for (const CPlanCommdInfo& c : plans.commands) {
        contents.push_back(c.m_commandContent);
    }
    EXPECT_EQ(contents, (Texts{"#first", "#x", "#y"}));
    EXPECT_EQ(plans.damagedFiles, std::vector<int>{3});
    // No entry here has an iconIndex, so there are no buttons.
    EXPECT_TRUE(PlanButtons(plans).empty());
}

TEST_F(PlanSetTest, DemoPlansLoadWithTheirButtons) {
    namespace fs = std::filesystem;
    const fs::path shipped = ModuleDirectory() / "demo-profile" / "plans";
    ASSERT_TRUE(fs::exists(shipped / "tree.xml")) << "build the quorlen-devsim target first";
    // The shipped plan files are copied into the plans folder, so the tree and command files load
    // from their usual paths.
    fs::create_directories(PlansFolder());
    for (const auto& file : fs::directory_iterator(shipped)) {
        fs::copy_file(file.path(), PlansFolder() / file.path().filename());
    }
    CTreeCtrlXML tree;
    ASSERT_TRUE(tree.LoadFromXml(PlanTreePath()));
    const PlanSet plans = BuildPlanSet(tree.GetItemAttributes());
    EXPECT_TRUE(plans.damagedFiles.empty());
    // The demo tree gives three enabled commands and two buttons, in this order, with these titles
    // and icons.
    EXPECT_EQ(plans.commands.size(), 3u);
    EXPECT_EQ(PlanButtons(plans), (std::vector<PlanButtonInfo>{{1, "Screens on", 1}, {2, "Loop hello", 2}}));
}

} // namespace
} // namespace quorlen

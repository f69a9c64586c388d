// The task runner against a simulated chassis: the start-up load's requests in order, its failure texts,
// the wall layouts, the refresh of the sources, the progress waits, and the managers' lifetime.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LoadTestSupport.h"
#include "StartupLoadGolden.h"
#include "link/CommunicateManager.h"
#include "model/3dSyncPortManager.h"
#include "model/BlendInputManager.h"
#include "model/BlendOutputManager.h"
#include "model/CtrlCard.h"
#include "model/DeviceCounts.h"
#include "model/InputManager.h"
#include "model/OutputManager.h"
#include "model/SubtitleGroupCache.h"
#include "model/WallBackgroundState.h"
#include "model/WallSyncStatus.h"
#include "notices/HeldNotices.h"
#include "shell/RecordCardCtrl.h"
#include "support/context/TestContext.h"

namespace quorlen {
namespace {

using Request = RecordingBusyPopup::Request;

// The smallest chassis that still has every kind of step: four inputs (plain, IP, not cuttable, two
// sub-ports), four outputs, a plain and a dual-channel matrix input, one screen per wall.
SimChassisConfig SmallChassis() {
    SimChassisConfig c;
    c.inputSlots = 4;
    c.outputSlots = 4;
    c.matrixInputSlots = 2;
    c.matrixOutputSlots = 2;
    c.screenRows = 1;
    c.screenColumns = 1;
    c.syncPorts = 1;
    c.previewCards = 1;
    return c;
}

// Runs the task runner against `SmallChassis`. Hooks record events instead of stopping or starting
// real services.
class InitialManagerTest : public test::LoadTest {
protected:
    InitialManagerTest() : LoadTest(SmallChassis()) {}

    void SetUp() override {
        LoadTest::SetUp();
        // Preview card control is installed before the managers are created, and removed only
        // after the base teardown.
        InstallPreviewCardCtrl(Targets(), test::Context().SharedPreviewCards(), test::Context().Model().link);
        CInitialManager::Hooks hooks;
        hooks.stopSendQueue = [this] { m_events.push_back("stop send queue"); };
        hooks.startSoapServer = [this] { ++m_soapStarts; };
        hooks.stopSoapServer = [this] { m_events.push_back("stop SOAP"); };
        hooks.createGlobalManager = [this] { m_events.push_back("create CGlobalManager"); };
        hooks.managerDestroyed = [this](const char* name) { m_events.push_back(name); };
        // Hooks are set before `CreateManagers`, so creation already runs through them.
        Runner()->SetHooks(hooks);
        Runner()->CreateManagers();
        // Cleared so that a test sees only the events of its own actions, such as the destroy
        // order.
        m_events.clear();
    }
    void TearDown() override {
        LoadTest::TearDown();
        UninstallPreviewCardCtrl(Targets());
    }

    static CInitialManager* Runner() { return GetInitialManager(); }
    // A start or task run that has also finished its end on the worker.
    int StartLoad() {
        // The end count is taken before starting, so the wait is for this run's end and not an
        // earlier one.
        const int before = m_frame->TaskEnds();
        return settled(Runner()->Start(), before);
    }
    int RunTaskWithPopup() {
        const int before = m_frame->TaskEnds();
        return settled(Runner()->RunTask(true), before);
    }

    std::vector<std::string> Frames() const { return test::ModelTest::Frames(m_chassis->Sim()); }
    bool Sent(const std::string& frame) const {
        const auto frames = Frames();
        return std::find(frames.begin(), frames.end(), frame) != frames.end();
    }
    std::vector<std::string> Texts() const { return m_popup->ShownTexts(); }
    // Waits only when the run started. A run that has not ended within 20 seconds fails the test,
    // but the start result is still returned.
    int settled(int started, int endsBefore) {
        if (started == 1) {
            EXPECT_TRUE(m_frame->WaitForTaskEnds(endsBefore + 1, std::chrono::seconds(20)));
        }
        return started;
    }

    std::vector<std::string> m_events;
    int m_soapStarts = 0;
};

// The whole request sequence must match the golden list, frame for frame.
TEST_F(InitialManagerTest, StartUpLoadSendsItsRequestsInOrder) {
    ASSERT_EQ(StartLoad(), 1);
    const std::vector<std::string> frames = Frames();
    EXPECT_EQ(frames, test::kStartupLoadGolden);
}

TEST_F(InitialManagerTest, CompleteLoadEndsReadyWithTheLinkWatchAndTheRemoteService) {
    ASSERT_EQ(StartLoad(), 1);
    EXPECT_EQ(Runner()->IsReady(), 1);
    EXPECT_EQ(Runner()->GetTask(), CInitialManager::kTaskLoaded);
    EXPECT_EQ(m_frame->Count("StartLinkTimer"), 1);
    EXPECT_EQ(m_soapStarts, 1);
    EXPECT_FALSE(m_popup->IsBusyDialogVisible());
    EXPECT_EQ(m_popup->ShowingCount(), 1);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Ready", "Start to initialize the port information",
                                                 "Start to initialize", "Initialization done"}));
    // The sync mode, then the source tree and output list of the wall load and the output list of the
    // layouts. Once the popup is down the starter refreshes the source tree while the task's end arms
    // the link watch; the two run on different threads.
    std::vector<std::string> calls = m_frame->Calls();
    ASSERT_EQ(calls.size(), 6u);
    // Only the last two calls are sorted; the first four arrive in a fixed order. After sorting,
    // "RefreshSourceTree" comes before "StartLinkTimer".
    std::sort(calls.begin() + 4, calls.end());
    EXPECT_EQ(calls, (std::vector<std::string>{"SyncMode:0", "RefreshSourceTree", "RefreshOutputList",
                                               "RefreshOutputList", "RefreshSourceTree", "StartLinkTimer"}));

    // What the load filled.
    EXPECT_EQ(GetCtrlCard()->GetInputCardCount(), 1);
    EXPECT_EQ(GetInputManager()->GetPortCount(), 6);
    EXPECT_EQ(GetOutputManager()->GetPortCount(), 4);
    EXPECT_EQ(GetMatrixInputManager()->GetPortCount(), 4);
    EXPECT_EQ(GetMatrixOutputManager()->GetPortCount(), 2);
    EXPECT_EQ(Get3dSyncPortManager()->GetPortCount(), 1);
    EXPECT_EQ(GetWallSyncStatus()->IsSupported(), 1);
    // The chassis has base maps on walls A (1) and C (2).
    const CWallBackgroundState& background = test::Context().WallBackground();
    EXPECT_TRUE(background.IsLoaded());
    EXPECT_EQ(background.GetWallBackground(0), 1);
    EXPECT_EQ(background.GetWallBackground(2), 2);
    EXPECT_FALSE(background.AllowsDialog(1));
    // The subtitles of walls A and B, kept for the subtitle command and its dialog.
    const CSubtitleGroupCache& subtitles = *GetSubtitleGroupCache();
    EXPECT_EQ(subtitles.IsSupported(), 1);
    EXPECT_EQ(subtitles.GetItemCount(0), 2);
    EXPECT_EQ(subtitles.GetItemCount(1), 1);
    EXPECT_EQ(subtitles.GetItemCount(2), 0);
    const auto view = m_view->Get();
    EXPECT_EQ(view.windows.size(), 6u);
    EXPECT_EQ(view.windows.at(0).size(), 18u); // two windows on wall A
    // A read-back: nothing is shut on connecting.
    for (const std::string& frame : Frames()) {
        EXPECT_EQ(frame.find("SHUT"), std::string::npos) << frame;
    }
    EXPECT_FALSE(view.switchList.empty());
}

TEST_F(InitialManagerTest, SecondStartStartsTheRemoteServiceAgain) {
    ASSERT_EQ(StartLoad(), 1);
    ASSERT_EQ(StartLoad(), 1);
    EXPECT_EQ(m_soapStarts, 2);
}

// Each case fails one request code on its nth occurrence with the given fault. The cases are
// listed in load order, from the card inventory to the wall windows. The two flags record which
// lists the load had already filled before the failing step.
TEST_F(InitialManagerTest, FailedStepShowsItsTextAndKeepsWhatWasLoadedBefore) {
    struct Case {
        const char* step;
        std::string code;
        int nth;
        SimFault fault;
        std::string text;
        bool wallLoaded;   // the wall lists hold the chassis, not the offline lists
        bool matrixLoaded; // the same for the matrix lists
    };
    const std::string portsFailed = "Port Initialization failed, quit the process";
    const std::string sceneFailed = "Scene Initialization failed";
    const std::vector<Case> cases = {
        {"card inventory", "GBMG", 1, SimFault::Refuse, "Initialization failed, quit the process", false,
         false},
        {"wall slot map", "GCMG", 1, SimFault::Refuse, portsFailed, false, false},
        {"link lost in the wall status", "GETR", 2, SimFault::CloseConnection, portsFailed, true, false},
        {"matrix slot map", "GCMG", 3, SimFault::Refuse, portsFailed, true, false},
        {"matrix switching", "CALL", 1, SimFault::Refuse, sceneFailed, true, true},
        {"wall windows", "CALL", 3, SimFault::Refuse, sceneFailed, true, true},
    };
    const std::size_t offlineInputs = GetInputManager()->GetPorts().size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        // Managers are rebuilt for each case, so the lists restart from the offline fill.
        Runner()->DestroyManagers();
        Runner()->CreateManagers();
        // The close-connection case leaves the link down, so the next case reconnects to the same
        // simulator port.
        if (!GetCommunicateManager()->IsConnected()) {
            GetCommunicateManager()->SetDevicePort(Sim().Port());
            ASSERT_EQ(GetCommunicateManager()->Connect("127.0.0.1", 0), 1);
        }
        // A new popup and frame per case, so the texts and call counts belong to this case alone.
        m_popup = std::make_shared<RecordingBusyPopup>();
        SetBusyPopup(m_popup);
        m_frame = std::make_shared<test::RecordingFrame>();
        Targets().SetMainFrame(m_frame);
        Chassis().FailNth(c.code, c.nth, c.fault);

        ASSERT_EQ(StartLoad(), 1);
        EXPECT_EQ(Texts().back(), c.text);
        EXPECT_EQ(Runner()->IsReady(), 0);
        // A failed load still ends on the loaded task, but the device is not ready and the link
        // watch is not armed.
        EXPECT_EQ(Runner()->GetTask(), CInitialManager::kTaskLoaded);
        EXPECT_EQ(m_frame->Count("StartLinkTimer"), 0);
        EXPECT_FALSE(m_popup->IsBusyDialogVisible());
        EXPECT_EQ(GetInputManager()->GetPortCount() == 6, c.wallLoaded);
        // Exactly one of the two holds: the wall list has either the chassis' six inputs or the
        // offline records.
        EXPECT_EQ(GetInputManager()->GetPorts().size() == offlineInputs, !c.wallLoaded);
        EXPECT_EQ(GetMatrixInputManager()->GetPortCount() == 4, c.matrixLoaded);
        // Nothing after the failed step: the 3D-sync ports are read near the end.
        EXPECT_EQ(Get3dSyncPortManager()->GetPortCount(), 0);
    }
}

TEST_F(InitialManagerTest, FailedReloadDoesNotArmTheLinkWatch) {
    ASSERT_EQ(StartLoad(), 1);
    ASSERT_EQ(Runner()->IsReady(), 1);
    // Fails the next GBMG, which is the first request of the reload.
    Chassis().FailNth("GBMG", 1);
    ASSERT_EQ(StartLoad(), 1);
    EXPECT_EQ(Runner()->IsReady(), 0);
    // The one arm from the first, good load remains; the failed reload adds none.
    EXPECT_EQ(m_frame->Count("StartLinkTimer"), 1);
}

// Slot maps beyond what a chassis holds are refused with a notice each; the load goes on without them and
// reads everything after them.
TEST_F(InitialManagerTest, DamagedSlotMapsAreToldAndTheLoadGoesOnWithoutThem) {
    test::HeldNotices held;
    const std::size_t offlineInputs = GetInputManager()->GetPorts().size();
    const std::size_t offlineMatrixInputs = GetMatrixInputManager()->GetPorts().size();
    // Above the int32 range, so the cast yields a negative value.
    const auto hostile = static_cast<std::int32_t>(0xFFF90000u);
    Chassis().Inputs().With([&](SimInputState& s) {
        // Key 176 is the wall slot map and 160 the matrix map, as the refresh test's requests
        // show. All four wall entries are bad, and the matrix map has one good entry before a bad
        // one.
        s.slotMaps[176].first = {hostile, hostile, hostile, hostile};
        s.slotMaps[160].first = {1, hostile};
    });
    ASSERT_EQ(StartLoad(), 1);
    EXPECT_EQ(Runner()->IsReady(), 1);
    EXPECT_EQ(Texts().back(), "Initialization done");
    EXPECT_EQ(GetInputManager()->GetPorts().size(), offlineInputs);
    // A matrix map with a single bad entry is rejected whole, just like the wall map, and both
    // lists keep their offline records.
    EXPECT_EQ(GetMatrixInputManager()->GetPorts().size(), offlineMatrixInputs);
    // The 3D-sync ports, read near the end, still arrive, so the load went on past both refusals.
    EXPECT_EQ(Get3dSyncPortManager()->GetPortCount(), 1);
    const std::string damaged = NoticeText(kDamagedDeviceCount);
    EXPECT_EQ(held.TakeTexts(), (std::vector<std::string>{damaged, damaged}));
}

TEST_F(InitialManagerTest, MatrixPageSkipsTheWallWindows) {
    // View mode 1 loads the matrix switching (0N) and skips the wall windows (0A).
    m_view->viewMode = 1;
    ASSERT_EQ(StartLoad(), 1);
    EXPECT_TRUE(Sent("<CALL,0N>"));
    EXPECT_FALSE(Sent("<CALL,0A>"));
    EXPECT_EQ(Runner()->IsReady(), 1);
}

TEST_F(InitialManagerTest, LayoutsReachTheViewWithScreensRotationsAndActiveAreas) {
    m_view->zoom = ViewZoom{1, 3, 10, 20};
    ASSERT_EQ(Runner()->LoadWallLayouts(), 1);
    const auto view = m_view->Get();

    ASSERT_EQ(view.mainLayouts.size(), 1u);
    EXPECT_EQ(view.mainLayouts[0].nHorzScreens, 1);
    EXPECT_EQ(view.mainLayouts[0].nTotalWidth, 1920);
    ASSERT_EQ(view.mainScreens.size(), 1u);
    // Right and bottom are inclusive: a 1920 x 1080 screen spans 0 to 1919 and 0 to 1079.
    EXPECT_EQ(view.mainScreens[0], (std::vector<tagScreenInfo>{{1, 1, 0, 0, 1919, 1079, 0}}));
    EXPECT_EQ(Runner()->GetMainWallScreens(), view.mainScreens[0]);
    // Wall 2 lays its screens out rotated; the others are not asked.
    EXPECT_EQ(view.wallScreens.at(1), (std::vector<tagScreenInfo>{{1, 2, 0, 0, 1919, 1079, 90}}));
    EXPECT_EQ(view.wallScreens.at(2)[0].nRotation, 0);
    EXPECT_EQ(view.wallScreens.size(), 5u);

    // Wall 1: 0, 0, 1920, 1080 scaled by a third (rounded) and moved by the origin.
    const WallActiveArea& first = view.activeAreas.at(0).back();
    EXPECT_TRUE(first.enabled);
    EXPECT_EQ(first.device, (tagPortRect{0, 0, 1920, 1080}));
    // With zoom 1 / 3 and origin (10, 20), 1920 / 3 + 10 = 650 and 1080 / 3 + 20 = 380.
    EXPECT_EQ(first.canvas, (tagPortRect{10, 20, 650, 380}));
    const WallActiveArea& fourth = view.activeAreas.at(3).back();
    EXPECT_EQ(fourth.canvas, (tagPortRect{43, 53, 677, 353}));
    const WallActiveArea& none = view.activeAreas.at(2).back();
    EXPECT_FALSE(none.enabled);
    EXPECT_FALSE(none.canvas.has_value());
    EXPECT_EQ(view.invalidations, 1); // only wall 1's load repaints
    EXPECT_EQ(m_frame->Count("RefreshOutputList"), 1);
}

// The layouts of walls 1 and 3 and the first active-area read fail once each. The failed walls end
// with no screens and zero sizes, while the load itself still returns 1.
TEST_F(InitialManagerTest, UnreadableLayoutLeavesTheWallWithoutScreens) {
    Chassis().FailNth("RCN1", 1);
    Chassis().FailNth("RCN3", 1);
    Chassis().FailNth("GACT", 1);
    ASSERT_EQ(Runner()->LoadWallLayouts(), 1);
    const auto view = m_view->Get();
    EXPECT_TRUE(view.mainLayouts.empty());
    ASSERT_EQ(view.mainScreens.size(), 1u);
    EXPECT_TRUE(view.mainScreens[0].empty());
    EXPECT_EQ(view.layouts[0].nHorzScreens, 0);
    EXPECT_EQ(view.layouts[0].nVertScreens, 0);
    EXPECT_EQ(view.wallScreens.count(2), 0u);
    EXPECT_EQ(view.layouts[2].nTotalWidth, 0);
    // A failed area read clears both rectangles.
    const WallActiveArea& first = view.activeAreas.at(0).back();
    EXPECT_FALSE(first.enabled);
    EXPECT_EQ(first.canvas, tagPortRect{});
    // After a failed layout, the walls' GOPS reads are not sent.
    EXPECT_FALSE(Sent("<GOPS,1A>"));
    EXPECT_FALSE(Sent("<GOPS,1C>"));
}

// Without a link, neither `Start` nor `RunTask` starts anything: both return 0, no popup is
// touched, the remote service is not started and the chassis gets no request.
TEST_F(InitialManagerTest, StartWithoutLinkDoesNothing) {
    GetCommunicateManager()->Disconnect();
    Sim().ClearRequests();
    EXPECT_EQ(Runner()->Start(), 0);
    EXPECT_EQ(Runner()->RunTask(true), 0);
    EXPECT_TRUE(m_popup->Calls().empty());
    EXPECT_EQ(m_soapStarts, 0);
    EXPECT_EQ(Sim().RequestCount(), 0u);
}

TEST_F(InitialManagerTest, DisconnectMarksTheDeviceNotReady) {
    ASSERT_EQ(StartLoad(), 1);
    ASSERT_EQ(Runner()->IsReady(), 1);
    GetCommunicateManager()->Disconnect();
    // Disconnecting alone clears the ready flag.
    EXPECT_EQ(Runner()->IsReady(), 0);
}

TEST_F(InitialManagerTest, RefreshingTheSourcesReloadsStatusAndMatrix) {
    ASSERT_EQ(StartLoad(), 1);
    Sim().ClearRequests();
    // A new popup and frame after the start-up load, so only the refresh's texts and calls are
    // checked.
    m_popup = std::make_shared<RecordingBusyPopup>();
    SetBusyPopup(m_popup);
    m_frame = std::make_shared<test::RecordingFrame>();
    Targets().SetMainFrame(m_frame);

    // A source refresh hides the source tree, rereads the matrix slot map and matrix switching,
    // refreshes and shows the tree again, then resets the task to none.
    Runner()->SetTask(CInitialManager::kTaskRefreshSources);
    ASSERT_EQ(RunTaskWithPopup(), 1);
    EXPECT_EQ(Texts(),
              (std::vector<std::string>{"Ready", "Refreshing signal sources", "Signal refreshing done"}));
    EXPECT_EQ(m_frame->Calls(),
              (std::vector<std::string>{"HideSourceTree", "RefreshSourceTree", "ShowSourceTree"}));
    EXPECT_EQ(Runner()->GetTask(), CInitialManager::kTaskNone);
    EXPECT_TRUE(Sent("<GCMG,160>"));
    EXPECT_TRUE(Sent("<CALL,0N>"));
    EXPECT_FALSE(Sent("<GCMG,176>")); // the wall lists are refreshed, not rebuilt

    Chassis().FailNth("CALL", 1);
    Runner()->SetTask(CInitialManager::kTaskRefreshSources);
    ASSERT_EQ(RunTaskWithPopup(), 1);
    EXPECT_EQ(Texts().back(), "Scene Initialization failed");
    // The tree is shown again even when the refresh fails, making two shows over the two runs.
    EXPECT_EQ(m_frame->Count("ShowSourceTree"), 2);
}

TEST_F(InitialManagerTest, ProgressWaitLastsUntilTheOperationEnds) {
    // With a busy operation set, the progress popup stays up until the operation is cleared and
    // the task is finished.
    Runner()->SetTask(CInitialManager::kTaskLogo);
    Runner()->SetBusyOperation(1);
    ASSERT_EQ(Runner()->RunTask(false), 1);
    ASSERT_TRUE(m_popup->WaitUntilUp(std::chrono::seconds(20)));
    EXPECT_EQ(m_popup->Text(), "Station logo setting in progress ...");

    // The dialog's own operation ends.
    Runner()->SetBusyOperation(0);
    Runner()->FinishTask();
    // After the join no worker can still be raising the popup, so the checks below are stable.
    Runner()->DestroyManagers(); // joins the worker
    EXPECT_FALSE(m_popup->IsBusyDialogVisible());
    EXPECT_EQ(m_popup->ShowingCount(), 1);
    EXPECT_EQ(Runner()->GetTask(), CInitialManager::kTaskNone);
}

TEST_F(InitialManagerTest, CloseBeforeTheProgressPopupIsUpStillEndsIt) {
    // Clearing the operation right after `RunTask` races with the popup coming up. 20 rounds of
    // each of the three tasks exercise that race, and the popup must still end down.
    for (const int task :
         {CInitialManager::kTaskApplyLayout, CInitialManager::kTaskLogo, CInitialManager::kTaskSaveImage}) {
        for (int round = 0; round < 20; ++round) {
            Runner()->SetTask(task);
            Runner()->SetBusyOperation(1);
            ASSERT_EQ(Runner()->RunTask(false), 1);
            Runner()->SetBusyOperation(0);
            Runner()->FinishTask();
        }
    }
    Runner()->DestroyManagers(); // returns only once every worker has ended
    EXPECT_FALSE(m_popup->IsBusyDialogVisible());
}

// Threads are stopped first, the send queue and then the remote service. Managers are then deleted
// in the listed order, starting with the global manager, and each deletion is reported by name
// through the hook.
TEST_F(InitialManagerTest, DestroyStopsThreadsFirstThenDeletesInOrder) {
    Runner()->DestroyManagers();
    const std::vector<std::string> expected = {"stop send queue",
                                               "stop SOAP",
                                               "CGlobalManager",
                                               "CCommunicateManager",
                                               "CInputManager",
                                               "COutputManager",
                                               "CBaseSceneManager",
                                               "CLogManager",
                                               "CCtrlCard",
                                               "CRecordCardCtrl",
                                               "CInputManager (matrix)",
                                               "COutputManager (matrix)",
                                               "CMartixSceneManager",
                                               "CBlendInputManager",
                                               "CBlendOutputManager",
                                               "C3dSyncPortManager",
                                               "CSubtitleGroupCache",
                                               "CWallBackgroundState",
                                               "CWallSyncStatus"};
    EXPECT_EQ(m_events, expected);
}

// A stop deletes the context's managers (a getter would now fail loudly); a start after it makes them
// again, new and empty, and fills the offline lists and the blend ports once.
TEST_F(InitialManagerTest, CreateAfterDestroyGivesFreshManagers) {
    ASSERT_EQ(StartLoad(), 1);
    Runner()->DestroyManagers();
    ModelParts& parts = test::Context().Model();
    // After the stop, every model part but the runner is released.
    const std::vector<std::pair<const char*, bool>> released = {
        {"link", parts.link.Alive()},
        {"wall inputs", parts.inputs.Alive()},
        {"wall outputs", parts.outputs.Alive()},
        {"matrix inputs", parts.matrixInputs.Alive()},
        {"matrix outputs", parts.matrixOutputs.Alive()},
        {"blend inputs", parts.blendInputs.Alive()},
        {"blend outputs", parts.blendOutputs.Alive()},
        {"3D sync ports", parts.syncPorts.Alive()},
        {"card inventory", parts.ctrlCard.Alive()},
        {"wall sync status", parts.wallSyncStatus.Alive()},
        {"subtitles", parts.subtitles.Alive()},
    };
    for (const auto& [name, alive] : released) {
        EXPECT_FALSE(alive) << name;
    }
    EXPECT_TRUE(parts.runner.Alive());

    Runner()->CreateManagers();
    // Called twice, yet the counts below equal a single offline fill: 24 wall inputs, 40 outputs,
    // 20 matrix outputs, and 15 and 17 blend ports.
    Runner()->CreateManagers();
    // The new inventory is empty even though the earlier load filled one.
    EXPECT_EQ(GetCtrlCard()->GetInputCardCount(), 0);
    EXPECT_EQ(Get3dSyncPortManager()->GetPortCount(), 0);
    EXPECT_EQ(GetWallSyncStatus()->IsSupported(), 0);
    EXPECT_EQ(GetSubtitleGroupCache()->IsSupported(), 0);
    EXPECT_EQ(GetSubtitleGroupCache()->GetItemCount(0), 0);
    EXPECT_EQ(GetCommunicateManager()->IsConnected(), 0);
    EXPECT_EQ(GetInputManager()->GetPortCount(), 24);
    EXPECT_EQ(GetOutputManager()->GetPortCount(), 40);
    EXPECT_EQ(GetMatrixOutputManager()->GetPortCount(), 20);
    EXPECT_EQ(GetBlendInputManager()->GetCount(), 15);
    EXPECT_EQ(GetBlendOutputManager()->GetCount(), 17);
}

} // namespace
} // namespace quorlen

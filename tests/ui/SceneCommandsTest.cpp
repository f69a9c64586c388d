#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QtGuiThread.h"
#include "WindowScript.h"
#include "base/DeviceFolder.h"
#include "base/LangText.h"
#include "devsim/DeviceSimulator.h"
#include "devsim/SimScenes.h"
#include "devsim/SimWindows.h"
#include "link/CommunicateManager.h"
#include "link/SimLinkSupport.h"
#include "mainwindow/MYToolBar.h"
#include "mainwindow/MainFrame.h"
#include "mainwindow/SceneStoreWiring.h"
#include "mainwindow/ViewArea.h"
#include "matrix/MartixSceneManager.h"
#include "platform/BusyPopup.h"
#include "platform/HandOffMark.h"
#include "platform/Paths.h"
#include "platform/Waits.h"
#include "platform/Workers.h"
#include "scenes/BaseSceneManager.h"
#include "scenes/ui/SceneCommands.h"
#include "scenes/ui/SceneManagerDlg.h"
#include "scenes/ui/StoreSceneSource.h"
#include "shell/CurrentUser.h"
#include "support/Gate.h"
#include "support/SessionSupport.h"
#include "support/TempDataHome.h"
#include "support/context/TestContext.h"
#include "ui/TestSubsystems.h"
#include "wall/WallViewModel.h"
#include "widgets/CommandRegistry.h"
#include "widgets/FrameSite.h"
#include "widgets/QtBusyPopup.h"
#include "widgets/UiNotifier.h"
#include "widgets/WaittingMsg.h"

namespace quorlen {
namespace {

using test::ProcessEventsUntil;
using namespace std::chrono_literals;

class SceneCommandsTest : public test::DataHomeTest {
protected:
    void SetUp() override {
        Waits w = test::LoopbackWaits();
        w.rawRetryPause = std::chrono::milliseconds(1);
        w.storedScenePause = std::chrono::milliseconds(0);
        w.storedSceneRebuild = std::chrono::milliseconds(0);
        SetWaits(w);
        m_pack.Use();
        m_previousNotifier = SetUiNotifier(m_notifier);
        SetDeviceFolderName("1-2-3-4");
        test::SignInAs(kLevelAdministrator);

        InstallWindowHandlers(m_sim, m_windows);
        InstallSceneHandlers(m_sim, m_windows, m_scenes);
        ASSERT_NO_FATAL_FAILURE(test::ConnectLinkTo(m_sim));
        m_sim.ClearRequests();
        test::Subsystems(); // the stores, in this test's device folder
    }
    void TearDown() override {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        test::Renew(test::Context().Model().link);
        test::Renew(test::Subsystems().WallScenes());
        test::Renew(test::Subsystems().MatrixScenes());
        SetCurrentUser(tagUserData{});
        SetDeviceFolderName("");
        SetUiNotifier(m_previousNotifier);
        m_pack.Restore();
        SetWaits(Waits{});
    }

    void StoreOnDevice(char wall, int number, const std::string& name) {
        SimWindow w;
        w.id = 1;
        w.source = "2";
        w.right = 199;
        w.bottom = 99;
        m_scenes->SetScene(wall, number, SimScene{{w}, name});
    }

    std::vector<std::string> Frames() const {
        std::vector<std::string> frames;
        for (const SimRequest& r : m_sim.Requests()) {
            // The main window's one chassis read for the sync settings command is not looked at here.
            if (r.code != "GBMG") {
                frames.push_back(r.bytes);
            }
        }
        return frames;
    }

    static QStringList labels(const CMainFrame& frame) {
        QStringList out;
        for (int i = 0; i < frame.GetSceneCallBar()->GetButtonCount(); ++i) {
            out << frame.GetSceneCallBar()->GetButton(i)->text();
        }
        return out;
    }
    static QAction* quickCall(const CMainFrame& frame, int n) {
        return frame.GetSceneCallBar()->GetButton(n - 1)->defaultAction();
    }

    DeviceSimulator m_sim;
    std::shared_ptr<SimWindowState> m_windows = std::make_shared<SimWindowState>();
    std::shared_ptr<SimSceneState> m_scenes = std::make_shared<SimSceneState>();
    std::shared_ptr<RecordingNotifier> m_notifier = std::make_shared<RecordingNotifier>();

private:
    test::EnglishPack m_pack;
    std::shared_ptr<UiNotifier> m_previousNotifier;
};

// The window hands its wall view to the stores while it lives; once it has gone, a recall still reads the
// device and reaches no view (no window's cut is read).
TEST_F(SceneCommandsTest, TheStoresRecallIntoTheWindowsViewOnlyWhileItLives) {
    StoreOnDevice('A', 3, "Stage");
    {
        CMainFrame frame(test::Context(), test::Subsystems());
        m_sim.ClearRequests();
        EXPECT_EQ(GetBaseSceneManager()->CallScene(3, 0), 1);
        EXPECT_EQ(frame.GetWallView().GetWindows(0).size(), 1u);
        EXPECT_EQ(Frames(), (std::vector<std::string>{"<GFNS,256>", "<CALL,3A>", "<RICT,1A>"}));
    }
    m_sim.ClearRequests();
    EXPECT_EQ(GetBaseSceneManager()->CallScene(3, 0), 1);
    EXPECT_EQ(Frames(), (std::vector<std::string>{"<GFNS,256>", "<CALL,3A>"}));
}

TEST_F(SceneCommandsTest, QuickCallButtonsCallStoredScenesAndRefuseMissingOnes) {
    GetBaseSceneManager()->AddScene(MakeStoredScene(1, 0, "Lobby"));
    GetBaseSceneManager()->AddScene(MakeStoredScene(3, 0, "Stage"));
    StoreOnDevice('A', 3, "Stage");
    CMainFrame frame(test::Context(), test::Subsystems());
    frame.show();
    frame.UpdateCommandStates();

    EXPECT_EQ(labels(frame), (QStringList{"Lobby", "Scene2", "Stage", "Scene4", "Scene5", "Scene6", "Scene7",
                                          "Scene8", "Scene9", "Scene10"}));
    EXPECT_TRUE(quickCall(frame, 1)->isEnabled());
    EXPECT_FALSE(quickCall(frame, 2)->isEnabled());
    EXPECT_FALSE(quickCall(frame, 2)->isChecked());
    EXPECT_TRUE(quickCall(frame, 3)->isEnabled());
    EXPECT_FALSE(quickCall(frame, 3)->isChecked());

    QTest::mouseClick(frame.GetSceneCallBar()->GetButton(2), Qt::LeftButton);
    // The recalled window list is loaded into the wall model, which reads each window's cut.
    EXPECT_EQ(Frames(), (std::vector<std::string>{"<GFNS,256>", "<CALL,3A>", "<RICT,1A>"}));
    EXPECT_EQ(frame.GetState().currentQuickCallScene, 3);
    EXPECT_EQ(m_windows->Windows('A').size(), 1u);
    EXPECT_TRUE(quickCall(frame, 3)->isChecked());
    EXPECT_FALSE(quickCall(frame, 1)->isChecked());

    // A quick call of a missing scene that gets through before the buttons are refreshed.
    m_sim.ClearRequests();
    SceneCommands* commands = GetSceneCommands(frame);
    ASSERT_NE(commands, nullptr);
    commands->QuickCall(2);
    EXPECT_EQ(m_notifier->Texts(), std::vector<std::string>{"The scene not existed"});
    EXPECT_EQ(frame.GetState().currentQuickCallScene, 3);
    EXPECT_TRUE(Frames().empty());
    EXPECT_FALSE(frame.GetCommandRegistry()->Trigger(33010));

    // Another wall has its own scenes: scene 3 is not there.
    frame.GetViewArea()->SetCurrentWall(1);
    frame.UpdateCommandStates();
    EXPECT_FALSE(quickCall(frame, 3)->isEnabled());
    EXPECT_FALSE(quickCall(frame, 3)->isChecked());

    // In matrix mode the matrix store decides.
    frame.GetViewArea()->SetCurrentWall(0);
    GetMartixSceneManager()->AddScene(MakeStoredScene(2, 7, "Matrix two"));
    frame.GetCommandRegistry()->Trigger(35173);
    frame.UpdateCommandStates();
    EXPECT_TRUE(quickCall(frame, 2)->isEnabled());
    EXPECT_FALSE(quickCall(frame, 1)->isEnabled());
    EXPECT_EQ(frame.GetSceneCallBar()->GetButton(1)->text(), QStringLiteral("Matrix two"));
}

TEST_F(SceneCommandsTest, LoadCommandRefillsTheStoreBehindThePopupAndRebuildsTheLists) {
    auto popup = std::make_shared<QtBusyPopup>();
    const auto previousPopup = SetBusyPopup(popup);
    for (const int id : {1, 2, 3, 4, 6, 7, 8, 9, 10}) {
        StoreOnDevice('A', id, "Hall" + std::to_string(id));
    }
    GetBaseSceneManager()->AddScene(MakeStoredScene(5, 0, "Stale"));
    CMainFrame frame(test::Context(), test::Subsystems());
    frame.show();
    EXPECT_EQ(labels(frame)[4], QStringLiteral("Stale"));

    // The first scene's answer waits for the popup, so the load cannot end before the popup shows
    // however fast it runs.
    auto popupShown = std::make_shared<test::Gate>();
    m_sim.On("CALL", [call = m_sim.HandlerOf("CALL"), popupShown](const SimRequest& r) {
        popupShown->Wait(20s);
        return call(r);
    });
    test::WhenVisible<CWaittingMsg> popups([popupShown](CWaittingMsg*) { popupShown->Open(); });
    ASSERT_TRUE(frame.GetCommandRegistry()->Trigger(35140)); // returns once the popup has ended
    EXPECT_EQ(popups.Count(), 1);
    EXPECT_EQ(popup->IsBusyDialogVisible(), false);
    SceneCommands* commands = GetSceneCommands(frame);
    ASSERT_TRUE(ProcessEventsUntil([&] { return !commands->Loader().IsRunning(); }));
    ASSERT_TRUE(ProcessEventsUntil([&] { return labels(frame)[0] == QStringLiteral("Hall1"); }));
    EXPECT_EQ(commands->Loader().ExitCode(), 0);

    EXPECT_EQ(labels(frame), (QStringList{"Hall1", "Hall2", "Hall3", "Hall4", "Scene5", "Hall6", "Hall7",
                                          "Hall8", "Hall9", "Hall10"}));
    frame.UpdateCommandStates();
    EXPECT_FALSE(quickCall(frame, 5)->isEnabled());
    EXPECT_TRUE(quickCall(frame, 6)->isEnabled());
    // The application menu lists the nine scenes under its heading.
    EXPECT_EQ(frame.GetRibbonModel().GetApplicationMenu().items.front().subItems.size(), 10u);
    EXPECT_EQ(popup->IsShowingInProgress(), false);
    SetBusyPopup(previousPopup);
}

// A recall from the window: the device is asked on the recall's own worker behind the busy popup, which
// keeps the window's event loop running, and the wall takes the windows the device reports. The program's
// GUI thread is installed, so an exchange started on it stops the test.
class SceneRecallTest : public SceneCommandsTest {
protected:
    // The device's own wait for an answer; a late answer comes well within it.
    static constexpr std::chrono::milliseconds kExchangeWait{6000};
    static constexpr std::chrono::milliseconds kLateAnswer{2000};

    void SetUp() override {
        SceneCommandsTest::SetUp();
        Waits w = GetWaits();
        w.exchange = kExchangeWait;
        SetWaits(w);
        m_previousPopup = SetBusyPopup(m_popup);
        m_gui.Install();
        GetBaseSceneManager()->AddScene(MakeStoredScene(3, 0, "Stage"));
        StoreOnDevice('A', 3, "Stage");
    }
    void TearDown() override {
        m_sim.SetReplyDelay("CALL", std::chrono::milliseconds(0));
        m_gui.Remove();
        SetBusyPopup(m_previousPopup);
        SceneCommandsTest::TearDown();
    }

    static std::vector<int> windowIds(CMainFrame& frame, int wall = 0) {
        std::vector<int> ids;
        for (const WallWindow& w : frame.GetWallView().GetWindows(wall)) {
            ids.push_back(w.windowId);
        }
        return ids;
    }
    // Window 7 on wall A, made on the canvas: nothing is sent.
    static void PlaceWindowSeven(CMainFrame& frame) {
        frame.GetWallView().TakeEditedWindows(std::vector<std::int32_t>{1, 7, 5, 1, 0, 100, 100, 499, 399},
                                              0);
    }
    // Waits for the recall's worker and runs what it handed to the window.
    static void SettleRecall(CMainFrame& frame) {
        GetSceneCommands(frame)->SceneSource()->Recall().Wait();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    std::shared_ptr<QtBusyPopup> m_popup = std::make_shared<QtBusyPopup>();
    test::QtGuiThread m_gui;

private:
    std::shared_ptr<BusyPopup> m_previousPopup;
};

enum class RecallEntry { QuickCallButton, RibbonSceneEntry, SceneDialogLoad };

// Each way the operator recalls scene 3, with the device answering at once and 2 s late. The device's
// answer to CALL is held until the window has handled an event posted while it was outstanding.
TEST_F(SceneRecallTest, EveryEntryRecallsWhileTheWindowKeepsHandlingEvents) {
    struct Case {
        const char* name;
        RecallEntry entry;
        bool late;
    };
    const Case cases[] = {
        {"quick-call button", RecallEntry::QuickCallButton, false},
        {"quick-call button, 2 s late", RecallEntry::QuickCallButton, true},
        {"ribbon scene entry", RecallEntry::RibbonSceneEntry, false},
        {"scene dialog's load", RecallEntry::SceneDialogLoad, false},
    };
    const auto call = m_sim.HandlerOf("CALL");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMainFrame frame(test::Context(), test::Subsystems());
        frame.show();
        ASSERT_TRUE(test::WaitForLinkCalls());
        PlaceWindowSeven(frame);
        m_sim.ClearRequests();
        m_sim.SetReplyDelay("CALL", c.late ? kLateAnswer : std::chrono::milliseconds(0));
        auto handled = std::make_shared<test::Gate>();
        std::atomic<bool> ranWhileOutstanding{false};
        m_sim.On("CALL", [&, call, handled](const SimRequest& r) {
            QMetaObject::invokeMethod(qApp, MarkHandOff([&, handled] {
                                          ranWhileOutstanding = m_popup->IsBusyDialogVisible() &&
                                                                windowIds(frame) == std::vector{7};
                                          handled->Open();
                                      }),
                                      Qt::QueuedConnection);
            handled->Wait(20s);
            return call(r);
        });

        switch (c.entry) {
        case RecallEntry::QuickCallButton:
            QTest::mouseClick(frame.GetSceneCallBar()->GetButton(2), Qt::LeftButton);
            break;
        case RecallEntry::RibbonSceneEntry:
            EXPECT_TRUE(frame.GetCommandRegistry()->Trigger(35002));
            break;
        case RecallEntry::SceneDialogLoad: {
            CSceneManagerDlg dlg(*GetFrameSite(), ContextSceneStores(test::Subsystems(), test::Context()),
                                 *GetCommunicateManager(), CSceneManagerDlg::kModeLoad, &frame);
            dlg.show();
            dlg.findChild<QLineEdit*>(QStringLiteral("sceneId"))->setText(QStringLiteral("3"));
            QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("okButton")), Qt::LeftButton);
            EXPECT_TRUE(dlg.isVisible()) << "the dialog stays open after a load";
            break;
        }
        }
        SettleRecall(frame);
        m_sim.On("CALL", call);

        EXPECT_TRUE(ranWhileOutstanding) << "the window handled no event while the device had not answered";
        EXPECT_EQ(windowIds(frame), std::vector{1});
        EXPECT_EQ(Frames(), (std::vector<std::string>{"<GFNS,256>", "<CALL,3A>", "<RICT,1A>"}));
        EXPECT_FALSE(m_popup->IsShowingInProgress());
        EXPECT_TRUE(m_notifier->Texts().empty());
        if (c.entry == RecallEntry::QuickCallButton) {
            EXPECT_EQ(frame.GetState().currentQuickCallScene, 3);
        }
    }
}

// A device that does not answer or refuses the recall: the wall keeps its windows and the operator is told
// once, by the link for the silent device, by the recall for the refusal.
TEST_F(SceneRecallTest, AFailedRecallKeepsTheWallsWindowsAndIsToldOnce) {
    Waits w = GetWaits();
    w.exchange = std::chrono::milliseconds(300);
    SetWaits(w);
    struct Case {
        const char* name;
        SimFault fault;
        const char* notice;
    };
    const Case cases[] = {
        {"refused", SimFault::Refuse, "The scene could not be recalled"},
        {"silent", SimFault::Silence, "Error! Device unreachable, check network setting and cables!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!GetCommunicateManager()->IsConnected()) {
            ASSERT_NO_FATAL_FAILURE(test::ConnectLinkTo(m_sim));
        }
        CMainFrame frame(test::Context(), test::Subsystems());
        frame.show();
        ASSERT_TRUE(test::WaitForLinkCalls());
        PlaceWindowSeven(frame);
        m_sim.ClearRequests();
        m_notifier->Clear();
        m_sim.InjectFault(c.fault, "CALL");

        QTest::mouseClick(frame.GetSceneCallBar()->GetButton(2), Qt::LeftButton);
        SettleRecall(frame);
        ASSERT_TRUE(ProcessEventsUntil([&] { return !m_notifier->Texts().empty(); }));
        QCoreApplication::processEvents();

        EXPECT_EQ(m_notifier->Texts(), std::vector<std::string>{c.notice});
        EXPECT_EQ(windowIds(frame), std::vector{7});
        EXPECT_EQ(Frames(), (std::vector<std::string>{"<GFNS,256>", "<CALL,3A>"}));
    }
}

// A quit while the device has not answered the recall ends the link's wait and the recall's job while the
// popup's loop runs (the program's exit then ends the popup, done here by hand): nothing waits for the
// device's time-out, and the wall is left as it was.
TEST_F(SceneRecallTest, AQuitEndsARecallTheDeviceLeavesUnanswered) {
    Waits w = GetWaits();
    w.exchange = std::chrono::minutes(10);
    SetWaits(w);
    CMainFrame frame(test::Context(), test::Subsystems());
    frame.show();
    ASSERT_TRUE(test::WaitForLinkCalls());
    PlaceWindowSeven(frame);
    SceneRecall& recall = GetSceneCommands(frame)->SceneSource()->Recall();
    bool endedWithTheQuit = false;
    m_sim.On("CALL", [&](const SimRequest&) -> std::optional<std::string> {
        QMetaObject::invokeMethod(qApp, MarkHandOff([&] {
                                      BeginClosing();
                                      StopAllWorkers();
                                      endedWithTheQuit = !recall.IsRunning();
                                      if (CWaittingMsg* popup = m_popup->Dialog()) {
                                          popup->done(CWaittingMsg::kEndClosed);
                                      }
                                  }),
                                  Qt::QueuedConnection);
        return std::nullopt; // no answer
    });
    QTest::mouseClick(frame.GetSceneCallBar()->GetButton(2), Qt::LeftButton);
    EXPECT_TRUE(endedWithTheQuit);
    QCoreApplication::processEvents();
    EXPECT_EQ(windowIds(frame), std::vector{7});
    // Whatever the link tells of the wait it ended, the recall of a closing program tells nothing.
    for (const std::string& text : m_notifier->Texts()) {
        EXPECT_NE(text, "The scene could not be recalled");
    }
    EndClosing();
}

} // namespace
} // namespace quorlen

/*
 * Drives the main frame and its frame target through commands, ribbon buttons, dialogs and timers,
 * checking the frame's state, stored settings, the device simulator's traffic and the notifier's
 * messages. The fixture signs in as an administrator before each test and, afterwards, flushes
 * deferred deletes and clears the current user before the model fixture tears down. Modal dialogs
 * are answered by scoped WhenVisible watchers, so a Trigger that opens one returns only after the
 * watcher has accepted or rejected it. Ribbon buttons are found by their commandId property on
 * every lookup instead of keeping an earlier pointer.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QStyle>
#include <QToolButton>
#include <algorithm>
#include <thread>

#include "QtGuiThread.h"
#include "WindowScript.h"
#include "base/SysConfManager.h"
#include "devsim/DeviceSimulator.h"
#include "mainwindow/DlgTimerSet.h"
#include "mainwindow/MYToolBar.h"
#include "mainwindow/MainFrame.h"
#include "mainwindow/MainFrameHost.h"
#include "mainwindow/QtMainFrameTarget.h"
#include "mainwindow/RibbonBar.h"
#include "mainwindow/ViewArea.h"
#include "mainwindow/ZoomSlider.h"
#include "model/InitialManager.h"
#include "model/LoadTargets.h"
#include "model/ModelTestSupport.h"
#include "platform/Paths.h"
#include "shell/CurrentUser.h"
#include "support/SessionSupport.h"
#include "support/context/TestContext.h"
#include "ui/TestSubsystems.h"
#include "wall/WallViewModel.h"
#include "wall/ui/OpenCloseWallSetDlg.h"
#include "widgets/CommandRegistry.h"

namespace quorlen {
namespace {

// An id in the command range that no subsystem registers, as a button whose dialog is not there.
constexpr int kUnregisteredCommand = 39999;

class FrameCommandsUiTest : public test::ModelTest {
protected:
    // The administrator level is the base here because several commands are gated by level; tests
    // that need a lower level sign in again themselves.
    void SetUp() override {
        ModelTest::SetUp();
        test::SignInAs(kLevelAdministrator);
    }
    void TearDown() override {
        // Objects scheduled with deleteLater during the test are destroyed now, before the model
        // fixture tears down, not at some later pass of the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Signing out with a default user record keeps one test's level from leaking into the
        // next.
        SetCurrentUser(tagUserData{});
        ModelTest::TearDown();
    }

    // Returns nullptr when no ribbon button carries the id, so callers assert before clicking.
    static QToolButton* ribbonButton(const CMainFrame& frame, int id) {
        // findChildren still lists objects that are only scheduled for deletion, so they are
        // flushed first and only live buttons are searched.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (QToolButton* b : frame.GetRibbon()->findChildren<QToolButton*>()) {
            if (b->property("commandId").toInt() == id) {
                return b;
            }
        }
        return nullptr;
    }
    // `wall` is a zero-based index into the wall-screen bar. The command id is read from the data
    // of the button's default action; the wall test reads 1000 while a wall is off and 35148 once
    // it is on.
    static int wallButtonCommand(const CMainFrame& frame, int wall) {
        return frame.GetWallScreenBar()->GetButton(wall)->defaultAction()->data().toInt();
    }
};

// ---- Timers and messages ----

TEST_F(FrameCommandsUiTest, LinkWatchStopsItselfOnceTheLinkIsDownWithoutTraffic) {
    DeviceSimulator sim;
    Connect(sim);
    QtMainFrameTarget target({});
    EXPECT_EQ(target.GetLinkWatchPeriod(), 10000);
    target.StartLinkTimer();
    ASSERT_TRUE(target.IsLinkWatchActive());

    // While the link is still up, a tick leaves the watch running.
    target.LinkWatchTick();
    EXPECT_TRUE(target.IsLinkWatchActive());

    // The device drops the connection during an exchange; the link is down from then on.
    sim.InjectFault(SimFault::CloseConnection, "GOPS");
    tagScreenInfo screen;
    screen.nScreenNo = 1;
    // The simulator drops the connection during this exchange, so afterwards IsConnected is false.
    GetCommunicateManager()->CmdGOPS(kUnitDevice, kPrefixNone, 0, screen);
    ASSERT_FALSE(GetCommunicateManager()->IsConnected());
    // The byte count and message count are captured here, so the next tick can be shown to send
    // nothing and report nothing.
    const std::string before = sim.ReceivedBytes();
    const std::size_t messages = m_notifier->Messages().size();

    target.LinkWatchTick();
    EXPECT_FALSE(target.IsLinkWatchActive());
    EXPECT_EQ(sim.ReceivedBytes(), before);
    EXPECT_EQ(m_notifier->Messages().size(), messages);
}

TEST_F(FrameCommandsUiTest, TaskEndRunsOnTheGuiThreadAndSkipsDevicePanelsForNormalAndSceneUsers) {
    struct Case {
        int level;
        int panelUpdates;
    };
    // Each case is a level and the number of device-panel updates expected: 0 for the scene user
    // and the normal user, 1 for the administrator.
    for (const Case c : {Case{kLevelSceneUser, 0}, Case{kLevelNormalUser, 0}, Case{kLevelAdministrator, 1}}) {
        SCOPED_TRACE(c.level);
        test::SignInAs(c.level);
        int quickCall = 0;
        int sceneLists = 0;
        int panels = 0;
        QtMainFrameTarget::Hooks hooks;
        hooks.updateQuickCallButtons = [&] { ++quickCall; };
        hooks.refreshSceneLists = [&] { ++sceneLists; };
        hooks.updateDevicePanels = [&] { ++panels; };
        QtMainFrameTarget target(hooks);
        CInitialManager runner(test::Context().Model());
        runner.SetTask(CInitialManager::kTaskRefreshSources);

        // PostTaskEnded is called from a worker thread. Joining it first shows that the call only
        // posted work: nothing has run yet on this thread.
        std::thread worker([&] { target.PostTaskEnded(runner); });
        worker.join();
        EXPECT_EQ(quickCall, 0); // posted, not yet run
        EXPECT_EQ(runner.GetTask(), CInitialManager::kTaskRefreshSources);

        // Delivering the target's posted events runs the task end here, on the GUI thread. Only
        // then does the task fall back to none and the hooks run.
        QCoreApplication::sendPostedEvents(&target);
        EXPECT_EQ(runner.GetTask(), CInitialManager::kTaskNone);
        EXPECT_EQ(quickCall, 1);
        EXPECT_EQ(sceneLists, 1);
        EXPECT_EQ(panels, c.panelUpdates);
    }
}

// ---- The frame's commands in the window ----

TEST_F(FrameCommandsUiTest, FrameInstallsItsWallViewAndTheViewAreaSharesModeAndWall) {
    CMainFrame frame(test::Context(), test::Subsystems());
    const LoadTargets& targets = GetInitialManager()->Targets();
    // Constructing the frame is enough to register its frame target and its wall view with the
    // initial manager's load targets.
    EXPECT_EQ(targets.MainFrame(), frame.GetFrameTarget());
    EXPECT_EQ(targets.WallView().get(), static_cast<WallViewTarget*>(&frame.GetWallView()));
    frame.GetViewArea()->SetCurrentWall(3);
    EXPECT_EQ(frame.GetWallView().GetCurrentWall(), 3);
    // One mode switch moves the view area and the wall view together, and command enablement
    // follows the new mode.
    frame.OnSwitchMode();
    EXPECT_EQ(frame.GetWallView().GetViewMode(), 1);
    EXPECT_FALSE(frame.GetCommandRegistry()->IsEnabled(35174));
    EXPECT_TRUE(frame.GetCommandRegistry()->IsEnabled(35182));
}

TEST_F(FrameCommandsUiTest, RibbonSnapButtonsAndZoomSliderRunTheirCommands) {
    CMainFrame frame(test::Context(), test::Subsystems());
    QToolButton* snap = ribbonButton(frame, 35175);
    ASSERT_NE(snap, nullptr);
    // The state checks that follow tie these ids to their effects: 35175 turns on grid snapping,
    // and 35174 then clears it and turns on window snapping.
    snap->click();
    EXPECT_EQ(frame.GetState().snapToGridLines, 1);
    // The button is looked up again after the click, so its checked state is read from the button
    // that exists now.
    snap = ribbonButton(frame, 35175);
    EXPECT_TRUE(snap->isChecked());
    ribbonButton(frame, 35174)->click();
    EXPECT_EQ(frame.GetState().snapToGridLines, 0);
    EXPECT_EQ(frame.GetState().snapToWindows, 1);

    // The zoom factor is the slider position divided by 100: position 40 gives 0.4, shown with one
    // decimal as "40.0%".
    frame.GetZoomSlider()->SetPosition(40);
    EXPECT_DOUBLE_EQ(frame.GetWallView().GetZoomFactor(), 0.4);
    EXPECT_EQ(frame.GetZoomLabel()->text(), QStringLiteral("40.0%"));

    frame.GetCommandRegistry()->Trigger(220);
    EXPECT_EQ(m_notifier->Texts(), std::vector<std::string>{"CaptionBar Option!"});
}

// A subsystem's dialog command needs its registration and nothing else; the level and view-mode gates
// still apply to it, and the frame's commands that wrap a dialog take it from the same registration.
TEST_F(FrameCommandsUiTest, ADialogRegisteredByItsSubsystemAloneIsLiveBehindTheGates) {
    CMainFrame frame(test::Context(), test::Subsystems());
    CommandRegistry* commands = frame.GetCommandRegistry();
    // View mode 2 is set first because 35158 is gated by view mode; further down, mode 1 turns it
    // off.
    frame.GetViewArea()->SetViewMode(2);
    // Asking for the action of an unregistered id does not enable it.
    commands->Action(kUnregisteredCommand);
    EXPECT_FALSE(commands->IsEnabled(kUnregisteredCommand)); // a button no subsystem registered
    EXPECT_TRUE(commands->IsEnabled(32907));                 // the device settings' own input dialog
    EXPECT_TRUE(commands->IsEnabled(35158));                 // the wall subsystem's own active-area dialog
    EXPECT_TRUE(commands->IsEnabled(35197));                 // and its sync settings, on wall 1

    int inputDialogs = 0;
    // Re-registering replaces the subsystems' dialogs with counting ones. 35158's dialog returns
    // false yet its Trigger still returns true, so Trigger reports that the command ran, not what
    // the dialog answered.
    commands->Register(32907, {.dialog = [&] {
                           ++inputDialogs;
                           return true;
                       }});
    int areaDialogs = 0;
    commands->Register(35158, {.dialog = [&] {
                           ++areaDialogs;
                           return false;
                       }});
    // Enabled states are recomputed only here, after the registrations change.
    frame.UpdateCommandStates();
    EXPECT_TRUE(commands->Action(32907)->isEnabled());
    EXPECT_TRUE(commands->Trigger(32907));
    EXPECT_EQ(inputDialogs, 1);
    EXPECT_TRUE(commands->Trigger(35158));
    EXPECT_EQ(areaDialogs, 1);

    // The view-mode gate: the active area belongs to the wall canvas.
    frame.GetViewArea()->SetViewMode(1);
    frame.UpdateCommandStates();
    EXPECT_FALSE(commands->Action(35158)->isEnabled());
    // A disabled action also refuses Trigger, so the counter stays at 1.
    EXPECT_FALSE(commands->Trigger(35158));
    EXPECT_EQ(areaDialogs, 1);
    frame.GetViewArea()->SetViewMode(2);

    // The level gate: input settings are the administrator's.
    test::SignInAs(kLevelNormalUser);
    frame.UpdateCommandStates();
    EXPECT_FALSE(commands->Action(32907)->isEnabled());
    EXPECT_FALSE(commands->Trigger(32907));
    EXPECT_EQ(inputDialogs, 1);
    test::SignInAs(kLevelAdministrator);

    // Sync settings keep the frame's own rule (wall 1 only) once their dialog is registered.
    int syncDialogs = 0;
    commands->Register(35197, {.dialog = [&] {
                           ++syncDialogs;
                           return true;
                       }});
    // Wall indexes are zero-based, so index 1 is the second wall. The frame's wall-1-only rule
    // keeps the command off even though its dialog is now registered.
    frame.GetViewArea()->SetCurrentWall(1);
    EXPECT_FALSE(commands->IsEnabled(35197));
    EXPECT_FALSE(commands->Trigger(35197));
    EXPECT_EQ(syncDialogs, 0);
}

TEST_F(FrameCommandsUiTest, WallsOnOffDialogSwitchesAWallAndItsButton) {
    CMainFrame frame(test::Context(), test::Subsystems());
    frame.show();
    CommandRegistry* commands = frame.GetCommandRegistry();
    // Before the dialog runs, the button for index 2 carries 1000.
    ASSERT_EQ(wallButtonCommand(frame, 2), 1000);

    {
        // The watcher is scoped to this block, so each dialog below is answered only by its own
        // watcher.
        test::WhenVisible<COpenCloseWallSetDlg> answer([](COpenCloseWallSetDlg* dialog) {
            dialog->GetWallCheck(2)->click();
            dialog->accept();
        });
        ASSERT_TRUE(commands->Trigger(35152));
    }
    // Checkbox index 2 is stored under the key "wall3", because the keys count from one.
    EXPECT_EQ(CSysConfManager().GetInt("WallSetState", "wall3", 0), 1);
    EXPECT_EQ(wallButtonCommand(frame, 2), 35148);
    // The button's new command makes its wall current.
    ASSERT_TRUE(commands->Trigger(35148));
    EXPECT_EQ(frame.GetViewArea()->GetCurrentWall(), 2);

    // Switching the current wall off shows wall 1; Cancel after a click still keeps the click.
    {
        // A second click on the same box switches the wall off again. Because it was the current
        // wall, the current wall falls back to index 0 and its button returns to 1000.
        test::WhenVisible<COpenCloseWallSetDlg> answer([](COpenCloseWallSetDlg* dialog) {
            dialog->GetWallCheck(2)->click();
            dialog->accept();
        });
        ASSERT_TRUE(commands->Trigger(35152));
    }
    EXPECT_EQ(frame.GetViewArea()->GetCurrentWall(), 0);
    EXPECT_EQ(wallButtonCommand(frame, 2), 1000);
    {
        test::WhenVisible<COpenCloseWallSetDlg> answer([](COpenCloseWallSetDlg* dialog) {
            EXPECT_TRUE(dialog->GetWallCheck(0)->isChecked());
            dialog->GetWallCheck(4)->click();
            dialog->reject();
        });
        ASSERT_TRUE(commands->Trigger(35152));
    }
    // The click on box 4 is stored and the frame reports the wall as enabled even after Cancel,
    // but the bar's button keeps 1000 because it is updated only on OK.
    EXPECT_EQ(CSysConfManager().GetInt("WallSetState", "wall5", 0), 1);
    EXPECT_EQ(frame.IsWallEnabled(4), 1);
    EXPECT_EQ(wallButtonCommand(frame, 4), 1000); // applied only after OK
}

TEST_F(FrameCommandsUiTest, PeriodicRefreshTakesTheIntervalFromItsDialogAndCancelsOnTheNextPress) {
    DeviceSimulator sim;
    Connect(sim);
    CMainFrame frame(test::Context(), test::Subsystems());
    frame.show();
    CommandRegistry* commands = frame.GetCommandRegistry();
    {
        test::WhenVisible<CDlgTimerSet> answer([](CDlgTimerSet* dialog) {
            // The dialog opens with 15. The 5 entered here is saved as 10 (below), and the host's
            // period, 10000, is a thousand times the stored 10.
            EXPECT_EQ(dialog->GetIntervalEdit()->text(), QStringLiteral("15"));
            dialog->GetIntervalEdit()->setText(QStringLiteral("5"));
            dialog->accept();
        });
        ASSERT_TRUE(commands->Trigger(35176));
    }
    EXPECT_EQ(frame.GetState().periodicRefresh, 1);
    EXPECT_TRUE(frame.GetFrameHost()->IsRefreshTimerActive());
    EXPECT_EQ(frame.GetFrameHost()->GetRefreshTimerPeriod(), 10000);
    EXPECT_EQ(CSysConfManager().GetInt("REFRESHTIME", "REFRESHTIME", 0), 10);
    ASSERT_NE(ribbonButton(frame, 35176), nullptr);
    // The ribbon text wraps onto two lines, so its line break is replaced by a space before
    // comparing.
    EXPECT_EQ(ribbonButton(frame, 35176)->text().replace(QLatin1Char('\n'), QLatin1Char(' ')),
              QStringLiteral("Cancel time to refresh"));

    // A tick reads the current wall's windows back through the link's calls, answered on the program's GUI
    // thread; after the cancel a stray tick sends nothing.
    test::QtGuiThread gui;
    // Installed only now, so the earlier dialog round runs without it.
    gui.Install();
    sim.ClearRequests();
    // The tick signal is emitted directly instead of waiting for the timer's period.
    emit frame.GetFrameHost()->refreshTimerTicked();
    ASSERT_TRUE(test::WaitForLinkCalls());
    const std::vector<SimRequest> ticked = sim.Requests();
    EXPECT_TRUE(
        std::any_of(ticked.begin(), ticked.end(), [](const SimRequest& r) { return r.code == "CALL"; }));

    // The same command pressed again cancels the refresh.
    ASSERT_TRUE(commands->Trigger(35176));
    EXPECT_EQ(frame.GetState().periodicRefresh, 0);
    EXPECT_FALSE(frame.GetFrameHost()->IsRefreshTimerActive());
    EXPECT_EQ(ribbonButton(frame, 35176)->text().replace(QLatin1Char('\n'), QLatin1Char(' ')),
              QStringLiteral("Periodic refreshing"));
    sim.ClearRequests();
    // The timer is already stopped and the signal is emitted by hand, so an empty request list
    // shows that the tick's handler itself sends nothing once refresh is off.
    emit frame.GetFrameHost()->refreshTimerTicked();
    EXPECT_EQ(sim.RequestCount(), 0u);
}

TEST_F(FrameCommandsUiTest, ALookIsAppliedStoredAndUsedAgainAtTheNextStart) {
    {
        CMainFrame frame(test::Context(), test::Subsystems());
        // Command 217 changes the application's style and palette and stores the id under
        // ApplicationLook in Workspace.ini in the config folder.
        ASSERT_TRUE(frame.GetCommandRegistry()->Trigger(217));
        EXPECT_EQ(QApplication::style()->name().toLower(), QStringLiteral("fusion"));
        EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(0xd0, 0xd4, 0xdd));
        QSettings stored(QString::fromStdString((ConfigFolder() / "Workspace.ini").string()),
                         QSettings::IniFormat);
        EXPECT_EQ(stored.value(QStringLiteral("ApplicationLook")).toInt(), 217);
    }
    // A new frame built after the first one is gone reads the stored look back: its state holds
    // 217 and the matching action is checked.
    CMainFrame again(test::Context(), test::Subsystems());
    EXPECT_EQ(again.GetState().look, 217);
    EXPECT_TRUE(again.GetCommandRegistry()->Action(217)->isChecked());
    // Another look applies at once to the running application, without building a new frame.
    ASSERT_TRUE(again.GetCommandRegistry()->Trigger(218));
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(0xc9, 0xd9, 0xe7));
}

} // namespace
} // namespace quorlen

// The scene dialog in its save and manage modes and the two tour dialogs, driven as the operator would
// against the simulated device.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <atomic>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "QtGuiThread.h"
#include "WindowScript.h"
#include "base/DeviceFolder.h"
#include "devsim/DeviceSimulator.h"
#include "devsim/SimScenes.h"
#include "devsim/SimWindows.h"
#include "link/CommandConventions.h"
#include "link/CommunicateManager.h"
#include "link/SimLinkSupport.h"
#include "mainwindow/MYToolBar.h"
#include "mainwindow/MainFrame.h"
#include "mainwindow/SceneStoreWiring.h"
#include "matrix/MartixSceneManager.h"
#include "platform/BusyPopup.h"
#include "platform/Clock.h"
#include "platform/RecordingBusyPopup.h"
#include "platform/Waits.h"
#include "scenes/BaseSceneManager.h"
#include "scenes/SceneLoop.h"
#include "scenes/ui/SceneLoopDlg.h"
#include "scenes/ui/SceneManagerDlg.h"
#include "shell/CommandIds.h"
#include "shell/CurrentUser.h"
#include "shell/UiLanguage.h"
#include "support/SessionSupport.h"
#include "support/TempDataHome.h"
#include "support/context/TestContext.h"
#include "ui/TestSubsystems.h"
#include "widgets/CommandRegistry.h"
#include "widgets/FrameSite.h"
#include "widgets/UiNotifier.h"

namespace quorlen {
namespace {

using namespace std::chrono_literals;
using test::ProcessEventsUntil;

// Fixture for the scene dialogs. Each test runs on its own data home against the simulated device,
// signed in as administrator. The notifier and busy popup are replaced by recorders, so tests can
// read the messages shown and queue the operator's answers.
class SceneDialogsTest : public test::DataHomeTest {
protected:
    void SetUp() override {
        // Loopback waits with a 1 ms raw retry pause and no pause before a scene save keep each
        // device round trip short; TearDown puts default waits back.
        Waits w = test::LoopbackWaits();
        w.rawRetryPause = std::chrono::milliseconds(1);
        w.sceneSavePause = std::chrono::milliseconds(0);
        SetWaits(w);
        m_pack.Use();
        // The notifier and popup being replaced are kept so TearDown can restore them once the
        // recorders are no longer needed.
        m_previousNotifier = SetUiNotifier(m_notifier);
        m_previousPopup = SetBusyPopup(m_popup);
        SetDeviceFolderName("1-2-3-4");
        test::SignInAs(kLevelAdministrator);
        SetSceneTourState(kTourIdle);

        // The window and scene handlers share m_windows and m_scenes, so what Store writes into
        // m_scenes is what the simulator answers with; they are installed before the link
        // connects.
        InstallWindowHandlers(m_sim, m_windows);
        InstallSceneHandlers(m_sim, m_windows, m_scenes);
        ASSERT_NO_FATAL_FAILURE(test::ConnectLinkTo(m_sim));
        // Drops the traffic of connecting, so Frames starts from what each test itself sends.
        m_sim.ClearRequests();
        test::Subsystems(); // the stores, in this test's device folder
    }
    void TearDown() override {
        // The tour goes back to idle and objects queued with deleteLater are destroyed before the
        // scene stores and the link are renewed.
        SetSceneTourState(kTourIdle);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        test::Renew(test::Subsystems().WallScenes());
        test::Renew(test::Subsystems().MatrixScenes());
        test::Renew(test::Context().Model().link);
        // Signs out and clears the device folder, then restores popup, notifier, language pack and
        // waits, undoing SetUp in reverse.
        SetCurrentUser(tagUserData{});
        SetDeviceFolderName("");
        SetBusyPopup(m_previousPopup);
        SetUiNotifier(m_previousNotifier);
        m_pack.Restore();
        SetWaits(Waits{});
    }

    // Puts one scene on both sides, the simulator's scene table and the local store, so device
    // answers and dialog lists agree. The wall letter is 'A' plus the wall number (wall 0 gives
    // the 'A' in frames such as "<SAVE,10A>"), and the matrix wall uses 'N'.
    void Store(int wall, int id, const std::string& name) {
        // The stored scene holds a single window, id 1 on source "2", with right 199 and bottom
        // 99.
        SimWindow w;
        w.id = 1;
        w.source = "2";
        w.right = 199;
        w.bottom = 99;
        m_scenes->SetScene(wall == kMatrixWall ? 'N' : static_cast<char>('A' + wall), id,
                           SimScene{{w}, name});
        // Matrix wall scenes go to the matrix scene manager and every other wall's to the base
        // one; both are used through CBaseSceneManager.
        CBaseSceneManager* store = wall == kMatrixWall
                                       ? static_cast<CBaseSceneManager*>(GetMartixSceneManager())
                                       : GetBaseSceneManager();
        // A negative AddScene result fails here; callers wrap Store in ASSERT_NO_FATAL_FAILURE so
        // the test stops too.
        ASSERT_GE(store->AddScene(MakeStoredScene(id, wall, name)), 0);
    }

    // Raw bytes of each request recorded since the simulator's last ClearRequests, in arrival
    // order.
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
    // Texts of the frame's quick-call buttons in order; the manage test shows an untouched button
    // reads "Scene" plus its number, such as "Scene3".
    static QStringList labels(const CMainFrame& frame) {
        QStringList out;
        for (int i = 0; i < frame.GetSceneCallBar()->GetButtonCount(); ++i) {
            out << frame.GetSceneCallBar()->GetButton(i)->text();
        }
        return out;
    }
    // Built from the shared subsystems and test context on each call, so the dialog uses the same
    // stores as the frame.
    static SceneStores Stores() { return ContextSceneStores(test::Subsystems(), test::Context()); }
    // Finds a widget by object name; a miss fails the check with that name attached.
    template <class W> static W* child(QWidget& dlg, const char* name) {
        auto* w = dlg.findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Texts of column c for each top-level row, top to bottom.
    static QStringList column(QTreeWidget* list, int c) {
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            out << list->topLevelItem(i)->text(c);
        }
        return out;
    }

    DeviceSimulator m_sim;
    // Shared with the simulator's handlers, which read and change the same window and scene state.
    std::shared_ptr<SimWindowState> m_windows = std::make_shared<SimWindowState>();
    std::shared_ptr<SimSceneState> m_scenes = std::make_shared<SimSceneState>();
    // Held as shared pointers so the installed notifier and popup are the same objects the tests
    // read and queue answers on.
    std::shared_ptr<RecordingNotifier> m_notifier = std::make_shared<RecordingNotifier>();
    std::shared_ptr<RecordingBusyPopup> m_popup = std::make_shared<RecordingBusyPopup>();

private:
    // Swapped in by Use in SetUp and swapped back by Restore in TearDown, so the English texts
    // compared below apply only during a test.
    test::EnglishPack m_pack;
    std::shared_ptr<UiNotifier> m_previousNotifier;
    std::shared_ptr<BusyPopup> m_previousPopup;
};

TEST_F(SceneDialogsTest, SaveModeProposesTheFreeIdChecksTheFieldsAndSavesOnTheDevice) {
    // The window's own threads: the name goes out through the link's worker, never from the GUI thread.
    test::QtGuiThread guiThread;
    guiThread.Install();
    ASSERT_NO_FATAL_FAILURE(Store(0, 1, "One"));
    ASSERT_NO_FATAL_FAILURE(Store(0, 2, "Two"));
    CMainFrame frame(test::Context(), test::Subsystems());
    frame.show();
    // A save-mode dialog parented to the frame, whose quick-call bar the save relabels.
    CSceneManagerDlg dlg(*GetFrameSite(), Stores(), *GetCommunicateManager(), CSceneManagerDlg::kModeSave,
                         &frame);
    dlg.show();
    auto* id = child<QLineEdit>(dlg, "sceneId");
    auto* name = child<QLineEdit>(dlg, "sceneName");
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Save scene"));
    // With scenes 1 and 2 stored, the proposal is the lowest free id, 3, and the name is "Scene"
    // followed by that id.
    EXPECT_EQ(id->text(), QStringLiteral("3"));
    EXPECT_EQ(name->text(), QStringLiteral("Scene3"));
    // The icon picker is hidden in save mode.
    EXPECT_FALSE(child<QWidget>(dlg, "iconPicker")->isVisible());

    struct Refused {
        const char* id;
        const char* name;
        const char* text;
    };
    // Each refused pair must raise exactly one message captioned "Save scene": ids 0 and 129 fall
    // outside 1..128, an empty name is refused, and a nine-character name is too long.
    for (const Refused& r : {Refused{"0", "A", "Scene ID should between 1 and 128"},
                             Refused{"129", "A", "Scene ID should between 1 and 128"},
                             Refused{"3", "", "Please input scene name"},
                             Refused{"3", "123456789", "scene name length oversized!"}}) {
        SCOPED_TRACE(r.text);
        m_notifier->Clear();
        id->setText(QString::fromLatin1(r.id));
        name->setText(QString::fromLatin1(r.name));
        QTest::mouseClick(child<QPushButton>(dlg, "okButton"), Qt::LeftButton);
        ASSERT_EQ(m_notifier->Messages().size(), 1u);
        EXPECT_EQ(m_notifier->Messages()[0].text, r.text);
        EXPECT_EQ(m_notifier->Messages()[0].caption, "Save scene");
    }
    // None of the refused attempts sent a frame.
    EXPECT_TRUE(Frames().empty());

    // Eight characters are taken; scene 10 also names the tenth quick-call button.
    m_notifier->Clear();
    id->setText(QStringLiteral("10"));
    // Eight characters, one fewer than the refused "123456789".
    name->setText(QStringLiteral("Ten45678"));
    QTest::mouseClick(child<QPushButton>(dlg, "okButton"), Qt::LeftButton);
    // Index 9 is the tenth button; events are pumped because the save completes off the GUI
    // thread.
    ASSERT_TRUE(ProcessEventsUntil([&] { return labels(frame)[9] == QStringLiteral("Ten45678"); }));
    // No message at all: a free id is saved without asking.
    EXPECT_TRUE(m_notifier->Messages().empty());
    ASSERT_TRUE(ProcessEventsUntil([&] { return Frames().size() == 2; }));
    // The save command comes first, then the name write. The quoted count before each name equals
    // its length: 8 for "Ten45678", and 4 for "Hall" in the manage test.
    EXPECT_EQ(Frames(), (std::vector<std::string>{"<SAVE,10A>", "<WSCN,10A,4,\"8\"Ten45678>"}));
    auto* list = child<QTreeWidget>(dlg, "sceneList");
    // The new row is listed in id order, and the dialog stays open for another save.
    EXPECT_EQ(column(list, 0), (QStringList{"1", "2", "10"}));
    EXPECT_TRUE(dlg.isVisible());

    // Scene 11 has no button.
    m_sim.ClearRequests();
    id->setText(QStringLiteral("11"));
    name->setText(QStringLiteral("Eleven"));
    QTest::mouseClick(child<QPushButton>(dlg, "okButton"), Qt::LeftButton);
    // Four rows: 1, 2, 10 and 11.
    ASSERT_TRUE(ProcessEventsUntil([&] { return list->topLevelItemCount() == 4; }));
    EXPECT_FALSE(labels(frame).contains(QStringLiteral("Eleven")));

    // A taken id asks first; No saves nothing.
    m_sim.ClearRequests();
    // The queued No answers the overwrite question that the next OK raises.
    m_notifier->QueueAnswer(kIdNo);
    id->setText(QStringLiteral("2"));
    QTest::mouseClick(child<QPushButton>(dlg, "okButton"), Qt::LeftButton);
    // Only the question is shown, and No leaves the device untouched.
    ASSERT_EQ(m_notifier->Texts(), std::vector<std::string>{"Scene ID being used, overwrite it?"});
    EXPECT_TRUE(Frames().empty());
}

// A save the device has not answered yet, whose popup the operator closed, goes on after its dialog: the
// dialog closes without waiting for the device, and a save asked for meanwhile is refused with a message.
TEST_F(SceneDialogsTest, AnUnansweredSaveDoesNotHoldUpTheDialogsClose) {
    test::QtGuiThread guiThread;
    guiThread.Install();
    CMainFrame frame(test::Context(), test::Subsystems());
    frame.show();
    // Waits for the frame's start-up link calls to finish before clearing, so Frames later holds
    // only the save.
    ASSERT_TRUE(ProcessEventsUntil([] { return GetCommunicateManager()->Calls().Outstanding() == 0; }));
    m_sim.ClearRequests();
    std::promise<void> release;
    std::atomic<bool> answered{false};
    // Wraps the simulator's own SAVE handler: it blocks up to 10 s on the shared future, flags the
    // answer, then replies as before.
    m_sim.On("SAVE", [save = m_sim.HandlerOf("SAVE"), held = release.get_future().share(),
                      &answered](const SimRequest& r) {
        (void)held.wait_for(10s);
        answered = true;
        return save(r);
    });
    // The queued Escape closes the busy popup the save raises, as the operator would.
    m_popup->QueueEscape();
    // Runs for each scene dialog that becomes visible: it saves scene 4 named "Four", then rejects
    // the dialog at once.
    test::WhenVisible<CSceneManagerDlg> dialogs([&](CSceneManagerDlg* dlg) {
        child<QLineEdit>(*dlg, "sceneId")->setText(QStringLiteral("4"));
        child<QLineEdit>(*dlg, "sceneName")->setText(QStringLiteral("Four"));
        QTest::mouseClick(child<QPushButton>(*dlg, "okButton"), Qt::LeftButton);
        dlg->reject();
    });
    frame.GetCommandRegistry()->Trigger(cmd::kSaveScene);
    // Trigger has returned with the dialog closed while the device is still held, so no answer may
    // have been recorded yet.
    EXPECT_FALSE(answered) << "the dialog waited for the device before it closed";

    m_notifier->Clear();
    // English is set just for the refusal text compared below, then the default comes back.
    SetUiLanguage(UiLanguage::English);
    frame.GetCommandRegistry()->Trigger(cmd::kSaveScene);
    SetUiLanguage(UiLanguage::Default);
    // The second command opened a dialog and the callback pressed OK again; that save was refused
    // with the message instead of being sent.
    EXPECT_EQ(dialogs.Count(), 2);
    EXPECT_EQ(m_notifier->Texts(),
              std::vector<std::string>{
                  "The last scene save is still waiting for the device. Try again once it has ended."});
    release.set_value();
    // Once released, the held save is answered, and only the first SAVE frame was ever sent.
    ASSERT_TRUE(ProcessEventsUntil([&] { return answered.load(); }));
    EXPECT_EQ(Frames(), std::vector<std::string>{"<SAVE,4A>"});
}

TEST_F(SceneDialogsTest, TheSavedSceneIsFiledAPauseAfterThePopupWhileTheWindowStaysLive) {
    // A 200 ms sceneSavedPause delays filing the saved scene after the popup.
    Waits w = GetWaits();
    w.sceneSavedPause = 200ms;
    SetWaits(w);
    CMainFrame frame(test::Context(), test::Subsystems());
    frame.show();
    CSceneManagerDlg dlg(*GetFrameSite(), Stores(), *GetCommunicateManager(), CSceneManagerDlg::kModeSave,
                         &frame);
    dlg.show();
    // The manual clock goes in only after the dialog is shown; the pause is measured on it, so
    // time moves only through Advance.
    auto clock = std::make_shared<ManualClock>();
    const std::shared_ptr<Clock> previous = SetClock(clock);
    child<QLineEdit>(dlg, "sceneId")->setText(QStringLiteral("4"));
    child<QLineEdit>(dlg, "sceneName")->setText(QStringLiteral("Four"));
    QTest::mouseClick(child<QPushButton>(dlg, "okButton"), Qt::LeftButton);
    // The window goes on with its work while the scene waits to be filed.
    bool ticked = false;
    // The single shot firing proves the GUI event loop keeps running while the filing waits.
    QTimer::singleShot(10, &dlg, [&] { ticked = true; });
    ASSERT_TRUE(ProcessEventsUntil([&] { return ticked; }));
    // 199 ms is 1 ms short of the pause, so after 50 ms of real events the fourth button still
    // shows its default "Scene4".
    clock->Advance(199ms);
    QTest::qWait(50);
    EXPECT_EQ(labels(frame)[3], QStringLiteral("Scene4"));
    // The last millisecond reaches 200 ms, and the button takes the saved name.
    clock->Advance(1ms);
    EXPECT_TRUE(ProcessEventsUntil([&] { return labels(frame)[3] == QStringLiteral("Four"); }));
    // Puts the process-wide clock back for later tests.
    SetClock(previous);
}

TEST_F(SceneDialogsTest, TheLayoutFileButtonSavesAndLoadsTheWallViewsFile) {
    test::QtGuiThread guiThread;
    guiThread.Install();
    CMainFrame frame(test::Context(), test::Subsystems());
    frame.show();
    // The file sits inside the test's own data home, so each run starts without it.
    const QString file = QString::fromStdString((m_home.Root() / "wall.scr").string());
    // Every file dialog shown selects that file and is accepted, for the save and the load alike;
    // Count tallies how many opened.
    test::WhenVisible<QFileDialog> files([&](QFileDialog* dialog) {
        dialog->selectFile(file);
        static_cast<QDialog*>(dialog)->accept();
    });
    {
        // Each dialog lives in its own scope, so it is destroyed before its results are checked.
        CSceneManagerDlg save(*GetFrameSite(), Stores(), *GetCommunicateManager(),
                              CSceneManagerDlg::kModeSave, &frame);
        save.show();
        QTest::mouseClick(child<QPushButton>(save, "layoutFileButton"), Qt::LeftButton);
    }
    ASSERT_EQ(files.Count(), 1);
    EXPECT_EQ(std::filesystem::file_size(file.toStdString()), 13u); // an empty wall
    EXPECT_EQ(m_notifier->Texts(), (std::vector<std::string>{"File saved: [" + file.toStdString() + "]"}));

    m_notifier->Clear();
    m_sim.ClearRequests();
    {
        CSceneManagerDlg load(*GetFrameSite(), Stores(), *GetCommunicateManager(),
                              CSceneManagerDlg::kModeLoad, &frame);
        load.show();
        QTest::mouseClick(child<QPushButton>(load, "layoutFileButton"), Qt::LeftButton);
    }
    EXPECT_EQ(files.Count(), 2);
    // The wall's windows are shut through the link's calls.
    ASSERT_TRUE(test::WaitForLinkCalls());
    // Loading sends a single SHUT frame and nothing else.
    EXPECT_EQ(Frames(), (std::vector<std::string>{"<SHUT,0A>"}));
    EXPECT_EQ(m_notifier->Texts(), (std::vector<std::string>{"Scene file loaded!"}));

    CSceneManagerDlg manage(*GetFrameSite(), Stores(), *GetCommunicateManager(),
                            CSceneManagerDlg::kModeManage, &frame);
    manage.show();
    // Manage mode hides the layout file button.
    EXPECT_FALSE(child<QPushButton>(manage, "layoutFileButton")->isVisible());
}

TEST_F(SceneDialogsTest, ManageModeAppliesOnlyChangedNamesAndRelabelsTheQuickCallButtons) {
    test::QtGuiThread guiThread;
    guiThread.Install();
    // Scenes 1, 2 and 5 on wall 0, named S1, S2 and S5.
    for (const int id : {1, 2, 5}) {
        ASSERT_NO_FATAL_FAILURE(Store(0, id, "S" + std::to_string(id)));
    }
    CMainFrame frame(test::Context(), test::Subsystems());
    frame.show();
    CSceneManagerDlg dlg(*GetFrameSite(), Stores(), *GetCommunicateManager(), CSceneManagerDlg::kModeManage,
                         &frame);
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Scene management"));
    EXPECT_FALSE(child<QLineEdit>(dlg, "sceneId")->isVisible());
    auto* list = child<QTreeWidget>(dlg, "sceneList");
    // Row 1 is scene 2; selecting it loads its name into the row editor.
    list->setCurrentItem(list->topLevelItem(1));
    auto* rowName = child<QLineEdit>(dlg, "rowName");
    EXPECT_EQ(rowName->text(), QStringLiteral("S2"));
    // Select-all then typing replaces "S2" with "Hall".
    rowName->selectAll();
    QTest::keyClicks(rowName, QStringLiteral("Hall"));
    // Checking the shortcut box marks the row's third column with U+221A, the square-root sign
    // used here as a tick.
    QTest::mouseClick(child<QCheckBox>(dlg, "shortcut"), Qt::LeftButton);
    EXPECT_EQ(list->topLevelItem(1)->text(2), QString(QChar(0x221A)));

    // Enter neither applies nor closes.
    QTest::keyClick(&dlg, Qt::Key_Return);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(Frames().empty());

    // OK sends only the renamed scene: S1 and S5 are unchanged, and the shortcut change adds no
    // frame of its own.
    QTest::mouseClick(child<QPushButton>(dlg, "okButton"), Qt::LeftButton);
    ASSERT_TRUE(ProcessEventsUntil([&] { return !Frames().empty(); }));
    EXPECT_EQ(Frames(), std::vector<std::string>{"<WSCN,2A,4,\"4\"Hall>"});
    // The store holds the new name and shortcut flag 1.
    EXPECT_EQ(GetBaseSceneManager()->FindScene(2, 0)->GetName(), "Hall");
    EXPECT_EQ(GetBaseSceneManager()->FindScene(2, 0)->m_shortcut, 1);
    // Button 2 now reads "Hall", buttons 1 and 5 show their stored names, and the rest keep their
    // "SceneN" defaults.
    EXPECT_EQ(labels(frame), (QStringList{"S1", "Hall", "Scene3", "Scene4", "S5", "Scene6", "Scene7",
                                          "Scene8", "Scene9", "Scene10"}));
    // A fresh manager reloading from disk shows the rename was written to the store's file, not
    // only held in memory.
    CBaseSceneManager reread;
    reread.Reload();
    EXPECT_EQ(reread.FindScene(2, 0)->GetName(), "Hall");

    // Deleting the last row selects the first; the device keeps the scene.
    m_sim.ClearRequests();
    // Row 2, scene 5, is the last row.
    list->setCurrentItem(list->topLevelItem(2));
    QTest::mouseClick(child<QPushButton>(dlg, "deleteScene"), Qt::LeftButton);
    EXPECT_EQ(column(list, 0), (QStringList{"1", "2"}));
    // After the last row is deleted, the first row is selected.
    EXPECT_EQ(list->selectedItems().value(0), list->topLevelItem(0));
    EXPECT_EQ(GetBaseSceneManager()->FindScene(5, 0), nullptr);
    // Deleting removes the scene only from the store; no frame goes to the device.
    EXPECT_TRUE(Frames().empty());
}

// The store takes a rename at once; the device gets it too when the dialog closes before the link's worker
// reached the write.
TEST_F(SceneDialogsTest, ARenameReachesTheDeviceWhenTheDialogClosesBeforeItIsSent) {
    test::QtGuiThread guiThread;
    guiThread.Install();
    ASSERT_NO_FATAL_FAILURE(Store(0, 2, "S2"));
    CMainFrame frame(test::Context(), test::Subsystems());
    frame.show();
    ASSERT_TRUE(ProcessEventsUntil([] { return GetCommunicateManager()->Calls().Outstanding() == 0; }));
    m_sim.ClearRequests();
    // The worker is held by a call of its own until the dialog is gone.
    std::promise<void> release;
    // The hold call occupies the link worker: its body waits up to 30 s on the future, so any
    // write queued after it cannot be sent yet.
    LinkCallReceiver holder;
    CallLink<int>(
        GetCommunicateManager()->Calls(), holder, "hold",
        [held = release.get_future().share()](CCommunicateManager&) {
            (void)held.wait_for(30s);
            return 0;
        },
        [](const LinkReply<int>&) {});
    // The callback renames row 0 to "Hall", presses OK and rejects the dialog at once.
    test::WhenVisible<CSceneManagerDlg> dialogs([&](CSceneManagerDlg* dlg) {
        auto* list = child<QTreeWidget>(*dlg, "sceneList");
        list->setCurrentItem(list->topLevelItem(0));
        auto* rowName = child<QLineEdit>(*dlg, "rowName");
        rowName->selectAll();
        QTest::keyClicks(rowName, QStringLiteral("Hall"));
        QTest::mouseClick(child<QPushButton>(*dlg, "okButton"), Qt::LeftButton);
        dlg->reject();
    });
    // As the last test's expected titles show, this command opens the manage-mode dialog.
    frame.GetCommandRegistry()->Trigger(32905);
    // Released only after Trigger has returned, that is, after the dialog is gone.
    release.set_value();
    ASSERT_EQ(dialogs.Count(), 1);
    // The store already holds the new name before the device has received it.
    EXPECT_EQ(GetBaseSceneManager()->FindScene(2, 0)->GetName(), "Hall");
    ASSERT_TRUE(ProcessEventsUntil([&] { return !Frames().empty(); }));
    // The write still reaches the device after the dialog has closed.
    EXPECT_EQ(Frames(), std::vector<std::string>{"<WSCN,2A,4,\"4\"Hall>"});
}

TEST_F(SceneDialogsTest, WallTourDialogOrdersRowsAndKeepsTourTimesInTheSceneFile) {
    for (const int id : {1, 2, 3}) {
        ASSERT_NO_FATAL_FAILURE(Store(0, id, "S" + std::to_string(id)));
    }
    CMainFrame frame(test::Context(), test::Subsystems());
    frame.show();
    // Wall tour dialog over the base manager; it holds six lists, and List(0) is wall 0's.
    CDlgSceneLoopAll dlg(*GetBaseSceneManager(), &frame);
    dlg.show();
    QTreeWidget* list = dlg.List(0);
    EXPECT_EQ(dlg.ListCount(), 6);
    EXPECT_EQ(column(list, 0), (QStringList{"1", "2", "3"}));
    // Every scene starts with a five-second tour time, shown as h:mm:ss.
    EXPECT_EQ(column(list, 3), (QStringList{"0:00:05", "0:00:05", "0:00:05"}));
    auto* ok = child<QPushButton>(dlg, "okButton");
    EXPECT_EQ(ok->text(), QStringLiteral("Start(&S)"));

    // Nothing checked: nothing starts.
    QTest::mouseClick(ok, Qt::LeftButton);
    // With no row checked, Start does nothing and keeps its label.
    EXPECT_FALSE(IsSceneTourRunning());
    EXPECT_EQ(ok->text(), QStringLiteral("Start(&S)"));

    // The third row to the top: numbered again from 1.
    list->topLevelItem(2)->setCheckState(0, Qt::Checked);
    // A checked row is shaded.
    EXPECT_EQ(list->topLevelItem(2)->background(0).color(), QColor(124, 124, 114));
    // moveFirst moves the checked row to the top; column 1 keeps the scene ids (3, 1, 2) while
    // column 0 is renumbered.
    QTest::mouseClick(child<QPushButton>(dlg, "moveFirst"), Qt::LeftButton);
    EXPECT_EQ(column(list, 1), (QStringList{"3", "1", "2"}));
    EXPECT_EQ(column(list, 0), (QStringList{"1", "2", "3"}));

    // 75 minutes become 59 for the checked rows, kept in the file at once; seconds under 5 stay.
    list->topLevelItem(1)->setCheckState(0, Qt::Checked);
    // Rows 0 and 1, scenes 3 and 1, are now checked. The minutes box tops out at 59, so 75 is
    // clamped; checked rows show 0:59:05 and unchecked scene 2 keeps 0:00:05.
    child<QSpinBox>(dlg, "minutes")->setValue(75);
    EXPECT_EQ(child<QSpinBox>(dlg, "minutes")->value(), 59);
    EXPECT_EQ(column(list, 3), (QStringList{"0:59:05", "0:59:05", "0:00:05"}));
    child<QSpinBox>(dlg, "minutes")->setValue(0);
    child<QSpinBox>(dlg, "seconds")->setValue(3);
    EXPECT_EQ(child<QSpinBox>(dlg, "seconds")->value(), 3);
    // Hours 1, minutes 0 and seconds 3 give 3600 + 3 = 3603 s, stored in milliseconds as 3603000
    // for both checked scenes; scene 2 keeps 5000.
    child<QSpinBox>(dlg, "hours")->setValue(1);
    // Reloading from disk shows each field change was written to the scene file without pressing
    // OK.
    CBaseSceneManager reread;
    reread.Reload();
    EXPECT_EQ(reread.FindScene(3, 0)->m_loopTime, 3603000);
    EXPECT_EQ(reread.FindScene(1, 0)->m_loopTime, 3603000);
    EXPECT_EQ(reread.FindScene(2, 0)->m_loopTime, 5000);

    // Started: the checked rows in their order; the controls wait until it stops.
    QTest::mouseClick(ok, Qt::LeftButton);
    // Start tours the checked scenes in row order, 3 then 1, and locks the time fields until Stop.
    EXPECT_TRUE(IsSceneTourRunning());
    EXPECT_EQ(ok->text(), QStringLiteral("Stop(&P)"));
    EXPECT_FALSE(child<QSpinBox>(dlg, "minutes")->isEnabled());
    EXPECT_EQ(GetBaseSceneManager()->GetSceneLoop().GetSceneIds(0), (std::vector<int>{3, 1}));
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_FALSE(IsSceneTourRunning());
    EXPECT_TRUE(child<QSpinBox>(dlg, "minutes")->isEnabled());
}

TEST_F(SceneDialogsTest, MatrixTourDialogKeepsFiveSecondsAndWillNotCloseWhileTouring) {
    CMainFrame frame(test::Context(), test::Subsystems());
    frame.show();
    frame.GetCommandRegistry()->Trigger(35173); // matrix mode
    ASSERT_NO_FATAL_FAILURE(Store(kMatrixWall, 1, "M1"));
    ASSERT_NO_FATAL_FAILURE(Store(kMatrixWall, 2, "M2"));
    // 3900000 ms is 3900 s, or 1 h 5 min 0 s, shown as "1:05:00" and in the hour and minute
    // fields.
    GetMartixSceneManager()->FindScene(1, kMatrixWall)->m_loopTime = 3900000;
    CSceneLoopDlg dlg(*GetMartixSceneManager(), &frame);
    dlg.show();
    QTreeWidget* list = dlg.List(0);
    // Matrix rows are numbered from 0, unlike the wall dialog's rows.
    EXPECT_EQ(column(list, 0), (QStringList{"0", "1"}));
    EXPECT_EQ(column(list, 3), (QStringList{"1:05:00", "0:00:05"}));
    EXPECT_EQ(child<QSpinBox>(dlg, "hours")->value(), 1);
    EXPECT_EQ(child<QSpinBox>(dlg, "minutes")->value(), 5);

    list->topLevelItem(0)->setCheckState(0, Qt::Checked);
    child<QSpinBox>(dlg, "hours")->setValue(0);
    child<QSpinBox>(dlg, "minutes")->setValue(0);
    child<QSpinBox>(dlg, "seconds")->setValue(3);
    // Unlike the wall dialog, 0:00:03 is raised to five seconds here, in the field, the row text
    // and the store (5000 ms).
    EXPECT_EQ(child<QSpinBox>(dlg, "seconds")->value(), 5);
    EXPECT_EQ(list->topLevelItem(0)->text(3), QStringLiteral("0:00:05"));
    EXPECT_EQ(GetMartixSceneManager()->FindScene(1, kMatrixWall)->m_loopTime, 5000);

    // The device holds the recall; the countdown still ticks at once and shows the scene on show.
    m_sim.SetReplyDelay("CALL", 2s);
    // CALL replies are delayed 2 s so the recall stays unanswered while the tick runs.
    const std::size_t before = m_sim.RequestCount();
    QTest::mouseClick(child<QPushButton>(dlg, "okButton"), Qt::LeftButton);
    ASSERT_TRUE(IsSceneTourRunning());
    EXPECT_EQ(child<QPushButton>(dlg, "okButton")->text(), QStringLiteral("Stop"));
    EXPECT_TRUE(dlg.IsTimerRunning());
    // Waits until the recall has reached the simulator.
    ASSERT_TRUE(m_sim.WaitForRequests(before + 1, 5s));
    QElapsedTimer tick;
    tick.start();
    // OnTimer is called directly; finishing within a second while the CALL reply is held for two
    // shows the tick does not wait for the device.
    dlg.OnTimer();
    EXPECT_LT(tick.elapsed(), 1000);
    // The touring row is selected, and column 4 shows its countdown.
    EXPECT_TRUE(list->topLevelItem(0)->isSelected());
    EXPECT_EQ(list->topLevelItem(0)->text(4), QStringLiteral("0:00:05"));

    // Closing while touring is refused.
    dlg.reject();
    // Rejecting while touring is refused, with a message, and the dialog stays open.
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(m_notifier->Texts(),
              std::vector<std::string>{"Scene touring, please stop touring then clock dialogbox!"});
    // The button now reads Stop, so this click ends the tour.
    QTest::mouseClick(child<QPushButton>(dlg, "okButton"), Qt::LeftButton);
    EXPECT_FALSE(IsSceneTourRunning());
    m_sim.SetReplyDelay("CALL", 0s);
    dlg.reject();
    EXPECT_FALSE(dlg.isVisible());
    // Closing after the tour leaves no tour worker behind.
    EXPECT_EQ(GetMartixSceneManager()->GetSceneLoop().WorkerCount(), 0);
}

TEST_F(SceneDialogsTest, TheFramesSceneCommandsOpenTheDialogsOfTheirMode) {
    CMainFrame frame(test::Context(), test::Subsystems());
    frame.show();
    std::vector<QString> titles;
    // Every dialog shown records its title and is rejected, so each Trigger returns.
    test::WhenVisible<QDialog> dialogs([&](QDialog* d) {
        titles.push_back(d->windowTitle());
        d->reject();
    });
    // Each command must be enabled; the expected titles show they open the save, load and manage
    // dialogs in turn.
    for (const int command : {32902, 32901, 32905}) {
        EXPECT_TRUE(frame.GetCommandRegistry()->IsEnabled(command));
        frame.GetCommandRegistry()->Trigger(command);
    }
    // The fourth dialog's opening is counted, but its title is not compared.
    frame.GetCommandRegistry()->Trigger(32904);
    ASSERT_EQ(titles.size(), 4u);
    EXPECT_EQ(titles[0], QStringLiteral("Save scene"));
    EXPECT_EQ(titles[1], QStringLiteral("Scene load"));
    EXPECT_EQ(titles[2], QStringLiteral("Scene management"));
}

} // namespace
} // namespace quorlen

// The system backup and restore dialogs driven as an operator would, against a whole simulated chassis,
// with the program's busy popup on the GUI thread.
// Before any Qt header: the simulator names a member "slots".
#include "devicecfg/BackupTestSupport.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

#include "WindowScript.h"
#include "base/LangText.h"
#include "base/SysConfManager.h"
#include "devicecfg/RestoreViewTarget.h"
#include "devicecfg/SystemRestore.h"
#include "devicecfg/ui/BackupAndRestoreDlg.h"
#include "devicecfg/ui/RestoreDlg.h"
#include "link/CommunicateManager.h"
#include "mainwindow/MainFrame.h"
#include "platform/BackgroundJob.h"
#include "platform/HandOffMark.h"
#include "platform/Paths.h"
#include "platform/Workers.h"
#include "shell/CommandIds.h"
#include "shell/CurrentUser.h"
#include "shell/UserData.h"
#include "support/context/TestContext.h"
#include "ui/TestSubsystems.h"
#include "widgets/CommandRegistry.h"
#include "widgets/QtBusyPopup.h"

namespace quorlen {
namespace {

namespace fs = std::filesystem;

// Looks the key up in the BackupAndRestoreDlg section of the loaded language pack, so expectations
// follow whatever text the pack supplies rather than fixed strings.
std::string backupText(const char* key) {
    return GetLangText("BackupAndRestoreDlg", key);
}
// Same lookup for the RestoreDlg section.
std::string restoreText(const char* key) {
    return GetLangText("RestoreDlg", key);
}

// Runs the backup test base with two additions: a GUI-thread hook that posts work to the test
// thread, and the program's Qt busy popup in place of the base's.
class BackupDialogsTest : public test::BackupTest {
protected:
    // The base comes first so its state exists before the hook and popup are installed on top of
    // it.
    void SetUp() override {
        BackupTest::SetUp();
        // Each call is posted as a queued invocation on m_receiver, which lives on the test
        // thread. It runs only when that thread's event loop turns (inside a modal popup, QTest
        // input or processEvents), never inline in the caller.
        SetGuiThread([this](std::function<void()> call) {
            QMetaObject::invokeMethod(&m_receiver, MarkHandOff(std::move(call)), Qt::QueuedConnection);
        });
        m_popup = std::make_shared<QtBusyPopup>();
        // SetBusyPopup hands back the popup it replaced; it is kept so TearDown can put it back.
        m_recordingPopup = SetBusyPopup(m_popup);
    }
    // Undoes SetUp in reverse. Workers are stopped and closing ended while the popup and
    // GUI-thread hook still exist, because running workers may still call into them.
    void TearDown() override {
        // An empty chooser drops the lambda of the first test, which captures this, so no later
        // test can reach a destroyed fixture through it.
        BackupFolderDlg::SetFolderChooser({});
        StopAllWorkers();
        EndClosing();
        SetBusyPopup(m_recordingPopup);
        SetGuiThread({});
        BackupTest::TearDown();
    }

    // Uses EXPECT rather than ASSERT so it can sit inside expressions. A missing child is reported
    // by name and nullptr is returned.
    template <class T> static T* child(QWidget& dialog, const char* name) {
        T* widget = dialog.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // A real left mouse click through QTest, so the button's clicked signal fires as it would for
    // an operator.
    static void click(QWidget& dialog, const char* name) {
        QTest::mouseClick(child<QPushButton>(dialog, name), Qt::LeftButton);
    }
    // Folders appear in the dialog with a trailing slash, e.g. "/tmp/set" is shown as "/tmp/set/".
    static QString folderText(const fs::path& folder) {
        return QString::fromStdString(folder.string()) + "/";
    }

    // Serves only as the target of the queued invocations posted by the GUI-thread hook.
    QObject m_receiver;
    std::shared_ptr<QtBusyPopup> m_popup;
    // The popup the base installed, restored in TearDown.
    std::shared_ptr<BusyPopup> m_recordingPopup;
};

TEST_F(BackupDialogsTest, TheBackupDialogWritesTheSetIntoTheChosenFolderAndRemembersIt) {
    // The dialog is built from the system parts of the shared test context, the same chassis the
    // simulator backs.
    CBackupAndRestoreDlg dialog(SystemPartsOf(test::Context()));
    dialog.show();
    // Without a folder used before, the dialog starts in the configuration folder.
    EXPECT_EQ(child<QLineEdit>(dialog, "folder")->text().toStdString(), (ConfigFolder() / "").string());
    // Both boxes start ticked, so OK backs up device and user parameters, matching
    // BackupSetFileNames(true, true) below.
    EXPECT_TRUE(child<QCheckBox>(dialog, "deviceParameters")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(dialog, "userParameters")->isChecked());

    // Replaces the native folder dialog. The chooser returns the folder without a slash, and the
    // dialog adds one, as the check below shows.
    BackupFolderDlg::SetFolderChooser(
        [this](QWidget*, const QString&) { return QString::fromStdString(Folder().string()); });
    click(dialog, "browse");
    // Choosing a folder raises exactly one notice: the notice text, a space, then the chosen path.
    EXPECT_EQ(m_notifier->Texts(),
              std::vector<std::string>{backupText("strNotice") + " " + Folder().string()});
    EXPECT_EQ(child<QLineEdit>(dialog, "folder")->text(), folderText(Folder()));

    // OK runs the whole backup before returning. By then the dialog is accepted and hidden, and
    // the busy popup is gone again.
    click(dialog, "ok");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(m_popup->IsBusyDialogVisible());
    // Every file of a set holding both kinds of parameters must exist in the chosen folder.
    for (const std::string& name : BackupSetFileNames(true, true)) {
        EXPECT_TRUE(fs::is_regular_file(FileOf(name))) << name;
    }
    // The chosen folder, slash included, is stored under Root/BackUpAndRestoreRoot.
    EXPECT_EQ(CSysConfManager().GetString("Root", "BackUpAndRestoreRoot", ""),
              folderText(Folder()).toStdString());
    // The backup itself adds no notice to the one raised by browse.
    EXPECT_EQ(m_notifier->Texts().size(), 1u);
}

TEST_F(BackupDialogsTest, TheBackupDialogStaysOpenWhenThereIsNothingToBackUpFrom) {
    CBackupAndRestoreDlg dialog(SystemPartsOf(test::Context()));
    dialog.show();
    // The folder is typed straight into the field rather than chosen.
    child<QLineEdit>(dialog, "folder")->setText(folderText(Folder()));

    // A cancelled folder choice keeps the folder.
    BackupFolderDlg::SetFolderChooser([](QWidget*, const QString&) { return QString(); });
    click(dialog, "browse");
    EXPECT_EQ(child<QLineEdit>(dialog, "folder")->text(), folderText(Folder()));

    // A folder that does not exist.
    child<QLineEdit>(dialog, "folder")->setText(folderText(Folder() / "gone"));
    // OK with a folder that is not on disk.
    click(dialog, "ok");

    // No device.
    GetCommunicateManager()->Disconnect();
    // OK with the link to the device closed.
    click(dialog, "ok");

    // The three steps above together raise these three notices, in this order.
    EXPECT_EQ(m_notifier->Texts(),
              (std::vector<std::string>{backupText("strMessBox10"), backupText("strMessBox3"),
                                        backupText("strMessBox1")}));
    EXPECT_EQ(m_notifier->Messages().back().caption, backupText("strMessBox2"));
    // No failing OK closes the dialog.
    EXPECT_TRUE(dialog.isVisible());
    // Nothing was written into the folder.
    EXPECT_TRUE(fs::is_empty(Folder()));
    EXPECT_EQ(CSysConfManager().GetString("Root", "BackUpAndRestoreRoot", "<none>"), "<none>");
}

TEST_F(BackupDialogsTest, TheRestoreDialogWritesASetBackAndTellsWhatItRefused) {
    {
        // A set is written first. The backup dialog is destroyed at the closing brace, before the
        // restore dialog exists.
        CBackupAndRestoreDlg backup(SystemPartsOf(test::Context()));
        backup.show();
        child<QLineEdit>(backup, "folder")->setText(folderText(Folder()));
        click(backup, "ok");
        ASSERT_EQ(backup.result(), QDialog::Accepted);
    }
    // The port name is changed after the backup, so a restore shows its effect by replacing it
    // (checked at the end).
    GetOutputManager()->SetPortName(0, "Changed");
    // Drops the backup's notices, so the checks below see only the restore's.
    m_notifier->Clear();

    // The port panes the restore refreshes are the window's, handed to the dialog.
    struct CountingPanes : RestoreViewTarget {
        // Only pane refreshes are counted; the other two hooks do nothing.
        void RefreshPortPanes() override { ++refreshes; }
        void ReplaceWallWindows(std::span<const std::int32_t>, int) override {}
        void RefreshSwitchPage() override {}
        std::atomic<int> refreshes{0};
    };
    auto panes = std::make_shared<CountingPanes>();
    // The dialog shares ownership of the pane target.
    CRestoreDlg dialog(SystemPartsOf(test::Context()), panes);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle().toStdString(), restoreText("strTitle"));
    EXPECT_EQ(child<QPushButton>(dialog, "ok")->text().toStdString(), restoreText("strIDOKText"));
    EXPECT_EQ(dialog.findChild<QGroupBox*>()->title().toStdString(), restoreText("strIDStaticText"));
    // The restore dialog opens on the folder the backup above stored.
    EXPECT_EQ(child<QLineEdit>(dialog, "folder")->text(), folderText(Folder()));

    // A torn file: nothing happens and the dialog says which.
    const std::string scenes = test::ReadBytes(FileOf("BackupScene2.lts"));
    test::WriteBytes(FileOf("BackupScene2.lts"), scenes + "torn");
    // Clears earlier requests, so an empty list below proves the torn file stopped the restore
    // before anything was sent.
    Sim().ClearRequests();
    click(dialog, "ok");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(Sim().Requests().empty());
    // The single notice names the damaged file by its full path.
    EXPECT_EQ(m_notifier->Texts(), std::vector<std::string>{restoreText("strMessBoxDamaged") + " " +
                                                            FileOf("BackupScene2.lts").string()});
    EXPECT_EQ(m_notifier->Messages().back().icon, MsgIcon::Error);
    // The port name is untouched, so nothing was restored.
    EXPECT_EQ(GetOutputManager()->GetPortName(0), "Changed");

    test::WriteBytes(FileOf("BackupScene2.lts"), scenes);
    m_notifier->Clear();
    // With the file whole again, the same dialog restores the set.
    click(dialog, "ok");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(m_notifier->Texts(), std::vector<std::string>{restoreText("strMessBox3")});
    // The backed-up port name replaced "Changed".
    EXPECT_NE(GetOutputManager()->GetPortName(0), "Changed");
    // By the end, the port panes were refreshed twice in total.
    EXPECT_EQ(panes->refreshes.load(), 2);
    EXPECT_FALSE(m_popup->IsBusyDialogVisible());
}

TEST_F(BackupDialogsTest, TheMainWindowsCommandsOpenTheDialogs) {
    // Commands are checked under an administrator session, reset at the end of the test.
    test::SignInAs(kLevelAdministrator);
    {
        // The frame lives in an inner scope, so it is destroyed before the deferred deletions are
        // flushed below.
        CMainFrame frame(test::Context(), test::Subsystems());
        CommandRegistry& registry = *frame.GetCommandRegistry();
        int opened = 0;
        // Each watcher runs when its dialog becomes visible. Rejecting closes the modal dialog, so
        // Trigger can return.
        test::WhenVisible<CBackupAndRestoreDlg> closeBackup([&](CBackupAndRestoreDlg* dlg) {
            ++opened;
            // The backup dialog is parented to the main window.
            EXPECT_EQ(dlg->parentWidget(), &frame);
            dlg->reject();
        });
        test::WhenVisible<CRestoreDlg> closeRestore([&](CRestoreDlg* dlg) {
            ++opened;
            dlg->reject();
        });
        EXPECT_TRUE(registry.Trigger(cmd::kBackup));
        EXPECT_TRUE(registry.Trigger(cmd::kRestore));
        // Each command opened its dialog exactly once.
        EXPECT_EQ(opened, 2);
    }
    // Runs the deleteLater calls queued while the frame was destroyed, so none of them reaches the
    // next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // An empty user record ends the administrator session, so the next test starts signed out.
    SetCurrentUser(tagUserData{});
}

} // namespace
} // namespace quorlen

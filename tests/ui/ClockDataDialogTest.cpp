// The clock data transfer from the clock dialog's two buttons: each runs on a worker while the busy
// popup answers Escape, and ends with the transfer's own result messages.
#include <gtest/gtest.h>

#include "ClockDialogFixture.h"
#include "shell/CommandIds.h"
#include "support/SessionSupport.h"
#include "support/context/TestContext.h"
#include "ui/TestSubsystems.h"

namespace quorlen {
namespace {

using test::Block;
using test::MessageBoxScript;
using test::WhenVisible;
namespace fs = std::filesystem;

// Fixture that loads the simulated clock data with three blocks and can stall one device request
// until the operator cancels; each test builds its own dialog from the shared test context.
class ClockDataDialogTest : public test::ClockDialogTest {
protected:
    void SetUp() override {
        ClockDialogTest::SetUp();
        // Set before any dialog exists, so every read in these tests returns exactly m_blocks.
        m_clockData.SetBlocks(m_blocks);
    }

    // Holds the device's answer to the request `when` picks until the operator's Escape has reached
    // the transfer.
    void holdUntilCancelled(std::function<bool(const SimRequest&)> when) {
        // `held` lives behind a shared_ptr so every copy of the observer shares one flag: only the
        // first request that `when` matches is stalled, and all later ones pass straight through.
        m_clockData.SetObserver([when, held = std::make_shared<bool>(false)](const SimRequest& r) {
            if (*held || !when(r)) {
                return;
            }
            *held = true;
            // Blocks this request until the transfer's cancel flag is set; if that never happens
            // within the wait, the expectation fails and the request then goes on.
            EXPECT_TRUE(test::WaitOffGui([] { return GetHexParameterFile()->IsCancelRequested(); }));
        });
    }

    // The transfer writes its file under this name in the current directory, so the tests read,
    // reuse and delete it there.
    static fs::path generated() { return fs::current_path() / CHexParameterFile::kGeneratedFileName; }

    // Block "32" has empty data on both sides, so the round trip also covers an empty block; block
    // "33"'s second field is 512 bytes, matching the dataLen "512" checked after the read.
    const std::vector<Block> m_blocks = {{"31", test::HexBytes(700, 1), test::HexBytes(1030, 2)},
                                         {"32", "", ""},
                                         {"33", test::HexBytes(5, 3), test::HexBytes(512, 4)}};
};

TEST_F(ClockDataDialogTest, ReadWritesTheDevicesBlocksAndDownloadPutsThemBack) {
    CClockSetDlg dlg(ClockDialogPartsOf(test::Context()));
    // Atomic because the observer reads it while the popup callback raises it.
    std::atomic<int> popups{0};
    WhenVisible<CWaittingMsg> popup([&](CWaittingMsg* p) {
        ++popups;
        EXPECT_EQ(p->GetText(),
                  popups == 1 ? "设备参数读取中,按ESC取消读取" : "正在时钟数据设置,按ESC取消设置");
    });
    // Each transfer's first device identification waits until its popup has been seen.
    m_clockData.SetObserver([&, transfers = std::make_shared<int>(0)](const SimRequest& r) {
        // Every RDID request raises the count to n and waits until at least n popups have been
        // seen, so the device is only identified once its transfer's popup is up.
        if (r.code == "RDID") {
            const int transfer = ++*transfers;
            EXPECT_TRUE(test::WaitOffGui([&] { return popups.load() >= transfer; }));
        }
    });
    MessageBoxScript boxes;
    child<QPushButton>(&dlg, "readFileFromDevice")->click();
    // The click returns only after the read has ended, so the popup count and the file can be
    // checked right away.
    EXPECT_EQ(popups, 1);
    // A read that succeeds shows no message box, and the dialog is enabled again afterwards.
    EXPECT_TRUE(boxes.Texts().isEmpty());
    EXPECT_TRUE(dlg.isEnabled());

    CHexParameterFile written;
    // Reading back the generated file proves the read stored one set with the device's ID and all
    // three blocks in order.
    ASSERT_TRUE(written.ReadHexParameterFile(generated().string()));
    ASSERT_EQ(written.GetContent().files.size(), 1u);
    const tagHexFile& set = written.GetContent().files[0];
    EXPECT_EQ(set.DeviceID, "QC-2100");
    ASSERT_EQ(set.blocks.size(), 3u);
    EXPECT_EQ(set.blocks[0].id, "31");
    EXPECT_EQ(set.blocks[2].dataLen, "512");

    // The file goes back into the device, chosen in the open-file dialog.
    QString offered;
    // The chooser receives the dialog as owner and hands back the file just written.
    dlg.SetFileChooser([&](QWidget* owner) {
        EXPECT_EQ(owner, &dlg);
        offered = QString::fromStdString(generated().string());
        return offered;
    });
    child<QPushButton>(&dlg, "writeFileToDevice")->click();
    EXPECT_EQ(popups, 2);
    // The download sent every block back unchanged, the empty block "32" included.
    EXPECT_EQ(m_clockData.Written(), m_blocks);
    EXPECT_EQ(boxes.Texts(), (QStringList{QStringLiteral("时钟数据设置已完成!")}));
    EXPECT_EQ(boxes.Captions(), (QStringList{QStringLiteral("时钟数据设置")}));
    // The popup is gone once the transfer's closing message has been shown.
    EXPECT_FALSE(GetBusyPopup()->IsBusyDialogVisible());
}

TEST_F(ClockDataDialogTest, AnOmittedPieceFailsTheReadAndWritesNoFile) {
    for (const char* code : {"RHXP", "GHXL"}) {
        SCOPED_TRACE(code);
        // Removes any file left by an earlier pass, so the exists check below sees only this
        // pass's outcome.
        fs::remove(generated());
        m_clockData.Omit(code, 2);
        CClockSetDlg dlg(ClockDialogPartsOf(test::Context()));
        MessageBoxScript boxes;
        child<QPushButton>(&dlg, "readFileFromDevice")->click();
        EXPECT_EQ(boxes.Texts(), (QStringList{QStringLiteral("数据读取失败!")}));
        EXPECT_FALSE(fs::exists(generated()));
        EXPECT_FALSE(GetBusyPopup()->IsBusyDialogVisible());
        EXPECT_TRUE(dlg.isEnabled());
    }
}

TEST_F(ClockDataDialogTest, EscapeOnThePopupCancelsTheRead) {
    // Stalls the first RHXP whose first argument is "512", so the Escape lands while the read is
    // in progress.
    holdUntilCancelled([](const SimRequest& r) { return r.code == "RHXP" && r.args[0] == "512"; });
    CClockSetDlg dlg(ClockDialogPartsOf(test::Context()));
    WhenVisible<CWaittingMsg> escape([](CWaittingMsg* p) { QTest::keyClick(p, Qt::Key_Escape); });
    MessageBoxScript boxes;
    child<QPushButton>(&dlg, "readFileFromDevice")->click();
    EXPECT_EQ(boxes.Texts(), (QStringList{QStringLiteral("数据读取已中断!")}));
    // The file is still written, with the sets completed before the cancel: none.
    CHexParameterFile written;
    ASSERT_TRUE(written.ReadHexParameterFile(generated().string()));
    EXPECT_TRUE(written.GetContent().files.empty());
    // No RHXD frame went out once the cancel was seen.
    EXPECT_EQ(frames("RHXD"), std::vector<std::string>{}) << "nothing is read after the cancel";
}

TEST_F(ClockDataDialogTest, EscapeOnThePopupCancelsTheDownload) {
    CClockSetDlg dlg(ClockDialogPartsOf(test::Context()));
    {
        MessageBoxScript boxes;
        child<QPushButton>(&dlg, "readFileFromDevice")->click();
    }
    // Installed after the read, so only the download's first WHXP is stalled.
    holdUntilCancelled([](const SimRequest& r) { return r.code == "WHXP"; });
    dlg.SetFileChooser([&](QWidget*) { return QString::fromStdString(generated().string()); });
    WhenVisible<CWaittingMsg> escape([](CWaittingMsg* p) { QTest::keyClick(p, Qt::Key_Escape); });
    MessageBoxScript boxes;
    child<QPushButton>(&dlg, "writeFileToDevice")->click();
    EXPECT_EQ(boxes.Texts(), (QStringList{QStringLiteral("时钟数据设置已中断!")}));
    // The device took no block and no WHXE frame went out, so the cancel stopped the download
    // before its end.
    EXPECT_TRUE(m_clockData.Written().empty());
    EXPECT_TRUE(frames("WHXE").empty());
}

TEST_F(ClockDataDialogTest, AFileThatCannotBeReadIsReportedAndNothingIsSent) {
    CClockSetDlg dlg(ClockDialogPartsOf(test::Context()));
    // A file that parses as XML but holds an empty HexFile; "missing.xml" is never created, so the
    // loop covers both a bad file and an absent one.
    test::WriteBytes(m_home.Root() / "broken.xml", "<File><HexFile type='1'/></File>");
    // Cleared so the frames check after the loop counts only what the two write attempts sent.
    m_sim.ClearRequests();
    int popups = 0;
    WhenVisible<CWaittingMsg> popup([&](CWaittingMsg*) { ++popups; });
    for (const char* name : {"broken.xml", "missing.xml"}) {
        SCOPED_TRACE(name);
        dlg.SetFileChooser([&](QWidget*) { return QString::fromStdString((m_home.Root() / name).string()); });
        MessageBoxScript boxes;
        child<QPushButton>(&dlg, "writeFileToDevice")->click();
        ASSERT_EQ(boxes.Texts().size(), 1);
        // The failure message starts with a fixed text and names the chosen file.
        EXPECT_TRUE(boxes.Texts()[0].startsWith(QStringLiteral("The file could not be read!")));
        EXPECT_TRUE(boxes.Texts()[0].contains(QString::fromLatin1(name)));
    }
    EXPECT_EQ(frames(), std::vector<std::string>{});
    // No popup appeared, so the file is checked before any transfer starts.
    EXPECT_EQ(popups, 0);

    // Cancelling the file dialog does nothing at all.
    dlg.SetFileChooser([](QWidget*) { return QString(); });
    MessageBoxScript boxes;
    child<QPushButton>(&dlg, "writeFileToDevice")->click();
    // Checks the raw request list, not just frames, so not even a non-frame request went out.
    EXPECT_TRUE(m_sim.Requests().empty());
    EXPECT_TRUE(boxes.Texts().isEmpty());
}

TEST_F(ClockDataDialogTest, ADownloadTheDeviceDoesNotTakeIsReportedAsFailed) {
    CClockSetDlg dlg(ClockDialogPartsOf(test::Context()));
    {
        MessageBoxScript boxes;
        child<QPushButton>(&dlg, "readFileFromDevice")->click();
    }
    // The file still carries "QC-2100", so after this change the device no longer matches it.
    m_clockData.SetDeviceId("QC-9999");
    dlg.SetFileChooser([&](QWidget*) { return QString::fromStdString(generated().string()); });
    MessageBoxScript boxes;
    child<QPushButton>(&dlg, "writeFileToDevice")->click();
    EXPECT_EQ(boxes.Texts(), (QStringList{QStringLiteral("时钟数据与设备不匹配!")}));
    EXPECT_TRUE(m_clockData.Written().empty());
}

TEST_F(ClockDataDialogTest, TheMainWindowsClockCommandRunsTheDialog) {
    // Signed in as administrator so the clock command can run.
    test::SignInAs(kLevelAdministrator);
    {
        CMainFrame frame(test::Context(), test::Subsystems());
        int opened = 0;
        WhenVisible<CClockSetDlg> closer([&](CClockSetDlg* dlg) {
            ++opened;
            EXPECT_EQ(dlg->parentWidget(), &frame);
            EXPECT_EQ(dlg->findChild<QListWidget*>(QStringLiteral("outputs"))->count(), 2);
            // Closing the dialog lets Trigger return, so `opened` can be checked.
            dlg->close();
        });
        EXPECT_TRUE(frame.GetCommandRegistry()->Trigger(cmd::kClockSettings));
        EXPECT_EQ(opened, 1);
    }
    // Runs the deleteLater deletions queued while the frame was torn down, before the signed-in
    // user is cleared.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetCurrentUser(tagUserData{});
}

TEST_F(ClockDataDialogTest, TheMainWindowBindsTheClockCommand) {
    // The language pack is saved here and restored at the end, so later tests keep their own pack.
    const fs::path previousPack = GetLanguageFilePath();
    SetLanguageFilePath(ModuleDirectory() / "Config" / "ENG.ini");
    test::SignInAs(kLevelAdministrator);
    {
        CMainFrame frame(test::Context(), test::Subsystems());
        EXPECT_TRUE(frame.GetCommandRegistry()->IsBound(cmd::kClockSettings));
        EXPECT_TRUE(frame.GetCommandRegistry()->IsEnabled(cmd::kClockSettings));
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetCurrentUser(tagUserData{});
    SetLanguageFilePath(previousPack);
}

} // namespace
} // namespace quorlen

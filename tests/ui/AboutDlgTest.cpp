// The about box: build version, the support buttons of each layout, and the running-state dump.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QUrl>
#include <memory>
#include <vector>

#include "DeviceUiTest.h"
#include "WindowScript.h"
#include "devsim/SimRunState.h"
#include "mainwindow/AboutDlg.h"
#include "mainwindow/MainFrame.h"
#include "model/InputManager.h"
#include "shell/BuildVersion.h"
#include "shell/CurrentUser.h"
#include "shell/DeviceDiagnostics.h"
#include "support/SessionSupport.h"
#include "support/context/TestContext.h"
#include "ui/TestSubsystems.h"
#include "widgets/CommandRegistry.h"

namespace quorlen {
namespace {

// Each test swaps the dialog's URL opener for a recorder, so the support buttons put their URLs
// into m_opened and open nothing; the opener that was there before is kept and put back in
// TearDown.
class AboutDlgTest : public test::DeviceUiTest {
protected:
    void SetUp() override {
        DeviceUiTest::SetUp();
        // The recorder returns true, so the dialog treats each open as having worked.
        m_previousOpener = CAboutDlg::SetUrlOpener([this](const QUrl& url) {
            m_opened.push_back(url);
            return true;
        });
    }
    void TearDown() override {
        CAboutDlg::SetUrlOpener(m_previousOpener);
        // The input list is made anew, so the ports one test adds do not reach the next test.
        test::Renew(test::Context().Model().inputs);
        DeviceUiTest::TearDown();
    }

    // Defaults to a push button; it returns null when no child has that object name, which lets a
    // test check that a control is absent.
    template <class T = QPushButton> static T* find(const CAboutDlg& dialog, const char* name) {
        return dialog.findChild<T*>(QString::fromLatin1(name));
    }

    std::vector<QUrl> m_opened;
    CAboutDlg::UrlOpener m_previousOpener;
};

TEST_F(AboutDlgTest, EnglishLayoutShowsTheBuildAndHasNoRunStateButton) {
    CAboutDlg dialog(test::Context());
    const QString version = find<QLabel>(dialog, "buildVersion")->text();
    // The label must read "Build Version:", then eight digits, a dash and three colon-separated
    // pairs of digits.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Build Version:\\d{8}-\\d{2}:\\d{2}:\\d{2}$"))
                    .match(version)
                    .hasMatch())
        << version.toStdString();
    // The text must also match BuildVersionOf the running program's own file.
    EXPECT_EQ(version.toStdString(), BuildVersionOf(QApplication::applicationFilePath().toStdString()));
    EXPECT_EQ(find(dialog, "runState"), nullptr);
    EXPECT_EQ(find<QLabel>(dialog, "appName"), nullptr);
    EXPECT_EQ(find(dialog, "openConfig")->text(), "Open config File");
    EXPECT_EQ(find(dialog, "updateLog")->text(), "Update Log");
    EXPECT_EQ(find(dialog, "deviceInfo")->text(), "Device Info");
    EXPECT_TRUE(find(dialog, "deviceInfo")->isEnabled());
}

TEST_F(AboutDlgTest, FolderAndUpdateLogOpenWithTheDesktopHandler) {
    // The folder name becomes the last part of the config folder that the first button opens.
    SetDeviceFolderName("10-1-2-3");
    CAboutDlg dialog(test::Context());
    find(dialog, "openConfig")->click();
    find(dialog, "updateLog")->click();
    // One URL is recorded per click, in click order.
    ASSERT_EQ(m_opened.size(), 2u);
    EXPECT_EQ(
        m_opened[0],
        QUrl::fromLocalFile(QString::fromStdString(
            (LocalAppDataFolder() / "Quorlen Controller" / "Config" / "DeviceInfo" / "10-1-2-3").string())));
    EXPECT_EQ(m_opened[1],
              QUrl::fromLocalFile(QString::fromStdString((ModuleDirectory() / "updatelog.txt").string())));
}

TEST_F(AboutDlgTest, SimplifiedLayoutDumpsTheRunningStateOnEachPress) {
    SetUiLanguage(UiLanguage::Default);
    SetDeviceFolderName("10-1-2-3");
    DeviceSimulator sim;
    auto runState = std::make_shared<SimRunState>();
    InstallRunStateHandlers(sim, runState);
    // Only 1X carries a value; 2X is left empty.
    runState->With([](SimRunStateData& d) {
        d.items["1X"] = {"", "temp,41"};
        d.items["2X"] = {};
    });
    Connect(sim);
    GetInputManager()->RemoveAllPorts();
    // Two ports, with keys 0 and 1 and addresses 1 and 2.
    for (int i = 0; i < 2; ++i) {
        tagBasePort p;
        p.key = i;
        p.address = i + 1;
        GetInputManager()->AddPort(p);
    }
    CAboutDlg dialog(test::Context());
    ASSERT_NE(find<QLabel>(dialog, "appName"), nullptr);
    EXPECT_EQ(find<QLabel>(dialog, "appName")->text().toStdString(), GetLangText("AboutDlg", "strAppName"));
    QPushButton* runStateButton = find(dialog, "runState");
    ASSERT_NE(runStateButton, nullptr);
    runStateButton->click();
    runStateButton->click();
    // The log's name is the folder name with run_state.log appended directly. Each press adds the
    // same two lines, so two presses give the four lines expected below.
    const auto log = DeviceInfoFolder() / "10-1-2-3run_state.log";
    EXPECT_EQ(test::ReadBytes(log),
              "<1X,GDRS,2>\r\n<1X,GDRS,1,temp,41>\r\n<1X,GDRS,2>\r\n<1X,GDRS,1,temp,41>\r\n");
    // Each dump ran behind the busy popup, off the window's thread (which this test is).
    EXPECT_EQ(m_popup->ShowingCount(), 2);
    // Dumping the running state opens no URL.
    EXPECT_TRUE(m_opened.empty());
}

TEST_F(AboutDlgTest, AboutCommandOpensTheBox) {
    test::SignInAs(kLevelAdministrator);
    CMainFrame frame(test::Context(), test::Subsystems());
    // The box is modal, so the hook clicks ok as soon as it shows; Trigger then returns, and Count
    // confirms the box appeared exactly once.
    test::WhenVisible<CAboutDlg> about(
        [](CAboutDlg* dialog) { dialog->findChild<QPushButton*>("ok")->click(); });
    EXPECT_TRUE(frame.GetCommandRegistry()->Trigger(35167));
    EXPECT_EQ(about.Count(), 1);
    SetCurrentUser(tagUserData{});
}

} // namespace
} // namespace quorlen

// The program's whole run with its real windows: login, main window, connection to the simulator,
// shutdown; the language switch restart; and the quit signals, in child processes.
#include <gtest/gtest.h>

#include <algorithm>

// Before Qt: the simulator's card table has a member that Qt's "slots" keyword would take.
#include "devsim/DeviceSimulator.h"
#include "devsim/SimIdentity.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "ForkedChild.h"
#include "OnceReady.h"
#include "StartupUiTest.h"
#include "WindowScript.h"
#include "base/DeviceFolder.h"
#include "base/LangText.h"
#include "base/LogManager.h"
#include "base/SysConfManager.h"
#include "link/CommunicateManager.h"
#include "link/LinkStatus.h"
#include "mainwindow/MainFrame.h"
#include "mainwindow/QtAppHost.h"
#include "mainwindow/ViewArea.h"
#include "platform/Paths.h"
#include "platform/Waits.h"
#include "remote/SoapServer.h"
#include "shell/AppData.h"
#include "shell/CurrentUser.h"
#include "shell/SarnovaApp.h"
#include "shell/UiLanguage.h"
#include "shell/UserManager.h"
#include "shell/ui/LoginDlg.h"
#include "support/QuickAccount.h"
#include "support/TempDataHome.h"

namespace quorlen {
namespace {

using namespace std::chrono_literals;
using test::MessageBoxScript;
using test::WhenVisible;
namespace fs = std::filesystem;

constexpr int kHangGuardMs = 60000;
constexpr const char* kChildPortVar = "QUORLEN_STARTUP_CHILD_PORT";
constexpr const char* kChildReadyVar = "QUORLEN_STARTUP_CHILD_READY";

// The remote control service that each device load starts listens on loopback only.
void serviceOnLoopback() {
    SoapServerOptions options = GetSoapServerOptions();
    options.host = "127.0.0.1";
    SetSoapServerOptions(options);
}

// The settings every run starts from: the device on loopback, reached over TCP.
void pinDeviceAddress(int lastMode) {
    CSysConfManager settings;
    settings.SetDefaultIP("127.0.0.1");
    settings.SetTCPorUDP(0);
    settings.SetInt("DefaultAdddresss", "LastMode", lastMode);
}

void addOperator() {
    test::AddQuickAccount("op", "op_pw", kLevelAdministrator);
}

// Logs in as "op" the way an operator does, choosing the language entry `language`.
void logInWith(CLoginDlg* login, int language) {
    login->findChild<QComboBox*>(QStringLiteral("userName"))->setCurrentText(QStringLiteral("op"));
    login->findChild<QComboBox*>(QStringLiteral("language"))->setCurrentIndex(language);
    auto* password = login->findChild<QLineEdit*>(QStringLiteral("password"));
    password->clear();
    QTest::keyClicks(password, QStringLiteral("op_pw"));
    QTest::mouseClick(login->findChild<QPushButton*>(QStringLiteral("login")), Qt::LeftButton);
}

void logIn(CLoginDlg* login) {
    logInWith(login, 0);
}

// Start-up is over and the event loop runs: every dialog of the start-up (login, notice, busy popup)
// has been deleted, not merely hidden.
bool startupOver(const QtAppHost& host) {
    if (!host.MainWindow()) {
        return false;
    }
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<QDialog*>(w)) {
            return false;
        }
    }
    return true;
}

bool identified() {
    return GetCommunicateManager()->LinkState() == kLinkNetwork && GetDeviceFolderName() == "1-2-3-4";
}

// The language box on the ribbon of the main window, null when there is none.
QComboBox* languageBox(const QtAppHost& host) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QComboBox* box : host.MainWindow()->findChildren<QComboBox*>()) {
        if (box->property("commandId").toInt() == 32906) {
            return box;
        }
    }
    return nullptr;
}

class StartupFlowTest : public test::StartupUiTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartupUiTest::SetUp());
        m_options.devicePort = m_sim.Port();
        addOperator();
    }

    static std::string setting(const char* section, const char* key) {
        return CSysConfManager().GetString(section, key, "<missing>");
    }

    CSarnovaApp::Options m_options;
};

TEST_F(StartupFlowTest, LoginThenMainWindowThenDeviceThenOrderlyShutdown) {
    pinDeviceAddress(0);
    QtAppHost host(QtAppHost::Options{false});
    CSarnovaApp app(host, m_options);

    std::vector<std::string> seen;
    WhenVisible<CLoginDlg> login([&](CLoginDlg* dlg) {
        seen.push_back("login");
        logInWith(dlg, 1); // "英文"
    });
    // The load may report what the simulated device lacks; the operator confirms.
    MessageBoxScript boxes;
    WhenVisible<QMainWindow> mainWindow([&](QMainWindow*) { seen.push_back("main window"); });
    // Once start-up is over with the device identified, the operator closes the main window.
    int viewMode = 0;
    int viewModeLocked = 0;
    test::OnceReady close([&] { return startupOver(host) && identified(); },
                          [&] {
                              viewMode = GetMainFrame()->GetViewArea()->GetViewMode();
                              viewModeLocked = g_nViewModeLocked.load();
                              host.MainWindow()->close();
                          });
    bool hung = false;
    QTimer::singleShot(kHangGuardMs, &host, [&] {
        hung = true;
        host.PostQuit();
    });

    EXPECT_EQ(app.Run(), 0);
    EXPECT_FALSE(hung);

    EXPECT_TRUE(close.Done());
    EXPECT_EQ(seen, (std::vector<std::string>{"login", "main window"}));
    // A device of class 0xA0 puts the window on the matrix page for good.
    EXPECT_EQ(viewMode, 1);
    EXPECT_EQ(viewModeLocked, 1);
    EXPECT_FALSE(boxes.Texts().contains(QStringLiteral("Current equipment temperature is too high!")));
    EXPECT_EQ(GetCurrentUser().name, "op");
    EXPECT_EQ(GetLanguageFilePath(), ModuleDirectory() / "Config" / "ENG.ini");
    EXPECT_EQ(QApplication::applicationDisplayName(),
              QStringLiteral("Quorlen Management and Control Software"));
    const auto requests = m_sim.Requests();
    // The chassis behind the sync settings rule comes from the load's one read, never from the window
    // while the device is still being identified.
    EXPECT_EQ(std::ranges::count_if(requests, [](const SimRequest& r) { return r.code == "GBMG"; }), 1);
    ASSERT_GE(requests.size(), 4u);
    EXPECT_EQ(requests[0].code, "QZKT");
    EXPECT_EQ(requests[3].code, "RCOD");
    // Then the device load, logged in the device's own folder.
    ASSERT_GE(requests.size(), 5u);
    EXPECT_EQ(requests[4].code, "GYNC");
    CLogManager::Flush();
    EXPECT_NE(test::ReadBytes(CLogManager::DevicePath("1-2-3-4")).find("<GYNC"), std::string::npos);

    // Shut down: the window is gone, the link closed, the device and application data kept.
    EXPECT_EQ(host.MainWindow(), nullptr);
    EXPECT_TRUE(m_sim.WaitForClosedConnections(1, std::chrono::milliseconds(kHangGuardMs)));
    EXPECT_EQ(setting("LastDevConfig", "LastDevConfig"), "1-2-3-4");
    EXPECT_TRUE(fs::exists(CAppData::FilePath()));
}

TEST_F(StartupFlowTest, TheLoginWindowIsTitledInTheLanguageOfThePackInUse) {
    // A first start with English chosen beforehand.
    CSysConfManager().SetInt("Lang", "CurLang", 1);
    QtAppHost host(QtAppHost::Options{false});
    CSarnovaApp app(host, m_options);
    QString title;
    WhenVisible<CLoginDlg> login([&](CLoginDlg* dlg) {
        // The title bar shows the window's own title, then the program's name.
        title = dlg->windowTitle() + QStringLiteral(" — ") + QApplication::applicationDisplayName();
        dlg->reject();
    });
    app.Run();
    EXPECT_EQ(title, QStringLiteral("Login — Quorlen Management and Control Software"));
    for (const QChar c : title) {
        EXPECT_FALSE(c.script() == QChar::Script_Han) << title.toStdString();
    }
}

// Qt's own texts as the program's windows would show them: a button box's Cancel, a file dialog's label
// and the kind of a folder in its list.
QStringList qtTexts() {
    QDialogButtonBox box(QDialogButtonBox::Cancel);
    return {box.button(QDialogButtonBox::Cancel)->text(),
            QCoreApplication::translate("QFileDialog", "Look in:"),
            QCoreApplication::translate("QAbstractFileIconProvider", "Folder", "All other platforms")};
}

const QStringList kEnglishQtTexts = {QStringLiteral("Cancel"), QStringLiteral("Look in:"),
                                     QStringLiteral("Folder")};
const QStringList kSimplifiedQtTexts = {QStringLiteral("取消"), QStringLiteral("查找范围："),
                                        QStringLiteral("文件夹")};

TEST_F(StartupFlowTest, TheMainWindowAndQtsOwnDialogsSpeakTheLanguageChosenAtLogin) {
    pinDeviceAddress(1);
    struct Case {
        int loginLanguage;
        QString title;
        QStringList qt;
    };
    const Case cases[] = {
        {0, QStringLiteral("拼接处理器控制程序"), kSimplifiedQtTexts},
        {1, QStringLiteral("Quorlen Management and Control Software"), kEnglishQtTexts},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loginLanguage);
        SetUiLanguage(UiLanguage::Default);
        QtAppHost host(QtAppHost::Options{false});
        CSarnovaApp app(host, m_options);
        QStringList atLogin;
        WhenVisible<CLoginDlg> login([&](CLoginDlg* dlg) {
            atLogin = qtTexts();
            logInWith(dlg, c.loginLanguage);
        });
        MessageBoxScript boxes({QMessageBox::Cancel});
        QString title;
        QStringList inWindow;
        test::OnceReady close([&] { return startupOver(host); },
                              [&] {
                                  title = host.MainWindow()->windowTitle();
                                  inWindow = qtTexts();
                                  host.MainWindow()->close();
                              });
        QTimer::singleShot(kHangGuardMs, &host, [&] { host.PostQuit(); });
        EXPECT_EQ(app.Run(), 0);
        EXPECT_TRUE(close.Done());
        // The stored language (none: Simplified Chinese) until the login, the chosen one after it.
        EXPECT_EQ(atLogin, kSimplifiedQtTexts);
        // The title is the program's name alone: the desktop adds the same name only when they differ.
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(QApplication::applicationDisplayName(), c.title);
        EXPECT_EQ(inWindow, c.qt);
    }
    // What the program installed goes with it.
    EXPECT_EQ(qtTexts(), kEnglishQtTexts);
}

TEST_F(StartupFlowTest, EachInterfaceLanguageHasQtsOwnTexts) {
    struct Case {
        UiLanguage language;
        QStringList qt;
    };
    const Case cases[] = {
        {UiLanguage::TraditionalChinese,
         {QStringLiteral("取消"), QStringLiteral("尋找於："), QStringLiteral("資料夾")}},
        {UiLanguage::Default, kSimplifiedQtTexts},
        {UiLanguage::English, kEnglishQtTexts},
    };
    QtAppHost host(QtAppHost::Options{false});
    for (const Case& c : cases) {
        host.SetInterfaceLanguage(c.language);
        EXPECT_EQ(qtTexts(), c.qt) << static_cast<int>(c.language);
    }
}

TEST_F(StartupFlowTest, AFirstStartShowsTheLoginInTheLanguageItsBoxSays) {
    // A fresh profile: no language chosen and no language list yet.
    QtAppHost host(QtAppHost::Options{false});
    CSarnovaApp app(host, m_options);
    QString box;
    QString button;
    QStringList labels; // what the dialog paints beside its fields
    WhenVisible<CLoginDlg> login([&](CLoginDlg* dlg) {
        box = dlg->findChild<QComboBox*>(QStringLiteral("language"))->currentText();
        button = dlg->findChild<QPushButton*>(QStringLiteral("login"))->text();
        for (const char* key : {"strUser", "strPassWord", "strLanguage"}) {
            labels << QString::fromStdString(GetLangText("LoginDlg", key));
        }
        dlg->reject();
    });
    app.Run();
    EXPECT_EQ(box, QStringLiteral("中文"));
    EXPECT_EQ(button, QStringLiteral("登录"));
    EXPECT_EQ(labels,
              (QStringList{QStringLiteral("用户："), QStringLiteral("密码："), QStringLiteral("语言：")}));
}

TEST_F(StartupFlowTest, WithoutDeviceTheNoticeIsShownAndCancelMeansDemoMode) {
    pinDeviceAddress(1);
    QtAppHost host(QtAppHost::Options{false});
    CSarnovaApp app(host, m_options);

    WhenVisible<CLoginDlg> login(logIn);
    MessageBoxScript boxes({QMessageBox::Cancel});
    test::OnceReady close([&] { return startupOver(host); }, [&] { host.MainWindow()->close(); });
    bool hung = false;
    QTimer::singleShot(kHangGuardMs, &host, [&] {
        hung = true;
        host.PostQuit();
    });

    EXPECT_EQ(app.Run(), 0);
    EXPECT_FALSE(hung);
    EXPECT_TRUE(close.Done());
    // The notice speaks the interface language (Simplified Chinese here).
    EXPECT_EQ(boxes.Captions(), QStringList{QStringLiteral("提示")});
    EXPECT_TRUE(boxes.Texts().value(0).startsWith(QStringLiteral("无法连接设备")));
    EXPECT_EQ(m_sim.ConnectionCount(), 0);
}

TEST_F(StartupFlowTest, LanguageSwitchStartsTheSameProgramAgainAfterShutdown) {
    pinDeviceAddress(0);
    QtAppHost host(QtAppHost::Options{false});
    struct Start {
        QString program;
        QStringList arguments;
        bool windowGone;
        std::string device;
        std::string language;
    };
    std::vector<Start> starts;
    host.SetProcessStarter([&](const QString& program, const QStringList& arguments) {
        starts.push_back({program, arguments, host.MainWindow() == nullptr,
                          setting("LastDevConfig", "LastDevConfig"), setting("Lang", "CurLang")});
        return true;
    });
    CSarnovaApp app(host, m_options);

    WhenVisible<CLoginDlg> login(logIn);
    MessageBoxScript boxes;
    // The operator picks the second language in the ribbon's language box.
    test::OnceReady switchLanguage([&] { return startupOver(host) && identified(); },
                                   [&] {
                                       QComboBox* box = languageBox(host);
                                       if (!box) {
                                           ADD_FAILURE() << "no language box on the ribbon";
                                           host.PostQuit();
                                           return;
                                       }
                                       QTest::keyClick(box, Qt::Key_Down);
                                   });
    bool hung = false;
    QTimer::singleShot(kHangGuardMs, &host, [&] {
        hung = true;
        host.PostQuit();
    });

    EXPECT_EQ(app.Run(), 0);
    EXPECT_FALSE(hung);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].program, QCoreApplication::applicationFilePath());
    EXPECT_EQ(starts[0].arguments, QStringList{});
    EXPECT_TRUE(starts[0].windowGone);
    EXPECT_EQ(starts[0].device, "1-2-3-4");
    EXPECT_EQ(starts[0].language, "1");
}

// ---- Child processes ----

struct ChildResult {
    bool finished = false;
    bool normalExit = false;
    int code = -1;
};

// Waits until `file` exists (the child is ready), then sends `signal`, then waits for the end.
ChildResult signalWhenReady(test::ForkedChild& child, const fs::path& file, int signal) {
    ChildResult result;
    const bool ready =
        test::ProcessEventsUntil([&] { return fs::exists(file) || !child.Running(); }, kHangGuardMs);
    if (ready && child.Running()) {
        child.Signal(signal);
    }
    result.finished = child.Wait(kHangGuardMs);
    if (!result.finished) {
        child.Signal(SIGKILL);
        child.Wait(-1);
        return result;
    }
    result.normalExit = child.ExitedNormally();
    result.code = child.Code();
    return result;
}

TEST_F(StartupFlowTest, QuitSignalsAtTheLoginEndTheRealProgramCleanly) {
    pinDeviceAddress(0);
    const fs::path program = ModuleDirectory() / "quorlen-controller";
    ASSERT_TRUE(fs::exists(program)) << "build the quorlen-controller target first";
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        fs::remove(CAppData::FilePath());
        test::ForkedChild child(program, {}, m_home.Root());
        ASSERT_TRUE(child.Started());

        // The login writes the default application data as it opens.
        const ChildResult result = signalWhenReady(child, CAppData::FilePath(), signal);
        ASSERT_TRUE(result.finished);
        EXPECT_TRUE(result.normalExit);
        EXPECT_EQ(result.code, 0);
        EXPECT_FALSE(fs::exists(m_home.Root() / "crashdump.dmp"));
    }
    EXPECT_EQ(m_sim.ConnectionCount(), 0);
}

constexpr const char* kQueuedMarker = "line queued before the quit signal";

// The waits of a child program: those of StartupUiTest, whose pauses only make the start-up slow.
void childWaits() {
    Waits w = test::StartupLinkWaits();
    w.taskStartPause = std::chrono::milliseconds(0);
    w.loadStepPause = std::chrono::milliseconds(0);
    w.afterLoadPause = std::chrono::milliseconds(0);
    SetWaits(w);
}

// The child role of SigtermQuitsTheRunningProgramInOrder: the program with its real crash handler,
// logged in by script, in the parent's data home; it tells the parent once the device is identified.
[[noreturn]] void runProgramAsChild(const char* port, const char* readyFile) {
    CSarnovaApp::Options options;
    options.devicePort = static_cast<std::uint16_t>(std::atoi(port));
    serviceOnLoopback();
    childWaits();
    int code = 0;
    {
        QtAppHost host;
        CSarnovaApp app(host, options);
        WhenVisible<CLoginDlg> login(logIn);
        MessageBoxScript boxes;
        // From here on the log's writer thread leaves its lines queued: the marker reaches the file only
        // through the shutdown's flush.
        test::OnceReady ready([&] { return startupOver(host) && identified(); },
                              [&] {
                                  HoldLogWriter(true);
                                  GetLogManager()->AppendLog(kQueuedMarker);
                                  test::WriteBytes(readyFile, "ready");
                              });
        code = app.Run();
    }
    std::fflush(nullptr);
    ::_exit(code);
}

// The child role of ARestartedProgramSkipsTheLoginAndGoesOnInTheChosenLanguage: a fresh process of the
// program in the parent's data home. Once the device is identified it reports who it runs as and quits;
// a login that shows is reported and cancelled.
[[noreturn]] void runRestartedProgramAsChild(const char* port, const char* reportFile) {
    CSarnovaApp::Options options;
    options.devicePort = static_cast<std::uint16_t>(std::atoi(port));
    serviceOnLoopback();
    childWaits();
    int code = 0;
    {
        QtAppHost host;
        CSarnovaApp app(host, options);
        WhenVisible<CLoginDlg> login([&](CLoginDlg* dialog) {
            test::WriteBytes(reportFile, "login shown");
            dialog->reject();
        });
        MessageBoxScript boxes;
        test::OnceReady ready([&] { return startupOver(host) && identified(); },
                              [&] {
                                  const QComboBox* box = languageBox(host);
                                  test::WriteBytes(
                                      reportFile, "user " + GetCurrentUser().name + ", language " +
                                                      std::to_string(app.GetLanguageIndex()) + ", box " +
                                                      std::to_string(box ? box->currentIndex() : -1) +
                                                      ", English " +
                                                      std::to_string(GetUiLanguage() == UiLanguage::English) +
                                                      ", restarted " + std::to_string(app.WasRestarted()));
                                  host.PostQuit();
                              });
        code = app.Run();
    }
    std::fflush(nullptr);
    ::_exit(code);
}

// The parent side of a test that runs the program as this test's own child process: a fresh data home
// and an identifying simulator on loopback, the settings pointing at it, and the operator's account.
class ProgramAsChild {
public:
    void Prepare() {
        InstallIdentityHandlers(m_sim, m_identity);
        ASSERT_TRUE(m_sim.StartNetwork("127.0.0.1", 0));
        pinDeviceAddress(0);
        ASSERT_NO_FATAL_FAILURE(addOperator());
    }

    // Starts this test again as the child, told the simulator's port and the file it writes.
    void Start(const fs::path& file) {
        const ::testing::TestInfo* self = ::testing::UnitTest::GetInstance()->current_test_info();
        m_child = std::make_unique<test::ForkedChild>(
            QCoreApplication::applicationFilePath().toStdString(),
            std::vector<std::string>{std::string("--gtest_filter=") + self->test_suite_name() + "." +
                                     self->name()},
            m_home.Root(),
            std::vector<std::pair<std::string, std::string>>{{kChildPortVar, std::to_string(m_sim.Port())},
                                                             {kChildReadyVar, file.string()}});
        ASSERT_TRUE(m_child->Started());
    }

    const fs::path& Root() const { return m_home.Root(); }
    DeviceSimulator& Sim() { return m_sim; }
    test::ForkedChild& Child() { return *m_child; }

private:
    test::TempDataHome m_home;
    SimIdentityState m_identity; // before the simulator, whose handlers keep it
    DeviceSimulator m_sim;
    std::unique_ptr<test::ForkedChild> m_child;
};

// A language switch leaves the chosen language and the restart flag in the settings and starts the
// program with no command line. That process shows no login: it goes on as the user who switched, in the
// chosen language, and the flag is spent.
TEST(StartupRestartTest, ARestartedProgramSkipsTheLoginAndGoesOnInTheChosenLanguage) {
    const char* childPort = std::getenv(kChildPortVar);
    const char* childReport = std::getenv(kChildReadyVar);
    if (childPort && childReport) {
        runRestartedProgramAsChild(childPort, childReport);
    }

    ProgramAsChild run;
    ASSERT_NO_FATAL_FAILURE(run.Prepare());
    CSysConfManager settings;
    settings.SetLastUserName("op");
    settings.SetInt("Lang", "CurLang", 1); // "英文" in the default list
    settings.SetInt("RESTART", "RESTART", 1);

    const fs::path report = run.Root() / "child-report";
    ASSERT_NO_FATAL_FAILURE(run.Start(report));
    test::ForkedChild& child = run.Child();
    const bool finished = child.Wait(kHangGuardMs);
    if (!finished) {
        child.Signal(SIGKILL);
        child.Wait(-1);
    }
    ASSERT_TRUE(finished);
    EXPECT_TRUE(child.ExitedNormally());
    EXPECT_EQ(child.Code(), 0);
    EXPECT_EQ(test::ReadBytes(report), "user op, language 1, box 1, English 1, restarted 1");
    EXPECT_EQ(CSysConfManager().GetInt("RESTART", "RESTART", -1), 0);
    EXPECT_EQ(CSysConfManager().GetInt("Lang", "CurLang", -1), 1);
}

// Runs as the parent, and again as its own child process (with the child's variables set).
TEST(StartupSignalTest, SigtermQuitsTheRunningProgramInOrder) {
    const char* childPort = std::getenv(kChildPortVar);
    const char* childReady = std::getenv(kChildReadyVar);
    if (childPort && childReady) {
        runProgramAsChild(childPort, childReady);
    }

    ProgramAsChild run;
    ASSERT_NO_FATAL_FAILURE(run.Prepare());
    const fs::path ready = run.Root() / "child-ready";
    ASSERT_NO_FATAL_FAILURE(run.Start(ready));

    const ChildResult result = signalWhenReady(run.Child(), ready, SIGTERM);
    ASSERT_TRUE(result.finished);
    EXPECT_TRUE(fs::exists(ready));
    EXPECT_TRUE(result.normalExit);
    EXPECT_EQ(result.code, 0);
    // Shut down in order: the managers closed the link, then the device and application data were kept.
    EXPECT_TRUE(run.Sim().WaitForClosedConnections(1, std::chrono::milliseconds(kHangGuardMs)));
    EXPECT_EQ(CSysConfManager().GetString("LastDevConfig", "LastDevConfig", ""), "1-2-3-4");
    EXPECT_TRUE(fs::exists(CAppData::FilePath()));
    EXPECT_FALSE(fs::exists(run.Root() / "crashdump.dmp"));
    EXPECT_NE(test::ReadBytes(CLogManager::DevicePath("1-2-3-4")).find(kQueuedMarker), std::string::npos);
}

} // namespace
} // namespace quorlen

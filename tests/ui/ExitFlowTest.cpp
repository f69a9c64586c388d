// The program quits cleanly from every busy state: SIGTERM, or the operator closing the main window,
// while the start-up load runs, while the device holds a reply back, while the stored scenes load, while
// clock data is read from the device, after a load that met damaged slot maps, and during an endless batch
// of long requests.
// The program runs as a child process (this binary in its child role) against the simulator.
#include <gtest/gtest.h>

// Before Qt: the simulator's card table has a member that Qt's "slots" keyword would take.
#include "devsim/DeviceSimulator.h"
#include "devsim/SimAnswers.h"
#include "devsim/SimClockData.h"
#include "devsim/SimIdentity.h"
#include "devsim/SimWindows.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMainWindow>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <unistd.h>

#include "OnceReady.h"
#include "WindowScript.h"
#include "base/DeviceFolder.h"
#include "base/SysConfManager.h"
#include "devicecfg/ui/DlgShellMode.h"
#include "link/CommunicateManager.h"
#include "link/LinkStatus.h"
#include "mainwindow/MainFrame.h"
#include "mainwindow/QtAppHost.h"
#include "model/InitialManager.h"
#include "overlays/ui/ClockSetDlg.h"
#include "platform/BusyPopup.h"
#include "platform/Waits.h"
#include "remote/SoapServer.h"
#include "scenes/ui/SceneCommands.h"
#include "shell/AppData.h"
#include "shell/CommandIds.h"
#include "shell/SarnovaApp.h"
#include "shell/UserManager.h"
#include "shell/ui/LoginDlg.h"
#include "support/QuickAccount.h"
#include "support/TempDataHome.h"
#include "support/context/TestContext.h"
#include "widgets/CommandRegistry.h"

namespace quorlen {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr const char* kPortVar = "QUORLEN_EXIT_CHILD_PORT";
constexpr const char* kFolderVar = "QUORLEN_EXIT_CHILD_FOLDER";
constexpr const char* kStateVar = "QUORLEN_EXIT_CHILD_STATE";
// Generous against a loaded machine, yet below the 6 s a reply may take: an exit that waited for the
// silent device, or for a loop that no longer runs, cannot pass.
constexpr int kExitBoundMs = 5000;
constexpr int kKillGuardMs = 10000;
constexpr int kReadyGuardMs = 60000;

// ---- Child role ----

void logIn(CLoginDlg* login) {
    login->findChild<QComboBox*>(QStringLiteral("userName"))->setCurrentText(QStringLiteral("op"));
    login->findChild<QComboBox*>(QStringLiteral("language"))->setCurrentIndex(0);
    auto* password = login->findChild<QLineEdit*>(QStringLiteral("password"));
    password->clear();
    QTest::keyClicks(password, QStringLiteral("op_pw"));
    QTest::mouseClick(login->findChild<QPushButton*>(QStringLiteral("login")), Qt::LeftButton);
}

bool startLoadRunning() {
    return GetBusyPopup()->IsBusyDialogVisible() &&
           GetInitialManager()->GetTask() == CInitialManager::kTaskInitialLoad;
}

// The program with its real windows and crash handler, logged in by script. It writes "ready" once in
// the state asked for, and closes its main window when the parent writes "close".
[[noreturn]] void runChild(std::uint16_t port, const fs::path& folder, const std::string& state) {
    SoapServerOptions service = GetSoapServerOptions();
    service.host = "127.0.0.1";
    SetSoapServerOptions(service);
    // The real waits (an exit that waited for the silent device would take the 6 s of an exchange), but
    // for the pauses that only make the start-up slow.
    Waits waits;
    waits.greetingPause = 0ms;
    waits.taskStartPause = 0ms;
    waits.loadStepPause = state == "load" ? 60s : 0ms; // "load" sits in a pause between the load's steps
    waits.afterLoadPause = 0ms;
    SetWaits(waits);

    CSarnovaApp::Options options;
    options.devicePort = port;
    int code = 0;
    {
        QtAppHost host;
        CSarnovaApp app(host, options);
        test::WhenVisible<CLoginDlg> login(logIn);
        test::MessageBoxScript boxes;
        std::function<bool()> ready = startLoadRunning;
        std::unique_ptr<test::OnceReady> startScenes;
        if (state == "scenes") {
            startScenes = std::make_unique<test::OnceReady>(
                [&] {
                    return host.MainWindow() && GetCommunicateManager()->LinkState() == kLinkNetwork &&
                           GetInitialManager()->GetTask() == CInitialManager::kTaskLoaded &&
                           !GetBusyPopup()->IsBusyDialogVisible();
                },
                [] { QTimer::singleShot(0, [] { GetSceneCommands(*GetMainFrame())->LoadStoredScenes(); }); });
            ready = [&] {
                SceneCommands* commands = GetMainFrame() ? GetSceneCommands(*GetMainFrame()) : nullptr;
                return startScenes->Done() && commands && commands->Loader().IsRunning() &&
                       GetBusyPopup()->IsBusyDialogVisible();
            };
        }
        std::unique_ptr<test::OnceReady> startClock;
        if (state == "clock") {
            // The clock dialog's "read from device", clicked as the operator does: the popup's loop runs
            // inside the click.
            startClock = std::make_unique<test::OnceReady>(
                [&] {
                    return host.MainWindow() && GetCommunicateManager()->LinkState() == kLinkNetwork &&
                           GetInitialManager()->GetTask() == CInitialManager::kTaskLoaded &&
                           !GetBusyPopup()->IsBusyDialogVisible();
                },
                [&host, &app] {
                    // The parts of the running program's context, whose link is the connected one.
                    QTimer::singleShot(0, [&host, &app] {
                        auto* dialog = new CClockSetDlg(ClockDialogPartsOf(app.Context()), host.MainWindow());
                        dialog->setAttribute(Qt::WA_DeleteOnClose);
                        dialog->show();
                        QTest::mouseClick(
                            dialog->findChild<QPushButton*>(QStringLiteral("readFileFromDevice")),
                            Qt::LeftButton);
                    });
                });
            ready = [&] { return startClock->Done() && GetBusyPopup()->IsBusyDialogVisible(); };
        }
        const auto loaded = [&host] {
            return host.MainWindow() && GetCommunicateManager()->LinkState() == kLinkNetwork &&
                   GetInitialManager()->GetTask() == CInitialManager::kTaskLoaded &&
                   !GetBusyPopup()->IsBusyDialogVisible();
        };
        if (state == "slots") {
            ready = loaded; // the load went on past the damaged slot maps
        }
        // An endless batch of long requests, started in its dialog as the operator does.
        std::unique_ptr<test::OnceReady> startBatch;
        bool batchRunning = false;
        test::WhenVisible<CDlgShellMode> batchDialog([&](CDlgShellMode* dialog) {
            dialog->ChooseFile(folder / "endless.txt");
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("start")), Qt::LeftButton);
            batchRunning = true;
        });
        if (state == "batch") {
            startBatch = std::make_unique<test::OnceReady>(loaded, [] {
                QTimer::singleShot(0, [] { GetMainFrame()->Commands().Trigger(cmd::kBatch); });
            });
            ready = [&] { return batchRunning; };
        }
        test::OnceReady tell(ready, [&] { test::WriteBytes(folder / "ready", "ready"); });
        QTimer closeWatch;
        QObject::connect(&closeWatch, &QTimer::timeout, [&] {
            if (fs::exists(folder / "close") && host.MainWindow()) {
                closeWatch.stop();
                host.MainWindow()->close();
            }
        });
        closeWatch.start(10);
        code = app.Run();
    }
    std::fflush(nullptr);
    ::_exit(code);
}

// ---- Parent role ----

enum class Quit { Sigterm, CloseWindow };

struct ExitCase {
    const char* state;
    bool holdReply; // the simulator stops answering once the child is in the state
    Quit quit;
};

std::string caseName(const ExitCase& c) {
    return std::string(c.state) + (c.holdReply ? "+held-reply" : "") +
           (c.quit == Quit::Sigterm ? " SIGTERM" : " close");
}

void PrintTo(const ExitCase& c, std::ostream* out) {
    *out << caseName(c);
}

class ExitFlowTest : public ::testing::TestWithParam<ExitCase> {};

TEST_P(ExitFlowTest, QuitsWithCodeZeroAtOnceAndKeepsTheFiles) {
    if (const char* port = std::getenv(kPortVar)) {
        runChild(static_cast<std::uint16_t>(std::atoi(port)), std::getenv(kFolderVar),
                 std::getenv(kStateVar));
    }
    const ExitCase& c = GetParam();
    SCOPED_TRACE(caseName(c));

    test::TempDataHome home;
    auto held = std::make_shared<std::atomic<bool>>(false);
    DeviceSimulator sim;
    SimIdentityState identity;
    InstallIdentityHandlers(sim, identity);
    SimClockData clockData(sim);
    if (std::string(c.state) == "clock") {
        // Enough blocks, each request a little slow, that the read is still running when the quit comes.
        std::vector<SimClockData::Block> blocks;
        for (int b = 0; b < 64; ++b) {
            blocks.push_back({std::to_string(b), std::string(2048, 'A'), std::string(4096, 'B')});
        }
        clockData.SetBlocks(std::move(blocks));
        clockData.SetObserver([](const SimRequest&) { std::this_thread::sleep_for(5ms); });
    }
    // From the load's first request (GYNC), or from the first stored scene's read, on nothing is
    // answered: however fast the child gets there, it is waiting for the device when it reports its state.
    if (std::string(c.state) == "load") {
        // An empty chassis: the load's first reads succeed, so it reaches the long pause after them. A
        // refused slot map ended it within milliseconds, and a child slow to look never saw it running.
        sim.On("GCMG",
               [](const SimRequest& r) -> std::optional<std::string> { return simans::Answer(r, "0,0"); });
    }
    if (std::string(c.state) == "slots") {
        // Four slots of sub-port code 0xFFF9 (262,084 ports) on the wall, one on the matrix.
        sim.On("GCMG", [](const SimRequest& r) -> std::optional<std::string> {
            const std::string hostile = std::to_string(static_cast<std::int32_t>(0xFFF90000u));
            const bool wall = !r.args.empty() && r.args[0] == "176";
            return simans::Answer(r, wall ? "4,1," + hostile + "," + hostile + "," + hostile + "," + hostile +
                                                ",1"
                                          : "2,1,1," + hostile + ",1");
        });
    }
    if (std::string(c.state) == "batch") {
        std::string batch = "loop(-1)\n";
        for (int line = 0; line < 40; ++line) {
            batch += "<" + std::string(4000, 'A') + ">\n";
        }
        test::WriteBytes(home.Root() / "endless.txt", batch);
    }
    const bool holdInState = c.holdReply && std::string(c.state) != "clock";
    if (holdInState && std::string(c.state) == "load-exchange") {
        sim.On("GYNC", [&sim, held](const SimRequest&) -> std::optional<std::string> {
            sim.SetSilent(true);
            *held = true;
            return std::nullopt;
        });
    } else if (holdInState) {
        sim.On("CALL", [&sim, held](const SimRequest& r) -> std::optional<std::string> {
            const auto scene = r.args.empty() ? std::nullopt : simwin::ParseWallId(r.args[0], "ABCDEFN");
            if (scene && scene->first > 0) {
                sim.SetSilent(true);
                *held = true;
                return std::nullopt;
            }
            return simans::Accept(r);
        });
    }
    ASSERT_TRUE(sim.StartNetwork("127.0.0.1", 0));
    {
        CSysConfManager settings;
        settings.SetDefaultIP("127.0.0.1");
        settings.SetTCPorUDP(0);
        settings.SetInt("DefaultAdddresss", "LastMode", 0);
    }
    test::AddQuickAccount("op", "op_pw", kLevelAdministrator);
    const fs::path folder = home.Root();
    const ::testing::TestInfo* self = ::testing::UnitTest::GetInstance()->current_test_info();

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kPortVar), QString::number(sim.Port()));
    env.insert(QString::fromLatin1(kFolderVar), QString::fromStdString(folder.string()));
    env.insert(QString::fromLatin1(kStateVar), QString::fromLatin1(c.state));
    child.setProcessEnvironment(env);
    child.setWorkingDirectory(QString::fromStdString(folder.string()));
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=%1.%2")
                     .arg(QString::fromLatin1(self->test_suite_name()), QString::fromLatin1(self->name()))});
    ASSERT_TRUE(child.waitForStarted());

    const bool ready = test::ProcessEventsUntil(
        [&] { return fs::exists(folder / "ready") || child.state() == QProcess::NotRunning; }, kReadyGuardMs);
    ASSERT_TRUE(ready && child.state() == QProcess::Running) << "the child never reached its state";
    if (std::string(c.state) == "batch") {
        // The run is under way: the quit meets it sending.
        ASSERT_TRUE(sim.WaitForRequests(sim.RequestCount() + 200, 20s));
    }
    if (holdInState) {
        ASSERT_TRUE(test::ProcessEventsUntil([&] { return held->load(); }, 20000));
    } else if (c.holdReply) {
        // The next request stays unanswered: the child is then waiting for the device.
        sim.SetSilent(true);
        const std::size_t before = sim.RequestCount();
        ASSERT_TRUE(sim.WaitForRequests(before + 1, 20s));
    }

    QElapsedTimer clock;
    clock.start();
    if (c.quit == Quit::Sigterm) {
        ::kill(static_cast<pid_t>(child.processId()), SIGTERM);
    } else {
        test::WriteBytes(folder / "close", "close");
    }
    const bool finished = child.waitForFinished(kKillGuardMs);
    const qint64 elapsed = clock.elapsed();
    if (!finished) {
        child.kill();
        child.waitForFinished();
    }
    std::printf("[ exit time ] %s: %lld ms\n", caseName(c).c_str(), static_cast<long long>(elapsed));
    RecordProperty("exit_ms", static_cast<int>(elapsed));
    ASSERT_TRUE(finished) << "still running " << kKillGuardMs << " ms after the quit";
    EXPECT_LT(elapsed, kExitBoundMs);
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0);

    // The stored files are whole: the settings and application data read back, and nothing crashed.
    EXPECT_EQ(CSysConfManager().GetString("LastDevConfig", "LastDevConfig", ""), "1-2-3-4");
    EXPECT_EQ(CSysConfManager().GetDefaultIP(), "127.0.0.1");
    EXPECT_GT(fs::file_size(CAppData::FilePath()), 0u);
    EXPECT_FALSE(fs::exists(folder / "crashdump.dmp"));
}

INSTANTIATE_TEST_SUITE_P(
    AllStates, ExitFlowTest,
    ::testing::Values(ExitCase{"load", false, Quit::Sigterm}, ExitCase{"load", false, Quit::CloseWindow},
                      ExitCase{"load-exchange", true, Quit::Sigterm},
                      ExitCase{"load-exchange", true, Quit::CloseWindow},
                      ExitCase{"scenes", false, Quit::Sigterm}, ExitCase{"scenes", true, Quit::Sigterm},
                      ExitCase{"scenes", true, Quit::CloseWindow}, ExitCase{"clock", false, Quit::Sigterm},
                      ExitCase{"clock", true, Quit::Sigterm}, ExitCase{"clock", true, Quit::CloseWindow},
                      ExitCase{"slots", false, Quit::Sigterm}, ExitCase{"batch", false, Quit::Sigterm},
                      ExitCase{"batch", false, Quit::CloseWindow}),
    [](const ::testing::TestParamInfo<ExitCase>& info) {
        std::string name;
        for (const char ch : caseName(info.param)) {
            name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        }
        return name;
    });

} // namespace
} // namespace quorlen

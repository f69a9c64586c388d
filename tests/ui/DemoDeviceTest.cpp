// The program as a new user first meets it: the virtual device program serving a shipped chassis, and the
// program in a child process with a fresh demo profile, logging in as the built-in Admin.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>

#include "WindowScript.h"
#include "mainwindow/MYToolBar.h"
#include "mainwindow/MainFrame.h"
#include "mainwindow/QtAppHost.h"
#include "mainwindow/ViewArea.h"
#include "matrix/ui/SwitchPage.h"
#include "matrix/ui/SwitchSelectBar.h"
#include "model/InitialManager.h"
#include "model/OutputManager.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/Waits.h"
#include "remote/SoapServer.h"
#include "scenes/StoredSceneLoader.h"
#include "scenes/ui/SceneCommands.h"
#include "shell/CommandIds.h"
#include "shell/SarnovaApp.h"
#include "shell/ui/LoginDlg.h"
#include "shell/ui/NewPasswordDlg.h"
#include "support/TempDataHome.h"
#include "wall/WallViewModel.h"
#include "widgets/CommandRegistry.h"

namespace quorlen {
namespace {

namespace fs = std::filesystem;
using test::MessageBoxScript;
using test::WhenVisible;

// The child quits itself after this time; the parent waits for the child this long plus ten
// seconds, and waits this long for each read of the device's output.
constexpr int kHangGuardMs = 60000;
// When both of these variables are set, SetUp turns the process into the child program.
constexpr const char* kChildPortVar = "QUORLEN_DEMO_CHILD_PORT";
constexpr const char* kChildReportVar = "QUORLEN_DEMO_CHILD_REPORT";

// ---- The child: the program, logged in by script, reporting what the user sees once loaded ----

void typeInto(QLineEdit* edit, const QString& text) {
    // Cleared first, so the typed text replaces anything already in the field.
    edit->clear();
    QTest::keyClicks(edit, text);
}

// The source list as "text" lines, sub-items indented by two blanks per level.
void listItems(QTreeWidgetItem* item, int depth, std::ostream& out) {
    // Example: a sub-item "x" at depth 1 prints as "source=  x".
    out << "source=" << std::string(static_cast<std::size_t>(depth) * 2, ' ') << item->text(0).toStdString()
        << "\n";
    for (int i = 0; i < item->childCount(); ++i) {
        listItems(item->child(i), depth + 1, out);
    }
}

// Writes one "key=value" line per fact; repeated keys such as box, source and quick keep their
// order, which the parent reads back into a multimap.
std::string report(CMainFrame& frame, const QStringList& boxes) {
    std::ostringstream out;
    out << "ready=" << GetInitialManager()->IsReady() << "\n";
    out << "viewMode=" << frame.GetViewArea()->GetViewMode() << "\n";
    for (const QString& box : boxes) {
        out << "box=" << box.toStdString() << "\n";
    }
    QTreeWidget* tree = frame.GetSourceTree();
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        listItems(tree->topLevelItem(i), 0, out);
    }
    out << "walls=";
    // Six flags written together, one per wall; "110000" means only walls 0 and 1 are enabled.
    for (int wall = 0; wall < 6; ++wall) {
        out << frame.IsWallEnabled(wall);
    }
    out << "\n";
    for (int i = 0; i < frame.GetSceneCallBar()->GetButtonCount(); ++i) {
        out << "quick=" << frame.GetSceneCallBar()->GetButton(i)->text().toStdString() << "\n";
    }
    out << "crosspoints=" << frame.GetWallView().GetSwitchList().size() << "\n";
    // Only when the switch page exists are routed, blocked and outputTree written; otherwise One()
    // on those keys gives "<0 values>".
    if (auto* page = qobject_cast<CSwitchPage*>(frame.GetViewArea()->GetSwitchPageWidget())) {
        int routed = 0;
        // An output counts as routed when its routed input is not -1.
        for (int o = 0; o < GetMatrixOutputManager()->GetPortCount(); ++o) {
            routed += GetMatrixOutputManager()->GetRoutedInput(o) != -1 ? 1 : 0;
        }
        int blocked = 0;
        for (const auto& [input, outputs] : page->GetSelectBar()->GetBlockedCrosspoints()) {
            for (const std::int32_t output : outputs) {
                // A forbidden crosspoint counts only if its output address maps to a known output
                // index.
                blocked += GetMatrixOutputManager()->GetIndexByAddress(output) >= 0 ? 1 : 0;
            }
        }
        out << "routed=" << routed << "\nblocked=" << blocked
            << "\noutputTree=" << page->GetOutputTree()->topLevelItemCount() << "\n";
    }
    return out.str();
}

// Never returns: _exit ends the process with app.Run's code and skips the test framework and
// static destructors; the buffers are flushed first because _exit does not flush them.
[[noreturn]] void runProgramAsChild(const char* port, const char* reportFile) {
    CSarnovaApp::Options options;
    options.devicePort = static_cast<std::uint16_t>(std::atoi(port));
    SoapServerOptions service = GetSoapServerOptions();
    // The remote service binds to loopback only.
    service.host = "127.0.0.1";
    SetSoapServerOptions(service);
    // The device's own time for every exchange; none of the pauses that only make the start-up and the
    // scene load slow for a person to watch.
    Waits waits;
    waits.greetingPause = std::chrono::milliseconds(0);
    waits.taskStartPause = waits.loadStepPause = waits.afterLoadPause = std::chrono::milliseconds(0);
    waits.afterSceneLoadPause = waits.storedScenePause = waits.storedSceneRebuild =
        std::chrono::milliseconds(0);
    SetWaits(waits);
    int code = 0;
    {
        QtAppHost host;
        CSarnovaApp app(host, options);
        // The first start: Admin without a password, who sets one.
        WhenVisible<CLoginDlg> login([](CLoginDlg* dlg) {
            QTest::mouseClick(dlg->findChild<QPushButton*>(QStringLiteral("login")), Qt::LeftButton);
        });
        WhenVisible<NewPasswordDlg> firstPassword([](NewPasswordDlg* dlg) {
            typeInto(dlg->findChild<QLineEdit*>(QStringLiteral("newPassword")), QStringLiteral("demo_pw1"));
            typeInto(dlg->findChild<QLineEdit*>(QStringLiteral("confirmation")), QStringLiteral("demo_pw1"));
            QTest::mouseClick(dlg->findChild<QPushButton*>(QStringLiteral("ok")), Qt::LeftButton);
        });
        MessageBoxScript boxes;
        // Loaded: the load task has ended and every start-up dialog (login, busy popup) is gone. Then the
        // operator fetches the device's stored scenes, which names the quick-call buttons.
        enum class Step { Loading, Scenes, Done } step = Step::Loading;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            CMainFrame* frame = GetMainFrame();
            // Nothing happens until the main frame exists and the load task reports kTaskLoaded.
            if (!frame || GetInitialManager()->GetTask() != CInitialManager::kTaskLoaded) {
                return;
            }
            // Any visible dialog, such as the login or a busy popup, postpones the step.
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (qobject_cast<QDialog*>(w) && w->isVisible()) {
                    return;
                }
            }
            SceneCommands* scenes = GetSceneCommands(*frame);
            if (step == Step::Loading) {
                step = Step::Scenes;
                frame->GetCommandRegistry()->Trigger(cmd::kLoadStoredScenes);
                return;
            }
            if (step != Step::Scenes || !scenes || scenes->Loader().IsRunning()) {
                return;
            }
            step = Step::Done;
            poll.stop();
            // The lists are rebuilt a pause after the scene load's popup.
            QTimer::singleShot(GetWaits().storedSceneRebuild + std::chrono::milliseconds(500), frame,
                               [&, frame] {
                                   test::WriteBytes(reportFile, report(*frame, boxes.Texts()));
                                   frame->close();
                               });
        });
        poll.start(50);
        // On a hang the child quits without a report, which the parent catches as an empty report
        // file.
        QTimer::singleShot(kHangGuardMs, &host, [&] { host.PostQuit(); });
        code = app.Run();
    }
    std::fflush(nullptr);
    ::_exit(code);
}

// ---- The parent ----

// A demo profile as the run script makes one: its settings from the shipped template.
void writeDemoProfile() {
    // The template sits beside the test binary; if it is missing, the device simulator target was
    // not built.
    std::ifstream in(ModuleDirectory() / "demo-profile" / "sys.ini");
    ASSERT_TRUE(in) << "build the quorlen-devsim target first";
    fs::create_directories(ConfigFolder());
    CIniFile ini;
    ASSERT_TRUE(ini.Open(ConfigFolder() / "sys.ini"));
    std::string line;
    std::string section;
    while (std::getline(in, line)) {
        // A header line such as "[Net]" sets the section to "Net"; without a closing bracket, the
        // rest of the line is taken.
        if (line.size() > 2 && line.front() == '[') {
            section = line.substr(1, line.find(']') - 1);
        } else if (const auto eq = line.find('='); eq != std::string::npos) {
            ASSERT_TRUE(ini.SetString(section, line.substr(0, eq), line.substr(eq + 1)));
        }
    }
}

struct DemoRun {
    std::multimap<std::string, std::string> seen; // the child's report, key -> values in order
    std::string deviceLog;                        // the requests the virtual device received

    // equal_range keeps equal keys in insertion order, so the values come back in the order the
    // child wrote them.
    std::vector<std::string> All(const std::string& key) const {
        std::vector<std::string> values;
        for (auto [it, end] = seen.equal_range(key); it != end; ++it) {
            values.push_back(it->second);
        }
        return values;
    }
    std::string One(const std::string& key) const {
        const auto values = All(key);
        // Anything but exactly one value yields "<N values>", so the failure message shows the
        // count.
        return values.size() == 1 ? values[0] : "<" + std::to_string(values.size()) + " values>";
    }
};

// Starts the virtual device with `chassis` and the program against it; returns what the program showed.
void runDemo(const std::string& chassis, DemoRun& run) {
    test::TempDataHome home;
    ASSERT_NO_FATAL_FAILURE(writeDemoProfile());

    QProcess device;
    // Port 0 lets the device choose a port and print it; the loop reads stdout until the
    // "listening on" line appears or a read times out.
    device.start(QString::fromStdString((ModuleDirectory() / "quorlen-devsim").string()),
                 {QStringLiteral("--chassis"), QString::fromStdString(chassis), QStringLiteral("--port"),
                  QStringLiteral("0"), QStringLiteral("--log")});
    ASSERT_TRUE(device.waitForStarted());
    QString output;
    QRegularExpressionMatch listening;
    const QRegularExpression pattern(QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)"));
    while (!(listening = pattern.match(output)).hasMatch() && device.waitForReadyRead(kHangGuardMs)) {
        output += QString::fromUtf8(device.readAllStandardOutput());
    }
    ASSERT_TRUE(listening.hasMatch())
        << output.toStdString() << QString::fromUtf8(device.readAllStandardError()).toStdString();

    const fs::path reportFile = home.Root() / "report.txt";
    const ::testing::TestInfo* self = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child learns the device port and the report path only through its environment.
    env.insert(QString::fromLatin1(kChildPortVar), listening.captured(1));
    env.insert(QString::fromLatin1(kChildReportVar), QString::fromStdString(reportFile.string()));
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(QString::fromStdString(home.Root().string()));
    // The child's output appears in the parent's output.
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    // Starts this same test binary filtered to the current test, so the child's SetUp enters
    // runProgramAsChild.
    program.start(
        QCoreApplication::applicationFilePath(),
        {QStringLiteral("--gtest_filter=%1.%2")
             .arg(QString::fromLatin1(self->test_suite_name()), QString::fromLatin1(self->name()))});
    ASSERT_TRUE(program.waitForStarted());
    const bool finished = program.waitForFinished(kHangGuardMs + 10000);
    // A child past its time is killed and reaped, so it cannot outlive the test.
    if (!finished) {
        program.kill();
        program.waitForFinished();
    }
    // The device is stopped before any assertion can return early, and its remaining output is
    // added to the log.
    device.terminate();
    EXPECT_TRUE(device.waitForFinished(10000));
    run.deviceLog = (output + QString::fromUtf8(device.readAllStandardOutput())).toStdString();
    ASSERT_TRUE(finished);
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);

    // Each report line is split at its first '='; a line without one becomes a key with an empty
    // value.
    std::istringstream report(test::ReadBytes(reportFile));
    ASSERT_FALSE(report.str().empty()) << "the program never finished loading";
    for (std::string line; std::getline(report, line);) {
        const auto eq = line.find('=');
        run.seen.emplace(line.substr(0, eq), eq == std::string::npos ? "" : line.substr(eq + 1));
    }
}

// Runs as the parent, and again as the program's child process (with the child's variables set).
class DemoDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* port = std::getenv(kChildPortVar);
        const char* reportFile = std::getenv(kChildReportVar);
        // With only one of the two variables set, the process runs as the parent.
        if (port && reportFile) {
            runProgramAsChild(port, reportFile);
        }
    }
};

TEST_F(DemoDeviceTest, WallDemoLoadsWithItsSourcesWallsAndScenes) {
    DemoRun run;
    ASSERT_NO_FATAL_FAILURE(runDemo("wall-demo", run));
    EXPECT_EQ(run.One("ready"), "1");
    // The demo load must raise no message box at all.
    EXPECT_EQ(run.All("box"), std::vector<std::string>{});
    EXPECT_EQ(run.One("viewMode"), "2");
    // The eight inputs, the fourth with its two sub-ports; names in the default language.
    const std::string port = "\xE7\xAB\xAF\xE5\x8F\xA3"; // "port" in the default language
    EXPECT_EQ(run.All("source"),
              (std::vector<std::string>{"HDMI" + port + "1(HDMI)", "DVI_D" + port + "2(DVI)",
                                        "VGA" + port + "3(VGA)", "HDMI" + port + "4(HDMI)",
                                        "  HDMI" + port + "4.1(HDMI)", "  HDMI" + port + "4.2(HDMI)",
                                        "DP4K60" + port + "5(DP)", "IP" + port + "6(IP)",
                                        "SDI" + port + "7(SDI)", "DP" + port + "8(DP)"}));
    EXPECT_EQ(run.One("walls"), "110000");
    const std::vector<std::string> quick = run.All("quick");
    // Only the first three quick-call names are checked; more buttons may follow.
    ASSERT_GE(quick.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(quick.begin(), quick.begin() + 3),
              (std::vector<std::string>{"Morning", "Presentation", "Cameras"}));
}

TEST_F(DemoDeviceTest, MatrixDemoEndsInMatrixModeWithItsCrosspoints) {
    DemoRun run;
    ASSERT_NO_FATAL_FAILURE(runDemo("matrix-demo", run));
    EXPECT_EQ(run.One("ready"), "1");
    EXPECT_EQ(run.All("box"), std::vector<std::string>{});
    EXPECT_EQ(run.One("viewMode"), "1");
    EXPECT_NE(run.One("crosspoints"), "0");
    // The switch page shows the device's routing, forbidden crosspoints and outputs.
    EXPECT_EQ(run.One("routed"), "8");
    EXPECT_EQ(run.One("blocked"), "3");
    EXPECT_EQ(run.One("outputTree"), "8");
    // The device's log must contain this exact request text; the log is printed on failure.
    EXPECT_NE(run.deviceLog.find("> <CALL,0N>"), std::string::npos) << run.deviceLog;
}

} // namespace
} // namespace quorlen

// "File batch" opened by its ribbon command against the simulated device: choosing files, starting and
// stopping runs, the lines it shows, and what a close, a reopening or a quit during a run leaves.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "DeviceUiTest.h"
#include "WindowScript.h"
#include "devicecfg/ui/DlgShellMode.h"
#include "mainwindow/MainFrame.h"
#include "platform/BackgroundJob.h"
#include "platform/HandOffMark.h"
#include "platform/Workers.h"
#include "shell/CommandIds.h"
#include "shell/CurrentUser.h"
#include "support/PauseClock.h"
#include "support/context/TestContext.h"
#include "ui/TestSubsystems.h"
#include "widgets/CommandRegistry.h"

namespace quorlen {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Strings = std::vector<std::string>;

class DlgShellModeTest : public test::DeviceUiTest {
protected:
    void SetUp() override {
        DeviceUiTest::SetUp();
        SetGuiThread([this](std::function<void()> call) {
            QMetaObject::invokeMethod(&m_receiver, MarkHandOff(std::move(call)), Qt::QueuedConnection);
        });
        m_sim.SetGreeting("");
        ASSERT_TRUE(m_sim.StartNetwork("127.0.0.1", 0));
        Connect(m_sim);
        test::SignInAs(kLevelAdministrator);
        m_frame = std::make_unique<CMainFrame>(test::Context(), test::Subsystems());
        m_sim.ClearRequests();
        m_previousClock = SetClock(m_clock);
    }
    void TearDown() override {
        m_frame.reset(); // stops a run and waits for its worker
        SetCurrentUser(tagUserData{});
        SetClock(m_previousClock);
        StopAllWorkers();
        EndClosing();
        SetGuiThread({});
        DeviceUiTest::TearDown();
    }

    fs::path File(const std::string& name, const std::string& text) {
        const fs::path file = m_home.Root() / name;
        test::WriteBytes(file, text);
        return file;
    }
    // Runs the batch command; `script` acts on the dialog while it is open, then it is closed.
    void Open(const std::function<void(CDlgShellMode&)>& script) {
        test::WhenVisible<CDlgShellMode> watch([&](CDlgShellMode* dialog) {
            script(*dialog);
            dialog->reject();
        });
        EXPECT_TRUE(m_frame->Commands().Trigger(cmd::kBatch));
        EXPECT_EQ(watch.Count(), 1);
    }
    static QPushButton* Start(CDlgShellMode& dialog) {
        return dialog.findChild<QPushButton*>(QStringLiteral("start"));
    }
    static QStringList Lines(CDlgShellMode& dialog) {
        return dialog.findChild<QPlainTextEdit*>(QStringLiteral("lines"))
            ->toPlainText()
            .split(QLatin1Char('\n'));
    }
    static bool BatchWorkerListed() {
        const Strings workers = RegisteredWorkers();
        return std::find(workers.begin(), workers.end(), "batch commands") != workers.end();
    }
    // Advances the clock past each of the next pauses as the worker reaches it.
    void PassPauses(std::size_t from, std::size_t to, std::chrono::milliseconds each) {
        for (std::size_t n = from; n <= to; ++n) {
            ASSERT_TRUE(m_clock->WaitForPauses(n, [] { QApplication::processEvents(); }));
            m_clock->Advance(each);
        }
    }

    DeviceSimulator m_sim;
    QObject m_receiver;
    std::unique_ptr<CMainFrame> m_frame;
    std::shared_ptr<test::PauseClock> m_clock = std::make_shared<test::PauseClock>();
    std::shared_ptr<Clock> m_previousClock;
};

TEST_F(DlgShellModeTest, ARequestWithAPauseAndTwoLoopsGoesThreeTimesThenStartComesBack) {
    const fs::path file = File("reset.txt", "<rstf>\r\nDelay(50)\r\nloop(2)\r\n");
    Open([&](CDlgShellMode& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("File batch"));
        EXPECT_EQ(Start(dialog)->text(), QStringLiteral("start execute"));
        EXPECT_EQ(dialog.findChild<QPushButton*>(QStringLiteral("close"))->text(),
                  QStringLiteral("stop execute"));
        test::WhenVisible<QFileDialog> chooser([&](QFileDialog* d) {
            d->selectFile(QString::fromStdString(file.string()));
            QMetaObject::invokeMethod(d, "accept");
        });
        dialog.findChild<QPushButton*>(QStringLiteral("browse"))->click();
        EXPECT_EQ(chooser.Count(), 1);
        EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("path"))->text().toStdString(), file.string());

        Start(dialog)->click();
        EXPECT_EQ(Start(dialog)->text(), QStringLiteral("stop execute"));
        PassPauses(1, 3, 50ms);
        ASSERT_TRUE(test::ProcessEventsUntil([&] { return Start(dialog)->text() == "start execute"; }));
        EXPECT_EQ(test::SimFrames(m_sim), (Strings{"<RSTF>", "<RSTF>", "<RSTF>"}));
        EXPECT_EQ(m_clock->Pauses(), (std::vector<std::chrono::milliseconds>{50ms, 50ms, 50ms}));
        // Each request and each reply is a stamped line, as the log has it.
        const QStringList lines = Lines(dialog);
        ASSERT_EQ(lines.size(), 6);
        EXPECT_TRUE(lines[0].startsWith(QLatin1Char('[')) && lines[0].endsWith(QStringLiteral("] <RSTF>")));
        EXPECT_TRUE(lines[1].endsWith(QStringLiteral("] <RSTF,RTOK>"))) << lines[1].toStdString();
        CLogManager::Flush();
        const std::string log = test::ReadBytes(CLogManager::DisconnectedPath());
        EXPECT_NE(log.find(lines[4].toStdString() + "\r\n" + lines[5].toStdString() + "\r\n"),
                  std::string::npos);
    });
}

TEST_F(DlgShellModeTest, TheSameFileTwiceSendsEachRequestTwiceAndNoFileIsTakenDuringARun) {
    const fs::path file = File("two.txt", "<GOPS>\n<SIZE>\n");
    Open([&](CDlgShellMode& dialog) {
        dialog.ChooseFile(file);
        dialog.ChooseFile(file);
        Start(dialog)->click();
        ASSERT_TRUE(test::ProcessEventsUntil([&] { return Start(dialog)->text() == "start execute"; }));
        EXPECT_EQ(test::SimFrames(m_sim), (Strings{"<GOPS>", "<SIZE>", "<GOPS>", "<SIZE>"}));

        // An endless run: a file chosen meanwhile is refused, and stop ends it without the finished report.
        m_sim.ClearRequests();
        const fs::path endless = File("endless.txt", "<GOPS>\ndelay(10)\nloop(-1)\n");
        dialog.ChooseFile(endless);
        ASSERT_TRUE(m_notifier->Texts().empty());
        Start(dialog)->click();
        PassPauses(1, 4, 10ms);
        dialog.ChooseFile(endless);
        EXPECT_EQ(m_notifier->Texts().size(), 1u);
        Start(dialog)->click();
        EXPECT_EQ(Start(dialog)->text(), QStringLiteral("start execute"));
        // The list held the two-request file twice and the endless one once; four passes ran at least.
        const Strings sent = test::SimFrames(m_sim);
        ASSERT_GE(sent.size(), 20u);
        EXPECT_EQ(Strings(sent.begin(), sent.begin() + 5),
                  (Strings{"<GOPS>", "<SIZE>", "<GOPS>", "<SIZE>", "<GOPS>"}));
        EXPECT_EQ(Start(dialog)->text(), QStringLiteral("start execute"));
    });
}

// The dialog goes during an endless run; the next one starts on a new list only once that run's worker
// has ended, so no worker reads a list that is gone (the sanitized build would catch it).
TEST_F(DlgShellModeTest, ClosingAndReopeningDuringARunLeavesNoWorkerBehind) {
    const fs::path file = File("endless.txt", "<GOPS>\ndelay(1000)\nloop(-1)\n");
    Open([&](CDlgShellMode& dialog) {
        dialog.ChooseFile(file);
        Start(dialog)->click();
        ASSERT_TRUE(m_clock->WaitForPauses(1));
        EXPECT_TRUE(BatchWorkerListed());
    });
    Open([&](CDlgShellMode& dialog) {
        EXPECT_FALSE(BatchWorkerListed());
        EXPECT_EQ(Start(dialog)->text(), QStringLiteral("start execute"));
        // The new list is empty: a run of it ends at once.
        Start(dialog)->click();
        ASSERT_TRUE(test::ProcessEventsUntil([&] { return Start(dialog)->text() == "start execute"; }));
    });
    EXPECT_EQ(test::SimFrames(m_sim), Strings{"<GOPS>"});
}

// An endless run grew the shown output by megabytes a second: only the latest lines stay.
TEST_F(DlgShellModeTest, AnEndlessRunShowsOnlyItsLatestLines) {
    const fs::path file = File("endless.txt", "<GOPS>\nloop(-1)\n");
    Open([&](CDlgShellMode& dialog) {
        dialog.ChooseFile(file);
        Start(dialog)->click();
        // Two lines per exchange: past the bound by half.
        const auto shownOnce = static_cast<std::size_t>(CDlgShellMode::kShownLines) * 3 / 4;
        ASSERT_TRUE(test::ProcessEventsUntil([&] { return m_sim.RequestCount() >= shownOnce; }, 120000));
        Start(dialog)->click();
        ASSERT_TRUE(
            test::ProcessEventsUntil([&] { return Lines(dialog).size() >= CDlgShellMode::kShownLines; }));
        QApplication::processEvents();
        const QStringList lines = Lines(dialog);
        EXPECT_EQ(lines.size(), CDlgShellMode::kShownLines);
        EXPECT_TRUE(lines.back().contains(QStringLiteral("<GOPS"))) << lines.back().toStdString();
    });
}

// Lines of kilobytes, laid out whole, kept the window from its operator during an endless run of them: a
// shown line keeps its start and an ellipsis, and the log file keeps it whole.
TEST_F(DlgShellModeTest, ALongLineIsShownCutShortAndLoggedWhole) {
    const std::string request = "<" + std::string(4000, 'A') + ">";
    const fs::path file = File("long.txt", request + "\n<GOPS>\n");
    Open([&](CDlgShellMode& dialog) {
        dialog.ChooseFile(file);
        Start(dialog)->click();
        ASSERT_TRUE(test::ProcessEventsUntil([&] { return Start(dialog)->text() == "start execute"; }));
        const QStringList lines = Lines(dialog);
        ASSERT_EQ(lines.size(), 4);
        EXPECT_EQ(lines[0].size(), CDlgShellMode::kShownLineChars + 1);
        EXPECT_TRUE(lines[0].startsWith(QLatin1Char('[')));
        EXPECT_TRUE(lines[0].endsWith(QStringLiteral("AAA") + QChar(0x2026))) << lines[0].toStdString();
        EXPECT_TRUE(lines[2].endsWith(QStringLiteral("] <GOPS>"))) << lines[2].toStdString();
        CLogManager::Flush();
        const std::string log = test::ReadBytes(CLogManager::DisconnectedPath());
        EXPECT_NE(log.find("] " + request + "\r\n"), std::string::npos);
    });
}

// The program's quit stops every worker and waits for them: the run's ends at once, even in the middle
// of an exchange with a device that does not answer.
TEST_F(DlgShellModeTest, AQuitDuringARunStopsItsWorker) {
    const fs::path file = File("silent.txt", "<GOPS>\nloop(-1)\n");
    Open([&](CDlgShellMode& dialog) {
        dialog.ChooseFile(file);
        m_sim.SetSilent(true);
        Start(dialog)->click();
        ASSERT_TRUE(m_sim.WaitForRequests(1, 10s));
        StopAllWorkers();
        EXPECT_FALSE(BatchWorkerListed());
        EndClosing();
    });
}

} // namespace
} // namespace quorlen

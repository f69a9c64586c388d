// The port timing dialogs while the device answers late or not at all: they open at once with their
// controls disabled, a timing apply runs behind the busy popup, and the window keeps answering meanwhile.
// Before Qt: the simulator's card table has a member that Qt's "slots" keyword would take.
#include "devsim/SimChassis.h"
#include "devsim/SimChassisFile.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "AsyncAnswerTest.h"
#include "devicecfg/ui/InCutDlg.h"
#include "devicecfg/ui/PortConfigDlg.h"
#include "devicecfg/ui/PortGridList.h"
#include "link/CommandHandleToUI.h"
#include "model/InputManager.h"
#include "model/OutputManager.h"
#include "model/ResolutionManager.h"
#include "platform/Paths.h"
#include "platform/Workers.h"
#include "support/Gate.h"
#include "support/context/TestContext.h"
#include "widgets/QtBusyPopup.h"
#include "widgets/ReadingGate.h"
#include "widgets/WaittingMsg.h"

namespace quorlen {
namespace {

using namespace std::chrono_literals;
using test::Answer;

class PortTimingAsyncUiTest : public test::AsyncAnswerTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(AsyncAnswerTest::SetUp());
        const SimChassisFileResult file = LoadChassisFile(ModuleDirectory() / "chassis" / "wall-demo.json");
        ASSERT_EQ(file.error, "");
        m_chassis = std::make_unique<SimChassis>(file.description);
        ASSERT_NO_FATAL_FAILURE(Connect(m_chassis->Sim()));
        // Off the GUI thread, as the program's start-up load reads them.
        ASSERT_EQ(std::async(std::launch::async, [] { return Inputs().LoadInputPorts(); }).get(), 1);
        // The program's popup: its loop runs on the GUI thread while a run waits for the device.
        SetBusyPopup(m_busy);
    }
    void TearDown() override {
        test::Renew(test::Context().Model().inputs);
        test::Renew(test::Context().Model().outputs);
        AsyncAnswerTest::TearDown();
        m_chassis->Sim().Stop();
    }

    static CInputManager& Inputs() { return *test::Context().Model().inputs; }
    static COutputManager& Outputs() { return *test::Context().Model().outputs; }
    DeviceSimulator& Sim() { return m_chassis->Sim(); }

    static PortConfigDeps Deps() {
        PortConfigDeps d;
        d.link = &test::Context().Link();
        d.pause = 0ms;
        // One output at a time, without its group of four.
        d.matrixMode = true;
        d.limitsQuery = GetCommandHandleToUI();
        return d;
    }

    // The three dialogs, seen alike.
    struct Opened {
        std::unique_ptr<QDialog> dialog;
        CReadingGate* gate = nullptr;
        CMylistCtrl* list = nullptr;
        std::function<bool()> busy;
        QPushButton* button(const char* name) const {
            return dialog->findChild<QPushButton*>(QString::fromLatin1(name));
        }
    };
    enum class Kind { Output, Input, Cut };
    // Made, its reads queued, not shown yet.
    static Opened Make(Kind kind) {
        Opened o;
        if (kind == Kind::Cut) {
            auto dialog = std::make_unique<CInCutDlg>(Inputs(), InCutDeps{&test::Context().Link(), 0ms});
            o.gate = dialog->Gate();
            o.list = dialog->List();
            o.busy = [d = dialog.get()] { return d->Busy(); };
            o.dialog = std::move(dialog);
        } else {
            std::unique_ptr<CPortConfigDlg> dialog;
            if (kind == Kind::Output) {
                dialog = std::make_unique<COutputConfigDlg>(Outputs(), Deps());
            } else {
                dialog = std::make_unique<CInputConfigDlg>(Inputs(), Deps());
            }
            o.gate = dialog->Gate();
            o.list = dialog->List();
            o.busy = [d = dialog.get()] { return d->Busy(); };
            o.dialog = std::move(dialog);
        }
        return o;
    }
    static Opened Open(Kind kind) {
        Opened o = Make(kind);
        o.dialog->show();
        return o;
    }
    static bool Done(const Opened& o) {
        return QTest::qWaitFor([&] { return !o.busy() && Settled(); }, 10000);
    }

    std::unique_ptr<SimChassis> m_chassis;
    std::shared_ptr<QtBusyPopup> m_busy = std::make_shared<QtBusyPopup>();
};

TEST_F(PortTimingAsyncUiTest, TheOutputAndInputCutDialogsShowAtOnceAndFillInWithWhatTheDeviceAnswered) {
    struct Case {
        Kind kind;
        const char* code;
        int column;
        // The row's cell once the reads are in: late, then silent (what the port had).
        QString late;
        QString silent;
    };
    // Output 1 turns, and the device has it at 90 degrees; input 1 is cropped on the device.
    tagBasePort output = Outputs().GetPort(0);
    output.rotationCapability = 3;
    Outputs().SetPort(output, 0);
    m_chassis->Walls().With([](SimWallState& s) { s.portRotations["1Y"] = {"1", 90}; });
    m_chassis->Inputs().With([](SimInputState& s) { s.ports["1X"].cut = {10, 20, 300, 200}; });
    const std::vector<Case> cases = {
        {Kind::Output, "RRTN", 4, "rotate left", "normal"},
        {Kind::Cut, "RCUT", 3, "10", "0"},
    };
    for (const Case& c : cases) {
        // Once with the device answering at once: what the first dialog of its kind costs is not measured.
        {
            const Opened warm = Open(c.kind);
            ASSERT_TRUE(Done(warm));
        }
        for (const Answer answer : {Answer::Silent, Answer::Late}) {
            SCOPED_TRACE(std::string(c.code) + ", " + test::AnswerName(answer));
            Inputs().SetPortRect(0, tagPortRect{});
            Relink(Sim());
            Fault(Sim(), answer, c.code);
            Opened o;
            // The dialog is made, its reads queued, within the loop's turn; its first painting (slow in the
            // sanitized build, and no wait for the device) follows.
            EXPECT_TRUE(LoopKeepsRunningThrough([&] { o = Make(c.kind); }));
            o.dialog->show();
            // Up at once, its controls off until the device has answered; Close stays usable.
            EXPECT_TRUE(o.dialog->isVisible());
            EXPECT_TRUE(o.gate->Reading());
            EXPECT_FALSE(o.button("apply")->isEnabled());
            EXPECT_TRUE(o.button("close")->isEnabled());
            SecondClickIsTaken();

            ASSERT_TRUE(Done(o));
            EXPECT_TRUE(o.button("apply")->isEnabled());
            ASSERT_GT(o.list->rowCount(), 0);
            EXPECT_EQ(o.list->Text(0, c.column), answer == Answer::Late ? c.late : c.silent);
            if (answer == Answer::Silent) {
                const std::vector<std::string> frames = Frames(Sim());
                ASSERT_FALSE(frames.empty());
                EXPECT_NE(frames.back().find(c.code), std::string::npos)
                    << "a silent device ended the link: nothing was asked after it";
            }
        }
    }
}

TEST_F(PortTimingAsyncUiTest, ATimingApplyRunsBehindTheBusyPopupAndMarksWhatTheDeviceAnswered) {
    struct Case {
        Kind kind;
        const char* code;
        int row;
        int resultColumn;
        std::string notice;
    };
    const std::vector<Case> cases = {
        {Kind::Output, "WOUT", 1, 3, "Apply done"},
        {Kind::Input, "WINT", 2, 4, "Update done!"},
        {Kind::Cut, "WCUT", 0, 7, "Update done!"},
    };
    for (const Case& c : cases) {
        for (const Answer answer : {Answer::Silent, Answer::Late}) {
            SCOPED_TRACE(std::string(c.code) + ", " + test::AnswerName(answer));
            Relink(Sim());
            m_notifier->Clear();
            Opened o = Open(c.kind);
            ASSERT_TRUE(Done(o));
            o.list->SetChecked(c.row, true);
            Sim().ClearRequests();
            Fault(Sim(), answer, c.code);

            // While the device holds the run: the popup is up, a zero-delay timer posted then fires within
            // 100 ms, and another control takes a click. (The popup's own making is not timed.)
            bool popupUp = false;
            bool running = false;
            int clicks = 0;
            qint64 timerLate = -1;
            QElapsedTimer posted;
            QTimer::singleShot(500, [&] {
                popupUp = m_busy->IsBusyDialogVisible();
                running = o.busy();
                posted.start();
                QTimer::singleShot(0, [&] { timerLate = posted.elapsed(); });
                QSignalSpy clicked(&m_button, &QPushButton::clicked);
                QTest::mouseClick(&m_button, Qt::LeftButton);
                clicks = static_cast<int>(clicked.count());
            });
            QTest::mouseClick(o.button("apply"), Qt::LeftButton);
            ASSERT_TRUE(Done(o));
            EXPECT_TRUE(popupUp);
            EXPECT_TRUE(running);
            EXPECT_GE(timerLate, 0);
            EXPECT_LT(timerLate, 100);
            EXPECT_EQ(clicks, 1);
            EXPECT_FALSE(m_busy->IsBusyDialogVisible());

            EXPECT_EQ(test::SimFrames(Sim(), c.code).size(), 1U);
            EXPECT_EQ(o.list->Text(c.row, c.resultColumn), answer == Answer::Late ? "Success!" : "Failed!");
            // Silent: the link tells the device is out of reach; the run still ends as before.
            std::vector<std::string> told{c.notice};
            if (answer == Answer::Silent) {
                told.insert(told.begin(), "Error! Device unreachable, check network setting and cables!");
            }
            EXPECT_EQ(m_notifier->Texts(), told);
        }
    }
}

// Escape on the popup stops the run before its next port; the rows sent are marked, nothing is said done.
TEST_F(PortTimingAsyncUiTest, EscapeOnTheBusyPopupStopsTheRunBeforeItsNextPort) {
    Opened o = Open(Kind::Input);
    ASSERT_TRUE(Done(o));
    for (const int row : {0, 1, 2}) {
        o.list->SetChecked(row, true);
    }
    Sim().ClearRequests();
    Fault(Sim(), Answer::Late, "RSTF");
    QTimer::singleShot(500, [&] {
        ASSERT_NE(m_busy->Dialog(), nullptr);
        QTest::keyClick(m_busy->Dialog(), Qt::Key_Escape);
    });
    QTest::mouseClick(o.button("reset"), Qt::LeftButton);
    ASSERT_TRUE(Done(o));
    EXPECT_EQ(test::SimFrames(Sim(), "RSTF").size(), 1U);
    EXPECT_EQ(o.list->Text(0, 4), "Success!");
    EXPECT_EQ(o.list->Text(1, 4), "");
}

// Escape ended a run whose port has not answered yet: the dialog then closes at once, leaving the run to
// end on its own thread, and the run's end reaches nothing of the dialog.
TEST_F(PortTimingAsyncUiTest, ADialogClosedAfterEscapeEndedItsRunGoesAtOnceAndTheRunEndsWithoutIt) {
    struct Case {
        Kind kind;
        const char* code;
        int row;
    };
    const Case cases[] = {{Kind::Output, "WOUT", 1}, {Kind::Input, "WINT", 2}, {Kind::Cut, "WCUT", 0}};
    Waits w = GetWaits();
    w.exchange = 30s; // the device's own wait: the answer comes when the test lets it, well within it
    SetWaits(w);
    const auto running = [] {
        const std::vector<std::string> workers = RegisteredWorkers();
        return std::find(workers.begin(), workers.end(), "port run") != workers.end();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Relink(Sim());
        Opened o = Open(c.kind);
        ASSERT_TRUE(Done(o));
        o.list->SetChecked(c.row, true);
        Sim().ClearRequests();
        m_notifier->Clear();
        // The port's answer waits until the dialog is gone.
        auto answer = std::make_shared<test::Gate>();
        const DeviceSimulator::Handler device = Sim().HandlerOf(c.code);
        ASSERT_TRUE(device);
        Sim().On(c.code, [answer, device](const SimRequest& r) {
            answer->Wait(60s);
            return device(r);
        });
        // Escape once the popup is up, from inside its loop.
        bool escaped = false;
        QTimer escape;
        escape.setInterval(10);
        QObject::connect(&escape, &QTimer::timeout, [&] {
            // Once the port's own request is out: an earlier read counts for nothing here.
            if (m_busy->Dialog() != nullptr && m_busy->IsBusyDialogVisible() &&
                !test::SimFrames(Sim(), c.code).empty()) {
                escape.stop();
                QTest::keyClick(m_busy->Dialog(), Qt::Key_Escape);
                escaped = true;
            }
        });
        escape.start();
        QTest::mouseClick(o.button("apply"), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return escaped && !m_busy->IsBusyDialogVisible(); }, 10000));
        ASSERT_TRUE(running());

        o.button("close")->click();
        o.dialog.reset();
        // Closed while its port is still out.
        EXPECT_TRUE(running());

        answer->Open();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !running(); }, 10000));
        QCoreApplication::processEvents();
        EXPECT_EQ(test::SimFrames(Sim(), c.code).size(), 1U);
        EXPECT_TRUE(m_notifier->Texts().empty());
        Sim().On(c.code, device);
    }
}

// Closing a dialog while its reads are out: the read in flight answers no one, the rest are never sent.
TEST_F(PortTimingAsyncUiTest, ClosingWhileTheDeviceIsReadDropsTheRestOfTheReads) {
    for (const Kind kind : {Kind::Output, Kind::Input, Kind::Cut}) {
        SCOPED_TRACE(static_cast<int>(kind));
        Relink(Sim());
        Sim().InjectFault(SimFault::Silence);
        Opened o = Open(kind);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Sim().RequestCount() > 0; }, 5000));
        o.button("close")->click();
        o.dialog.reset();
        ASSERT_TRUE(QTest::qWaitFor([] { return Settled(); }, 10000));
        EXPECT_EQ(Sim().RequestCount(), 1U);
    }
}

} // namespace
} // namespace quorlen

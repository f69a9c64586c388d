// The clock dialog's writes against a device that answers late or not at all: the window keeps running
// while a write waits, the dialog tells what the device answered, a read the operator asks for meanwhile
// reaches the device after the write, and a dialog closed before the answer is left alone.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "AsyncAnswerTest.h"
#include "devsim/SimClocks.h"
#include "link/SimLinkSupport.h"
#include "model/OutputManager.h"
#include "overlays/ui/ClockSetDlg.h"
#include "support/context/TestContext.h"
#include "widgets/QtBusyPopup.h"

namespace quorlen {
namespace {

using test::Answer;

class ClockAsyncUiTest : public test::AsyncAnswerTest {
protected:
    void SetUp() override {
        AsyncAnswerTest::SetUp();
        InstallClockHandlers(m_sim, m_clocks);
        test::SetWallOutputs({{1, "Output 1"}});
        m_clocks.Update([](SimClockOutputs& o) {
            o["1Y"].clocks.resize(2);
            o["1Y"].clocks[0] = SimClock{2, 1, 11, 12, 1, 2, 21, 22, 3, 16711680, 65280, 1, 2};
        });
        ASSERT_NO_FATAL_FAILURE(Connect(m_sim));
        // The program's popup: its modal loop keeps the window's events flowing while the dialog reads.
        SetBusyPopup(std::make_shared<QtBusyPopup>());
    }
    void TearDown() override {
        m_dialog.reset();
        GetOutputManager()->RemoveAllPorts();
        AsyncAnswerTest::TearDown();
    }

    // Opens the dialog (it reads clock 1 of output 1 as it opens) and clears what it sent.
    void Open() {
        Relink(m_sim);
        m_dialog = std::make_unique<CClockSetDlg>(ClockDialogPartsOf(test::Context()));
        m_dialog->show();
        ASSERT_TRUE(QTest::qWaitFor([] { return Settled(); }, 10000));
        // Its first paint (slow in the sanitized build under load) is not what is timed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_dialog.get()));
        m_sim.ClearRequests();
        m_notifier->Clear();
    }
    template <class T> T* Child(const char* name) const {
        T* w = m_dialog->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    static bool WaitSettled() {
        return QTest::qWaitFor([] { return Settled(); }, 10000);
    }

    DeviceSimulator m_sim;
    SimClockState m_clocks;
    std::unique_ptr<CClockSetDlg> m_dialog;
};

TEST_F(ClockAsyncUiTest, AWriteTellsWhatTheDeviceAnswered) {
    const struct {
        const char* button;
        const char* code;
        const char* frame;
        const char* success; // the notice of a write the device took; empty: none
    } writes[] = {
        {"setTimeZone", "SCKI", "<1Y,SCKI,1,4>", ""},
        {"saveCurrent", "SVCK", "<1Y,SVCK>", "Set Success!"},
    };
    for (const auto& w : writes) {
        for (const Answer answer : {Answer::Silent, Answer::Late}) {
            SCOPED_TRACE(std::string(w.code) + " " + test::AnswerName(answer));
            ASSERT_NO_FATAL_FAILURE(Open());
            Child<QComboBox>("timeZone")->setCurrentIndex(3);
            Fault(m_sim, answer, w.code);
            EXPECT_TRUE(LoopKeepsRunningThrough([&] { Child<QPushButton>(w.button)->click(); }));
            SecondClickIsTaken();
            EXPECT_TRUE(m_notifier->Texts().empty()) << "nothing told before the answer";

            ASSERT_TRUE(WaitSettled());
            EXPECT_EQ(test::SimFrames(m_sim, w.code), std::vector<std::string>{w.frame});
            const std::vector<std::string> texts = m_notifier->Texts();
            if (answer == Answer::Silent) {
                // After the link's own word that the device did not answer.
                ASSERT_FALSE(texts.empty());
                EXPECT_EQ(texts.back(), "Set Fail!");
            } else {
                EXPECT_EQ(texts,
                          *w.success ? std::vector<std::string>{w.success} : std::vector<std::string>{});
            }
        }
    }
    EXPECT_EQ(m_clocks.Snapshot().at("1Y").clocks[0].zonePosition, 4) << "the late answer took it";
}

TEST_F(ClockAsyncUiTest, AClockChosenWhileAWriteWaitsIsReadAfterIt) {
    ASSERT_NO_FATAL_FAILURE(Open());
    Fault(m_sim, Answer::Late, "SCKE");
    Child<QPushButton>("setDisplay")->click();
    auto* clockId = Child<QComboBox>("clockId");
    clockId->setCurrentIndex(1);
    emit clockId->activated(1);
    ASSERT_TRUE(WaitSettled());
    const std::vector<std::string> frames = test::SimFrames(m_sim);
    ASSERT_GE(frames.size(), 2U);
    EXPECT_EQ(frames.front(), "<1Y,SCKE,1,1>");
    EXPECT_EQ(test::SimFrames(m_sim, "GCKI"), std::vector<std::string>{"<1Y,GCKI,2>"});
    EXPECT_EQ(m_dialog->GetCurrentClock(), (std::pair<std::string, int>{"1Y", 2}));
}

TEST_F(ClockAsyncUiTest, ClosingTheDialogBeforeTheAnswerRunsNothingOnIt) {
    ASSERT_NO_FATAL_FAILURE(Open());
    Fault(m_sim, Answer::Late, "SCKP");
    m_dialog->findChild<QWidget*>(QStringLiteral("imagePage"))
        ->findChild<QPushButton*>(QStringLiteral("setPosition"))
        ->click();
    m_dialog.reset();
    ASSERT_TRUE(WaitSettled());
    EXPECT_TRUE(m_notifier->Texts().empty());
}

} // namespace
} // namespace quorlen

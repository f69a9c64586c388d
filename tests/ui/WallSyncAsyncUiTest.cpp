// The layout dialog and the sync dialog against a device that answers late or not at all: they show at
// once, the window keeps answering, and they end as the device answered.
// Before any Qt header: the simulator names a member "slots".
#include "devsim/SimChassis.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "AsyncAnswerTest.h"
#include "TwoByTwoWallTest.h"
#include "model/InitialManager.h"
#include "shell/CurrentUser.h"
#include "wall/WallViewModel.h"
#include "wall/ui/DialogSynSet.h"
#include "wall/ui/GridView.h"
#include "wall/ui/SpliceSettingDlg.h"
#include "widgets/ReadingGate.h"

namespace quorlen {
namespace {

using test::Answer;
using Strings = std::vector<std::string>;

// What a silent device adds before the dialog's own message: the link's end.
const std::string kUnreachable = "Error! Device unreachable, check network setting and cables!";

// The notices a dialog's message comes with.
Strings NoticesWith(Answer answer, const std::string& message) {
    if (answer == Answer::Silent) {
        return {kUnreachable, message};
    }
    return {message};
}

// The layout dialog over the real canvas of a 2 x 2 wall, with the program's GUI thread installed.
class WallSyncAsyncUiTest : public test::TwoByTwoWallTest<test::AsyncAnswerTest> {
protected:
    void SetUp() override {
        TwoByTwoWallTest::SetUp();
        Waits w = GetWaits();
        w.layoutApplyPause = std::chrono::milliseconds(0);
        w.layoutOutputListPause = std::chrono::milliseconds(0);
        SetWaits(w);
        test::SetWallOutputs({{1, "O1"}, {2, "O2"}, {3, "O3"}, {4, "O4"}});
        m_layout.nHorzLines = 4;
        m_layout.nVertLines = 4;
        BuildWall();
        MakeCanvas();
        // The device's sync: the backplane, with a source an asynchronous output can send.
        m_chassis.Walls().With([](SimWallState& s) { s.sync[0] = {"1", "2", "4", "1"}; });
        m_sim.ClearRequests();
    }
    void TearDown() override {
        // The apply task's worker ends before the managers it reads go away.
        CInitialManager::Hooks hooks;
        hooks.stopSendQueue = [] {}; // the process's queue cannot be restarted
        GetInitialManager()->SetHooks(hooks);
        test::RestartManagers();
        m_view.reset();
        test::SetWallOutputs({});
        TwoByTwoWallTest::TearDown();
    }

    template <class T> static T* Child(QWidget& dialog, const char* name) {
        T* child = dialog.findChild<T*>(QString::fromLatin1(name));
        EXPECT_TRUE(child) << name;
        return child;
    }

    static bool DoneReading(const CReadingGate* gate) {
        return QTest::qWaitFor([gate] { return Settled() && gate && !gate->Reading(); }, 10000);
    }

    std::unique_ptr<CSpliceSettingDlg> openLayout() {
        auto dialog = std::make_unique<CSpliceSettingDlg>(test::Context().Model(), &m_record, *m_view);
        dialog->show();
        return dialog;
    }

    tagSpliceModel m_record;
};

TEST_F(WallSyncAsyncUiTest, TheLayoutDialogShowsAtOnceAndFillsInTheSyncGroupFromTheAnswers) {
    for (const Answer answer : {Answer::Silent, Answer::Late}) {
        SCOPED_TRACE(test::AnswerName(answer));
        Relink(m_sim);
        Fault(m_sim, answer, "GBMG");
        m_record = m_layout;
        std::unique_ptr<CSpliceSettingDlg> dialog = openLayout();
        // Made and shown without the device's answer; the window goes on while it is out.
        EXPECT_FALSE(Settled());
        // Its first paint (slow in the sanitized build under load) is not what is timed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        EXPECT_TRUE(LoopKeepsRunningThrough([&] { dialog->raise(); }));
        // Its controls held under the hint until the device answered.
        EXPECT_TRUE(dialog->isVisible());
        ASSERT_TRUE(dialog->Gate());
        EXPECT_TRUE(dialog->Gate()->Reading());
        EXPECT_FALSE(Child<QPushButton>(*dialog, "okButton")->isEnabled());
        SecondClickIsTaken();

        ASSERT_TRUE(DoneReading(dialog->Gate()));
        EXPECT_TRUE(Child<QPushButton>(*dialog, "okButton")->isEnabled());
        // A silent chassis read leaves the sync buttons off and nothing chosen, as before.
        const bool answered = answer == Answer::Late;
        EXPECT_EQ(Child<QPushButton>(*dialog, "syncApply")->isEnabled(), answered);
        EXPECT_EQ(Child<QPushButton>(*dialog, "syncRead")->isEnabled(), answered);
        EXPECT_EQ(Child<QComboBox>(*dialog, "syncModes")->currentIndex(), answered ? 2 : -1);
        EXPECT_EQ(dialog->SyncGroup().values.source, answered ? 4 : -1);
        if (answered) {
            // Then the chassis, slot by slot.
            EXPECT_EQ(test::SimFrames(m_sim, "GYNC").size(), 1U);
            EXPECT_FALSE(test::SimFrames(m_sim, "RSMG").empty());
        }
        // The operator can leave it.
        dialog->reject();
        EXPECT_FALSE(dialog->isVisible());
    }
}

// OK's sequence and the sync group's buttons answer when the device does.
TEST_F(WallSyncAsyncUiTest, TheLayoutDialogsWritesTakeTheirAnswersWhenTheyCome) {
    struct Case {
        const char* name;
        const char* code;
        std::function<void(CSpliceSettingDlg&)> act;
        // The end state for a silent and a late answer.
        std::function<void(CSpliceSettingDlg&, Answer)> check;
    };
    const std::vector<Case> cases = {
        {"OK", "SACT",
         [this](CSpliceSettingDlg& d) {
             m_notifier->QueueAnswer(kIdYes);
             QTest::mouseClick(Child<QPushButton>(d, "okButton"), Qt::LeftButton);
         },
         [this](CSpliceSettingDlg& d, Answer answer) {
             // Without a link the sequence goes on as after success, as before.
             EXPECT_EQ(d.result(), QDialog::Accepted);
             EXPECT_EQ(m_notifier->Texts(), NoticesWith(answer, "Apply the layout settings?"));
             if (answer == Answer::Late) {
                 const Strings sent = Frames(m_sim);
                 ASSERT_GE(sent.size(), 5U);
                 EXPECT_EQ(sent[0], "<SACT,1,0,0,-1,-1>");
                 EXPECT_EQ(sent[1], "<SHUT,0A>");
                 EXPECT_EQ(sent[2], "<SYNC,1,0,4,1>");
                 EXPECT_EQ(sent[3].rfind("<WCN1,", 0), 0U);
                 EXPECT_EQ(sent[4], "<SOPS,1A,1,0,0,1023,767>");
                 EXPECT_EQ(m_view->Page().GetScreenCount(0), 4);
             }
         }},
        {"sync apply", "SYNC",
         [](CSpliceSettingDlg& d) {
             Child<QLineEdit>(d, "syncCurrent")->setText("before");
             Child<QComboBox>(d, "syncModes")->setCurrentIndex(0);
             QTest::mouseClick(Child<QPushButton>(d, "syncApply"), Qt::LeftButton);
         },
         [this](CSpliceSettingDlg& d, Answer answer) {
             EXPECT_EQ(Frames(m_sim), Strings{"<SYNC,1,0,4,0>"});
             const bool answered = answer == Answer::Late;
             EXPECT_EQ(m_notifier->Texts(),
                       NoticesWith(answer, answered ? "Sync set success" : "Sync set failed"));
             EXPECT_EQ(Child<QLineEdit>(d, "syncCurrent")->text(), answered ? "" : "before");
         }},
        {"sync read", "GYNC", [](CSpliceSettingDlg& d) { Child<QPushButton>(d, "syncRead")->click(); },
         [this](CSpliceSettingDlg& d, Answer answer) {
             const bool answered = answer == Answer::Late;
             EXPECT_EQ(m_notifier->Texts(),
                       NoticesWith(answer, answered ? "Sync mode read done" : "Sync mode read failed"));
             EXPECT_EQ(Child<QLineEdit>(d, "syncCurrent")->text(), answered ? "Sync to backplane" : "");
         }},
    };
    for (const Case& c : cases) {
        for (const Answer answer : {Answer::Silent, Answer::Late}) {
            SCOPED_TRACE(std::string(c.name) + ", " + test::AnswerName(answer));
            Relink(m_sim);
            m_chassis.Walls().With([](SimWallState& s) { s.sync[0] = {"1", "2", "4", "1"}; });
            m_record = m_layout;
            BuildWall();
            m_view->SyncFromModel();
            auto dialog = openLayout();
            ASSERT_TRUE(DoneReading(dialog->Gate()));
            m_sim.ClearRequests();
            m_notifier->Clear();
            Fault(m_sim, answer, c.code);
            EXPECT_TRUE(LoopKeepsRunningThrough([&] { c.act(*dialog); }));
            SecondClickIsTaken();
            ASSERT_TRUE(QTest::qWaitFor([&] { return Settled() && !dialog->Applying(); }, 10000));
            c.check(*dialog, answer);
        }
    }
}

TEST_F(WallSyncAsyncUiTest, TheSyncDialogShowsAtOnceAndSelectsWhatTheDeviceAnswered) {
    for (const Answer answer : {Answer::Silent, Answer::Late}) {
        SCOPED_TRACE(test::AnswerName(answer));
        Relink(m_sim);
        m_notifier->Clear();
        Fault(m_sim, answer, "GYNC");
        auto dialog =
            std::make_unique<CDialogSynSet>(test::Context().Link(), *test::Context().Model().inputs, true);
        dialog->show();
        EXPECT_FALSE(Settled());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        EXPECT_TRUE(LoopKeepsRunningThrough([&] { dialog->raise(); }));
        EXPECT_TRUE(dialog->isVisible());
        ASSERT_TRUE(dialog->Gate());
        EXPECT_TRUE(dialog->Gate()->Reading());
        EXPECT_FALSE(Child<QPushButton>(*dialog, "applyButton")->isEnabled());
        SecondClickIsTaken();

        ASSERT_TRUE(DoneReading(dialog->Gate()));
        EXPECT_TRUE(Child<QPushButton>(*dialog, "applyButton")->isEnabled());
        const bool answered = answer == Answer::Late;
        EXPECT_EQ(Child<QComboBox>(*dialog, "modeList")->currentIndex(), answered ? 2 : -1);
        EXPECT_EQ(dialog->Settings().Values(),
                  answered ? (SyncValues{1, 2, 4, 1}) : (SyncValues{1, -1, -1, -1}));
        EXPECT_EQ(m_notifier->Texts(), answered ? Strings{} : Strings{kUnreachable});
        dialog->close();
        EXPECT_FALSE(dialog->isVisible());
    }
}

// A dialog closed before the device answered: its reply runs nothing on it (the sanitizer tells), and
// what it had not sent yet stays unsent.
TEST_F(WallSyncAsyncUiTest, ADialogClosedBeforeTheAnswerTakesNothingFromIt) {
    struct Case {
        const char* name;
        const char* code; // answered late as the dialog opens
        std::function<std::unique_ptr<QDialog>()> open;
        Strings sent;
    };
    const std::vector<Case> cases = {
        {"layout dialog opening",
         "GBMG",
         [this] { return std::unique_ptr<QDialog>(openLayout()); },
         {"<GBMG>"}},
        {"layout dialog's sync read",
         nullptr,
         [this]() -> std::unique_ptr<QDialog> {
             auto dialog = openLayout();
             EXPECT_TRUE(DoneReading(dialog->Gate()));
             m_sim.ClearRequests();
             Fault(m_sim, Answer::Late, "GYNC");
             Child<QPushButton>(*dialog, "syncRead")->click();
             return dialog;
         },
         {"<GYNC,1>"}},
        {"sync dialog opening",
         "GYNC",
         [] {
             auto dialog = std::make_unique<CDialogSynSet>(test::Context().Link(),
                                                           *test::Context().Model().inputs, true);
             dialog->show();
             return std::unique_ptr<QDialog>(std::move(dialog));
         },
         {"<GYNC,1>"}},
        // The slot reads end with the dialog: none after the one the device holds.
        {"layout dialog's chassis read",
         "RSMG",
         [this] { return std::unique_ptr<QDialog>(openLayout()); },
         {"<GBMG>", "<GYNC,1>", "<GBMG>", "<RSMG,1>"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Relink(m_sim);
        m_record = m_layout;
        if (c.code) {
            Fault(m_sim, Answer::Late, c.code);
        }
        std::unique_ptr<QDialog> dialog = c.open();
        m_notifier->Clear();
        // The device has the request; its answer comes after the dialog is gone.
        ASSERT_TRUE(QTest::qWaitFor([&] { return test::SimFrames(m_sim).size() == c.sent.size(); }, 10000));
        EXPECT_GT(GetCommunicateManager()->Calls().Outstanding(), 0U);
        dialog.reset();
        ASSERT_TRUE(QTest::qWaitFor([] { return Settled(); }, 10000));
        EXPECT_EQ(test::SimFrames(m_sim), c.sent);
        EXPECT_TRUE(m_notifier->Texts().empty());
    }
}

} // namespace
} // namespace quorlen

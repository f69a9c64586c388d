// The subtitle dialog against a device that answers late or not at all: the window keeps running while it
// opens, while a "set" command and while a download wait for the device, and ends as the device answered.
// First: the simulator's headers name members that Qt's keywords would rewrite.
#include "devsim/SimOverlays.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "AsyncAnswerTest.h"
#include "WindowScript.h"
#include "devsim/SimAnswers.h"
#include "model/SubtitleGroupCache.h"
#include "overlays/ui/DlgChildOfSubtitle.h"
#include "overlays/ui/DlgSubtitleSet.h"
#include "shell/AppData.h"
#include "support/FixedMeasure.h"
#include "widgets/QtBusyPopup.h"
#include "widgets/WaittingMsg.h"

namespace quorlen {
namespace {

using test::Answer;

class SubtitleAsyncUiTest : public test::AsyncAnswerTest {
protected:
    void SetUp() override {
        AsyncAnswerTest::SetUp();
        InstallOverlayHandlers(m_sim, m_overlays);
        m_sim.On("GFNS", [](const SimRequest& r) -> std::optional<std::string> {
            return simans::Answer(r, r.args.at(0) + ",1");
        });
        m_overlays.Edit([](SimOverlays& d) {
            d.subtitleCount = {2, 0, 0, 0, 0, 0};
            d.groups[0][0] =
                SimSubtitleGroup::FromWire({1, 0, 1, -1, -1, 8, 1920, 96, 0x000080, 0xFFFF00, 2, 5});
        });
        Connect(m_sim);
        // The program's popup: its modal loop keeps the window's events flowing.
        SetBusyPopup(std::make_shared<QtBusyPopup>());
    }
    void TearDown() override {
        m_dialog.reset();
        AsyncAnswerTest::TearDown();
    }

    void open() {
        m_dialog = std::make_unique<CDlgSubtitleSet>(0, *GetCommunicateManager(), *GetSubtitleGroupCache(),
                                                     m_appData);
        m_dialog->Page()->SetMeasureFactory(
            [](const QFont&) { return std::make_unique<test::FixedMeasure>(QSize(300, 24)); });
        m_dialog->show();
    }
    void openAndRead() {
        open();
        ASSERT_TRUE(QTest::qWaitFor([&] { return Settled() && !m_dialog->Reading(); }, 10000));
        m_sim.ClearRequests();
        m_notifier->Clear();
    }
    template <class T> T* child(const char* name) const {
        T* w = m_dialog->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    static tagSubtitleRecord record() { return *GetSubtitleGroupCache()->GetRecord(0, 0); }

    SimOverlayState m_overlays;
    DeviceSimulator m_sim;
    CAppData m_appData;
    std::unique_ptr<CDlgSubtitleSet> m_dialog;
};

TEST_F(SubtitleAsyncUiTest, TheDialogShowsAtOnceWhileItReadsAndFillsInWithTheAnswer) {
    for (const Answer answer : {Answer::Silent, Answer::Late}) {
        SCOPED_TRACE(test::AnswerName(answer));
        m_dialog.reset();
        Relink(m_sim);
        Fault(m_sim, answer, "GFNS");
        open();
        // Made and shown without the device's answer; the window goes on while it is out.
        EXPECT_FALSE(Settled());
        // Its first paint (slow in the sanitized build under load) is not what is timed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_dialog.get()));
        EXPECT_TRUE(LoopKeepsRunningThrough([&] { m_dialog->raise(); }));
        EXPECT_TRUE(m_dialog->isVisible());
        EXPECT_TRUE(m_dialog->Reading());
        EXPECT_FALSE(m_dialog->Page()->isEnabled());
        EXPECT_EQ(m_dialog->Tabs()->count(), 0);
        SecondClickIsTaken();

        ASSERT_TRUE(QTest::qWaitFor([&] { return Settled() && !m_dialog->Reading(); }, 10000));
        EXPECT_TRUE(m_dialog->Page()->isEnabled());
        // A silent device has no subtitles to show, as before; a late one shows its two.
        EXPECT_EQ(m_dialog->Tabs()->count(), answer == Answer::Silent ? 0 : 2);
        if (answer == Answer::Late) {
            EXPECT_TRUE(child<QCheckBox>("showSubtitle")->isChecked());
        }
    }
}

TEST_F(SubtitleAsyncUiTest, ASetCommandChangesTheRecordOnlyWhenTheDeviceAnswered) {
    for (const Answer answer : {Answer::Silent, Answer::Late}) {
        SCOPED_TRACE(test::AnswerName(answer));
        m_dialog.reset();
        Relink(m_sim);
        ASSERT_NO_FATAL_FAILURE(openAndRead());
        const tagSubtitleRecord before = record();
        Fault(m_sim, answer, "STLP");
        EXPECT_TRUE(LoopKeepsRunningThrough([&] { child<QPushButton>("preset5")->click(); }));
        SecondClickIsTaken();
        EXPECT_EQ(record(), before); // nothing taken before the answer

        ASSERT_TRUE(QTest::qWaitFor([&] { return Settled(); }, 10000));
        EXPECT_EQ(test::SimFrames(m_sim, "STLP"), std::vector<std::string>{"<STLP,1A,-1,5>"});
        if (answer == Answer::Silent) {
            // After the link's own word that the device did not answer.
            ASSERT_FALSE(m_notifier->Texts().empty());
            EXPECT_EQ(m_notifier->Texts().back(), "Set Fail！");
            EXPECT_EQ(record(), before);
        } else {
            EXPECT_EQ(m_notifier->Texts(), std::vector<std::string>{"Set Success!"});
            EXPECT_EQ(record().X, -1);
            EXPECT_EQ(record().Y, 5);
        }
    }
}

TEST_F(SubtitleAsyncUiTest, ADownloadRunsBehindTheBusyPopupAndEndsAsTheDeviceAnswered) {
    for (const Answer answer : {Answer::Silent, Answer::Late}) {
        SCOPED_TRACE(test::AnswerName(answer));
        m_dialog.reset();
        Relink(m_sim);
        ASSERT_NO_FATAL_FAILURE(openAndRead());
        child<QPlainTextEdit>("subtitleText")->setPlainText("one\ntwo");
        Fault(m_sim, answer, "STLZ");
        // While the popup is up, the window still takes a click and paints.
        int clicks = -1;
        test::WhenVisible<CWaittingMsg> popup([&](CWaittingMsg*) {
            QSignalSpy clicked(&m_button, &QPushButton::clicked);
            QTest::mouseClick(&m_button, Qt::LeftButton);
            clicks = static_cast<int>(clicked.count());
            EXPECT_TRUE(m_dialog->Page()->Uploading());
        });
        EXPECT_TRUE(LoopKeepsRunningThrough([&] { child<QPushButton>("download")->click(); }));

        ASSERT_TRUE(QTest::qWaitFor([&] { return !m_notifier->Texts().empty(); }, 15000));
        EXPECT_EQ(clicks, 1);
        EXPECT_FALSE(m_dialog->Page()->Uploading());
        EXPECT_EQ(test::SimFrames(m_sim, "STLZ").size(), 1U);
        EXPECT_EQ(m_notifier->Texts().back(), answer == Answer::Silent ? "Set Fail!" : "Set Success!");
    }
}

TEST_F(SubtitleAsyncUiTest, ClosingTheDialogBeforeTheAnswerRunsNothingOnIt) {
    ASSERT_NO_FATAL_FAILURE(openAndRead());
    const tagSubtitleRecord before = record();
    Fault(m_sim, Answer::Late, "STLB");
    child<QPushButton>("setTransparency")->click();
    m_dialog.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Settled(); }, 10000));
    EXPECT_TRUE(m_notifier->Texts().empty());
    EXPECT_EQ(record(), before);

    // The same while the dialog still reads as it opens.
    Fault(m_sim, Answer::Late, "GTLQ");
    open();
    m_dialog.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Settled(); }, 10000));
}

} // namespace
} // namespace quorlen

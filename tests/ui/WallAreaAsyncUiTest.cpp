// Before any Qt header: the simulator names a member "slots".
#include "devsim/SimChassis.h"

#include <gtest/gtest.h>

#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <array>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "AsyncAnswerTest.h"
#include "shell/CurrentUser.h"
#include "shell/PortDrag.h"
#include "wall/DrawScreenObj.h"
#include "wall/WallViewModel.h"
#include "wall/ui/DlgActiveAreaSet.h"
#include "wall/ui/GridView.h"
#include "wall/ui/ScreenWallSetDlg.h"
#include "widgets/NumberEdit.h"

namespace quorlen {
namespace {

using test::Answer;
using Strings = std::vector<std::string>;

// The canvas of a 2 x 2 wall of 1024 x 768 screens with one window and an active area, with the program's
// GUI thread installed: the active area, the screen menu's reset and the screen-wall settings against a
// device that answers late or not at all.
class WallAreaAsyncUiTest : public test::AsyncAnswerTest {
protected:
    void SetUp() override {
        AsyncAnswerTest::SetUp();
        Connect(m_sim);
        tagUserData admin;
        admin.level = kLevelAdministrator;
        SetCurrentUser(admin);
        buildWall();
        m_model.SetZoom(0.5);
        m_view = std::make_unique<CGridView>(m_model, nullptr, CanvasPartsOf(test::Context()));
        m_view->resize(1200, 1000);
        m_view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_view.get()));
        m_view->SyncFromModel();
    }
    void TearDown() override {
        m_view.reset();
        SetCurrentUser(tagUserData{});
        AsyncAnswerTest::TearDown();
    }

    // Wall A of 2 x 2 screens of 1024 x 768 without gaps.
    void buildWall() {
        tagSpliceModel layout;
        layout.nHorzScreens = 2;
        layout.nVertScreens = 2;
        layout.nTotalWidth = 2048;
        layout.nTotalHeight = 1536;
        m_model.BuildWallScreens(std::vector<tagScreenInfo>{{1, 1, 0, 0, 1023, 767, 0},
                                                            {2, 2, 1024, 0, 2047, 767, 0},
                                                            {3, 3, 0, 768, 1023, 1535, 0},
                                                            {4, 4, 1024, 768, 2047, 1535, 0}},
                                 layout, 0);
    }

    // One window on wall A, the canvas's area (0, 0, 1024, 768) and the device's (10, 20) 1000 x 700;
    // the link up again and its requests forgotten.
    void startCase() {
        buildWall();
        std::async(std::launch::async, [&] {
            m_model.LoadWindowList(std::vector<std::int32_t>{1, 1, 5, 1, 0, 0, 0, 499, 399}, 0);
        }).get();
        WallActiveArea area;
        area.enabled = true;
        area.device = {0, 0, 1024, 768};
        m_model.SetActiveArea(0, area);
        m_chassis.Walls().With([](SimWallState& s) { s.activeAreas[0] = {10, 20, 1009, 719}; });
        m_view->SyncFromModel();
        m_notifier->Clear();
        Relink(m_sim);
    }

    static std::vector<QString> fields(CDlgActiveAreaSet& dialog) {
        std::vector<QString> out;
        for (int i = 0; i < 4; ++i) {
            out.push_back(dialog.findChild<CNumberEdit*>(QStringLiteral("area%1").arg(i))->text());
        }
        return out;
    }
    static QPushButton* button(QWidget& dialog, const char* name) {
        return dialog.findChild<QPushButton*>(QString::fromLatin1(name));
    }
    static bool settle() {
        return QTest::qWaitFor([] { return Settled(); }, 10000);
    }
    // What the operator was told apart from the link's own notice that a silent device is unreachable.
    Strings told() const {
        Strings texts = m_notifier->Texts();
        std::erase_if(texts,
                      [](const std::string& t) { return t.find("Device unreachable") != std::string::npos; });
        return texts;
    }

    SimChassis m_chassis;
    DeviceSimulator& m_sim = m_chassis.Sim();
    WallViewModel m_model;
    std::unique_ptr<CGridView> m_view;
};

TEST_F(WallAreaAsyncUiTest, TheActiveAreaDialogShowsAtOnceDisabledAndFillsInTheDevicesArea) {
    for (const Answer answer : {Answer::Silent, Answer::Late}) {
        SCOPED_TRACE(test::AnswerName(answer));
        startCase();
        Fault(m_sim, answer, "GACT");
        auto dialog = std::make_unique<CDlgActiveAreaSet>(*m_view);
        dialog->show();
        // Made and shown without the device's answer; its first paint is not what is timed.
        EXPECT_FALSE(Settled());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        EXPECT_TRUE(LoopKeepsRunningThrough([&] { dialog->raise(); }));
        // Shown with the canvas's area, Apply disabled and Cancel usable until the device answers.
        EXPECT_EQ(fields(*dialog), (std::vector<QString>{"0", "0", "1024", "768"}));
        EXPECT_FALSE(button(*dialog, "applyButton")->isEnabled());
        EXPECT_FALSE(button(*dialog, "applyDefaultButton")->isEnabled());
        EXPECT_TRUE(button(*dialog, "cancelButton")->isEnabled());
        SecondClickIsTaken();

        ASSERT_TRUE(settle());
        EXPECT_EQ(Frames(m_sim), Strings{"<GACT,1>"});
        EXPECT_TRUE(button(*dialog, "applyButton")->isEnabled());
        // Silent: the canvas's area stays, as before; late: the device's.
        const bool silent = answer == Answer::Silent;
        const std::vector<QString> shown = silent ? std::vector<QString>{"0", "0", "1024", "768"}
                                                  : std::vector<QString>{"10", "20", "1000", "700"};
        EXPECT_EQ(fields(*dialog), shown);
        const tagPortRect kept = silent ? tagPortRect{0, 0, 1024, 768} : tagPortRect{10, 20, 1010, 720};
        EXPECT_EQ(m_model.GetActiveAreaDevice(0), kept);
    }
}

TEST_F(WallAreaAsyncUiTest, TheActiveAreaApplyWaitsForNothingAndEndsAsTheDeviceAnswered) {
    struct Case {
        Answer answer;
        const char* code;
        Strings frames;
        bool closes;
        Strings notices;
        int windows;
        bool area;
    };
    const Strings all{"<SACT,1,0,0,1535,1023>", "<SHUT,0A>", "<SHUT,0A>", "<GACT,1>"};
    for (const Case& c : {
             // No answer to SACT: the error, the dialog and the wall as they were.
             Case{Answer::Silent,
                  "SACT",
                  {"<SACT,1,0,0,1535,1023>"},
                  false,
                  {"Error in setting active area"},
                  1,
                  true},
             Case{Answer::Late, "SACT", all, true, {}, 0, true},
             // No answer to the read-back: the area is cleared and the dialog closes, as before.
             Case{Answer::Silent, "GACT", all, true, {}, 0, false},
             Case{Answer::Late, "GACT", all, true, {}, 0, true},
         }) {
        SCOPED_TRACE(std::string(c.code) + " " + test::AnswerName(c.answer));
        startCase();
        CDlgActiveAreaSet dialog(*m_view);
        ASSERT_TRUE(settle());
        m_sim.ClearRequests();
        const std::array<QString, 4> values{"0", "0", "1536", "1024"};
        for (int i = 0; i < 4; ++i) {
            dialog.findChild<CNumberEdit*>(QStringLiteral("area%1").arg(i))->setText(values[i]);
        }
        Fault(m_sim, c.answer, c.code);
        EXPECT_TRUE(LoopKeepsRunningThrough(
            [&] { QTest::mouseClick(button(dialog, "applyButton"), Qt::LeftButton); }));
        EXPECT_TRUE(dialog.Applying());
        EXPECT_FALSE(button(dialog, "applyButton")->isEnabled());
        SecondClickIsTaken();

        ASSERT_TRUE(settle());
        EXPECT_FALSE(dialog.Applying());
        EXPECT_EQ(Frames(m_sim), c.frames);
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.closes);
        EXPECT_EQ(told(), c.notices);
        EXPECT_EQ(m_model.GetWindowCount(0), c.windows);
        EXPECT_EQ(m_model.IsActiveAreaEnabled(0), c.area);
        if (c.closes && c.area) {
            EXPECT_EQ(m_model.GetActiveAreaDevice(0), (tagPortRect{0, 0, 1536, 1024}));
        }
    }
}

TEST_F(WallAreaAsyncUiTest, AnActiveAreaDialogClosedBeforeTheDeviceAnsweredIsLeftAlone) {
    // Closed while its read is out, then while Apply's SACT is out: the answers come to nothing, and
    // nothing after SACT is sent.
    for (const char* code : {"GACT", "SACT"}) {
        SCOPED_TRACE(code);
        startCase();
        const bool applying = std::string(code) == "SACT";
        if (!applying) {
            Fault(m_sim, Answer::Late, code);
        }
        auto dialog = std::make_unique<CDlgActiveAreaSet>(*m_view);
        if (applying) {
            ASSERT_TRUE(settle());
            m_sim.ClearRequests();
            Fault(m_sim, Answer::Late, code);
            QTest::mouseClick(button(*dialog, "applyButton"), Qt::LeftButton);
        }
        EXPECT_FALSE(Settled());
        dialog.reset();
        ASSERT_TRUE(settle());
        // The call may have gone out before the close, never what would follow its answer.
        EXPECT_EQ(Frames(m_sim).size(), test::SimFrames(m_sim, code).size());
        EXPECT_LE(Frames(m_sim).size(), 1U);
        EXPECT_EQ(m_model.GetWindowCount(0), 1);
        EXPECT_TRUE(m_notifier->Texts().empty());
    }
}

TEST_F(WallAreaAsyncUiTest, TheScreenMenusResetTellsWhatTheDeviceAnsweredOnceItDid) {
    for (const Answer answer : {Answer::Silent, Answer::Late}) {
        SCOPED_TRACE(test::AnswerName(answer));
        startCase();
        Fault(m_sim, answer, "SACT");
        EXPECT_TRUE(LoopKeepsRunningThrough([&] { m_view->RunCommand(kScreenMenuResetActiveArea); }));
        // Nothing changes before the device answered.
        EXPECT_EQ(m_model.GetWindowCount(0), 1);
        EXPECT_TRUE(m_model.IsActiveAreaEnabled(0));
        SecondClickIsTaken();

        ASSERT_TRUE(settle());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !told().empty(); }, 2000));
        if (answer == Answer::Silent) {
            EXPECT_EQ(Frames(m_sim), Strings{"<SACT,1,0,0,-1,-1>"});
            EXPECT_EQ(told(), Strings{"Reset active area failed!"});
            EXPECT_EQ(m_model.GetWindowCount(0), 1);
            EXPECT_TRUE(m_model.IsActiveAreaEnabled(0));
        } else {
            EXPECT_EQ(Frames(m_sim), (Strings{"<SACT,1,0,0,-1,-1>", "<SHUT,0A>", "<SHUT,0A>"}));
            EXPECT_EQ(told(), Strings{"Set active area finished!"});
            EXPECT_EQ(m_model.GetWindowCount(0), 0);
            EXPECT_FALSE(m_model.IsActiveAreaEnabled(0));
        }
    }
    // The canvas gone before the answer: the wall is reset, nothing is told.
    startCase();
    Fault(m_sim, Answer::Late, "SACT");
    m_view->RunCommand(kScreenMenuResetActiveArea);
    m_view.reset();
    ASSERT_TRUE(settle());
    QCoreApplication::processEvents();
    EXPECT_EQ(m_model.GetWindowCount(0), 0);
    EXPECT_TRUE(m_notifier->Texts().empty());
}

TEST_F(WallAreaAsyncUiTest, TheScreenWallApplySendsWithoutWaitingAndKeepsTheNewGap) {
    for (const Answer answer : {Answer::Silent, Answer::Late}) {
        SCOPED_TRACE(test::AnswerName(answer));
        startCase();
        m_view->OpenScreenWallSettings();
        QPointer<CScreenWallSetDlg> dialog = m_view->GetScreenWallSettings();
        ASSERT_TRUE(dialog);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.data()));
        m_sim.ClearRequests();
        dialog->findChild<QSpinBox*>("hSpace")->setValue(40);
        Fault(m_sim, answer, "SOPS");
        // Apply's own writing of the settings files is not what is timed: the loop while SOPS is out is.
        QTest::mouseClick(button(*dialog, "applyButton"), Qt::LeftButton);
        EXPECT_FALSE(Settled());
        EXPECT_TRUE(LoopKeepsRunningThrough([&] { dialog->raise(); }));
        // The canvas has the new gap at once, whatever the device answers.
        EXPECT_EQ(m_model.GetWallScreens(0)[1].rect.left, 1064);
        SecondClickIsTaken();
        ASSERT_TRUE(settle());
        // The screens that moved, in list order; a silent device ended the link before the second.
        const Strings sent{"<SOPS,2A,0,1064,0,2087,767,1,1>", "<SOPS,4A,0,1064,768,2087,1535,1,1>"};
        EXPECT_EQ(Frames(m_sim), answer == Answer::Silent ? Strings{sent[0]} : sent);
        EXPECT_EQ(m_model.GetWallScreens(0)[1].rect.left, 1064);
        dialog->close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, 2000));
    }
}

TEST_F(WallAreaAsyncUiTest, AnOutputDroppedOnAScreenShowsAtOnceWhateverTheDeviceAnswers) {
    for (const Answer answer : {Answer::Silent, Answer::Late}) {
        SCOPED_TRACE(test::AnswerName(answer));
        startCase();
        Fault(m_sim, answer, "SOPS");
        const tagPortRect canvas = m_view->GetCanvasRect();
        const QPoint at = QPoint(canvas.left + 1500 / 2, canvas.top + 1000 / 2) - m_view->ScrollPosition();
        QMimeData mime;
        mime.setData(kPortMimeType, QByteArray::fromStdString(EncodePortDrag({PortDrag::kOutput, 3})));
        EXPECT_TRUE(LoopKeepsRunningThrough([&] {
            QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
            QApplication::sendEvent(m_view->viewport(), &enter);
            QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, {});
            QApplication::sendEvent(m_view->viewport(), &drop);
        }));
        EXPECT_EQ(m_model.GetWallScreens(0)[3].outputPort, 3);
        SecondClickIsTaken();
        ASSERT_TRUE(settle());
        EXPECT_EQ(Frames(m_sim), Strings{"<SOPS,4A,3,1024,768,2047,1535>"});
        EXPECT_EQ(m_model.GetWallScreens(0)[3].outputPort, 3);
        m_model.SetScreenOutputPort(0, 3, 4);
    }
}

} // namespace
} // namespace quorlen

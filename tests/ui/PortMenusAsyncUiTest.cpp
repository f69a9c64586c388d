// The colour dialog and the port trees' input menu against a device that answers late or not at all: the
// window keeps running while they wait, and each ends as the device answered. Before any Qt header: the
// simulator names a member "slots".
#include "devsim/SimChassis.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "AsyncAnswerTest.h"
#include "WindowScript.h"
#include "mainwindow/MainFrame.h"
#include "model/InputManager.h"
#include "shell/CommandIds.h"
#include "shell/CurrentUser.h"
#include "support/SessionSupport.h"
#include "support/context/TestContext.h"
#include "ui/TestSubsystems.h"
#include "video/ui/PortTreeMenus.h"
#include "widgets/ColorParamDlg.h"
#include "widgets/MySliderCtrl.h"

namespace quorlen {
namespace {

using test::Answer;

template <class T> T* Child(const QWidget& parent, const char* name) {
    T* child = parent.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

class PortMenusAsyncUiTest : public test::AsyncAnswerTest {
protected:
    void SetUp() override {
        AsyncAnswerTest::SetUp();
        m_chassis.Outputs().Edit([](SimOutputData& d) {
            SimColourParams& p = d.colour["3Y"];
            p.enabled = 1;
            p.values = {{0, {10, 11, 12}}, {1, {20, 21, 22}}, {2, {30, 31, 32}}, {6, {60, 61, 62}}};
        });
        ASSERT_NO_FATAL_FAILURE(Connect(m_sim));
    }
    void TearDown() override {
        m_dialog.reset();
        m_frame.reset();
        test::Renew(test::Context().Model().inputs);
        SetCurrentUser(tagUserData{});
        AsyncAnswerTest::TearDown();
    }

    static bool WaitSettled() {
        return QTest::qWaitFor([] { return Settled(); }, 10000);
    }
    void OpenColours() {
        m_dialog = std::make_unique<CColorParamDlg>(*GetCommunicateManager(), 3);
        m_dialog->show();
    }

    // The window with one input port, 3, in its source tree.
    CMainFrame& Frame() {
        if (!m_frame) {
            test::SignInAs(kLevelAdministrator);
            CInputManager* inputs = GetInputManager();
            inputs->RemoveAllPorts();
            tagBasePort p;
            p.address = 3;
            p.displayType = 6;
            p.portType = 6;
            p.name = "HDMI Port3";
            inputs->AddPort(p);
            m_frame = std::make_unique<CMainFrame>(test::Context(), test::Subsystems());
            m_frame->show();
            m_frame->RefreshSourceTree();
            QApplication::processEvents();
        }
        return *m_frame;
    }
    // Right-clicks the input's row as the mouse does.
    void RightClickInput() {
        QTreeWidget* tree = Frame().GetSourceTree();
        QTreeWidgetItem* item = tree->topLevelItem(0);
        tree->scrollToItem(item);
        const QPoint pos = tree->visualItemRect(item).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos, tree->viewport()->mapToGlobal(pos));
        QApplication::sendEvent(tree->viewport(), &event);
    }

    SimChassis m_chassis;
    DeviceSimulator& m_sim = m_chassis.Sim();
    std::unique_ptr<CColorParamDlg> m_dialog;
    std::unique_ptr<CMainFrame> m_frame;
};

TEST_F(PortMenusAsyncUiTest, TheColourDialogShowsAtOnceAndFillsInWithTheAnswer) {
    {
        // The first window of its kind is polished once, which is not what is measured here.
        OpenColours();
        ASSERT_TRUE(WaitSettled());
    }
    for (const Answer answer : {Answer::Silent, Answer::Late}) {
        SCOPED_TRACE(test::AnswerName(answer));
        m_dialog.reset();
        Start(m_sim, answer, "RCMS");
        // Made, it has asked and waits; shown, the window keeps running.
        m_dialog = std::make_unique<CColorParamDlg>(*GetCommunicateManager(), 3);
        EXPECT_FALSE(Settled());
        EXPECT_TRUE(LoopKeepsRunningThrough([&] { m_dialog->show(); }));
        EXPECT_TRUE(m_dialog->isVisible());
        EXPECT_TRUE(m_dialog->Reading());
        EXPECT_FALSE(Child<CMySliderCtrl>(*m_dialog, "saturation")->isEnabled());
        EXPECT_FALSE(Child<QRadioButton>(*m_dialog, "open")->isEnabled());
        SecondClickIsTaken();

        ASSERT_TRUE(WaitSettled());
        EXPECT_FALSE(m_dialog->Reading());
        EXPECT_TRUE(Child<CMySliderCtrl>(*m_dialog, "saturation")->isEnabled());
        // Silent: the switch is not known and stays unchecked, as before; the values still answered.
        EXPECT_EQ(Child<QRadioButton>(*m_dialog, "open")->isChecked(), answer == Answer::Late);
        EXPECT_EQ(Child<CMySliderCtrl>(*m_dialog, "saturation")->value(), 10);
        EXPECT_EQ(Child<CMySliderCtrl>(*m_dialog, "temperature")->value(), 12);
    }
}

TEST_F(PortMenusAsyncUiTest, TheColourSwitchTellsWhatTheDeviceAnswered) {
    for (const Answer answer : {Answer::Silent, Answer::Late}) {
        SCOPED_TRACE(test::AnswerName(answer));
        m_dialog.reset();
        Relink(m_sim);
        OpenColours();
        ASSERT_TRUE(WaitSettled());
        Start(m_sim, answer, "WCMS");
        EXPECT_TRUE(LoopKeepsRunningThrough(
            [&] { QTest::mouseClick(Child<QRadioButton>(*m_dialog, "close"), Qt::LeftButton); }));
        SecondClickIsTaken();
        EXPECT_TRUE(m_notifier->Texts().empty()) << "nothing told before the answer";

        ASSERT_TRUE(WaitSettled());
        EXPECT_EQ(test::SimFrames(m_sim, "WCMS"), std::vector<std::string>{"<3Y,WCMS,0>"});
        // After the link's own word that the device did not answer.
        ASSERT_FALSE(m_notifier->Texts().empty());
        EXPECT_EQ(m_notifier->Texts().back(),
                  answer == Answer::Silent ? "使能颜色参数设置失败!" : "使能颜色参数设置成功!");
    }
}

TEST_F(PortMenusAsyncUiTest, ClosingTheColourDialogBeforeTheAnswerRunsNothingOnIt) {
    // While it reads as it opens.
    Start(m_sim, Answer::Late, "RCMS");
    OpenColours();
    m_dialog.reset();
    ASSERT_TRUE(WaitSettled());

    // While its switch waits.
    OpenColours();
    ASSERT_TRUE(WaitSettled());
    Start(m_sim, Answer::Late, "WCMS");
    QTest::mouseClick(Child<QRadioButton>(*m_dialog, "open"), Qt::LeftButton);
    m_dialog.reset();
    ASSERT_TRUE(WaitSettled());
    EXPECT_TRUE(m_notifier->Texts().empty());
}

TEST_F(PortMenusAsyncUiTest, TheInputMenuShowsOnceTheDeviceToldWhatThePortTakes) {
    Frame();
    for (const Answer answer : {Answer::Silent, Answer::Late}) {
        SCOPED_TRACE(test::AnswerName(answer));
        // The signal type decides the entries: an SDI signal takes no EDID.
        Start(m_sim, answer, "RPM3");
        m_sim.On("RPM3", "<RPM3,3>");
        QStringList entries;
        test::WhenVisible<QMenu> menu([&](QMenu* m) { entries = test::ChooseMenuEntry(m, 0); });
        EXPECT_TRUE(LoopKeepsRunningThrough([&] { RightClickInput(); }));
        EXPECT_EQ(menu.Count(), 0) << "no menu before the answer";
        SecondClickIsTaken();

        ASSERT_TRUE(WaitSettled());
        ASSERT_TRUE(QTest::qWaitFor([&] { return menu.Count() == 1; }, 10000));
        // Silent: the signal type is not known, and the EDID entries are offered as before.
        const QStringList plain = {"Refresh signal source lists", "Rename"};
        const QStringList expected =
            answer == Answer::Late ? plain : plain + QStringList{"EDID update", "video pro"};
        EXPECT_EQ(entries, expected);
    }
}

TEST_F(PortMenusAsyncUiTest, ANewRightClickReplacesAMenuStillWaiting) {
    Frame();
    Start(m_sim, Answer::Late, "GPM3");
    QStringList entries;
    test::WhenVisible<QMenu> menu([&](QMenu* m) { entries = test::ChooseMenuEntry(m, 0); });
    RightClickInput();
    RightClickInput();
    ASSERT_TRUE(WaitSettled());
    QApplication::processEvents();
    // Only the second click's answer opened a menu.
    EXPECT_EQ(menu.Count(), 1);
}

TEST_F(PortMenusAsyncUiTest, AForcedModeChosenInTheMenuFollowsTheDevicesAnswer) {
    PortTreeMenus* menus = Frame().findChild<PortTreeMenus*>();
    ASSERT_NE(menus, nullptr);
    for (const Answer answer : {Answer::Silent, Answer::Late}) {
        SCOPED_TRACE(test::AnswerName(answer));
        GetInputManager()->SetPortType(0, 6);
        Start(m_sim, answer, "WPM3");
        EXPECT_TRUE(LoopKeepsRunningThrough([&] { menus->RunInputCommand(cmd::kForce4kHdbaset, 0, {}); }));
        SecondClickIsTaken();
        EXPECT_EQ(GetInputManager()->GetPortType(0), 6) << "nothing taken before the answer";

        ASSERT_TRUE(WaitSettled());
        EXPECT_EQ(test::SimFrames(m_sim, "WPM3"), std::vector<std::string>{"<3X,WPM3,23>"});
        // Silent: after the link's own word that the device did not answer.
        ASSERT_FALSE(m_notifier->Texts().empty());
        EXPECT_EQ(m_notifier->Texts().back(),
                  answer == Answer::Silent ? "Forced mode failed" : "Forced mode success");
        EXPECT_EQ(GetInputManager()->GetPortType(0), answer == Answer::Silent ? 6 : 7);
    }
}

} // namespace
} // namespace quorlen

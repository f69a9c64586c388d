// Before any Qt header: the simulator names a member "slots".
#include "devsim/SimChassis.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "AsyncAnswerTest.h"
#include "link/LinkCalls.h"
#include "platform/BackgroundJob.h"
#include "platform/HandOffMark.h"
#include "shell/CommandIds.h"
#include "shell/CurrentUser.h"
#include "shell/PortDrag.h"
#include "wall/DrawWndObj.h"
#include "wall/FrameTestSupport.h"
#include "wall/WallViewModel.h"
#include "wall/ui/GridView.h"
#include "wall/ui/WndProperty.h"

namespace quorlen {
namespace {

using namespace std::chrono_literals;

using test::Answer;

// The real canvas of a 2 x 2 wall of 1024 x 768 screens at half size, with the program's GUI thread
// installed, so the window's commands go through the link's calls as they do in the program.
class WallAsyncUiTest : public test::AsyncAnswerTest {
protected:
    // The administrator level is set before the view exists. The view is shown and waited on until
    // exposed before SyncFromModel reads the model into it. Requests recorded during set-up are
    // cleared last, so each test's Frames() start empty.
    void SetUp() override {
        AsyncAnswerTest::SetUp();
        Connect(m_sim);
        tagUserData admin;
        admin.level = kLevelAdministrator;
        SetCurrentUser(admin);
        tagSpliceModel layout;
        layout.nHorzScreens = 2;
        layout.nVertScreens = 2;
        layout.nTotalWidth = 2048;
        layout.nTotalHeight = 1536;
        // The four rectangles tile the 2048 x 1536 wall with inclusive corners. Screen 2, for
        // instance, runs from x 1024 to 2047 and y 0 to 767, so right and bottom edges end one
        // short of the next screen.
        m_model.BuildWallScreens(std::vector<tagScreenInfo>{{1, 1, 0, 0, 1023, 767, 0},
                                                            {2, 2, 1024, 0, 2047, 767, 0},
                                                            {3, 3, 0, 768, 1023, 1535, 0},
                                                            {4, 4, 1024, 768, 2047, 1535, 0}},
                                 layout, 0);
        // At zoom 0.5 the scaled wall is 1024 x 768 pixels, smaller than the 1200 x 1000 view.
        // client() divides wall units by 2 to match.
        m_model.SetZoom(0.5);
        m_view = std::make_unique<CGridView>(m_model, nullptr, CanvasPartsOf(test::Context()));
        m_view->resize(1200, 1000);
        m_view->show();
        // A fatal failure here ends SetUp, and gtest then skips the test body.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_view.get()));
        m_view->SyncFromModel();
        // One card-table entry lists screens 1 to 4. The first test reads its nLayers back after a
        // silent OPEN.
        m_view->Page().SetOutputCardTable({{0, {1, 2, 3, 4}, 0}});
        m_sim.ClearRequests();
    }
    // The view is destroyed here, before the user is reset and before the base tear-down. The user
    // goes back to a default tagUserData, so the administrator level does not carry into the next
    // test.
    void TearDown() override {
        m_view.reset();
        SetCurrentUser(tagUserData{});
        AsyncAnswerTest::TearDown();
    }

    // Maps a wall point to a viewport point: halve it for the zoom, add the canvas corner,
    // subtract the scroll. For (1500, 1000) that is 750 and 500 pixels past the canvas corner,
    // less the scroll.
    QPoint client(int x, int y) const {
        const tagPortRect c = m_view->GetCanvasRect();
        return QPoint(c.left + x / 2, c.top + y / 2) - m_view->ScrollPosition();
    }

    // The enter event is sent before the drop, as in a real drag. Both go through sendEvent and
    // run synchronously, so the stack-held mime data outlives them.
    void dropSource(int source, const QPoint& at) {
        QMimeData mime;
        mime.setData(kPortMimeType, QByteArray::fromStdString(EncodePortDrag({PortDrag::kSource, source})));
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(m_view->viewport(), &enter);
        QDropEvent event(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(m_view->viewport(), &event);
    }

    // Gives one flag per window on wall 0, in page index order. std::as_const picks the const
    // WithPage, so the page is only read.
    std::vector<bool> pendingStates() const {
        return std::as_const(m_model).WithPage([](const CDrawWndPage& page) {
            std::vector<bool> pending;
            for (int i = 0; i < page.GetWindowCount(0); ++i) {
                pending.push_back(page.GetWindowAt(i, 0)->IsPending());
            }
            return pending;
        });
    }

    // Declared before m_sim, whose reference is bound from it. Members initialise in declaration
    // order, so m_chassis exists before Sim() is called on it.
    SimChassis m_chassis;
    DeviceSimulator& m_sim = m_chassis.Sim();
    // Declared before m_view, which is built on this model, so the view is destroyed first even
    // without TearDown's reset.
    WallViewModel m_model;
    std::unique_ptr<CGridView> m_view;
};

TEST_F(WallAsyncUiTest, ADroppedSourceShowsPendingAtOnceAndFollowsTheDevicesAnswer) {
    // Both rounds share one fixture, so each round first empties the canvas and the device's wall
    // 'A' and relinks.
    for (const Answer answer : {Answer::Silent, Answer::Late}) {
        SCOPED_TRACE(test::AnswerName(answer));
        m_model.RemoveAllWindows(0);
        m_chassis.Windows().SetWindows('A', {});
        Relink(m_sim);
        Fault(m_sim, answer, "OPEN");
        // Wall point (1500, 1000) lies in screen 4, which spans x 1024 to 2047 and y 768 to 1535.
        EXPECT_TRUE(LoopKeepsRunningThrough([&] { dropSource(5, client(1500, 1000)); }));
        // Shown at once, marked pending, while the device has not answered.
        EXPECT_EQ(pendingStates(), std::vector<bool>{true});
        SecondClickIsTaken();

        // A load arriving meanwhile goes through at once: no edit turn is held for the device.
        auto load = std::async(std::launch::async, [&] {
            m_model.TakeEditedWindows(std::vector<std::int32_t>{1, 9, 3, 1, 0, 0, 0, 99, 99}, 1);
        });
        // The load must finish within one second. Settled() still being false right after shows
        // the device had not yet answered when the load went through.
        EXPECT_EQ(load.wait_for(1s), std::future_status::ready);
        EXPECT_FALSE(Settled());

        // Waits up to 10 s for the delayed or missing answer to be dealt with.
        ASSERT_TRUE(QTest::qWaitFor([&] { return Settled(); }, 10000));
        EXPECT_EQ(Frames(m_sim).size(), 1U);
        if (answer == Answer::Silent) {
            EXPECT_EQ(m_model.GetWindowCount(0), 0); // a silent OPEN leaves no window, as before
            EXPECT_EQ(m_model.GetOutputCardTable()[0].nLayers, 0);
        } else {
            // After a late answer the canvas keeps the window, no longer pending, at the left edge
            // the device reports.
            EXPECT_EQ(pendingStates(), std::vector<bool>{false});
            ASSERT_EQ(m_chassis.Windows().Windows('A').size(), 1U);
            EXPECT_EQ(m_model.GetWindows(0)[0].rect.left, m_chassis.Windows().Windows('A')[0].left);
        }
        EXPECT_EQ(m_model.GetWindowCount(1), 1);
        // Empties wall 1 so the next round's count of 1 holds again.
        m_model.RemoveAllWindows(1);
    }
}

TEST_F(WallAsyncUiTest, AMovedWindowShowsItsNewPlaceAtOnceAndGoesBackWhenTheDeviceIsSilent) {
    for (const Answer answer : {Answer::Silent, Answer::Late}) {
        SCOPED_TRACE(test::AnswerName(answer));
        SimWindow onDevice;
        onDevice.id = 1;
        onDevice.source = "5";
        onDevice.level = 1;
        onDevice.left = 100;
        onDevice.top = 100;
        onDevice.right = 499;
        onDevice.bottom = 399;
        m_chassis.Windows().SetWindows('A', {onDevice});
        // The list mirrors the device window: id 1, source 5, level 1, corners 100, 100, 499, 399.
        // The canvas holds it as {100, 100, 500, 400}, one past the inclusive right and bottom.
        m_model.TakeEditedWindows(std::vector<std::int32_t>{1, 1, 5, 1, 0, 100, 100, 499, 399}, 0);
        m_view->SyncFromModel();
        Relink(m_sim);
        Fault(m_sim, answer, "MOVE");
        // One Right key moves the window one wall unit. The canvas shows {101, 100, 501, 400}, and
        // the MOVE frame carries 101, 100, 500, 399.
        EXPECT_TRUE(LoopKeepsRunningThrough([&] { QTest::keyClick(m_view.get(), Qt::Key_Right); }));
        EXPECT_EQ(m_model.GetWindows(0)[0].rect, (tagPortRect{101, 100, 501, 400}));
        EXPECT_EQ(pendingStates(), std::vector<bool>{true});
        SecondClickIsTaken();

        ASSERT_TRUE(QTest::qWaitFor([&] { return Settled(); }, 10000));
        EXPECT_EQ(Frames(m_sim), std::vector<std::string>{"<MOVE,1A,5,0,101,100,500,399>"});
        EXPECT_EQ(pendingStates(), std::vector<bool>{false});
        // Silent: the rectangle returns to where it started. Late: the moved place stays, matching
        // the device's left of 101.
        const tagPortRect kept =
            answer == Answer::Silent ? tagPortRect{100, 100, 500, 400} : tagPortRect{101, 100, 501, 400};
        EXPECT_EQ(m_model.GetWindows(0)[0].rect, kept);
        if (answer == Answer::Late) {
            EXPECT_EQ(m_chassis.Windows().Windows('A')[0].left, 101);
        }
    }
}

TEST_F(WallAsyncUiTest, ARefusalAnsweredAfterALaterMoveWasSentLeavesTheWindowWhereTheDeviceHasIt) {
    SimWindow onDevice;
    onDevice.id = 1;
    onDevice.source = "5";
    onDevice.level = 1;
    onDevice.left = 100;
    onDevice.top = 100;
    onDevice.right = 499;
    onDevice.bottom = 399;
    m_chassis.Windows().SetWindows('A', {onDevice});
    m_model.TakeEditedWindows(std::vector<std::int32_t>{1, 1, 5, 1, 0, 100, 100, 499, 399}, 0);
    m_view->SyncFromModel();
    m_sim.ClearRequests();
    // Only the first MOVE is refused. Both keys are sent without waiting, so the second MOVE
    // leaves before the refusal comes back.
    m_chassis.FailNth("MOVE", 1);
    QTest::keyClick(m_view.get(), Qt::Key_Right);
    QTest::keyClick(m_view.get(), Qt::Key_Right);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Settled(); }, 10000));
    EXPECT_EQ(Frames(m_sim).size(), 2U);
    EXPECT_EQ(pendingStates(), std::vector<bool>{false});
    // Whatever the order of answers and keys, the canvas ends where the device has the window.
    const SimWindow kept = m_chassis.Windows().Windows('A')[0];
    // The expected rectangle is the device's inclusive one plus 1 on right and bottom. A device
    // window from 101 to 500 by 100 to 399 gives {101, 100, 501, 400}.
    EXPECT_EQ(m_model.GetWindows(0)[0].rect,
              (tagPortRect{kept.left, kept.top, kept.right + 1, kept.bottom + 1}));
}

TEST_F(WallAsyncUiTest, ThePeriodicRefreshReadsTheWallOffTheGuiThreadAndTakesWhatTheDeviceAnswered) {
    test::FakeFrameHost host;
    FrameCommands commands(test::Context().Model(), m_model, host);
    // The refresh ticks are driven by calling OnRefreshTimer by hand below.
    commands.State().periodicRefresh = 1;
    for (const Answer answer : {Answer::Silent, Answer::Late}) {
        SCOPED_TRACE(test::AnswerName(answer));
        // The canvas holds window 9 while the device holds window 4. The final id therefore shows
        // whether the device's answer was taken.
        m_model.TakeEditedWindows(std::vector<std::int32_t>{1, 9, 3, 1, 0, 0, 0, 99, 99}, 0);
        SimWindow onDevice;
        onDevice.id = 4;
        onDevice.source = "6";
        onDevice.level = 1;
        onDevice.right = 959;
        onDevice.bottom = 539;
        m_chassis.Windows().SetWindows('A', {onDevice});
        Relink(m_sim);
        Fault(m_sim, answer, "CALL");
        EXPECT_TRUE(LoopKeepsRunningThrough([&] { commands.OnRefreshTimer(); }));
        SecondClickIsTaken();
        // A tick while the last refresh still waits asks nothing more.
        commands.OnRefreshTimer();

        ASSERT_TRUE(QTest::qWaitFor([&] { return Settled(); }, 10000));
        EXPECT_EQ(test::SimFrames(m_sim, "CALL").size(), 1U);
        const std::vector<WallWindow> windows = m_model.GetWindows(0);
        ASSERT_EQ(windows.size(), 1U);
        // Silent: the wall stays as it was; late: the device's window with its cut.
        EXPECT_EQ(windows[0].windowId, answer == Answer::Silent ? 9 : 4);
    }
}

TEST_F(WallAsyncUiTest, ThePropertyDialogsApplyShowsAtOnceAndKeepsTheCutOnlyWhenTheDeviceTookIt) {
    for (const Answer answer : {Answer::Silent, Answer::Late}) {
        SCOPED_TRACE(test::AnswerName(answer));
        m_model.TakeEditedWindows(std::vector<std::int32_t>{1, 1, 5, 1, 0, 0, 0, 499, 399}, 0);
        m_view->SyncFromModel();
        Relink(m_sim);
        Fault(m_sim, answer, "SIZE");
        CWndProperty dialog(*m_view);
        // The text 300 in geometry2 becomes the right edge: 300 on the canvas, sent as 299 in the
        // SIZE frame.
        dialog.findChild<QLineEdit*>(QStringLiteral("geometry2"))->setText(QStringLiteral("300"));
        dialog.findChild<QCheckBox*>(QStringLiteral("cutEnable"))->setChecked(true);
        // The four cut fields are filled in order cut0 to cut3. A late answer shows them in the
        // WICT frame after the SIZE frame.
        const std::array<const char*, 4> cut{"5", "6", "100", "80"};
        for (std::size_t i = 0; i < cut.size(); ++i) {
            dialog.findChild<QLineEdit*>(QString::fromStdString("cut" + std::to_string(i)))
                ->setText(QString::fromLatin1(cut[i]));
        }
        auto* apply = dialog.findChild<QPushButton*>(QStringLiteral("applyButton"));
        ASSERT_NE(apply, nullptr);
        EXPECT_TRUE(LoopKeepsRunningThrough([&] { QTest::mouseClick(apply, Qt::LeftButton); }));
        // The canvas shows the new size at once.
        EXPECT_EQ(m_model.GetWindows(0)[0].rect, (tagPortRect{0, 0, 300, 400}));
        SecondClickIsTaken();

        ASSERT_TRUE(QTest::qWaitFor([&] { return Settled(); }, 10000));
        // Reads the first window's cut under the const page, after the answers are handled.
        const std::array<int, 4> kept = std::as_const(m_model).WithPage(
            [](const CDrawWndPage& page) { return page.GetWindowAt(0, 0)->GetCut(); });
        // The place stays whatever the device answered, as before; the cut only once it took it.
        EXPECT_EQ(m_model.GetWindows(0)[0].rect, (tagPortRect{0, 0, 300, 400}));
        if (answer == Answer::Silent) {
            // Silent: the cut stays at its default of all zeros, although the new size remains.
            EXPECT_EQ(kept, (std::array<int, 4>{}));
        } else {
            EXPECT_EQ(test::SimFrames(m_sim),
                      (std::vector<std::string>{"<SIZE,1A,5,0,0,0,299,399>", "<WICT,1A,5,5,6,100,80>"}));
            EXPECT_EQ(kept, (std::array<int, 4>{5, 6, 100, 80}));
        }
    }
}

TEST_F(WallAsyncUiTest, ClosingAWindowOrClearingTheWallTakesItOffAtOnceWhateverTheDeviceAnswers) {
    struct Case {
        int command;
        std::string frame;
    };
    // Closing one window sends SHUT for window 1. Clearing sends SHUT with 0, and either way wall
    // 0 empties at once.
    for (const Case& c : {Case{cmd::kCloseWindow, "<SHUT,1A>"}, Case{cmd::kClearWindows, "<SHUT,0A>"}}) {
        for (const Answer answer : {Answer::Silent, Answer::Late}) {
            SCOPED_TRACE(c.frame + " " + test::AnswerName(answer));
            m_model.TakeEditedWindows(std::vector<std::int32_t>{1, 1, 5, 1, 0, 0, 0, 499, 399}, 0);
            m_view->SyncFromModel();
            // The only window is selected on wall 0 before the command runs.
            m_view->Page().SelectWindowOnWall(m_view->Page().GetWindowAt(0, 0), 0);
            Relink(m_sim);
            Fault(m_sim, answer, "SHUT");
            EXPECT_TRUE(LoopKeepsRunningThrough([&] { m_view->RunCommand(c.command); }));
            EXPECT_EQ(m_model.GetWindowCount(0), 0);
            SecondClickIsTaken();

            ASSERT_TRUE(QTest::qWaitFor([&] { return Settled(); }, 10000));
            EXPECT_EQ(Frames(m_sim), std::vector<std::string>{c.frame});
            EXPECT_EQ(m_model.GetWindowCount(0), 0);
        }
    }
}

TEST_F(WallAsyncUiTest, AWindowsNewSourceShowsAtOnceWhateverTheDeviceAnswers) {
    for (const Answer answer : {Answer::Silent, Answer::Late}) {
        SCOPED_TRACE(test::AnswerName(answer));
        m_model.TakeEditedWindows(std::vector<std::int32_t>{1, 1, 5, 1, 0, 0, 0, 499, 399}, 0);
        m_view->SyncFromModel();
        m_view->Page().SelectWindowOnWall(m_view->Page().GetWindowAt(0, 0), 0);
        Relink(m_sim);
        Fault(m_sim, answer, "MOVS");
        EXPECT_TRUE(LoopKeepsRunningThrough([&] {
            // The source change goes through the page under WithPage and must report success.
            m_model.WithPage([](CDrawWndPage& page) { EXPECT_TRUE(page.SetSelectedWindowSource(7)); });
        }));
        EXPECT_EQ(m_model.GetWindows(0)[0].source, 7);
        // The new source 7 shows before any answer. It is checked again after settling in both
        // rounds.
        SecondClickIsTaken();

        ASSERT_TRUE(QTest::qWaitFor([&] { return Settled(); }, 10000));
        EXPECT_EQ(Frames(m_sim), std::vector<std::string>{"<MOVS,1A,7>"});
        EXPECT_EQ(m_model.GetWindows(0)[0].source, 7);
    }
}

TEST_F(WallAsyncUiTest, AWindowOpenedAtTheCentreAsksTheCardTypeAheadOfItsOpenWithoutHoldingTheWindow) {
    for (const Answer answer : {Answer::Silent, Answer::Late}) {
        SCOPED_TRACE(test::AnswerName(answer));
        m_model.RemoveAllWindows(0);
        m_chassis.Windows().SetWindows('A', {});
        Relink(m_sim);
        Fault(m_sim, answer, "GCTP");
        // Source 5 is chosen before the new-window command opens a window with it.
        m_view->Page().SetSelectedSource(5);
        EXPECT_TRUE(LoopKeepsRunningThrough([&] { m_view->RunCommand(cmd::kNewWindow); }));
        EXPECT_EQ(pendingStates(), std::vector<bool>{true});
        SecondClickIsTaken();

        ASSERT_TRUE(QTest::qWaitFor([&] { return Settled(); }, 10000));
        const std::vector<std::string> frames = Frames(m_sim);
        ASSERT_FALSE(frames.empty());
        // The card-type query always goes first, ahead of any OPEN.
        EXPECT_EQ(frames[0], "<5X,GCTP>");
        if (answer == Answer::Silent) {
            // The silence ended the link before the OPEN went: no window is left, as for a silent OPEN.
            EXPECT_EQ(frames.size(), 1U);
            EXPECT_EQ(m_model.GetWindowCount(0), 0);
        } else {
            ASSERT_EQ(frames.size(), 2U);
            // rfind with position 0 matches only at the start, so this checks that the second
            // frame begins with "<OPEN,".
            EXPECT_EQ(frames[1].rfind("<OPEN,", 0), 0U) << frames[1];
            EXPECT_EQ(pendingStates(), std::vector<bool>{false});
            EXPECT_EQ(m_chassis.Windows().Windows('A').size(), 1U);
        }
    }
}

} // namespace
} // namespace quorlen

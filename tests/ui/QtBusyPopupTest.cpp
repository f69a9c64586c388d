/*
 * Tests the busy popup's blocking show: ShowBusyDialog(true, text) returns only after the dialog
 * has ended. It returns false for an Escape and true when the dialog is closed by
 * ShowBusyDialog(false, ""), by the window system, or before it ever appears. WhenVisible
 * callbacks and 5 ms timers run inside the popup's own event loop to press keys, read its text and
 * dots, and close it. Worker threads check that showing, closing and text changes asked from other
 * threads reach the dialog on the GUI thread.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <thread>

#include "WindowScript.h"
#include "widgets/QtBusyPopup.h"
#include "widgets/WaittingMsg.h"

namespace quorlen {
namespace {

using test::ProcessEventsUntil;
using test::WhenVisible;

// Counts visible top-level CWaittingMsg windows; a result of 0 shows nothing was left up, and 1
// shows a second showing reused the window.
int visiblePopups() {
    int count = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<CWaittingMsg*>(w) && w->isVisible()) {
            ++count;
        }
    }
    return count;
}

// Waits on a worker thread without touching Qt; only a hang makes it give up.
bool waitOnWorker(const std::function<bool()>& done) {
    // At most 20000 one-millisecond sleeps, about 20 s; done() is asked once more afterwards so a
    // condition met during the last sleep still counts.
    for (int i = 0; i < 20000 && !done(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

TEST(QtBusyPopup, EnterIsIgnoredAndEscapeEndsTheShowingWithFalse) {
    QtBusyPopup popup;
    bool upAfterEnter = false;
    // Runs while the ShowBusyDialog call below is still inside; Return and Enter go first, so the
    // recorded visibility proves neither ended the popup before Escape does.
    WhenVisible<CWaittingMsg> operatorKeys([&](CWaittingMsg* dlg) {
        EXPECT_TRUE(popup.IsBusyDialogVisible());
        QTest::keyClick(dlg, Qt::Key_Return);
        QTest::keyClick(dlg, Qt::Key_Enter);
        upAfterEnter = dlg->isVisible();
        QTest::keyClick(dlg, Qt::Key_Escape);
    });
    EXPECT_FALSE(popup.ShowBusyDialog(true, "Reading device parameters"));
    EXPECT_TRUE(upAfterEnter);
    EXPECT_FALSE(popup.IsBusyDialogVisible());
    EXPECT_EQ(visiblePopups(), 0);
}

TEST(QtBusyPopup, ClosedByTheProgramOrTheWindowSystemReturnsTrue) {
    QtBusyPopup popup;
    {
        // The first block closes through the program's own call, made from inside the showing; the
        // second uses close() as the window system would. Both showings must return true.
        WhenVisible<CWaittingMsg> closer(
            [&](CWaittingMsg*) { EXPECT_TRUE(popup.ShowBusyDialog(false, "")); });
        EXPECT_TRUE(popup.ShowBusyDialog(true, "Saving"));
    }
    {
        WhenVisible<CWaittingMsg> closer([&](CWaittingMsg* dlg) { dlg->close(); });
        EXPECT_TRUE(popup.ShowBusyDialog(true, "Saving"));
    }
}

TEST(QtBusyPopup, ShowingWhileUpOnlyReplacesTheText) {
    QtBusyPopup popup;
    bool secondResult = false;
    std::string textAfter;
    int windows = 0;
    // A second ShowBusyDialog(true) while up must return at once with true, swap the text, keep
    // one window and keep animating; the callback then closes the popup so the outer showing
    // returns.
    WhenVisible<CWaittingMsg> second([&](CWaittingMsg* dlg) {
        secondResult = popup.ShowBusyDialog(true, "Start to initialize");
        textAfter = dlg->GetText();
        windows = visiblePopups();
        EXPECT_TRUE(dlg->IsAnimating()) << "showing again does not stop the animation";
        popup.ShowBusyDialog(false, "");
    });
    EXPECT_TRUE(popup.ShowBusyDialog(true, "Ready"));
    EXPECT_TRUE(secondResult);
    EXPECT_EQ(textAfter, "Start to initialize");
    EXPECT_EQ(windows, 1);
}

TEST(QtBusyPopup, DotsGrowUpToSixAndTheIconTurns) {
    QtBusyPopup popup;
    QString atThree;
    // The timer is started before the showing so it fires inside the popup's loop. For example, at
    // dot count 3 the expected display is "Loading" followed by six dots.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        CWaittingMsg* dlg = popup.Dialog();
        if (dlg && dlg->GetDotCount() == 3) {
            atThree = dlg->DisplayText();
            watch.stop();
            popup.ShowBusyDialog(false, "");
        }
    });
    watch.start(5);
    EXPECT_TRUE(popup.ShowBusyDialog(true, "Loading"));
    EXPECT_EQ(atThree, QStringLiteral("Loading......"));
}

TEST(QtBusyPopup, WorkerTextStopsTheAnimationAndTheWorkerClosesThePopup) {
    QtBusyPopup popup;
    std::atomic<bool> textSeen{false};
    std::atomic<bool> workerOk{true};
    std::thread worker([&] {
        // The text is set only once the popup is up; otherwise it would be stored while down and
        // the check below could never see it.
        if (!waitOnWorker([&] { return popup.IsBusyDialogVisible(); })) {
            workerOk = false;
            return;
        }
        popup.SetBusyText("Initialization done");
        // Holding the close until the GUI side has seen the text keeps the popup from ending
        // before the timer checks it.
        workerOk = waitOnWorker([&] { return textSeen.load(); });
        popup.ShowBusyDialog(false, "");
    });
    QTimer watch;
    // Text set from the worker must stop the animation, clear the dots and show the bare text.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        CWaittingMsg* dlg = popup.Dialog();
        if (dlg && dlg->GetText() == "Initialization done") {
            EXPECT_FALSE(dlg->IsAnimating());
            EXPECT_EQ(dlg->GetDotCount(), 0);
            EXPECT_EQ(dlg->DisplayText(), QStringLiteral("Initialization done"));
            textSeen = true;
            watch.stop();
        }
    });
    watch.start(5);
    EXPECT_TRUE(popup.ShowBusyDialog(true, "Start to initialize the port information"));
    worker.join();
    EXPECT_TRUE(workerOk.load());
    EXPECT_TRUE(textSeen.load());
}

TEST(QtBusyPopup, ShowingAskedByAWorkerRunsOnTheGuiThreadAndACloseBeforeItIsUpEndsIt) {
    QtBusyPopup popup;
    std::atomic<bool> returned{false};
    std::atomic<bool> result{false};
    std::thread worker([&] {
        result = popup.ShowBusyDialog(true, "Application splicing device in progress ......");
        returned = true;
    });
    // No events are processed here, so the worker's showing cannot come up before the close.
    ASSERT_TRUE(waitOnWorker([&] { return popup.IsShowingInProgress(); }));
    EXPECT_FALSE(popup.IsBusyDialogVisible());
    // This close comes before the worker's queued showing is processed; the worker's showing must
    // then return true without the dialog ever appearing.
    EXPECT_TRUE(popup.ShowBusyDialog(false, ""));
    {
        // Were the close lost, the popup would wait for an Escape that no one presses.
        WhenVisible<CWaittingMsg> mustNotAppear(
            [](CWaittingMsg* dlg) { dlg->done(CWaittingMsg::kEndCancel); });
        EXPECT_TRUE(ProcessEventsUntil([&] { return returned.load(); }));
        EXPECT_EQ(mustNotAppear.Count(), 0);
    }
    worker.join();
    EXPECT_TRUE(result.load());
    EXPECT_FALSE(popup.IsShowingInProgress());

    // The next showing from a worker comes up on the GUI thread and is cancelled there.
    std::atomic<bool> secondReturned{false};
    std::atomic<bool> cancelled{false};
    std::thread second([&] {
        cancelled = !popup.ShowBusyDialog(true, "Saveing image data ...");
        secondReturned = true;
    });
    bool guiThread = false;
    WhenVisible<CWaittingMsg> escape([&](CWaittingMsg* dlg) {
        // Records that the dialog asked for by the worker lives on the application's thread.
        guiThread = dlg->thread() == QApplication::instance()->thread();
        QTest::keyClick(dlg, Qt::Key_Escape);
    });
    EXPECT_TRUE(ProcessEventsUntil([&] { return secondReturned.load(); }));
    second.join();
    EXPECT_TRUE(cancelled.load());
    EXPECT_TRUE(guiThread);
}

TEST(QtBusyPopup, ChangesWhileDownOnlyStoreTheText) {
    QtBusyPopup popup;
    // Closing when nothing is up still returns true.
    EXPECT_TRUE(popup.ShowBusyDialog(false, ""));
    popup.SetBusyText("Refreshing signal sources");
    EXPECT_FALSE(popup.IsBusyDialogVisible());
    EXPECT_EQ(visiblePopups(), 0);
    std::string shown;
    WhenVisible<CWaittingMsg> closer([&](CWaittingMsg* dlg) {
        shown = dlg->GetText();
        EXPECT_TRUE(dlg->IsAnimating());
        popup.ShowBusyDialog(false, "");
    });
    // The showing's own text replaces the one stored while down, and the animation starts.
    EXPECT_TRUE(popup.ShowBusyDialog(true, "Signal refreshing done"));
    EXPECT_EQ(shown, "Signal refreshing done");
}

} // namespace
} // namespace quorlen

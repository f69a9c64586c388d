/*
 * Tests the busy-popup state, whose showings carry a serial and move through Down, Opening and Up,
 * and the recording popup built on it, which blocks ShowBusyDialog(true, ...) until a close or an
 * Escape. The state cases check that a close during opening ends only that showing, that stale
 * serials miss later showings, and that a second show only changes the text. The recording cases
 * drive a blocking showing from another thread and check that Escape returns false and a close
 * while down is not carried forward.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/BusyPopupState.h"
#include "platform/RecordingBusyPopup.h"

namespace quorlen {
namespace {

using namespace std::chrono_literals;
using Phase = BusyPopupState::Phase;

// Generous bound for "eventually": only a hang makes a test wait this long.
constexpr auto kHangGuard = 20s;

TEST(BusyPopupState, CloseWhileOpeningEndsThatShowingOnlyAndStaleClosesMissTheNext) {
    BusyPopupState state;
    const auto first = state.BeginShowing("Loading");
    ASSERT_TRUE(first.started);
    // RequestClose returns the serial it closed, and 0 when nothing is up; the close is kept as
    // pending, so MarkUp then fails for that showing.
    EXPECT_EQ(state.RequestClose(""), 0u) << "nothing is up yet: the close is remembered";
    EXPECT_FALSE(state.MarkUp(first.serial));
    state.EndShowing(first.serial);
    EXPECT_EQ(state.GetPhase(), Phase::Down);

    // A close while down is not remembered for a later showing.
    EXPECT_EQ(state.RequestClose("after"), 0u);
    // A close while down still sets the stored text.
    EXPECT_EQ(state.Text(), "after");
    const auto second = state.BeginShowing("Again");
    ASSERT_TRUE(second.started);
    EXPECT_TRUE(state.MarkUp(second.serial));
    EXPECT_TRUE(state.IsUp(second.serial));
    EXPECT_FALSE(state.IsUp(first.serial));
}

TEST(BusyPopupState, ShowWhileInProgressOnlyChangesTheTextAndTextChangeStopsTheAnimation) {
    BusyPopupState state;
    const auto showing = state.BeginShowing("One");
    // A second BeginShowing while one is in progress starts nothing and returns the same serial.
    const auto again = state.BeginShowing("Two");
    EXPECT_FALSE(again.started);
    EXPECT_EQ(again.serial, showing.serial);
    EXPECT_EQ(state.Text(), "Two");

    EXPECT_EQ(state.ChangeText("Three"), 0u) << "not up yet: only the text";
    ASSERT_TRUE(state.MarkUp(showing.serial));
    EXPECT_TRUE(state.IsAnimating());
    // ChangeText returns the serial only once the popup is up, and it stops the animation.
    EXPECT_EQ(state.ChangeText("Four"), showing.serial);
    EXPECT_FALSE(state.IsAnimating());
    EXPECT_EQ(state.RequestClose(""), showing.serial);
    state.EndShowing(showing.serial);
    EXPECT_EQ(state.Text(), "") << "the stored text survives the close";
}

TEST(RecordingBusyPopup, ShowingBlocksUntilAWorkerClosesIt) {
    RecordingBusyPopup popup;
    std::thread worker([&] {
        ASSERT_TRUE(popup.WaitUntilUp(kHangGuard));
        // A show while already up returns at once with true and only changes the text.
        EXPECT_TRUE(popup.ShowBusyDialog(true, "Stage 2")) << "already up: text only";
        popup.SetBusyText("Stage 3");
        EXPECT_FALSE(popup.IsAnimating());
        // This close ends the blocking showing in the main thread, which then returns true.
        EXPECT_TRUE(popup.ShowBusyDialog(false, ""));
    });
    EXPECT_TRUE(popup.ShowBusyDialog(true, "Stage 1"));
    worker.join();
    EXPECT_EQ(popup.ShowingCount(), 1);
    EXPECT_FALSE(popup.IsBusyDialogVisible());
    // Every text the showing displayed is recorded in order.
    EXPECT_EQ(popup.ShownTexts(), (std::vector<std::string>{"Stage 1", "Stage 2", "Stage 3"}));
    EXPECT_EQ(popup.Text(), "");
}

TEST(RecordingBusyPopup, EscapeEndsTheShowingWithFalse) {
    RecordingBusyPopup popup;
    std::thread operatorThread([&] {
        ASSERT_TRUE(popup.WaitUntilUp(kHangGuard));
        EXPECT_TRUE(popup.PressEscape());
    });
    EXPECT_FALSE(popup.ShowBusyDialog(true, "Reading"));
    operatorThread.join();
    EXPECT_FALSE(popup.PressEscape()) << "nothing is up";

    // A queued Escape ends the next showing as soon as it is up.
    popup.QueueEscape();
    EXPECT_FALSE(popup.ShowBusyDialog(true, "Writing"));
}

TEST(RecordingBusyPopup, CloseWhileDownLeavesTheNextShowingRunning) {
    RecordingBusyPopup popup;
    // A close while nothing is up returns true and counts no showing.
    EXPECT_TRUE(popup.ShowBusyDialog(false, ""));
    EXPECT_EQ(popup.ShowingCount(), 0);

    std::atomic<bool> returned{false};
    std::thread shower([&] {
        EXPECT_TRUE(popup.ShowBusyDialog(true, "Working"));
        returned = true;
    });
    ASSERT_TRUE(popup.WaitUntilUp(kHangGuard));
    EXPECT_FALSE(returned.load()) << "the earlier close must not end this showing";
    popup.ShowBusyDialog(false, "");
    shower.join();
    EXPECT_TRUE(returned.load());
}

} // namespace
} // namespace quorlen

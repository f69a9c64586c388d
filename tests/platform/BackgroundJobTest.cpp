// The background-job facility: work on a registered worker, results on the GUI thread, the busy popup
// and its "shown" signal, cancellation by Escape or by the program's quit.
#include <gtest/gtest.h>

#include <poll.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/BackgroundJob.h"
#include "platform/BusyPopup.h"
#include "platform/BusyPopupState.h"
#include "platform/Clock.h"
#include "platform/RecordingBusyPopup.h"
#include "platform/Workers.h"
#include "support/GuiQueue.h"

namespace quorlen {
namespace {

using namespace std::chrono_literals;

// Bounds every wait, so a hang fails the test instead of blocking it.
constexpr auto kHangGuard = 20s;

using test::GuiQueue;

class BackgroundJobTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The popup and the clock are process-wide; SetUp installs the recording ones and keeps
        // the previous ones to restore later.
        m_previousPopup = SetBusyPopup(m_popup);
        m_previousClock = SetClock(m_clock);
    }
    void TearDown() override {
        // Workers are stopped first, so that no job touches the popup or clock after they are
        // swapped back. The closing state set by a test is ended before the next test runs.
        StopAllWorkers();
        EndClosing();
        SetClock(m_previousClock);
        SetBusyPopup(m_previousPopup);
    }

    std::shared_ptr<RecordingBusyPopup> m_popup = std::make_shared<RecordingBusyPopup>();
    std::shared_ptr<ManualClock> m_clock = std::make_shared<ManualClock>();
    std::shared_ptr<BusyPopup> m_previousPopup;
    std::shared_ptr<Clock> m_previousClock;
};

TEST_F(BackgroundJobTest, TheResultComesBackByAQueuedCallOnTheGuiThread) {
    // Creating the GuiQueue makes this thread the GUI thread, so the done callback is posted to it
    // instead of running on the worker.
    GuiQueue gui;
    EXPECT_TRUE(OnGuiThread());
    BackgroundJob job("sum");
    std::thread::id workedOn;
    std::thread::id doneOn;
    int got = 0;
    ASSERT_TRUE(job.Start<int>(
        [&](JobControl&) {
            workedOn = std::this_thread::get_id();
            EXPECT_FALSE(OnGuiThread());
            return 42;
        },
        [&](int result) {
            doneOn = std::this_thread::get_id();
            got = result;
        }));
    job.Join();
    EXPECT_EQ(got, 0) << "nothing is handed over before the GUI thread runs its queue";
    // RunPosted runs the one posted call, which is the done callback, on this thread.
    EXPECT_EQ(gui.RunPosted(kHangGuard), 1);
    EXPECT_EQ(got, 42);
    EXPECT_EQ(doneOn, std::this_thread::get_id());
    EXPECT_NE(workedOn, std::this_thread::get_id());
    EXPECT_FALSE(job.Running());
}

TEST_F(BackgroundJobTest, WithoutAGuiThreadTheResultIsHandedOverOnTheWorker) {
    BackgroundJob job("headless");
    std::atomic<bool> done{false};
    // With no GuiQueue there is no GUI thread, so the done callback runs on the worker and is
    // finished by Join.
    ASSERT_TRUE(job.Start([](JobControl&) {}, [&] { done = true; }));
    job.Join();
    EXPECT_TRUE(done);
}

TEST_F(BackgroundJobTest, OnlyOneRunAtATimeAndNoneOnceClosing) {
    BackgroundJob job("single");
    // The manual clock never moves here, so this pause lasts until Cancel ends it.
    ASSERT_TRUE(job.Start([](JobControl& c) { c.Pause(1h); }));
    EXPECT_TRUE(job.Running());
    EXPECT_FALSE(job.Start([](JobControl&) { ADD_FAILURE() << "a second run started"; }));
    job.Cancel();
    job.Join();
    EXPECT_FALSE(job.Running());
    EXPECT_TRUE(job.Cancelled());

    BeginClosing();
    // Once BeginClosing has been called, Start refuses; TearDown calls EndClosing.
    EXPECT_FALSE(job.Start([](JobControl&) { ADD_FAILURE() << "started while closing"; }));
}

TEST_F(BackgroundJobTest, PausesRunOnTheInjectedClockAndEndOnCancel) {
    BackgroundJob job("paced");
    std::atomic<int> stage{0};
    std::atomic<bool> secondPause{true};
    const auto started = m_clock->Now();
    ASSERT_TRUE(job.Start([&](JobControl& c) {
        EXPECT_TRUE(c.Pause(10s));
        stage = 1;
        secondPause = c.Pause(1h);
        stage = 2;
    }));
    std::this_thread::sleep_for(20ms);
    // Pauses wait on the injected manual clock, so the real 20 ms sleep does not end a 10 s pause.
    EXPECT_EQ(stage, 0) << "the manual clock has not moved";
    // The job may start its pause only now, so the clock moves in steps until the pause ends: it must not end
    // before ten seconds of the clock have passed since the start.
    const auto until = std::chrono::steady_clock::now() + kHangGuard;
    Clock::TimePoint endedBy{};
    while (stage != 1 && std::chrono::steady_clock::now() < until) {
        // endedBy is the clock before the last step. If the pause began at the start, the tenth
        // step ends it and endedBy is start plus 9 s.
        endedBy = m_clock->Now();
        m_clock->Advance(1s);
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_EQ(stage, 1);
    EXPECT_GE(m_clock->Now() - started, 10s);
    EXPECT_GE(endedBy - started, 9s) << "the pause ended before its time";
    job.Cancel();
    job.Join();
    EXPECT_EQ(stage, 2);
    // Cancel makes the pending Pause return false instead of true.
    EXPECT_FALSE(secondPause);
}

TEST_F(BackgroundJobTest, TheCancelHookRunsOnceAlsoWhenSetAfterTheCancel) {
    JobControl control;
    int hooks = 0;
    // The hook runs once even if Cancel is called twice, and a hook added after the cancel runs at
    // once.
    control.OnCancel([&] { ++hooks; });
    control.Cancel();
    control.Cancel();
    EXPECT_EQ(hooks, 1);
    control.OnCancel([&] { ++hooks; });
    EXPECT_EQ(hooks, 2);

    BackgroundJob job("hooked");
    std::atomic<int> late{0};
    ASSERT_TRUE(job.Start([&](JobControl& c) { c.OnCancel([&] { ++late; }); }));
    job.Join();
    job.Cancel();
    // Cancel comes after Join, so the hook set inside the finished work never runs.
    EXPECT_EQ(late, 0) << "a cancel after the work has ended reaches nothing";
}

TEST_F(BackgroundJobTest, TheWorkBeginsOnlyOnceThePopupIsUpAndItClosesWithTheLastProgress) {
    BackgroundJob job("with popup");
    job.SetPopup("Loading");
    std::atomic<bool> upAtStart{false};
    ASSERT_TRUE(job.Start([&](JobControl& c) {
        upAtStart = m_popup->IsBusyDialogVisible();
        c.SetProgress("Half");
        c.SetProgress("Done");
    }));
    // ShowPopup blocks until the popup closes. It returns true when the job closed it and false on
    // Escape.
    EXPECT_TRUE(job.ShowPopup()) << "closed by the job, not by Escape";
    job.Join();
    EXPECT_TRUE(upAtStart);
    EXPECT_FALSE(m_popup->IsBusyDialogVisible());
    EXPECT_EQ(m_popup->ShowingCount(), 1);
    const auto calls = m_popup->Calls();
    // Four calls: Show "Loading", the progress texts "Half" and "Done", then Close, which carries
    // the last text.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].request, RecordingBusyPopup::Request::Show);
    EXPECT_EQ(calls[0].text, "Loading");
    EXPECT_EQ(calls[2].text, "Done");
    EXPECT_EQ(calls[3].request, RecordingBusyPopup::Request::Close);
    EXPECT_EQ(calls[3].text, "Done");
}

TEST_F(BackgroundJobTest, EscapeOnThePopupCancelsTheWork) {
    BackgroundJob job("escapable");
    job.SetPopup("Reading");
    std::atomic<bool> hooked{false};
    std::atomic<bool> pauseEnded{true};
    ASSERT_TRUE(job.Start([&](JobControl& c) {
        c.OnCancel([&] { hooked = true; });
        pauseEnded = c.Pause(1h);
    }));
    // Plays the operator: it waits for the popup to be up, then presses Escape while ShowPopup
    // blocks this thread.
    std::thread operatorHand([&] {
        ASSERT_TRUE(m_popup->WaitUntilUp(kHangGuard));
        EXPECT_TRUE(m_popup->PressEscape());
    });
    EXPECT_FALSE(job.ShowPopup());
    job.Join();
    operatorHand.join();
    EXPECT_TRUE(job.Cancelled());
    EXPECT_TRUE(hooked);
    // Escape cancels the job, so the hook runs and the 1 h pause returns false.
    EXPECT_FALSE(pauseEnded);
    EXPECT_FALSE(m_popup->IsBusyDialogVisible());
}

// The popup that another thread runs (as the GUI thread runs it for a worker) is waited for through its
// signal; the close the job sends is never lost, however late the popup comes up.
TEST_F(BackgroundJobTest, RunGivesTheResultAfterThePopupFromAnotherThread) {
    BackgroundJob job("run");
    job.SetPopup("Working");
    // A queued Escape fires as soon as the popup is up, so Run returns nothing.
    m_popup->QueueEscape();
    const std::optional<int> escaped = job.Run<int>([](JobControl& c) { return c.Pause(1h) ? 1 : -1; });
    EXPECT_FALSE(escaped.has_value()) << "Escape as soon as up: the caller gets nothing";

    // Repeated runs check that neither the earlier Escape nor any close carries over into a later
    // showing.
    for (int round = 0; round < 20; ++round) {
        const std::optional<int> result = job.Run<int>([round](JobControl&) { return round; });
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(*result, round);
        ASSERT_FALSE(m_popup->IsBusyDialogVisible());
    }
}

TEST_F(BackgroundJobTest, WaitingWithoutAPopupOnTheGuiThreadIsRefused) {
    GuiQueue gui;
    BackgroundJob job("blocking");
    std::optional<int> result;
    // Blocking the GUI thread with no popup is refused: a debug build dies with this message, and
    // otherwise Run returns nothing and starts no work.
    EXPECT_DEBUG_DEATH(result = job.Run<int>([](JobControl&) { return 1; }), "without a popup");
    EXPECT_FALSE(result.has_value());
    EXPECT_FALSE(job.Running());
}

TEST_F(BackgroundJobTest, AQuitStopsAndJoinsTheJobAndDropsItsResult) {
    GuiQueue gui;
    BackgroundJob job("long load");
    std::atomic<bool> started{false};
    bool done = false;
    ASSERT_TRUE(job.Start(
        [&](JobControl& c) {
            started = true;
            // Only a cancel ends this loop; each Pause(1h) on the manual clock returns only when
            // cancelled.
            while (!c.Cancelled()) {
                c.Pause(1h); // the manual clock never gets there
            }
        },
        [&] { done = true; }));
    const auto names = RegisteredWorkers();
    EXPECT_NE(std::find(names.begin(), names.end(), "long load"), names.end());
    StopAllWorkers();
    // The stop may come before the worker begins, so either the work started or the job was
    // already cancelled.
    EXPECT_TRUE(started || job.Cancelled());
    EXPECT_FALSE(job.Running());
    gui.RunPosted();
    EXPECT_FALSE(done) << "the GUI is closing: no result is handed over";
    const auto after = RegisteredWorkers();
    EXPECT_EQ(std::find(after.begin(), after.end(), "long load"), after.end());
}

// Escape hands the caller back at once, whatever the work waits on: the work is abandoned and goes on with
// what it owns. Nothing of it reaches the popup's next showing or the GUI thread; the quit still ends it
// and waits for it.
TEST_F(BackgroundJobTest, EscapeAbandonsAWorkThatWaitsOnAndTheQuitStillEndsIt) {
    GuiQueue gui;
    // Held in a shared_ptr by the work, so its data outlives the caller's return after Escape.
    struct Owned {
        std::atomic<bool> waiting{false};
        std::atomic<bool> ended{false};
        std::vector<int> filled;
    };
    auto owned = std::make_shared<Owned>();
    BackgroundJob job("silent device");
    job.SetPopup("Reading");
    m_popup->QueueEscape();
    // As an exchange with a silent device: deaf to the cancel, ended only by the quit.
    const std::optional<int> escaped = job.Run<int>([owned](JobControl& c) {
        owned->waiting = true;
        pollfd closing{ClosingFd(), POLLIN, 0};
        // Waits with no timeout until ClosingFd is readable, ignoring the job's cancel.
        while (::poll(&closing, 1, -1) != 1) {
        }
        owned->filled.assign(1000, 7);
        c.SetProgress("late text");
        owned->ended = true;
        return 1;
    });
    EXPECT_FALSE(escaped.has_value());
    EXPECT_FALSE(owned->ended) << "returned while the work still waits";
    // After Escape the job reports not Running, but its worker stays registered until the quit.
    EXPECT_FALSE(job.Running());
    const auto listed = RegisteredWorkers();
    EXPECT_NE(std::find(listed.begin(), listed.end(), "silent device"), listed.end());

    // The same job runs again at once, and its showing is its own.
    const std::optional<int> next = job.Run<int>([](JobControl& c) {
        c.SetProgress("next");
        return 2;
    });
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ(*next, 2);

    StopAllWorkers();
    EXPECT_TRUE(owned->ended) << "the quit waits for the abandoned work";
    EXPECT_EQ(owned->filled.size(), 1000u);
    const auto after = RegisteredWorkers();
    EXPECT_EQ(std::find(after.begin(), after.end(), "silent device"), after.end());
    const auto texts = m_popup->ShownTexts();
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "late text"), texts.end());
    // Two showings: the escaped one and the next. The abandoned work's late progress never reached
    // the popup.
    EXPECT_EQ(m_popup->ShowingCount(), 2);
    EXPECT_FALSE(m_popup->IsBusyDialogVisible());
    gui.RunPosted();
}

// A job abandoned as its work ends (Escape and the work's own close cross): whatever it still does never
// closes the next job's showing.
TEST_F(BackgroundJobTest, AnAbandonedJobNeverClosesALaterShowing) {
    // Fifty rounds give the race between Escape and the work's own close many chances to occur.
    for (int round = 0; round < 50; ++round) {
        BackgroundJob first("first");
        first.SetPopup("first");
        m_popup->QueueEscape();
        (void)first.Run<int>([](JobControl&) { return 1; });
        BackgroundJob second("second");
        second.SetPopup("second");
        std::atomic<bool> release{false};
        ASSERT_TRUE(second.Start([&](JobControl& c) {
            while (!release && !c.Cancelled()) {
                c.Pause(1h);
            }
        }));
        bool upAfterFirstEnded = false;
        std::thread hand([&] {
            EXPECT_TRUE(m_popup->WaitUntilUp(kHangGuard));
            // Once the abandoned first job is joined, the popup still being up shows that the
            // first job did not close the second's showing.
            JoinLetGoWorkers(); // the first job has done all it will ever do
            upAfterFirstEnded = m_popup->IsBusyDialogVisible();
            release = true;
            second.Cancel();
        });
        second.ShowPopup();
        hand.join();
        second.Join();
        EXPECT_TRUE(upAfterFirstEnded) << "round " << round;
    }
}

TEST(BusyPopupPhase, ListenersHearEveryBeginUpAndEnd) {
    BusyPopupState state;
    std::vector<BusyPopupState::Phase> seen;
    const auto id = state.AddPhaseListener([&] { seen.push_back(state.GetPhase()); });
    const auto showing = state.BeginShowing("a");
    state.ChangeText("b");
    ASSERT_TRUE(state.MarkUp(showing.serial));
    state.EndShowing(showing.serial);
    state.RemovePhaseListener(id);
    state.BeginShowing("c");
    using Phase = BusyPopupState::Phase;
    // Only phase changes are heard: ChangeText adds nothing, and the showing begun after the
    // listener was removed is not seen.
    EXPECT_EQ(seen, (std::vector<Phase>{Phase::Opening, Phase::Up, Phase::Down}));
}

} // namespace
} // namespace quorlen

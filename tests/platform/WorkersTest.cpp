// The worker registry, the closing state, the safe hand-off to another thread and the manual clock.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/Clock.h"
#include "platform/HandOff.h"
#include "platform/HandOffMark.h"
#include "platform/WorkerThread.h"
#include "platform/Workers.h"

namespace quorlen {
namespace {

using namespace std::chrono_literals;

// Stands in for the GUI thread: runs posted calls in order until stopped.
class CallThread {
public:
    CallThread() : m_thread([this] { run(); }) {}
    ~CallThread() {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }
    std::function<void(std::function<void()>)> Poster() {
        return [this](std::function<void()> call) {
            {
                std::lock_guard lock(m_mutex);
                m_calls.push_back(std::move(call));
            }
            m_changed.notify_all();
        };
    }

private:
    void run() {
        std::unique_lock lock(m_mutex);
        while (!m_stop) {
            if (m_calls.empty()) {
                m_changed.wait(lock);
                continue;
            }
            auto call = std::move(m_calls.front());
            m_calls.pop_front();
            lock.unlock();
            call();
            call = nullptr;
            lock.lock();
        }
    }
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::function<void()>> m_calls;
    bool m_stop = false;
    std::thread m_thread;
};

class WorkersTest : public ::testing::Test {
protected:
    void TearDown() override { EndClosing(); }
};

TEST_F(WorkersTest, StopAllAsksEveryWorkerFirstThenJoinsTheNewestFirst) {
    std::vector<std::string> log;
    auto first = RegisterWorker(
        "first", [&] { log.push_back("stop first"); }, [&] { log.push_back("join first"); });
    auto second = RegisterWorker(
        "second", [&] { log.push_back("stop second"); }, [&] { log.push_back("join second"); });
    {
        auto gone = RegisterWorker("gone", [&] { log.push_back("stop gone"); }, {});
    }
    EXPECT_EQ(RegisteredWorkers(), (std::vector<std::string>{"first", "second"}));
    StopAllWorkers();
    EXPECT_TRUE(IsClosing());
    EXPECT_EQ(log, (std::vector<std::string>{"stop first", "stop second", "join second", "join first"}));
}

TEST_F(WorkersTest, AWorkerThreadIsListedUntilJoinedAndAQuitStopsAndJoinsIt) {
    std::mutex mutex;
    std::condition_variable changed;
    bool stop = false;
    std::atomic<bool> ended{false};
    const auto body = [&] {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return stop; });
        ended = true;
    };
    const auto requestStop = [&] {
        std::lock_guard lock(mutex);
        stop = true;
        changed.notify_all();
    };
    WorkerThread thread;
    ASSERT_TRUE(thread.Start("waiter", body, requestStop));
    EXPECT_TRUE(thread.Joinable());
    EXPECT_FALSE(thread.IsCurrentThread());
    EXPECT_FALSE(thread.Start("second", body, requestStop)); // one at a time
    EXPECT_EQ(RegisteredWorkers(), std::vector<std::string>{"waiter"});

    StopAllWorkers(); // returns only once the thread has ended
    EXPECT_TRUE(ended);
    EXPECT_TRUE(RegisteredWorkers().empty());
    thread.Join(); // the owner's own join after the quit's is harmless
    EXPECT_FALSE(thread.Joinable());

    // Joined by its owner, it leaves the list; a thread that joins itself is let go, not deadlocked.
    EndClosing();
    std::atomic<bool> wasCurrent{false};
    WorkerThread self;
    std::promise<void> done;
    ASSERT_TRUE(self.Start("self", [&] {
        wasCurrent = self.IsCurrentThread();
        self.Join();
        done.set_value();
    }));
    done.get_future().wait();
    EXPECT_TRUE(wasCurrent);
    EXPECT_TRUE(RegisteredWorkers().empty());
}

// A thread its owner lets go runs on without the owner: listed until its body has returned, stopped and
// waited for by a quit or by the join of let-go workers, and the owner may start another at once.
TEST_F(WorkersTest, AThreadLetGoStaysListedUntilItsBodyEndsAndAQuitStillWaitsForIt) {
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        bool open = false;
        void Open() {
            std::lock_guard lock(mutex);
            open = true;
            changed.notify_all();
        }
        void Wait() {
            std::unique_lock lock(mutex);
            changed.wait(lock, [this] { return open; });
        }
    };
    for (const bool byQuit : {false, true}) {
        SCOPED_TRACE(byQuit ? "quit" : "join of the let-go");
        auto gate = std::make_shared<Gate>();
        auto ended = std::make_shared<std::atomic<bool>>(false);
        {
            WorkerThread owner;
            ASSERT_TRUE(owner.Start(
                "let go",
                [gate, ended] {
                    gate->Wait();
                    *ended = true;
                },
                [gate] { gate->Open(); }));
            owner.Release();
            EXPECT_FALSE(owner.Joinable());
            ASSERT_TRUE(owner.Start("next", [] {})); // free again at once
            owner.Join();
        } // the owner's end does not wait for the thread it let go
        EXPECT_FALSE(*ended);
        EXPECT_EQ(RegisteredWorkers(), std::vector<std::string>{"let go"});
        if (byQuit) {
            StopAllWorkers();
            EndClosing();
        } else {
            JoinLetGoWorkers();
        }
        EXPECT_TRUE(*ended);
        EXPECT_TRUE(RegisteredWorkers().empty());
    }

    // A thread whose body has ended before it was let go leaves the list at once.
    WorkerThread quick;
    std::promise<void> ran;
    ASSERT_TRUE(quick.Start("quick", [&] { ran.set_value(); }));
    ran.get_future().wait();
    quick.Release();
    JoinLetGoWorkers();
    EXPECT_TRUE(RegisteredWorkers().empty());
}

TEST_F(WorkersTest, HandOffReturnsTheResultOfTheOtherThread) {
    CallThread gui;
    const auto caller = std::this_thread::get_id();
    std::thread::id ranOn;
    EXPECT_EQ(HandOffAndWait<int>(gui.Poster(),
                                  [&] {
                                      ranOn = std::this_thread::get_id();
                                      return 42;
                                  }),
              42);
    EXPECT_NE(ranOn, caller);
    // A call its receiver drops unrun ends the wait with nothing.
    EXPECT_EQ(HandOffAndWait<int>([](std::function<void()>) {}, [] { return 1; }), std::nullopt);
}

TEST_F(WorkersTest, ClosingEndsAWaitingHandOffAtOnceAndKeepsUnstartedWorkFromRunning) {
    CallThread gui;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // The "GUI thread" is busy with something else while the worker waits.
    gui.Poster()([released] { released.wait(); });
    std::atomic<bool> ran{false};
    auto answer = std::async(std::launch::async, [&] {
        return HandOffAndWait<int>(gui.Poster(), [&] {
            ran = true;
            return 1;
        });
    });
    EXPECT_EQ(answer.wait_for(50ms), std::future_status::timeout);
    BeginClosing();
    EXPECT_EQ(answer.get(), std::nullopt);
    release.set_value();
    // Once closing, a hand-off does not even post.
    EXPECT_EQ(HandOffAndWait<int>(gui.Poster(), [] { return 1; }), std::nullopt);
    EXPECT_FALSE(ran);
}

// Qt's queue hands a call over through locks the thread sanitizer cannot see, and frees it on whichever
// side lets go last: here a relaxed flag stands in for that queue. The marked call carries what each side
// did across, both ways, so the sanitized build reports nothing; without the marks it reports a race.
TEST(HandOffMark, AQueuedCallRunsAfterItsSenderAndIsFreedAfterItRan) {
    // Keeps what the call wrote where its sender reads it: as the call is freed.
    struct Witness {
        std::string text = "queued";
        std::string* freedWith = nullptr;
        Witness(std::string* into) : freedWith(into) {}
        Witness(Witness&& other) noexcept
            : text(std::move(other.text)), freedWith(std::exchange(other.freedWith, nullptr)) {}
        ~Witness() {
            if (freedWith) {
                *freedWith = text;
            }
        }
    };
    std::string freedWith;
    auto* call =
        new auto(MarkHandOff([witness = Witness(&freedWith)]() mutable { witness.text += " and ran"; }));
    std::atomic<bool> ran{false};
    std::atomic<decltype(call)> queued{nullptr};
    std::thread receiver([&] {
        decltype(call) mine = nullptr;
        while ((mine = queued.load(std::memory_order_relaxed)) == nullptr) {
            std::this_thread::yield();
        }
        (*mine)();
        ran.store(true, std::memory_order_relaxed);
    });
    queued.store(call, std::memory_order_relaxed);
    while (!ran.load(std::memory_order_relaxed)) {
        std::this_thread::yield();
    }
    delete call; // the sender frees it, as Qt does when its reference to the queued call is the last
    EXPECT_EQ(freedWith, "queued and ran");
    receiver.join();
}

TEST_F(WorkersTest, ManualClockWaitsEndWhenTheClockIsMovedNotWithRealTime) {
    auto clock = std::make_shared<ManualClock>();
    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;
    // The deadline is taken here: a thread that starts late must not count its ten minutes from a clock
    // the test has already moved.
    const Clock::TimePoint deadline = clock->Now() + 10min;
    auto waited = std::async(std::launch::async, [&] {
        std::unique_lock lock(mutex);
        return clock->WaitUntil(lock, changed, deadline, [&] { return done; });
    });
    EXPECT_EQ(waited.wait_for(20ms), std::future_status::timeout);
    clock->Advance(10min - 1ms);
    EXPECT_EQ(waited.wait_for(20ms), std::future_status::timeout);
    clock->Advance(1ms);
    EXPECT_FALSE(waited.get());

    // A condition that comes true ends the wait before the deadline.
    auto signalled = std::async(std::launch::async, [&] {
        std::unique_lock lock(mutex);
        return clock->WaitFor(lock, changed, 1h, [&] { return done; });
    });
    {
        std::lock_guard lock(mutex);
        done = true;
    }
    changed.notify_all();
    EXPECT_TRUE(signalled.get());
}

} // namespace
} // namespace quorlen

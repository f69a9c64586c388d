/*
 * Checks that a TimeScope starts from the clock and waits in force when it opens and puts them
 * back when it ends, nesting like a stack. Values set inside a scope are read through that scope
 * at each use. Ending an outer scope before an inner one aborts. Threads reading the clock and
 * waits keep finding both while scopes open and close around them.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "platform/Clock.h"
#include "platform/TimeScope.h"
#include "platform/Waits.h"

namespace quorlen {
namespace {

using std::chrono::milliseconds;

// Builds default Waits with only exchange changed, the one field these tests compare.
Waits withExchange(milliseconds exchange) {
    Waits waits;
    waits.exchange = exchange;
    return waits;
}

TEST(TimeScopeTest, AScopeStartsFromTheOneAroundItAndTakesWhatWasSetInItAlong) {
    const auto manual = std::make_shared<ManualClock>();
    const auto outerClock = SetClock(manual);
    const Waits outerWaits = GetWaits();
    // This 70 ms is in force before the scope opens, so the scope starts from it.
    SetWaits(withExchange(milliseconds(70)));
    {
        TimeScope scope;
        EXPECT_EQ(GetClock(), manual);
        EXPECT_EQ(GetWaits().exchange, milliseconds(70));

        // Clearing the clock inside the scope replaces the manual one only until the scope ends.
        SetClock(nullptr);
        SetWaits(withExchange(milliseconds(9)));
        EXPECT_NE(GetClock(), manual);
        {
            TimeScope inner;
            EXPECT_EQ(GetWaits().exchange, milliseconds(9));
            // The inner scope's 1 ms is dropped when it ends, so the 9 ms set in the outer scope
            // is back.
            SetWaits(withExchange(milliseconds(1)));
        }
        EXPECT_EQ(GetWaits().exchange, milliseconds(9));
    }
    EXPECT_EQ(GetClock(), manual);
    EXPECT_EQ(GetWaits().exchange, milliseconds(70));
    // The clock and waits are shared by the whole process, so the test puts back what it found for
    // the tests after it.
    SetClock(outerClock);
    SetWaits(outerWaits);
}

// A part made with a scope reads that scope at each use: what a test installs after making it reaches it,
// and what a scope opened inside it installs does not.
TEST(TimeScopeTest, AScopesOwnClockAndWaitsAreReadAtEachUse) {
    TimeScope scope;
    const auto manual = std::make_shared<ManualClock>();
    SetClock(manual);
    SetWaits(withExchange(milliseconds(40)));
    EXPECT_EQ(scope.SharedClock(), manual);
    EXPECT_EQ(scope.CurrentWaits().exchange, milliseconds(40));
    {
        TimeScope inner;
        SetClock(nullptr);
        SetWaits(withExchange(milliseconds(3)));
        EXPECT_EQ(inner.CurrentWaits().exchange, milliseconds(3));
        EXPECT_NE(inner.SharedClock(), manual);
        // While inner is open, the outer scope still reports its own clock and 40 ms, not what
        // inner installed.
        EXPECT_EQ(scope.SharedClock(), manual);
        EXPECT_EQ(scope.CurrentWaits().exchange, milliseconds(40));
    }
    // Once inner has ended, a new setting reaches the outer scope again.
    SetWaits(withExchange(milliseconds(5)));
    EXPECT_EQ(scope.CurrentWaits().exchange, milliseconds(5));
}

TEST(TimeScopeDeathTest, AScopeEndingBeforeOneOpenedInsideItFailsLoudly) {
    // The threadsafe style re-runs the test binary for the death statement, which matters because
    // other tests here start threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            auto outer = std::make_unique<TimeScope>();
            auto inner = std::make_unique<TimeScope>();
            outer.reset();
        },
        "a time scope ended while one opened inside it was still open");
}

// Workers read the clock and the waits while the GUI thread opens and ends contexts.
TEST(TimeScopeTest, ReadersOnOtherThreadsAlwaysFindAClockAndWaitsWhileScopesComeAndGo) {
    std::atomic<bool> stop{false};
    std::atomic<int> reads{0};
    std::thread reader([&] {
        while (!stop.load()) {
            const std::shared_ptr<Clock> clock = GetClock();
            EXPECT_NE(clock, nullptr);
            if (clock) {
                clock->Now();
            }
            EXPECT_GT(GetWaits().exchange.count(), 0);
            ++reads;
        }
    });
    // The loop runs at least 2000 rounds and goes on until the reader has made 100 reads, so a
    // reader that starts late is still checked.
    for (int round = 0; round < 2000 || reads.load() < 100; ++round) {
        TimeScope scope;
        SetClock(std::make_shared<ManualClock>());
        // 1 + round % 50 keeps exchange between 1 and 50 ms and never at zero, as the reader's
        // check needs: round 49 gives 50, round 50 gives 1.
        SetWaits(withExchange(milliseconds(1 + round % 50)));
    }
    stop = true;
    reader.join();
    EXPECT_GE(reads.load(), 100);
}

} // namespace
} // namespace quorlen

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

Waits withExchange(milliseconds exchange) {
    Waits waits;
    waits.exchange = exchange;
    return waits;
}

TEST(TimeScopeTest, AScopeStartsFromTheOneAroundItAndTakesWhatWasSetInItAlong) {
    const auto manual = std::make_shared<ManualClock>();
    const auto outerClock = SetClock(manual);
    const Waits outerWaits = GetWaits();
    SetWaits(withExchange(milliseconds(70)));
    {
        TimeScope scope;
        EXPECT_EQ(GetClock(), manual);
        EXPECT_EQ(GetWaits().exchange, milliseconds(70));

        SetClock(nullptr);
        SetWaits(withExchange(milliseconds(9)));
        EXPECT_NE(GetClock(), manual);
        {
            TimeScope inner;
            EXPECT_EQ(GetWaits().exchange, milliseconds(9));
            SetWaits(withExchange(milliseconds(1)));
        }
        EXPECT_EQ(GetWaits().exchange, milliseconds(9));
    }
    EXPECT_EQ(GetClock(), manual);
    EXPECT_EQ(GetWaits().exchange, milliseconds(70));
    SetClock(outerClock);
    SetWaits(outerWaits);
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
    for (int round = 0; round < 2000 || reads.load() < 100; ++round) {
        TimeScope scope;
        SetClock(std::make_shared<ManualClock>());
        SetWaits(withExchange(milliseconds(1 + round % 50)));
    }
    stop = true;
    reader.join();
    EXPECT_GE(reads.load(), 100);
}

} // namespace
} // namespace quorlen

/*
 * SteadyClock waits in real time on the condition variable. ManualClock moves only on Advance, and
 * its waiters wake every real millisecond to look at it again.
 */
#include "platform/Clock.h"

#include <algorithm>
#include <thread>

namespace quorlen {

namespace {

constexpr std::chrono::milliseconds kManualSlice{1};

} // namespace

void Clock::SleepFor(Duration duration) {
    std::mutex mutex;
    std::condition_variable never;
    std::unique_lock lock(mutex);
    // Nobody notifies this private variable and the predicate never holds, so the wait ends only
    // at the deadline.
    WaitFor(lock, never, duration, [] { return false; });
}

Clock::TimePoint SteadyClock::Now() const {
    return std::chrono::steady_clock::now();
}

bool SteadyClock::WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& changed,
                            TimePoint deadline, const std::function<bool()>& done) {
    return changed.wait_until(lock, deadline, done);
}

std::chrono::milliseconds SteadyClock::RealSlice(Duration left) const {
    // Rounds up so a poll never wakes early: 1.2 ms left gives 2 ms, and a past deadline gives 0.
    return std::max(std::chrono::ceil<std::chrono::milliseconds>(left), std::chrono::milliseconds(0));
}

Clock::TimePoint ManualClock::Now() const {
    std::lock_guard lock(m_mutex);
    return m_now;
}

bool ManualClock::WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& changed,
                            TimePoint deadline, const std::function<bool()>& done) {
    while (!done()) {
        if (Now() >= deadline) {
            return false;
        }
        // Wakes within a millisecond of an Advance even when nothing notifies `changed`.
        changed.wait_for(lock, kManualSlice);
    }
    return true;
}

std::chrono::milliseconds ManualClock::RealSlice(Duration left) const {
    return left <= Duration::zero() ? std::chrono::milliseconds(0) : kManualSlice;
}

void ManualClock::Advance(Duration duration) {
    std::lock_guard lock(m_mutex);
    m_now += duration;
}

} // namespace quorlen

#pragma once
// The program's sense of time: a monotonic now, waits until a point of it, and sleeps. The program runs
// on the steady clock; tests install a ManualClock and move it on themselves, so that waits for a silent
// device or a long pause end as soon as the test says, not after the real time.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace quorlen {

class Clock {
public:
    using Duration = std::chrono::steady_clock::duration;
    using TimePoint = std::chrono::steady_clock::time_point;

    virtual ~Clock() = default;
    virtual TimePoint Now() const = 0;
    // With `lock` held: waits on `changed` until `done` holds or this clock reaches `deadline`. Returns
    // done() as last seen.
    virtual bool WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& changed,
                           TimePoint deadline, const std::function<bool()>& done) = 0;
    // The longest real time a wait on something else (a socket's poll) may last before it looks at this
    // clock again, when `left` remains until its deadline.
    virtual std::chrono::milliseconds RealSlice(Duration left) const = 0;

    bool WaitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& changed, Duration duration,
                 const std::function<bool()>& done) {
        return WaitUntil(lock, changed, Now() + duration, done);
    }
    void SleepFor(Duration duration);
};

class SteadyClock : public Clock {
public:
    TimePoint Now() const override;
    bool WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& changed, TimePoint deadline,
                   const std::function<bool()>& done) override;
    std::chrono::milliseconds RealSlice(Duration left) const override;
};

// Stands still until Advance. Waiters look at it again every real millisecond.
class ManualClock : public Clock {
public:
    TimePoint Now() const override;
    bool WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& changed, TimePoint deadline,
                   const std::function<bool()>& done) override;
    std::chrono::milliseconds RealSlice(Duration left) const override;
    void Advance(Duration duration);

private:
    mutable std::mutex m_mutex;
    TimePoint m_now{std::chrono::hours(1)};
};

// The clock of the innermost time scope (platform/TimeScope.h): a SteadyClock until one is installed.
std::shared_ptr<Clock> GetClock();
// Installs `clock` in the innermost time scope (null: the steady clock again); returns the previous one.
std::shared_ptr<Clock> SetClock(std::shared_ptr<Clock> clock);

} // namespace quorlen

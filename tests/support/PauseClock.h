#pragma once
// A manual clock that tells which waits have begun on it, so a test can move it on exactly when a
// worker has reached its pause.
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/Clock.h"

namespace quorlen::test {

class PauseClock : public ManualClock {
public:
    bool WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& changed, TimePoint deadline,
                   const std::function<bool()>& done) override {
        {
            std::lock_guard guard(m_mutex);
            m_pauses.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Now()));
        }
        return ManualClock::WaitUntil(lock, changed, deadline, done);
    }
    std::vector<std::chrono::milliseconds> Pauses() const {
        std::lock_guard guard(m_mutex);
        return m_pauses;
    }
    // Waits in real time, for a hang guard's length at most, until `count` waits have begun.
    bool WaitForPauses(std::size_t count, const std::function<void()>& meanwhile = {}) const {
        for (int i = 0; i < 20000; ++i) {
            if (Pauses().size() >= count) {
                return true;
            }
            if (meanwhile) {
                meanwhile();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::chrono::milliseconds> m_pauses;
};

} // namespace quorlen::test

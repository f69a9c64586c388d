#pragma once
// Holds a simulator's answer until the test has seen what it must catch, so the test does not depend on
// how fast the code under test runs.
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace quorlen::test {

// Closed until opened once; a wait gives up after its time-out so that a broken test fails, not hangs.
class Gate {
public:
    void Open() {
        {
            std::lock_guard lock(m_mutex);
            m_open = true;
        }
        m_opened.notify_all();
    }
    void Wait(std::chrono::milliseconds timeout) {
        std::unique_lock lock(m_mutex);
        m_opened.wait_for(lock, timeout, [this] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_opened;
    bool m_open = false;
};

} // namespace quorlen::test

#pragma once
// The test thread plays the GUI thread: posted calls wait in a queue until the test runs them.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

#include "platform/BackgroundJob.h"

namespace quorlen::test {

class GuiQueue {
public:
    GuiQueue() {
        SetGuiThread([this](std::function<void()> call) {
            {
                std::lock_guard lock(m_mutex);
                m_calls.push_back(std::move(call));
            }
            m_changed.notify_all();
        });
    }
    ~GuiQueue() { SetGuiThread({}); }
    GuiQueue(const GuiQueue&) = delete;
    GuiQueue& operator=(const GuiQueue&) = delete;

    // Runs the calls posted so far, waiting up to `wait` for the first.
    int RunPosted(std::chrono::milliseconds wait = std::chrono::milliseconds(0)) {
        std::deque<std::function<void()>> calls;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait_for(lock, wait, [this] { return !m_calls.empty(); });
            calls.swap(m_calls);
        }
        for (auto& call : calls) {
            call();
        }
        return static_cast<int>(calls.size());
    }
    // Runs posted calls until `done` holds or `limit` passed; true when it held.
    bool RunUntil(const std::function<bool()>& done,
                  std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            // Short slices: `done` may turn true without a call being posted.
            RunPosted(std::chrono::milliseconds(5));
            if (std::chrono::steady_clock::now() > end) {
                return done();
            }
        }
        return true;
    }
    // Runs the posted calls, and what they post in turn, until none is left; `afterEach` after every
    // call. Returns how many ran.
    int RunAll(const std::function<void()>& afterEach = {}) {
        int ran = 0;
        for (;;) {
            std::deque<std::function<void()>> calls;
            {
                std::lock_guard lock(m_mutex);
                calls.swap(m_calls);
            }
            if (calls.empty()) {
                return ran;
            }
            for (auto& call : calls) {
                call();
                ++ran;
                if (afterEach) {
                    afterEach();
                }
            }
        }
    }
    // Calls posted and not run yet.
    std::size_t Pending() {
        std::lock_guard lock(m_mutex);
        return m_calls.size();
    }
    // Drops what was posted unrun, as Qt does with the calls of a closing program.
    void Drop() {
        std::lock_guard lock(m_mutex);
        m_calls.clear();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::function<void()>> m_calls;
};

} // namespace quorlen::test

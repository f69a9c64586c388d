#pragma once
// Calls a window has out with the device, and what waits until none is: the reading gate's reads, a
// dialog's writes whose answers later reads must follow.
#include <functional>
#include <utility>
#include <vector>

namespace quorlen {

class PendingCount {
public:
    // `calls` more; true when they are the first.
    bool Expect(int calls = 1) {
        if (calls <= 0) {
            return false;
        }
        const bool first = m_outstanding == 0;
        m_outstanding += calls;
        return first;
    }
    // One answered (refused, silent or cancelled included); true when it was the last. What waits is the
    // owner's to run then, after its own steps.
    bool Arrived() {
        if (m_outstanding <= 0) {
            return false;
        }
        return --m_outstanding == 0;
    }
    // Runs `then` once nothing is outstanding (at once when nothing is).
    void WhenDone(std::function<void()> then) {
        if (m_outstanding == 0) {
            then();
            return;
        }
        m_waiting.push_back(std::move(then));
    }
    // Runs what waits; what runs may expect new calls.
    void RunWaiting() {
        auto waiting = std::exchange(m_waiting, {});
        for (auto& call : waiting) {
            call();
        }
    }
    int Outstanding() const { return m_outstanding; }

private:
    std::vector<std::function<void()>> m_waiting;
    int m_outstanding = 0;
};

} // namespace quorlen

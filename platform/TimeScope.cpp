#include "platform/TimeScope.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/Clock.h"
#include "platform/Waits.h"

namespace quorlen {

namespace {

struct TimeBase {
    std::shared_ptr<Clock> clock = std::make_shared<SteadyClock>();
    Waits waits;
};

// The process's own time base first, then one per open scope. Never destroyed: a worker that outlives
// every scope still reads the process's own.
struct TimeBases {
    std::mutex mutex;
    std::vector<TimeBase> stack{TimeBase{}};
};

TimeBases& bases() {
    static TimeBases* const all = new TimeBases;
    return *all;
}

} // namespace

TimeScope::TimeScope() {
    TimeBases& all = bases();
    std::lock_guard lock(all.mutex);
    all.stack.push_back(all.stack.back());
    m_depth = all.stack.size() - 1;
}

TimeScope::~TimeScope() {
    TimeBases& all = bases();
    TimeBase ended; // its clock goes outside the lock
    std::lock_guard lock(all.mutex);
    if (all.stack.size() < 2) {
        std::fputs("quorlen: a time scope ended that never began\n", stderr);
        std::abort();
    }
    // The parts made with a scope read its place among the open ones: an inner one still open would
    // have them read another scope's clock, or none.
    if (m_depth != all.stack.size() - 1) {
        std::fputs("quorlen: a time scope ended while one opened inside it was still open\n", stderr);
        std::abort();
    }
    ended = std::move(all.stack.back());
    all.stack.pop_back();
}

std::shared_ptr<Clock> TimeScope::SharedClock() const {
    TimeBases& all = bases();
    std::lock_guard lock(all.mutex);
    return all.stack.at(m_depth).clock;
}

Waits TimeScope::CurrentWaits() const {
    TimeBases& all = bases();
    std::lock_guard lock(all.mutex);
    return all.stack.at(m_depth).waits;
}

std::shared_ptr<Clock> GetClock() {
    TimeBases& all = bases();
    std::lock_guard lock(all.mutex);
    return all.stack.back().clock;
}

std::shared_ptr<Clock> SetClock(std::shared_ptr<Clock> clock) {
    TimeBases& all = bases();
    std::lock_guard lock(all.mutex);
    std::shared_ptr<Clock> previous = std::move(all.stack.back().clock);
    all.stack.back().clock = clock ? std::move(clock) : std::make_shared<SteadyClock>();
    return previous;
}

Waits GetWaits() {
    TimeBases& all = bases();
    std::lock_guard lock(all.mutex);
    return all.stack.back().waits;
}

void SetWaits(const Waits& waits) {
    TimeBases& all = bases();
    std::lock_guard lock(all.mutex);
    all.stack.back().waits = waits;
}

} // namespace quorlen

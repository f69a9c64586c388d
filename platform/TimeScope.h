#pragma once
// The clock and the waits one application context runs on. A scope starts from those in force when it
// is made (so a clock a test installed reaches an application the test starts), is what GetClock,
// SetClock, GetWaits and SetWaits read and change while it lives, and takes what was installed in it
// along when it ends: the scope around it is in force again. Outside every scope the process's own
// apply. Scopes open and end on one thread, innermost first; readers may be on any thread.
//
// The parts a context makes are handed its scope and read their clock and waits from it, at the time of
// each use: a test that installs a manual clock or shorter waits after making them still reaches them.
#include <cstddef>
#include <memory>

#include "platform/Clock.h"
#include "platform/Waits.h"

namespace quorlen {

class TimeScope {
public:
    TimeScope();
    ~TimeScope();
    TimeScope(const TimeScope&) = delete;
    TimeScope& operator=(const TimeScope&) = delete;

    // This scope's clock and a copy of its waits, as SetClock and SetWaits last left them while it was
    // the innermost one.
    std::shared_ptr<Clock> SharedClock() const;
    Waits CurrentWaits() const;

private:
    std::size_t m_depth = 0; // this scope's place among the open ones
};

} // namespace quorlen

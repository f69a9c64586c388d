#pragma once
// The clock and the waits one application context runs on. A scope starts from those in force when it
// is made (so a clock a test installed reaches an application the test starts), is what GetClock,
// SetClock, GetWaits and SetWaits read and change while it lives, and takes what was installed in it
// along when it ends: the scope around it is in force again. Outside every scope the process's own
// apply. Scopes open and end on one thread, innermost first; readers may be on any thread.
namespace quorlen {

class TimeScope {
public:
    TimeScope();
    ~TimeScope();
    TimeScope(const TimeScope&) = delete;
    TimeScope& operator=(const TimeScope&) = delete;
};

} // namespace quorlen

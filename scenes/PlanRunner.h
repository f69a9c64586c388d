#pragma once
// Running system plans: by hand (with each command's delay), by hot key, at a time of day and in the
// polling cycle. One worker thread owns the plans and every timer; the GUI only posts requests, so a run
// with long delays never holds the window up. Timers follow the process clock (platform/Clock.h).
#include <boost/lockfree/spsc_queue.hpp>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Clock.h"
#include "platform/ContextPart.h"
#include "platform/WorkerThread.h"
#include "scenes/PlanFiles.h"

namespace quorlen {

class CCommunicateManager;
class TimeScope;

// Where plan commands go.
class PlanTargets {
public:
    virtual ~PlanTargets() = default;
    // The connected device, the bytes as they are.
    virtual void SendController(std::string_view bytes) = 0;
    // The device's loop-out port (WBYP); -1 when it failed.
    virtual int SendLoop(int flag, const std::string& text) = 0;
    // Every external device of that name.
    virtual void SendExternal(const std::string& device, std::string_view bytes) = 0;
};

// The device link `link` and the external device list.
std::shared_ptr<PlanTargets> MakeLinkPlanTargets(ContextPart<CCommunicateManager>& link);

inline constexpr const char* kPlanCommandFormatWrong = "命令格式不正确";
inline constexpr const char* kPlanCommandTooLong = "命令超过2999字节,未发送!";
inline constexpr const char* kPlanTooManyDelayed = "预案中带延时的命令超过100000条,未执行!";

// The most the device link takes in one raw request.
inline constexpr std::size_t kMaxControllerCommand = 2999;
inline constexpr std::size_t kDelayQueueCapacity = 100000;
// After a successful loop-out send the next command waits this long.
inline constexpr std::chrono::milliseconds kLoopSendPause{100};

// The plans as the runner and the panel use them.
struct PlanSet {
    PlanAttributeMap attributes;
    // Every enabled command of every item, items in ascending id, each item's in file order.
    std::vector<CPlanCommdInfo> commands;
    // Items whose command file exists but could not be read.
    std::vector<int> damagedFiles;
};
PlanSet BuildPlanSet(const PlanAttributeMap& attributes);

struct PlanButtonInfo {
    int planId = 0;
    std::string title;
    int iconIndex = 0;
    bool operator==(const PlanButtonInfo&) const = default;
};
// The plans that get a ribbon button: an icon 1-9 and at least one enabled command, in command order.
std::vector<PlanButtonInfo> PlanButtons(const PlanSet& plans);

// The polling interval of "H:M:S": (H*3600 + M*60 + S)*1000 + 1 ms; nothing unless three pieces.
std::optional<std::chrono::milliseconds> PollInterval(const PlanAttributes& entry);

class PlanRunner {
public:
    using Report = std::function<void(const std::string& message)>;
    // Seconds since local midnight.
    using TimeOfDay = std::function<int()>;

    // Delays, polling and timed calls run on the clock of `time`, which outlives the runner.
    PlanRunner(std::shared_ptr<PlanTargets> targets, Report report, const TimeScope& time);
    ~PlanRunner();
    PlanRunner(const PlanRunner&) = delete;
    PlanRunner& operator=(const PlanRunner&) = delete;

    // Replaces the local time source (tests). Call before Start.
    void SetTimeOfDay(TimeOfDay timeOfDay);
    // Starts the worker and registers it, so that quitting stops it.
    void Start();
    void Stop();

    // Replaces the plans; polling goes off (armed polling timers stay and fire once more) and the timed
    // call check restarts.
    void SetPlans(PlanSet plans);
    // Commands without delay at once in list order, then the delayed ones one after another, each after
    // its own delay. A new run drops what is left of the previous one's delayed commands.
    void RunPlan(int planId);
    // Starts the polling cycle at the first polling plan's first command, or lets it end.
    void SetPolling(bool on);
    // Modifier flags as stored in "wM" without the extended bit (1 Shift, 2 Ctrl, 4 Alt), key as "vK".
    void OnHotKey(int modifiers, int virtualKey);
    // Returns once the worker has handled everything posted before and everything due at the clock's now.
    void Sync();

private:
    using TimePoint = Clock::TimePoint;

    void Post(std::function<void()> job);
    void Loop();
    void RunDue();
    std::optional<TimePoint> NextDue() const;

    void DoSetPlans(PlanSet plans);
    void DoRunPlan(int planId);
    void DoSetPolling(bool on);
    void DoHotKey(int modifiers, int virtualKey);
    void TimedCallTick();
    void CallTimedPlans(int secondOfDay);
    void PollStep(std::size_t index);
    void Queue(const CPlanCommdInfo& command);
    void Send(const CPlanCommdInfo& command);
    const PlanAttributes* EntryOf(int planId) const;

    std::shared_ptr<PlanTargets> m_targets;
    Report m_report;
    const TimeScope& m_time;
    TimeOfDay m_timeOfDay;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::condition_variable m_synced;
    std::vector<std::function<void()>> m_jobs;
    std::uint64_t m_posted = 0;
    std::uint64_t m_handled = 0;
    bool m_stop = false;
    WorkerThread m_thread;

    // Owned by the worker.
    PlanSet m_plans;
    bool m_pollingOn = false;
    std::map<std::size_t, TimePoint> m_pollTimers;
    boost::lockfree::spsc_queue<CPlanCommdInfo> m_delayQueue{kDelayQueueCapacity};
    std::optional<TimePoint> m_delayDue;
    std::optional<TimePoint> m_tickDue;
    std::optional<int> m_lastSecond;
    std::deque<CPlanCommdInfo> m_outgoing;
    TimePoint m_holdUntil{};
};

} // namespace quorlen

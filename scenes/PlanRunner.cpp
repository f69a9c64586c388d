/*
 * Runs plans on one worker thread: the public calls only post jobs under the mutex, and Loop takes
 * them in batches, runs them unlocked, then lets RunDue fire whatever timers are due before it
 * sleeps until the earliest time NextDue reports or a new job arrives. Manual runs, hot keys,
 * timed calls and polling never send directly; they put commands on the outgoing deque through
 * Queue, and RunDue drains that deque into Send unless a loop-out pause holds it. Send picks the
 * target from the command's device name and its '#' prefix. Plans, timers, the delay queue and the
 * deque are touched only on the worker, while m_posted and m_handled let Sync wait for a batch.
 */
#include "scenes/PlanRunner.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>

#include "base/LangText.h"
#include "link/CommunicateManager.h"
#include "link/LinkStatus.h"
#include "platform/TextCodec.h"
#include "platform/TimeScope.h"
#include "scenes/ThirdPartySend.h"

namespace quorlen {

namespace {

// Period of the timed-call check; each tick covers every second of day since the previous one.
constexpr auto kTimedCallPeriod = std::chrono::milliseconds(1000);
constexpr int kSecondsPerDay = 24 * 3600;
// A timed-call check looks back at most this many seconds.
constexpr int kMaxCatchUp = 60;

// Forwards each command kind to the device link or to the external device sender, ignoring what
// those calls return except the loop result.
class LinkPlanTargets : public PlanTargets {
public:
    explicit LinkPlanTargets(ContextPart<CCommunicateManager>& link) : m_link(link) {}

    void SendController(std::string_view bytes) override {
        (void)m_link->SendRaw(reinterpret_cast<const unsigned char*>(bytes.data()),
                              static_cast<int>(bytes.size()));
    }
    int SendLoop(int flag, const std::string& text) override { return m_link->CmdWBYP(flag, text); }
    void SendExternal(const std::string& device, std::string_view bytes) override {
        (void)SendToThirdPartyDevice(device, bytes);
    }

private:
    // The context's link, whichever object it holds when a plan sends.
    ContextPart<CCommunicateManager>& m_link;
};

// localtime_r is the POSIX thread-safe form; 13:05:09 gives 13*3600 + 5*60 + 9 = 47109.
int LocalSecondOfDay() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
}

// One byte per space-separated piece, hexadecimal as strtol reads it; nothing when a piece has more.
std::optional<std::string> HexBytes(const std::string& gbk) {
    std::string bytes;
    for (const std::string& piece : SplitString(gbk, ' ')) {
        char* end = nullptr;
        errno = 0;
        // Base 16 lets strtol also take a leading "0x"; a piece with any character it does not
        // read leaves end short of the piece's end and rejects the whole text.
        const long value = std::strtol(piece.c_str(), &end, 16);
        if (end != piece.c_str() + piece.size()) {
            return std::nullopt;
        }
        // Only the low byte is kept, so "1FF" gives 0xFF.
        bytes.push_back(static_cast<char>(value & 0xFF));
    }
    return bytes;
}

} // namespace

std::shared_ptr<PlanTargets> MakeLinkPlanTargets(ContextPart<CCommunicateManager>& link) {
    return std::make_shared<LinkPlanTargets>(link);
}

// Disabled commands are dropped here, so the runner and the buttons only ever see enabled ones;
// iterating the id-ordered map puts commands in ascending plan id.
PlanSet BuildPlanSet(const PlanAttributeMap& attributes) {
    PlanSet plans;
    plans.attributes = attributes;
    for (const auto& [id, entry] : attributes) {
        PlanCommandList list = LoadPlanCommands(id);
        if (list.damaged) {
            plans.damagedFiles.push_back(id);
        }
        for (CPlanCommdInfo& command : list.commands) {
            if (command.m_Enable != 0) {
                plans.commands.push_back(std::move(command));
            }
        }
    }
    return plans;
}

// Iterates commands, not attributes, so a plan with no enabled command gets no button, and the
// any_of check keeps one button per plan at the place of its first command.
std::vector<PlanButtonInfo> PlanButtons(const PlanSet& plans) {
    std::vector<PlanButtonInfo> buttons;
    for (const CPlanCommdInfo& command : plans.commands) {
        const auto found = plans.attributes.find(command.m_planID);
        if (found == plans.attributes.end()) {
            continue;
        }
        const int icon = AttributeNumber(found->second, "iconIndex");
        // Only icons 1-9 exist for buttons; 0 is none and -1 means no icon was chosen.
        if (icon < 1 || icon > 9 || std::any_of(buttons.begin(), buttons.end(), [&](const PlanButtonInfo& b) {
                return b.planId == command.m_planID;
            })) {
            continue;
        }
        const auto title = found->second.find("Title");
        buttons.push_back(
            {command.m_planID, title == found->second.end() ? std::string() : title->second, icon});
    }
    return buttons;
}

std::optional<std::chrono::milliseconds> PollInterval(const PlanAttributes& entry) {
    int h = 0, m = 0, s = 0;
    if (!AttributeTime(entry, "timepoll", h, m, s)) {
        return std::nullopt;
    }
    // "0:1:30" gives 90 s, hence 90001 ms; "0:0:0" still gives 1 ms, and a negative total is
    // clamped to 0.
    const long long seconds = static_cast<long long>(h) * 3600 + static_cast<long long>(m) * 60 + s;
    return std::chrono::milliseconds(std::max(0LL, seconds * 1000 + 1));
}

PlanRunner::PlanRunner(std::shared_ptr<PlanTargets> targets, Report report, const TimeScope& time)
    : m_targets(std::move(targets)), m_report(std::move(report)), m_time(time),
      m_timeOfDay(LocalSecondOfDay) {}

PlanRunner::~PlanRunner() {
    Stop();
}

void PlanRunner::SetTimeOfDay(TimeOfDay timeOfDay) {
    m_timeOfDay = std::move(timeOfDay);
}

void PlanRunner::Start() {
    if (m_thread.Joinable()) {
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        m_stop = false;
    }
    // The second callable sets the stop flag and wakes the loop the same way Stop does, without
    // joining.
    m_thread.Start(
        "plan runner", [this] { Loop(); },
        [this] {
            std::lock_guard lock(m_mutex);
            m_stop = true;
            m_changed.notify_all();
        });
}

void PlanRunner::Stop() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
        m_changed.notify_all();
        // Waking m_synced lets a Sync caller leave, since its predicate also accepts m_stop.
        m_synced.notify_all();
    }
    m_thread.Join();
}

void PlanRunner::Post(std::function<void()> job) {
    std::lock_guard lock(m_mutex);
    m_jobs.push_back(std::move(job));
    ++m_posted;
    m_changed.notify_all();
}

void PlanRunner::SetPlans(PlanSet plans) {
    // Holding the set behind a shared pointer keeps the copyable job from carrying the lists by
    // value; the job moves the set out once when it runs.
    auto shared = std::make_shared<PlanSet>(std::move(plans));
    Post([this, shared] { DoSetPlans(std::move(*shared)); });
}

void PlanRunner::RunPlan(int planId) {
    Post([this, planId] { DoRunPlan(planId); });
}

void PlanRunner::SetPolling(bool on) {
    Post([this, on] { DoSetPolling(on); });
}

void PlanRunner::OnHotKey(int modifiers, int virtualKey) {
    Post([this, modifiers, virtualKey] { DoHotKey(modifiers, virtualKey); });
}

void PlanRunner::Sync() {
    std::unique_lock lock(m_mutex);
    if (!m_thread.Joinable()) {
        return;
    }
    // The empty job wakes the worker even when nothing else is pending, and the ticket is the post
    // count including it.
    m_jobs.push_back([] {});
    const std::uint64_t ticket = ++m_posted;
    m_changed.notify_all();
    m_synced.wait(lock, [&] { return m_handled >= ticket || m_stop; });
}

void PlanRunner::Loop() {
    const std::shared_ptr<Clock> clock = m_time.SharedClock();
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
        std::vector<std::function<void()>> jobs = std::move(m_jobs);
        m_jobs.clear();
        // The snapshot is taken together with the batch, so m_handled only ever covers jobs that
        // really ran.
        const std::uint64_t taken = m_posted;
        lock.unlock();
        for (auto& job : jobs) {
            job();
        }
        RunDue();
        const std::optional<TimePoint> next = NextDue();
        lock.lock();
        // Set after RunDue as well as the jobs, so Sync also waits for what those jobs made due at
        // the clock's now.
        m_handled = taken;
        m_synced.notify_all();
        // Jobs posted while the batch ran are taken at once instead of after a wait.
        if (m_stop || !m_jobs.empty()) {
            continue;
        }
        const auto woken = [this] { return m_stop || !m_jobs.empty(); };
        if (next) {
            clock->WaitUntil(lock, m_changed, *next, woken);
        } else {
            m_changed.wait(lock, woken);
        }
    }
}

std::optional<PlanRunner::TimePoint> PlanRunner::NextDue() const {
    std::optional<TimePoint> next;
    const auto consider = [&next](const std::optional<TimePoint>& t) {
        if (t && (!next || *t < *next)) {
            next = t;
        }
    };
    consider(m_delayDue);
    consider(m_tickDue);
    for (const auto& [index, due] : m_pollTimers) {
        consider(due);
    }
    if (!m_outgoing.empty()) {
        // The hold time matters only while commands are waiting; otherwise a past hold would wake
        // the loop for nothing.
        consider(m_holdUntil);
    }
    return next;
}

void PlanRunner::RunDue() {
    const std::shared_ptr<Clock> clock = m_time.SharedClock();
    // Each pass handles what is due at the clock's now; a send may move the clock on (a real one).
    for (bool again = true; again;) {
        again = false;
        const TimePoint now = clock->Now();
        // Rereads the clock on each send, because a send can take real time and end the loop-out
        // pause.
        while (!m_outgoing.empty() && m_holdUntil <= clock->Now()) {
            const CPlanCommdInfo command = std::move(m_outgoing.front());
            m_outgoing.pop_front();
            Send(command);
        }
        if (m_tickDue && *m_tickDue <= now) {
            // Moves the next tick one period on, but never to a time already past, so a long stall
            // produces one tick instead of a burst; the tick's own catch-up covers the skipped
            // seconds.
            m_tickDue = std::max(*m_tickDue + kTimedCallPeriod, now + std::chrono::milliseconds(1));
            TimedCallTick();
            again = true;
        }
        if (m_delayDue && *m_delayDue <= now) {
            const TimePoint due = *m_delayDue;
            m_delayDue.reset();
            CPlanCommdInfo command;
            if (m_delayQueue.pop(command)) {
                Queue(command);
                if (m_delayQueue.read_available() > 0) {
                    // The next delay counts from the previous command's due time, not from now:
                    // delays 500 and 200 fire at start+500 and start+700.
                    m_delayDue = due + std::chrono::milliseconds(m_delayQueue.front().m_delayTime);
                }
            }
            again = true;
        }
        for (auto it = m_pollTimers.begin(); it != m_pollTimers.end();) {
            if (it->second <= now) {
                const std::size_t index = it->first;
                // Erasing invalidates the iterator, and PollStep may insert a new timer, so the
                // scan restarts from the beginning.
                m_pollTimers.erase(it);
                PollStep(index);
                again = true;
                it = m_pollTimers.begin();
            } else {
                ++it;
            }
        }
        if (!m_outgoing.empty() && m_holdUntil <= clock->Now()) {
            again = true;
        }
    }
}

const PlanAttributes* PlanRunner::EntryOf(int planId) const {
    const auto found = m_plans.attributes.find(planId);
    // Points into m_plans, so it stays valid only until the next DoSetPlans.
    return found == m_plans.attributes.end() ? nullptr : &found->second;
}

void PlanRunner::DoSetPlans(PlanSet plans) {
    m_plans = std::move(plans);
    m_pollingOn = false;
    const TimePoint now = m_time.SharedClock()->Now();
    m_tickDue = now + kTimedCallPeriod;
    // The last checked second survives a reload, so timed calls neither repeat nor skip across
    // SetPlans.
    if (!m_lastSecond) {
        m_lastSecond = m_timeOfDay();
    }
}

void PlanRunner::DoRunPlan(int planId) {
    // Dropped before any check, so even a run of an unknown id or a group clears the previous
    // run's pending delayed commands.
    m_delayQueue.consume_all([](const CPlanCommdInfo&) {});
    m_delayDue.reset();
    const PlanAttributes* entry = EntryOf(planId);
    if (entry == nullptr || !AttributeIs(*entry, "isGroup", "0")) {
        return;
    }
    std::vector<const CPlanCommdInfo*> delayed;
    for (const CPlanCommdInfo& command : m_plans.commands) {
        if (command.m_planID == planId && command.m_delayTime > 0) {
            delayed.push_back(&command);
        }
    }
    // The queue holds a fixed number; a run it cannot hold whole is not started.
    if (delayed.size() > kDelayQueueCapacity) {
        m_report(kPlanTooManyDelayed);
        return;
    }
    for (const CPlanCommdInfo& command : m_plans.commands) {
        if (command.m_planID == planId && command.m_delayTime <= 0) {
            Queue(command);
        }
    }
    for (const CPlanCommdInfo* command : delayed) {
        m_delayQueue.push(*command);
    }
    if (m_delayQueue.read_available() > 0) {
        m_delayDue =
            m_time.SharedClock()->Now() + std::chrono::milliseconds(m_delayQueue.front().m_delayTime);
    }
}

void PlanRunner::DoSetPolling(bool on) {
    if (!on) {
        m_pollingOn = false;
        return;
    }
    // Only the first command whose plan polls is looked at; when its interval cannot be read, the
    // method returns without arming a timer.
    for (std::size_t i = 0; i < m_plans.commands.size(); ++i) {
        const PlanAttributes* entry = EntryOf(m_plans.commands[i].m_planID);
        if (entry == nullptr || !AttributeIs(*entry, "autoPoll", "1")) {
            continue;
        }
        if (const auto interval = PollInterval(*entry)) {
            m_pollingOn = true;
            // Timers are keyed by command index, and writing the same key re-arms instead of
            // adding a second timer.
            m_pollTimers[i] = m_time.SharedClock()->Now() + *interval;
        }
        return;
    }
}

void PlanRunner::PollStep(std::size_t index) {
    // A timer armed before the plans were reloaded may point past the new list.
    if (index >= m_plans.commands.size()) {
        return;
    }
    Queue(m_plans.commands[index]);
    if (!m_pollingOn) {
        return;
    }
    const std::size_t count = m_plans.commands.size();
    // Visits the following indexes with wraparound and ends at the index itself, so with five
    // commands and index 3 the order is 4, 0, 1, 2, 3 and a lone polling command re-arms itself.
    for (std::size_t step = 1; step <= count; ++step) {
        const std::size_t i = (index + step) % count;
        const PlanAttributes* entry = EntryOf(m_plans.commands[i].m_planID);
        if (entry == nullptr || !AttributeIs(*entry, "autoPoll", "1")) {
            continue;
        }
        if (const auto interval = PollInterval(*entry)) {
            m_pollTimers[i] = m_time.SharedClock()->Now() + *interval;
        }
        return;
    }
}

void PlanRunner::DoHotKey(int modifiers, int virtualKey) {
    for (const CPlanCommdInfo& command : m_plans.commands) {
        const PlanAttributes* entry = EntryOf(command.m_planID);
        if (entry == nullptr || !entry->contains("vK") || !entry->contains("wM")) {
            continue;
        }
        // Only the low three modifier bits are compared, and every matching command of every plan
        // is queued in list order.
        if ((AttributeNumber(*entry, "wM") & 7) == modifiers && AttributeNumber(*entry, "vK") == virtualKey) {
            Queue(command);
        }
    }
}

void PlanRunner::TimedCallTick() {
    const int now = m_timeOfDay();
    if (!m_lastSecond) {
        m_lastSecond = now;
        CallTimedPlans(now);
        return;
    }
    // Every second since the previous check, once each, so a late tick misses none and repeats none.
    int passed = ((now - *m_lastSecond) % kSecondsPerDay + kSecondsPerDay) % kSecondsPerDay;
    passed = std::min(passed, kMaxCatchUp);
    for (int back = passed - 1; back >= 0; --back) {
        CallTimedPlans(((now - back) % kSecondsPerDay + kSecondsPerDay) % kSecondsPerDay);
    }
    m_lastSecond = now;
}

void PlanRunner::CallTimedPlans(int secondOfDay) {
    // 47109 splits into hour 13, minute 5, second 9 for comparison with the parsed "timecall"
    // pieces.
    const int hour = secondOfDay / 3600;
    const int minute = secondOfDay / 60 % 60;
    const int second = secondOfDay % 60;
    for (const CPlanCommdInfo& command : m_plans.commands) {
        const PlanAttributes* entry = EntryOf(command.m_planID);
        int h = 0, m = 0, s = 0;
        if (entry != nullptr && AttributeIs(*entry, "isTimeCall", "1") &&
            AttributeTime(*entry, "timecall", h, m, s) && h == hour && m == minute && s == second) {
            Queue(command);
        }
    }
}

void PlanRunner::Queue(const CPlanCommdInfo& command) {
    m_outgoing.push_back(command);
}

void PlanRunner::Send(const CPlanCommdInfo& command) {
    // The controller and loop device are recognised by their display names in the current
    // language, compared with the command's device text.
    const std::string controller = GetLangText("DlgSystemPlanSet", "strController");
    const std::string loopDev = GetLangText("DlgSystemPlanSet", "strLoopDev");
    const bool toController = command.m_controlDev == controller;
    const bool toLoop = !toController && command.m_controlDev == loopDev;
    std::string text = command.m_commandContent;
    std::string bytes = Utf8ToGbk(text);
    // A leading '#' marks a text command; it is one byte in both encodings, so it is stripped from
    // both the UTF-8 text and the GBK bytes.
    const bool textCommand = !bytes.empty() && bytes.front() == '#';
    if (textCommand) {
        bytes.erase(0, 1);
        text.erase(0, 1);
    }
    if (toController) {
        // Longer than the link takes in one request: refused whole rather than cut.
        if (bytes.size() > kMaxControllerCommand) {
            m_report(kPlanCommandTooLong);
            return;
        }
        m_targets->SendController(bytes);
    } else if (toLoop) {
        // The loop port gets the UTF-8 text with flag 0 for a text command and 1 otherwise; when
        // the call does not report failure, the next queued command waits kLoopSendPause.
        if (!IsFailedResult(m_targets->SendLoop(textCommand ? 0 : 1, text))) {
            m_holdUntil = m_time.SharedClock()->Now() + kLoopSendPause;
        }
    } else if (textCommand) {
        m_targets->SendExternal(command.m_controlDev, bytes);
    } else if (const std::optional<std::string> hex = HexBytes(bytes)) {
        m_targets->SendExternal(command.m_controlDev, *hex);
    } else {
        m_report(kPlanCommandFormatWrong);
    }
}

} // namespace quorlen

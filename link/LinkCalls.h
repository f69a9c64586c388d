#pragma once
// The window's way to the device. A call returns at once; its work runs on the link's own worker, one
// call at a time in the order the calls came, and its reply comes back on the GUI thread to the receiver
// that asked, never once that receiver is gone. Logic already on a worker calls the link directly.
//
//   LinkCallReceiver m_calls;                     // a member of the model or dialog, declared last
//   CallLink<int>(link, m_calls, "OPEN", [=](CCommunicateManager& l) { return l.CmdOPEN(...); },
//                 [this](const LinkReply<int>& r) { if (r.Failed()) ...; });
//
// A disconnect cancels the calls that have not run yet, a receiver's end (or its Cancel) those of its
// own; a cancelled call never runs and its reply comes back cancelled, to a living receiver only. The
// worker is in the worker registry: a quit ends the call in flight at once (the link's waits end while
// the program closes) and drops every reply not yet delivered. Without a GUI thread (headless programs,
// logic tests) replies come on the worker, right after the work.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "link/LinkStatus.h"
#include "platform/BackgroundJob.h"
#include "platform/WorkerThread.h"

namespace quorlen {

class CCommunicateManager;

namespace linkcalls_detail {
struct ReceiverState {
    std::atomic<bool> alive{true};
};
} // namespace linkcalls_detail

// Whoever waits for replies: replies reach it only while it lives. Made, cancelled and destroyed on the
// GUI thread (or, without one, on the thread that owns it).
class LinkCallReceiver {
public:
    LinkCallReceiver() = default;
    ~LinkCallReceiver() { m_state->alive = false; }
    LinkCallReceiver(const LinkCallReceiver&) = delete;
    LinkCallReceiver& operator=(const LinkCallReceiver&) = delete;

    // Drops the replies of every call made so far and keeps their work from running; later calls are
    // answered as usual (a dialog that closes and opens again).
    void Cancel() {
        m_state->alive = false;
        m_state = std::make_shared<linkcalls_detail::ReceiverState>();
    }
    std::shared_ptr<linkcalls_detail::ReceiverState> State() const { return m_state; }

private:
    std::shared_ptr<linkcalls_detail::ReceiverState> m_state =
        std::make_shared<linkcalls_detail::ReceiverState>();
};

// A call's outcome: the work's result, or nothing when it was cancelled before it ran.
template <class R> class LinkReply {
public:
    LinkReply(std::string name, std::optional<R> value)
        : m_name(std::move(name)), m_value(std::move(value)) {}

    const std::string& Name() const { return m_name; }
    bool Cancelled() const { return !m_value.has_value(); }
    // Only when not cancelled.
    const R& Value() const { return *m_value; }
    // For link statuses and command results: cancelled counts as no reply.
    int Status() const requires std::is_convertible_v<R, int> {
        return m_value ? static_cast<int>(*m_value) : kStatusFailure;
    }
    // Cancelled, refused, unanswered or failed.
    bool Failed() const requires std::is_convertible_v<R, int> { return IsFailureStatus(Status()); }

private:
    std::string m_name;
    std::optional<R> m_value;
};

class CLinkCalls {
public:
    using Work = std::function<void(CCommunicateManager&)>;
    // `ran` is false for a cancelled call.
    using Done = std::function<void(bool ran)>;

    explicit CLinkCalls(CCommunicateManager& link);
    // Cancels what waits and joins the worker once its call in flight ended.
    ~CLinkCalls();
    CLinkCalls(const CLinkCalls&) = delete;
    CLinkCalls& operator=(const CLinkCalls&) = delete;

    // Queues `work` for the worker, which it starts when it is not running (the first call after a
    // quit's stop included); make the first call of a program run on the GUI thread. Once the program
    // is closing nothing is queued and `done` never runs.
    void Submit(std::string name, const LinkCallReceiver& receiver, Work work, Done done);
    // Every call that has not begun is cancelled (a disconnect).
    void CancelQueued();
    // Calls whose reply has not been delivered or dropped yet.
    std::size_t Outstanding() const;
    // Calls waiting for the worker, not begun yet.
    std::size_t Queued() const;
    // The name of the call the worker runs now, empty when none.
    std::string Running() const;
    // The link the calls go to.
    CCommunicateManager& Link() const { return m_link; }

private:
    struct Entry {
        std::string name;
        std::shared_ptr<linkcalls_detail::ReceiverState> receiver;
        Work work;
        Done done;
        bool cancelled = false;
    };

    void Run();
    // Answers every call still queued as cancelled, at once.
    void DropQueued();
    void Deliver(Entry entry, bool ran);
    void RequestStop();
    void Stop();

    CCommunicateManager& m_link;
    std::mutex m_startMutex; // one starter at a time
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Entry> m_queue;
    std::string m_running;
    bool m_stopping = false;
    std::shared_ptr<std::atomic<std::size_t>> m_outstanding = std::make_shared<std::atomic<std::size_t>>(0);
    WorkerThread m_worker;
};

// A call with a result: `work` runs on the link's worker, `done` gets its reply on the GUI thread.
template <class R, class W, class D>
void CallLink(CLinkCalls& calls, const LinkCallReceiver& receiver, std::string name, W work, D done) {
    auto result = std::make_shared<std::optional<R>>();
    std::string replyName = name;
    calls.Submit(
        std::move(name), receiver,
        [work = std::move(work), result](CCommunicateManager& link) { result->emplace(work(link)); },
        [done = std::move(done), result, replyName = std::move(replyName)](bool ran) {
            done(LinkReply<R>(replyName, ran ? std::move(*result) : std::nullopt));
        });
}

} // namespace quorlen

/*
 * Runs device link calls one at a time on a worker thread and delivers each reply on the GUI
 * thread, or right away when there is none. Submit queues an Entry and starts the worker when it
 * is not running; Run pops entries in order, runs the work unless the call is cancelled, its
 * receiver gone or the program closing, and hands the entry to Deliver. m_outstanding counts a
 * call from Submit until its reply closure is destroyed. Stop sets m_stopping, joins the worker
 * and answers what is left as not run.
 */
#include "link/LinkCalls.h"

#include "platform/BackgroundJob.h"
#include "platform/Workers.h"

namespace quorlen {

namespace {

// Counts a call until its reply ran or was dropped unrun (the GUI thread's queue lets it go at a quit).
struct OutstandingMark {
    explicit OutstandingMark(std::shared_ptr<std::atomic<std::size_t>> count) : count(std::move(count)) {}
    OutstandingMark(const OutstandingMark&) = delete;
    OutstandingMark& operator=(const OutstandingMark&) = delete;
    // Runs when the last copy of the reply closure goes, whether it ran or was discarded.
    ~OutstandingMark() { --*count; }
    std::shared_ptr<std::atomic<std::size_t>> count;
};

} // namespace

CLinkCalls::CLinkCalls(CCommunicateManager& link) : m_link(link) {}

CLinkCalls::~CLinkCalls() {
    Stop();
}

void CLinkCalls::Submit(std::string name, const LinkCallReceiver& receiver, Work work, Done done) {
    if (IsClosing()) {
        return;
    }
    // Counted before queuing, so Outstanding never reads low while the call waits.
    ++*m_outstanding;
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back({std::move(name), receiver.State(), std::move(work), std::move(done)});
    }
    m_wake.notify_one();
    // Held across the check and the start, and by Stop around its join, so only one worker is
    // started at a time.
    std::lock_guard start(m_startMutex);
    if (m_worker.Joinable()) {
        return;
    }
    // Not started yet, or stopped by a quit that has ended since.
    {
        std::lock_guard lock(m_mutex);
        // Cleared so a worker started after a stop does not leave its loop at once.
        m_stopping = false;
    }
    if (!m_worker.Start(
            "device link calls", [this] { Run(); }, [this] { RequestStop(); })) {
        // When the worker cannot start, every queued call is answered as not run rather than left
        // waiting.
        DropQueued();
    }
}

void CLinkCalls::CancelQueued() {
    // The worker answers them in their turn, so replies keep the order of the calls.
    {
        std::lock_guard lock(m_mutex);
        for (Entry& entry : m_queue) {
            entry.cancelled = true;
        }
    }
    m_wake.notify_one();
}

void CLinkCalls::DropQueued() {
    std::deque<Entry> dropped;
    {
        std::lock_guard lock(m_mutex);
        dropped.swap(m_queue);
    }
    // Delivered outside m_mutex, so a reply run on this thread can Submit again without a
    // deadlock.
    for (Entry& entry : dropped) {
        Deliver(std::move(entry), false);
    }
}

std::size_t CLinkCalls::Outstanding() const {
    return m_outstanding->load();
}

std::size_t CLinkCalls::Queued() const {
    std::lock_guard lock(m_mutex);
    return m_queue.size();
}

std::string CLinkCalls::Running() const {
    std::lock_guard lock(m_mutex);
    return m_running;
}

void CLinkCalls::Run() {
    for (;;) {
        Entry entry;
        {
            std::unique_lock lock(m_mutex);
            // m_stopping is tested first, so a stop leaves the queued calls to the DropQueued at
            // the end of Run.
            m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            if (m_stopping) {
                break;
            }
            entry = std::move(m_queue.front());
            m_queue.pop_front();
            m_running = entry.name;
        }
        // Tested after popping, so a cancel or a receiver's end between Submit and now still keeps
        // the work from running.
        const bool run = !entry.cancelled && entry.receiver->alive.load() && !IsClosing();
        if (run) {
            entry.work(m_link);
        }
        {
            std::lock_guard lock(m_mutex);
            // Cleared before delivery, so Running is empty by the time the reply is handed on.
            m_running.clear();
        }
        Deliver(std::move(entry), run);
    }
    DropQueued();
}

void CLinkCalls::Deliver(Entry entry, bool ran) {
    // The mark travels in the closure, so the count drops when the closure is destroyed, after
    // running or when the GUI queue discards it.
    auto mark = std::make_shared<OutstandingMark>(m_outstanding);
    auto reply = [receiver = std::move(entry.receiver), done = std::move(entry.done), ran, mark] {
        // Tested again at delivery: a receiver that ended after the work ran gets no reply.
        if (receiver->alive.load() && done) {
            done(ran);
        }
    };
    if (!HasGuiThread()) {
        reply();
        return;
    }
    // Dropped at a quit: the mark still counts the call off.
    PostToGuiThread(std::move(reply));
}

void CLinkCalls::RequestStop() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
}

void CLinkCalls::Stop() {
    RequestStop();
    {
        std::lock_guard start(m_startMutex);
        // Joined under m_startMutex, so no Submit can start a worker midway; leftovers are then
        // answered as not run.
        m_worker.Join();
    }
    DropQueued();
}

} // namespace quorlen

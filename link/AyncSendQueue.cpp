/*
 * A bounded FIFO guarded by m_mutex: Push fills it and one worker thread, started on the first
 * Push, drains it. Stop marks the queue stopping, drops what waits and joins the worker. For tag
 * bookkeeping, Push counts a frame as pushed and pending under the pushing thread's tag. Run moves
 * a sent frame to acknowledged or failed, depending on whether "RTOK" appears in its reply, and
 * DropWaiting moves dropped frames to failed. For a recorded tag, pushed therefore equals pending
 * plus acknowledged plus failed.
 */
#include "link/AyncSendQueue.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/DebugOutput.h"

namespace quorlen {

namespace {

constexpr auto kIdlePoll = std::chrono::milliseconds(10);
constexpr std::size_t kReleaseAbove = 1024; // a peak below this leaves only a small block map

// The frame trace is for developers watching the worker; it stays silent unless asked for.
void TraceFrame(const CAyncSendQueue::Frame& frame) {
    if (!DebugOutputWanted()) {
        return;
    }
    std::string line(frame.begin(), frame.end());
    line += '\n';
    DebugOutput(line);
}

bool Acknowledged(const CAyncSendQueue::Reply& reply) {
    static constexpr std::string_view kOk = "RTOK";
    // "RTOK" anywhere in the reply counts.
    return std::search(reply.begin(), reply.end(), kOk.begin(), kOk.end()) != reply.end();
}

} // namespace

CAyncSendQueue::CAyncSendQueue(std::size_t capacity, Sender sender)
    : m_capacity(capacity == 0 ? 1 : capacity), m_sender(std::move(sender)) {}

CAyncSendQueue::~CAyncSendQueue() {
    Stop();
}

void CAyncSendQueue::StartOnFirstUse() {
    if (m_used.load()) {
        return; // no lock once started: a producer must not wait while Stop joins the worker
    }
    std::lock_guard stopLock(m_stopMutex);
    // exchange under m_stopMutex lets only one thread start the worker. Because Stop also sets
    // m_used, a Push after Stop starts none.
    if (!m_used.exchange(true)) {
        StartWorker();
    }
}

void CAyncSendQueue::Push(Frame frame) {
    StartOnFirstUse();
    std::lock_guard producer(m_pushMutex);
    {
        std::unique_lock lock(m_mutex);
        // The wait holds m_pushMutex, so other producers queue behind this one. Stopping wakes it
        // as well.
        m_notFull.wait(lock, [this] { return m_stopping || m_frames.size() < m_capacity; });
        Tag tag = kNoTag;
        if (const auto it = m_tagOfThread.find(std::this_thread::get_id()); it != m_tagOfThread.end()) {
            tag = it->second;
        }
        TagState* state = nullptr;
        if (const auto it = m_tags.find(tag); it != m_tags.end()) {
            state = &it->second;
            // The frame counts as pushed even when stopping drops it, which keeps the counts
            // adding up.
            ++state->pushed;
        }
        if (m_stopping) {
            if (state != nullptr) {
                ++state->failed; // never sent: not confirmed
            }
            return;
        }
        if (state != nullptr) {
            ++state->pending;
        }
        m_frames.push_back(Entry{std::move(frame), tag});
        m_peak = std::max(m_peak, m_frames.size());
    }
    // The notify comes after the lock is released, so the woken worker need not block on it.
    m_notEmpty.notify_one();
}

bool CAyncSendQueue::IsEmpty() const {
    std::lock_guard lock(m_mutex);
    return m_frames.empty();
}

std::size_t CAyncSendQueue::Size() const {
    std::lock_guard lock(m_mutex);
    return m_frames.size();
}

void CAyncSendQueue::Clear() {
    {
        std::lock_guard lock(m_mutex);
        DropWaiting();
    }
    m_notFull.notify_all();
}

void CAyncSendQueue::DropWaiting() {
    for (const Entry& entry : m_frames) {
        if (const auto it = m_tags.find(entry.tag); it != m_tags.end()) {
            --it->second.pending;
            ++it->second.failed;
        }
    }
    // Swapping with an empty deque frees the storage, which clear() need not do.
    std::deque<Entry>().swap(m_frames);
    m_peak = 0;
}

CAyncSendQueue::Tag CAyncSendQueue::BeginTag() {
    std::lock_guard lock(m_mutex);
    // m_lastTag starts at kNoTag, so the first tag is 1.
    const Tag tag = ++m_lastTag;
    m_tagOfThread[std::this_thread::get_id()] = tag;
    m_tags[tag] = TagState{};
    return tag;
}

void CAyncSendQueue::EndTag(Tag tag) {
    std::lock_guard lock(m_mutex);
    const auto it = m_tagOfThread.find(std::this_thread::get_id());
    // Ending an older tag after the thread began a newer one leaves the newer one in force.
    if (it != m_tagOfThread.end() && it->second == tag) {
        m_tagOfThread.erase(it);
    }
}

CAyncSendQueue::TagState CAyncSendQueue::StateOf(Tag tag) const {
    std::lock_guard lock(m_mutex);
    const auto it = m_tags.find(tag);
    // An unknown or forgotten tag reads as all zeros, so Done() and Confirmed() are true for it.
    return it != m_tags.end() ? it->second : TagState{};
}

void CAyncSendQueue::ForgetTag(Tag tag) {
    std::lock_guard lock(m_mutex);
    m_tags.erase(tag);
}

void CAyncSendQueue::RequestStop() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        DropWaiting();
    }
    m_notEmpty.notify_all();
    m_notFull.notify_all();
}

void CAyncSendQueue::Stop() {
    std::lock_guard stopLock(m_stopMutex);
    m_used = true;
    RequestStop();
    m_worker.Join(); // asked from inside a send, it is let go: the loop ends once the send returns
}

void CAyncSendQueue::StartWorker() {
    m_worker.Start(
        "send queue", [this] { Run(); }, [this] { RequestStop(); });
}

void CAyncSendQueue::Run() {
    for (;;) {
        Entry entry;
        {
            std::unique_lock lock(m_mutex);
            // The wait ends after kIdlePoll even without a notify; the empty check then loops.
            m_notEmpty.wait_for(lock, kIdlePoll, [this] { return m_stopping || !m_frames.empty(); });
            if (m_stopping) {
                return;
            }
            if (m_frames.empty()) {
                continue;
            }
            entry = std::move(m_frames.front());
            m_frames.pop_front();
            if (m_frames.empty() && m_peak > kReleaseAbove) {
                // A drained queue gives back the block map a large upload grew.
                std::deque<Entry>().swap(m_frames);
                m_peak = 0;
            }
        }
        // Notifying before the send lets a producer fill the freed slot while the frame is on the
        // wire.
        m_notFull.notify_one();
        const Reply reply = SendOne(entry.frame);
        // The send runs outside the lock. A tag forgotten meanwhile is no longer found and is
        // skipped.
        if (entry.tag != kNoTag) {
            std::lock_guard lock(m_mutex);
            if (const auto it = m_tags.find(entry.tag); it != m_tags.end()) {
                --it->second.pending;
                ++(Acknowledged(reply) ? it->second.acknowledged : it->second.failed);
            }
        }
    }
}

CAyncSendQueue::Reply CAyncSendQueue::SendOne(const Frame& frame) {
    TraceFrame(frame);
    // Without a sender the reply is empty, so a tagged frame counts as failed.
    return m_sender ? m_sender(frame) : Reply{};
}

} // namespace quorlen

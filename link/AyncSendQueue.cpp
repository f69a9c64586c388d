#include "link/AyncSendQueue.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "link/CommunicateManager.h"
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

} // namespace

CAyncSendQueue::CAyncSendQueue(std::size_t capacity, Sender sender)
    : m_capacity(capacity == 0 ? 1 : capacity), m_sender(std::move(sender)) {
    m_worker.Start(
        "send queue", [this] { Run(); }, [this] { RequestStop(); });
}

CAyncSendQueue::~CAyncSendQueue() {
    Stop();
}

void CAyncSendQueue::Push(Frame frame) {
    std::lock_guard producer(m_pushMutex);
    {
        std::unique_lock lock(m_mutex);
        m_notFull.wait(lock, [this] { return m_stopping || m_frames.size() < m_capacity; });
        if (m_stopping) {
            return;
        }
        m_frames.push_back(std::move(frame));
        m_peak = std::max(m_peak, m_frames.size());
    }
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
        std::deque<Frame>().swap(m_frames);
        m_peak = 0;
    }
    m_notFull.notify_all();
}

void CAyncSendQueue::RequestStop() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_notEmpty.notify_all();
    m_notFull.notify_all();
}

void CAyncSendQueue::Stop() {
    std::lock_guard stopLock(m_stopMutex);
    RequestStop();
    m_worker.Join(); // asked from inside a send, it is let go: the loop ends once the send returns
}

void CAyncSendQueue::Run() {
    for (;;) {
        Frame frame;
        {
            std::unique_lock lock(m_mutex);
            m_notEmpty.wait_for(lock, kIdlePoll, [this] { return m_stopping || !m_frames.empty(); });
            if (m_stopping) {
                return;
            }
            if (m_frames.empty()) {
                continue;
            }
            frame = std::move(m_frames.front());
            m_frames.pop_front();
            if (m_frames.empty() && m_peak > kReleaseAbove) {
                // A drained queue gives back the block map a large upload grew.
                std::deque<Frame>().swap(m_frames);
                m_peak = 0;
            }
        }
        m_notFull.notify_one();
        SendOne(frame);
    }
}

void CAyncSendQueue::SendOne(const Frame& frame) {
    TraceFrame(frame);
    if (m_sender) {
        m_sender(frame);
        return;
    }
    // The reply is of no interest; failures surface through the caller's later queries.
    (void)GetCommunicateManager()->SendRaw(frame.data(), static_cast<int>(frame.size()));
}

CAyncSendQueue* GetAyncSendQueue() {
    return &CAyncSendQueue::GetInstance();
}

} // namespace quorlen

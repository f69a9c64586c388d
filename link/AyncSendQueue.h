#pragma once
// Frames whose replies nobody waits for (bulk uploads): producers push them and return at once; one
// worker sends them in order through the raw sender and drops the replies.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "link/ManagerFactory.h"
#include "platform/WorkerThread.h"

namespace quorlen {

class CAyncSendQueue : public ManagerFactory<CAyncSendQueue> {
public:
    using Frame = std::vector<unsigned char>;
    using Sender = std::function<void(const Frame&)>;

    // Enough for a whole upload; memory is taken per waiting frame, not up front.
    static constexpr std::size_t kCapacity = 1'000'000;

    // Starts the worker. The default sender is the link's raw sender; tests may pass a smaller bound or
    // a sender of their own.
    explicit CAyncSendQueue(std::size_t capacity = kCapacity, Sender sender = {});
    // Stops and joins the worker; frames still waiting are not sent.
    ~CAyncSendQueue();

    // Returns once the frame is queued, waiting while the queue is full. After Stop the frame is dropped.
    void Push(Frame frame);
    // True when no frame waits (the worker may still be sending the last one it took).
    bool IsEmpty() const;
    std::size_t Size() const;
    // Drops every frame the worker has not taken yet.
    void Clear();
    // Ends the worker after the frame it is sending; the shutdown calls it before the link goes away.
    void Stop();

private:
    void Run();
    void RequestStop();
    void SendOne(const Frame& frame);

    const std::size_t m_capacity;
    Sender m_sender;

    std::mutex m_pushMutex; // one producer at a time, also while it waits for room
    mutable std::mutex m_mutex;
    std::condition_variable m_notEmpty;
    std::condition_variable m_notFull;
    std::deque<Frame> m_frames;
    std::size_t m_peak = 0; // largest size since the storage was last released
    bool m_stopping = false;

    std::mutex m_stopMutex;
    WorkerThread m_worker;
};

CAyncSendQueue* GetAyncSendQueue();

} // namespace quorlen

#pragma once
// Frames whose replies nobody waits for (bulk uploads): producers push them and return at once; one
// worker sends them in order through the raw sender. Replies of ordinary frames are dropped; an upload
// that must know whether the device took every frame tags its frames (`TaggedUpload`), and the queue keeps
// per tag how many frames are still waiting or in flight and how many were answered other than "RTOK" or
// not at all (dropped by Clear or Stop included).
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/WorkerThread.h"

namespace quorlen {

class CAyncSendQueue {
public:
    using Frame = std::vector<unsigned char>;
    using Reply = std::vector<unsigned char>;
    // Sends one frame and returns the reply bytes (empty when none came).
    using Sender = std::function<Reply(const Frame&)>;
    using Tag = std::uint64_t;
    static constexpr Tag kNoTag = 0;

    // What became of the frames of one tag so far.
    struct TagState {
        std::size_t pushed = 0;
        std::size_t pending = 0;      // waiting or being sent
        std::size_t acknowledged = 0; // answered with "RTOK"
        std::size_t failed = 0;       // answered otherwise, not at all, or dropped unsent
        bool Done() const { return pending == 0; }
        bool Confirmed() const { return pending == 0 && failed == 0; }
    };

    // Enough for a whole upload; memory is taken per waiting frame, not up front.
    static constexpr std::size_t kCapacity = 1'000'000;

    // The worker, started by the first push, sends every frame through `sender` (the owning link's raw
    // sender; tests may pass a smaller bound or a sender of their own). A link that never queues a frame
    // keeps no thread.
    CAyncSendQueue(std::size_t capacity, Sender sender);
    CAyncSendQueue(const CAyncSendQueue&) = delete;
    CAyncSendQueue& operator=(const CAyncSendQueue&) = delete;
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
    // For good: a link made again brings a queue of its own.
    void Stop();

    // From now on the frames the calling thread pushes carry a new tag, until EndTag. Other threads'
    // pushes stay untagged.
    Tag BeginTag();
    void EndTag(Tag tag);
    TagState StateOf(Tag tag) const;
    // Forgets the tag's record; frames of it still queued go out untracked.
    void ForgetTag(Tag tag);

private:
    struct Entry {
        Frame frame;
        Tag tag = kNoTag;
    };

    void StartWorker();
    void StartOnFirstUse();
    void Run();
    void RequestStop();
    Reply SendOne(const Frame& frame);
    // Under m_mutex: every entry still waiting counts as failed for its tag.
    void DropWaiting();

    const std::size_t m_capacity;
    Sender m_sender;

    std::mutex m_pushMutex; // one producer at a time, also while it waits for room
    mutable std::mutex m_mutex;
    std::condition_variable m_notEmpty;
    std::condition_variable m_notFull;
    std::deque<Entry> m_frames;
    std::size_t m_peak = 0; // largest size since the storage was last released
    bool m_stopping = false;
    Tag m_lastTag = kNoTag;
    std::map<std::thread::id, Tag> m_tagOfThread;
    std::map<Tag, TagState> m_tags;

    std::mutex m_stopMutex;
    std::atomic<bool> m_used{false}; // the worker was started or stopped once
    WorkerThread m_worker;
};

// One tagged upload on the calling thread: the frames it pushes while tagging are tracked until it is
// destroyed.
class TaggedUpload {
public:
    explicit TaggedUpload(CAyncSendQueue& queue) : m_queue(queue), m_tag(queue.BeginTag()) {}
    ~TaggedUpload() {
        m_queue.EndTag(m_tag);
        m_queue.ForgetTag(m_tag);
    }
    TaggedUpload(const TaggedUpload&) = delete;
    TaggedUpload& operator=(const TaggedUpload&) = delete;

    // The frames are all pushed: later pushes of this thread are no longer part of the upload.
    void StopTagging() { m_queue.EndTag(m_tag); }
    CAyncSendQueue::TagState State() const { return m_queue.StateOf(m_tag); }
    CAyncSendQueue::Tag Tag() const { return m_tag; }

private:
    CAyncSendQueue& m_queue;
    CAyncSendQueue::Tag m_tag;
};

} // namespace quorlen

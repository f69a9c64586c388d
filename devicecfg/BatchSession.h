#pragma once
// A run of a batch command list against the device: the frame's list, the worker that sends it (a
// background job, so a quit stops it), and where its log lines and its end are reported. Used from the
// GUI thread; the worker works on a copy of the entries and keeps the list it was started with alive.
#include <atomic>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "devicecfg/BatchCommandList.h"
#include "platform/BackgroundJob.h"
#include "platform/Notice.h"

namespace quorlen {

class CCommunicateManager;

// What a file choice did: nothing is appended while a run is on, or when the file cannot be read.
struct BatchChoice {
    bool appended = false;
    std::optional<Notice> notice;
};

class BatchSession {
public:
    // The log texts (one per exchange) that wait for the window at most; older ones are dropped, as the
    // dialog shows the latest lines only.
    static constexpr std::size_t kMaxPendingTexts = 2000;
    // The texts one call on the GUI thread hands over at most; the rest follow in calls of their own, so
    // that an operator's close or a repaint queued meanwhile is not held up behind a long backlog.
    static constexpr std::size_t kTextsPerHandOver = 64;

    // The log texts of exchanges, oldest first, each an exchange's lines ("[y-m-d h:m:s] text", CR LF
    // ended); and the end of a run that did all its passes, after its last texts. Both on the GUI thread
    // (on the worker when there is none).
    struct Listener {
        std::function<void(const std::vector<std::string>& texts)> lines;
        std::function<void()> finished;
    };

    explicit BatchSession(CCommunicateManager& link);
    // Stops a run and waits for its worker.
    ~BatchSession();
    BatchSession(const BatchSession&) = delete;
    BatchSession& operator=(const BatchSession&) = delete;

    // A new, empty list (a new dialog): an earlier run is stopped and its worker joined first.
    void NewList();
    // The current list; null before the first NewList.
    const CBatchCommandList* List() const { return m_list.get(); }
    // Appends the file's entries to the list; refused while a run is on.
    BatchChoice AppendFile(const std::filesystem::path& path);

    // Starts a run of the list when none is on (running flag 0); false when there is no list or the
    // program is closing. A stopped worker still ending its exchange is waited for first.
    bool Start();
    // Sets the running flag to 0: the worker ends before its next entry (a pause ends at once), with no
    // finished report.
    void Stop();
    // The list's running flag: 1 from Start until Stop or the finished report.
    bool Running() const;
    // The worker is still alive (it may be ending after a Stop).
    bool WorkerAlive() const;
    // Waits for the worker to end; it must have been stopped or be about to finish.
    void Join();

    void SetListener(Listener listener);
    void ClearListener();
    // Log texts waiting for the window (at most kMaxPendingTexts).
    std::size_t PendingTexts() const;

private:
    struct Shared {
        Listener listener;       // GUI thread only
        std::atomic<int> run{0}; // the number of the latest run started
        // Log texts of the worker not yet handed to the listener: the latest kMaxPendingTexts, handed over
        // by one posted call at a time, so a worker faster than the window holds no more than these.
        std::mutex pendingMutex;
        std::deque<std::string> pending; // guarded by pendingMutex
        bool handOverPosted = false;     // guarded by pendingMutex
        int finishedWaits = 0;           // the run that ended with texts still to hand over; GUI thread only
    };
    static void HandOver(const std::weak_ptr<Shared>& shared, const std::string& text);
    static void PostHandOver(const std::weak_ptr<Shared>& shared);

    CCommunicateManager& m_link;
    std::shared_ptr<CBatchCommandList> m_list;
    std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
    BackgroundJob m_job{"batch commands"};
};

// One run of a list's entries as the worker does it: passes by the loop count, each entry after a look
// at the running flag (and the job's cancel), pauses on the injected clock, requests exchanged by
// SendFrameAnyReply. `lines` gets each exchange's log lines. True when every pass was done.
bool RunBatchPasses(const std::vector<BatchEntry>& entries, int loopCount, const CBatchCommandList& flag,
                    JobControl& control, CCommunicateManager& link,
                    const std::function<void(const std::string&)>& lines);

} // namespace quorlen

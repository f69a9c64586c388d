#include "devicecfg/BatchSession.h"

#include <algorithm>
#include <iterator>

#include "link/CommunicateManager.h"
#include "shell/UiLanguage.h"

namespace quorlen {

bool RunBatchPasses(const std::vector<BatchEntry>& entries, int loopCount, const CBatchCommandList& flag,
                    JobControl& control, CCommunicateManager& link,
                    const std::function<void(const std::string&)>& lines) {
    // An empty list has no entry at which a stop could be seen: it ends at once, endless or not.
    if (entries.empty()) {
        return true;
    }
    for (int pass = 0; loopCount == kBatchLoopEndless || pass <= loopCount; ++pass) {
        for (const BatchEntry& entry : entries) {
            if (flag.GetRunning() == 0 || control.Cancelled()) {
                return false;
            }
            if (entry.IsPause()) {
                control.Pause(entry.pause);
                continue;
            }
            std::string logged;
            (void)link.SendFrameAnyReply(entry.request, &logged);
            if (lines && !logged.empty()) {
                lines(logged);
            }
        }
    }
    return true;
}

void BatchSession::HandOver(const std::weak_ptr<Shared>& shared, const std::string& text) {
    if (!HasGuiThread()) {
        if (auto s = shared.lock(); s && s->listener.lines) {
            s->listener.lines({text});
        }
        return;
    }
    const auto s = shared.lock();
    if (!s) {
        return;
    }
    {
        std::lock_guard lock(s->pendingMutex);
        s->pending.push_back(text);
        if (s->pending.size() > kMaxPendingTexts) {
            s->pending.pop_front();
        }
        if (s->handOverPosted) {
            return;
        }
        s->handOverPosted = true;
    }
    PostHandOver(shared);
}

void BatchSession::PostHandOver(const std::weak_ptr<Shared>& shared) {
    const bool posted = PostToGuiThread([shared] {
        const auto s = shared.lock();
        if (!s) {
            return;
        }
        std::vector<std::string> texts;
        bool more = false;
        {
            std::lock_guard lock(s->pendingMutex);
            const auto count = static_cast<std::ptrdiff_t>(std::min(kTextsPerHandOver, s->pending.size()));
            texts.assign(std::make_move_iterator(s->pending.begin()),
                         std::make_move_iterator(s->pending.begin() + count));
            s->pending.erase(s->pending.begin(), s->pending.begin() + count);
            more = !s->pending.empty();
            // Still set while more wait: the worker then leaves the posting to this call.
            s->handOverPosted = more;
        }
        if (!texts.empty() && s->listener.lines) {
            s->listener.lines(texts);
        }
        if (more) {
            PostHandOver(shared);
        } else if (s->finishedWaits != 0) {
            // Not when a new run has started meanwhile: that one has not ended.
            const bool latest = s->finishedWaits == s->run;
            s->finishedWaits = 0;
            if (latest && s->listener.finished) {
                s->listener.finished();
            }
        }
    });
    if (!posted) {
        const auto s = shared.lock();
        if (!s) {
            return;
        }
        std::lock_guard lock(s->pendingMutex);
        s->handOverPosted = false; // the window is gone: nothing waits for these
        s->pending.clear();
    }
}

BatchSession::BatchSession(CCommunicateManager& link) : m_link(link) {}

BatchSession::~BatchSession() {
    Stop();
    m_job.Join();
}

void BatchSession::NewList() {
    // The worker keeps its own list alive, but the ruling is simpler to reason about: no worker of an
    // earlier dialog outlives the list that dialog filled.
    Stop();
    m_job.Join();
    m_list = std::make_shared<CBatchCommandList>();
}

BatchChoice BatchSession::AppendFile(const std::filesystem::path& path) {
    if (!m_list) {
        return {};
    }
    if (Running() || m_job.Running()) {
        return {false, Notice(TemplateString("A file cannot be added while the batch is running.",
                                             "批处理运行时不能添加文件。", "批次處理執行時不能新增檔案。"),
                              {}, MsgIcon::Warning)};
    }
    const BatchFileRead read = ReadBatchFile(path, *m_list);
    if (!read.ok) {
        return {false, Notice(read.error, {}, MsgIcon::Error)};
    }
    return {true, {}};
}

bool BatchSession::Start() {
    if (!m_list || m_list->GetRunning() != 0 || IsClosing()) {
        return false;
    }
    // A stopped worker may still be in its last exchange; the new run follows it.
    m_job.Join();
    m_list->SetRunning(1);
    const int run = ++m_shared->run;
    std::shared_ptr<CBatchCommandList> list = m_list;
    std::weak_ptr<Shared> shared = m_shared;
    CCommunicateManager& link = m_link;
    auto work = [list, entries = list->Entries(), loopCount = list->LoopCount(), shared,
                 &link](JobControl& control) {
        return RunBatchPasses(entries, loopCount, *list, control, link,
                              [shared](const std::string& text) { HandOver(shared, text); });
    };
    // Only the latest run's end counts: a run stopped and started again meanwhile is not over.
    auto done = [list, shared, run](bool finished) {
        auto s = shared.lock();
        if (!finished || !s || s->run != run) {
            return;
        }
        list->SetRunning(0);
        {
            // The window learns of the end after the run's last texts.
            std::lock_guard lock(s->pendingMutex);
            if (s->handOverPosted) {
                s->finishedWaits = run;
                return;
            }
        }
        if (s->listener.finished) {
            s->listener.finished();
        }
    };
    if (!m_job.Start(std::function<bool(JobControl&)>(std::move(work)),
                     std::function<void(bool)>(std::move(done)))) {
        m_list->SetRunning(0);
        return false;
    }
    return true;
}

void BatchSession::Stop() {
    if (m_list) {
        m_list->SetRunning(0);
    }
    m_job.Cancel();
}

bool BatchSession::Running() const {
    return m_list && m_list->GetRunning() != 0;
}

bool BatchSession::WorkerAlive() const {
    return m_job.Running();
}

void BatchSession::Join() {
    m_job.Join();
}

void BatchSession::SetListener(Listener listener) {
    m_shared->listener = std::move(listener);
}

void BatchSession::ClearListener() {
    m_shared->listener = {};
}

std::size_t BatchSession::PendingTexts() const {
    std::lock_guard lock(m_shared->pendingMutex);
    return m_shared->pending.size();
}

} // namespace quorlen

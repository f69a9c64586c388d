#include "platform/BackgroundJob.h"

#include <cassert>
#include <thread>

#include "platform/BusyPopup.h"

namespace quorlen {

namespace {

std::mutex g_guiMutex;
GuiPost g_guiPost;
std::thread::id g_guiThread;

} // namespace

// ---- The GUI thread ----

void SetGuiThread(GuiPost post) {
    std::lock_guard lock(g_guiMutex);
    g_guiPost = std::move(post);
    g_guiThread = g_guiPost ? std::this_thread::get_id() : std::thread::id();
}

bool OnGuiThread() {
    std::lock_guard lock(g_guiMutex);
    return g_guiPost && g_guiThread == std::this_thread::get_id();
}

bool HasGuiThread() {
    std::lock_guard lock(g_guiMutex);
    return static_cast<bool>(g_guiPost);
}

bool PostToGuiThread(std::function<void()> call) {
    GuiPost post;
    {
        std::lock_guard lock(g_guiMutex);
        post = g_guiPost;
    }
    if (!post || IsClosing()) {
        return false;
    }
    post([call = std::move(call)] {
        // A call queued just before the quit began does not run into the closing program.
        if (!IsClosing()) {
            call();
        }
    });
    return true;
}

// ---- JobControl ----

bool JobControl::Cancelled() const {
    std::lock_guard lock(m_mutex);
    return m_cancelled;
}

void JobControl::Cancel() {
    std::function<void()> hook;
    {
        std::lock_guard lock(m_mutex);
        if (m_cancelled) {
            return;
        }
        m_cancelled = true;
        hook = std::move(m_onCancel);
        m_onCancel = nullptr;
    }
    m_changed.notify_all();
    if (hook) {
        hook();
    }
}

bool JobControl::Pause(Clock::Duration duration) {
    std::unique_lock lock(m_mutex);
    return !GetClock()->WaitFor(lock, m_changed, duration, [this] { return m_cancelled; });
}

void JobControl::SetProgress(const std::string& text) {
    std::shared_ptr<BusyPopup> popup;
    {
        std::lock_guard lock(m_mutex);
        m_progress = text;
        popup = m_popup;
    }
    if (popup) {
        popup->SetBusyText(text);
    }
}

std::string JobControl::Progress() const {
    std::lock_guard lock(m_mutex);
    return m_progress;
}

void JobControl::OnCancel(std::function<void()> hook) {
    {
        std::lock_guard lock(m_mutex);
        if (!m_cancelled) {
            m_onCancel = std::move(hook);
            return;
        }
    }
    if (hook) {
        hook();
    }
}

// ---- BackgroundJob ----

BackgroundJob::BackgroundJob(std::string name) : m_name(std::move(name)) {}

BackgroundJob::~BackgroundJob() {
    Cancel();
    Join();
}

void BackgroundJob::SetPopup(std::string text) {
    m_popupText = std::move(text);
}

bool BackgroundJob::Start(std::function<void(JobControl&)> work, std::function<void()> done) {
    // No job starts once the program is closing: nothing would stop it.
    if (IsClosing() || Running()) {
        return false;
    }
    Join(); // the last one has ended already
    auto control = std::make_shared<JobControl>();
    control->m_running = true;
    if (m_popupText) {
        control->m_popup = GetBusyPopup();
        control->m_progress = *m_popupText;
    }
    m_control = control;
    if (!m_worker.Start(
            m_name, [control, work = std::move(work), done = std::move(done)] { Work(control, work, done); },
            [control] { control->Cancel(); })) {
        std::lock_guard lock(control->m_mutex);
        control->m_running = false;
        control->m_popup.reset();
        return false;
    }
    return true;
}

bool BackgroundJob::ShowPopup() {
    const std::shared_ptr<JobControl> control = m_control;
    if (!control) {
        return true;
    }
    std::shared_ptr<BusyPopup> popup;
    {
        std::lock_guard lock(control->m_mutex);
        popup = control->m_popup; // null once a cancelled job has ended: nothing left to show
    }
    if (!popup) {
        return true;
    }
    const bool closedByProgram = popup->ShowBusyDialog(true, *m_popupText);
    {
        std::lock_guard lock(control->m_mutex);
        control->m_popupReturned = true;
        if (!closedByProgram) {
            // This showing is over: the work's later text changes and close belong to no later one.
            control->m_popup.reset();
        }
    }
    control->m_changed.notify_all();
    if (!closedByProgram) {
        control->Cancel();
    }
    return closedByProgram;
}

void BackgroundJob::Cancel() {
    if (m_control) {
        m_control->Cancel();
    }
}

void BackgroundJob::Abandon() {
    const std::shared_ptr<JobControl> control = std::move(m_control);
    if (!control) {
        return;
    }
    {
        std::lock_guard lock(control->m_mutex);
        control->m_abandoned = true;
        control->m_popup.reset();
    }
    control->Cancel();
    m_worker.Release();
}

void BackgroundJob::Join() {
    m_worker.Join(); // from its own work (a job that ends the program) the thread is let go
}

bool BackgroundJob::MayWaitHere() const {
    if (!m_popupText && OnGuiThread()) {
        assert(!"a background job without a popup is waited for on the GUI thread");
        return false;
    }
    return true;
}

bool BackgroundJob::Running() const {
    if (!m_control) {
        return false;
    }
    std::lock_guard lock(m_control->m_mutex);
    return m_control->m_running;
}

void BackgroundJob::Work(const std::shared_ptr<JobControl>& control,
                         const std::function<void(JobControl&)>& work, const std::function<void()>& done) {
    {
        // A close sent before the showing has begun would be lost and leave the popup up for good: the
        // work starts once the popup is up, or its showing has already returned. (Escape or an abandon
        // may take the popup away meanwhile: read under the lock.)
        std::unique_lock lock(control->m_mutex);
        if (const std::shared_ptr<BusyPopup> popup = control->m_popup) {
            WaitUntilPopupUp(*popup, lock, control->m_changed,
                             [&] { return control->m_cancelled || control->m_popupReturned; });
        }
    }
    work(*control);
    std::shared_ptr<BusyPopup> closing;
    bool abandoned = false;
    {
        // A cancel after the work has ended has nothing left to reach.
        std::lock_guard lock(control->m_mutex);
        control->m_onCancel = nullptr;
        // Null once Escape ended the showing or the job was abandoned: a close now could only reach the
        // showing of a later job.
        closing = control->m_popup;
        abandoned = control->m_abandoned;
    }
    if (closing) {
        closing->ShowBusyDialog(false, control->Progress());
    }
    {
        std::lock_guard lock(control->m_mutex);
        control->m_popup.reset();
        control->m_running = false;
    }
    if (!done || abandoned || IsClosing()) {
        return;
    }
    if (HasGuiThread()) {
        PostToGuiThread(done);
    } else {
        done();
    }
}

} // namespace quorlen

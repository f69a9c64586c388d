/*
 * Runs the life cycle of the context's managers and the device tasks, which run on worker threads.
 * CreateManagers and DestroyManagers fill and empty ModelParts, calling the application hooks
 * around them. Start and StartSourceRefresh set a task code and call RunTask, which starts a
 * worker and, when a popup is wanted, blocks in the busy dialog until it closes. Each worker
 * pauses, waits for the popup to be up, runs its task and then posts the task's end to the main
 * frame. m_mutex and m_changed guard the stop flag, the busy-operation code and the popup watch,
 * so one notify wakes every pause and wait. Finished workers are joined lazily, before the next
 * worker starts.
 */
#include "model/InitialManager.h"

#include <algorithm>

#include "base/LogManager.h"
#include "link/CommunicateManager.h"
#include "model/3dSyncPortManager.h"
#include "model/BlendInputManager.h"
#include "model/BlendOutputManager.h"
#include "model/CtrlCard.h"
#include "model/InputManager.h"
#include "model/LoadTargets.h"
#include "model/ModelParts.h"
#include "model/OutputManager.h"
#include "model/WallSyncStatus.h"
#include "platform/BusyPopup.h"
#include "platform/Clock.h"
#include "platform/Waits.h"

namespace quorlen {

namespace {

// The text the busy popup opens with; the task then sets its own texts.
constexpr const char* kReadyText = "Ready";

} // namespace

// Starts with a default LoadTargets, so Targets() has an object to return before SetTargets hands
// over the application's.
CInitialManager::CInitialManager(ModelParts& parts)
    : m_parts(parts), m_targets(std::make_shared<LoadTargets>()) {}

CInitialManager::~CInitialManager() {
    DestroyManagers();
}

void CInitialManager::SetHooks(Hooks hooks) {
    std::lock_guard lock(m_mutex);
    m_hooks = std::move(hooks);
}

// Hooks are copied under the lock and called outside it, so a hook may call back into this runner
// without deadlocking on m_mutex.
CInitialManager::Hooks CInitialManager::HooksCopy() const {
    std::lock_guard lock(m_mutex);
    return m_hooks;
}

// ---- Managers ----

void CInitialManager::CreateManagers() {
    // Registered once only. The program's worker list gets both a stop request (RequestStop) and a
    // join of every task (StopWorkers).
    if (!m_registration.Registered()) {
        m_registration = RegisterWorker(
            "task runner", [this] { RequestStop(); }, [this] { StopWorkers(); });
    }
    const Hooks hooks = HooksCopy();
    if (hooks.createGlobalManager) {
        hooks.createGlobalManager();
    }
    // After DestroyManagers the context's parts are made again, empty.
    m_parts.MakeMissing();
    Targets().PreviewCards()->Create();
    // A disconnect clears the ready flag, so FinishTask does not arm the link watch and IsReady
    // reports 0 until a load completes again.
    m_parts.link.get()->SetDisconnectHandler([this] { SetReady(0); });
    // A list without ports was just made: it gets its offline ports.
    if (CInputManager* inputs = m_parts.inputs.get(); inputs->GetPortCount() == 0) {
        inputs->InitDefaultPorts();
    }
    if (CInputManager* inputs = m_parts.matrixInputs.get(); inputs->GetPortCount() == 0) {
        inputs->InitDefaultMatrixPorts();
    }
    if (COutputManager* outputs = m_parts.matrixOutputs.get(); outputs->GetPortCount() == 0) {
        outputs->InitDefaultMatrixPorts();
    }
    if (COutputManager* outputs = m_parts.outputs.get(); outputs->GetPortCount() == 0) {
        outputs->InitDefaultPorts();
    }
    Targets().WallScenes()->Create();
    Targets().MatrixScenes()->Create();
    m_parts.Log().get();
    m_parts.ctrlCard.get();
    if (CBlendInputManager* blend = m_parts.blendInputs.get(); blend->GetCount() == 0) {
        blend->InitPorts();
    }
}

void CInitialManager::SetTargets(std::shared_ptr<LoadTargets> targets) {
    std::lock_guard lock(m_mutex);
    // A null pointer restores a fresh default set, so m_targets is never null.
    m_targets = targets ? std::move(targets) : std::make_shared<LoadTargets>();
}

// The reference outlives the lock and is valid only while m_targets still owns that object; a
// holder that lives across a SetTargets call should use SharedTargets.
LoadTargets& CInitialManager::Targets() const {
    std::lock_guard lock(m_mutex);
    return *m_targets;
}

std::shared_ptr<LoadTargets> CInitialManager::SharedTargets() const {
    std::lock_guard lock(m_mutex);
    return m_targets;
}

void CInitialManager::DestroyManagers() {
    const Hooks hooks = HooksCopy();
    // Threads that use the managers end first.
    if (hooks.stopSendQueue) {
        hooks.stopSendQueue();
    }
    if (hooks.stopSoapServer) {
        hooks.stopSoapServer();
    }
    StopWorkers();

    auto destroyed = [&](const char* name) {
        if (hooks.managerDestroyed) {
            hooks.managerDestroyed(name);
        }
    };
    ModelParts& parts = m_parts;
    if (hooks.destroyGlobalManager) {
        hooks.destroyGlobalManager();
    }
    destroyed("CGlobalManager");
    parts.link.Release();
    destroyed("CCommunicateManager");
    parts.inputs.Release();
    destroyed("CInputManager");
    parts.outputs.Release();
    destroyed("COutputManager");
    Targets().WallScenes()->Destroy();
    destroyed("CBaseSceneManager");
    parts.Log().Release();
    destroyed("CLogManager");
    parts.ctrlCard.Release();
    destroyed("CCtrlCard");
    Targets().PreviewCards()->Destroy();
    destroyed("CRecordCardCtrl");
    parts.matrixInputs.Release();
    destroyed("CInputManager (matrix)");
    parts.matrixOutputs.Release();
    destroyed("COutputManager (matrix)");
    Targets().MatrixScenes()->Destroy();
    destroyed("CMartixSceneManager");
    parts.blendInputs.Release();
    destroyed("CBlendInputManager");
    parts.blendOutputs.Release();
    destroyed("CBlendOutputManager");
    parts.syncPorts.Release();
    destroyed("C3dSyncPortManager");
    parts.subtitles.Release();
    destroyed("CSubtitleGroupCache");
    Targets().Overlays()->DestroyBackgroundState();
    destroyed("CWallBackgroundState");
    parts.wallSyncStatus.Release();
    destroyed("CWallSyncStatus");
}

// ---- Task control ----

void CInitialManager::SetTask(int code) {
    // m_task and m_ready are atomics, so the user-interface thread and a worker read and set them
    // without m_mutex.
    m_task = code;
}

int CInitialManager::GetTask() const {
    return m_task;
}

void CInitialManager::SetReady(int ready) {
    m_ready = ready;
}

int CInitialManager::IsReady() const {
    return m_ready;
}

void CInitialManager::SetBusyOperation(int code) {
    {
        std::lock_guard lock(m_mutex);
        m_busyOperation = code;
    }
    // Notified after the lock is dropped; setting 0 wakes a progress wait (tasks 5, 6 and 8),
    // which then leaves its loop and closes its popup.
    m_changed.notify_all();
}

int CInitialManager::GetBusyOperation() const {
    std::lock_guard lock(m_mutex);
    return m_busyOperation;
}

int CInitialManager::Start() {
    if (!m_parts.link.get()->IsConnected()) {
        return 0;
    }
    const auto frame = Targets().MainFrame();
    frame->BeginStartLoad();
    SetTask(kTaskInitialLoad);
    // Returns only once the popup has closed, so the refreshes below run after the load has shown
    // its end.
    RunTask(true);
    frame->EndStartLoad();

    frame->RefreshSourceTree();
    const auto view = Targets().WallView();
    view->RefreshSwitchPage();
    view->StopSubtitleTimer();
    // A service still listening from an earlier start keeps running; the start then changes nothing.
    if (const Hooks hooks = HooksCopy(); hooks.startSoapServer) {
        hooks.startSoapServer();
    }
    return 1;
}

int CInitialManager::RunTask(bool withPopup) {
    // No task starts once the program is closing: nothing would stop it.
    if (IsClosing() || !m_parts.link.get()->IsConnected()) {
        return 0;
    }
    // Shared with the worker. `requested` tells the worker to wait for the popup; `returned` tells
    // it that this thread's popup call has already come back.
    auto watch = std::make_shared<PopupWatch>();
    watch->requested = withPopup;
    StartWorker(m_task, watch);
    if (withPopup) {
        GetBusyPopup()->ShowBusyDialog(true, kReadyText);
        {
            std::lock_guard lock(m_mutex);
            // Set when ShowBusyDialog returns, so a worker still in WaitForPopup stops waiting for
            // a popup that is already gone.
            watch->returned = true;
        }
        m_changed.notify_all();
    }
    return 1;
}

int CInitialManager::StartSourceRefresh() {
    // Kept so that a refresh that never starts (no link, or the program closing) leaves the code
    // as it was. For example, code 3 after a load stays 3 rather than becoming 2.
    const int previous = GetTask();
    SetTask(kTaskRefreshSources);
    const int started = RunTask(true);
    if (started == 0) {
        SetTask(previous);
    }
    return started;
}

void CInitialManager::FinishTask() {
    Targets().WallView()->RefreshSwitchPage();
    // Only task 1 moves on to 3; every other code, 3 included, drops to 0.
    if (m_task == kTaskInitialLoad) {
        m_task = kTaskLoaded;
        // The link watch starts only when the load reached SetReady(1) and no disconnect has
        // cleared it since.
        if (m_ready) {
            Targets().MainFrame()->StartLinkTimer();
        }
    } else {
        m_task = kTaskNone;
    }
    // Closed last: whoever waits on the popup sees the task's end state once it is down.
    GetBusyPopup()->ShowBusyDialog(false, {});
}

// ---- Workers ----

void CInitialManager::StartWorker(int task, std::shared_ptr<PopupWatch> watch) {
    // Workers that already ran to their end are joined here, so the list keeps only threads that
    // may still be running.
    ReapFinishedWorkers();
    // Set by the thread itself after WorkerMain returns, which lets ReapFinishedWorkers join it
    // without blocking.
    auto done = std::make_shared<std::atomic<bool>>(false);
    WorkerThread thread;
    thread.Start(
        "task " + std::to_string(task),
        [this, task, watch = std::move(watch), done] {
            WorkerMain(task, watch);
            *done = true;
        },
        [this] { RequestStop(); });
    std::lock_guard lock(m_workersMutex);
    m_workers.push_back({std::move(thread), std::move(done)});
}

void CInitialManager::ReapFinishedWorkers() {
    std::lock_guard lock(m_workersMutex);
    for (auto it = m_workers.begin(); it != m_workers.end();) {
        if (*it->done) {
            it->thread.Join();
            it = m_workers.erase(it);
        } else {
            ++it;
        }
    }
}

void CInitialManager::RequestStop() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_busyOperation = 0;
    }
    m_changed.notify_all();
}

void CInitialManager::StopWorkers() {
    // The list is taken under its own mutex and joined outside it, so a StartWorker during the
    // joins fills a new list instead of waiting.
    std::vector<Worker> workers;
    {
        std::lock_guard lock(m_workersMutex);
        workers.swap(m_workers);
    }
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        // Clearing the busy code together with the flag ends a progress wait's loop as well as
        // every Pause.
        m_busyOperation = 0;
    }
    m_changed.notify_all();
    for (Worker& worker : workers) {
        worker.thread.Join(); // from its own worker (a task that ends the program) it is let go
    }
    std::lock_guard lock(m_mutex);
    // Reset only after all joins, so a task started later is not stopped at its first Pause.
    m_stopping = false;
}

void CInitialManager::WorkerMain(int task, const std::shared_ptr<PopupWatch>& watch) {
    // The popup must be up before the first text or close reaches it: a close that came earlier would
    // be lost and leave the popup up.
    if (!Pause(m_parts.Time().CurrentWaits().taskStartPause) || (watch->requested && !WaitForPopup(*watch))) {
        if (watch->requested) {
            GetBusyPopup()->ShowBusyDialog(false, {});
        }
        return;
    }
    // Codes without a case (0, 3 and any other) run nothing, but unless stopped they still post an
    // end.
    switch (task) {
    case kTaskInitialLoad:
        RunInitialLoad();
        break;
    case kTaskRefreshSources:
        RunRefreshSources();
        break;
    case kTaskApplyLayout:
        // The number picks the strProcess text that the progress popup shows.
        RunProgressWait(15);
        break;
    case kTaskLogo:
        RunProgressWait(16);
        break;
    case kTaskSaveImage:
        RunProgressWait(18);
        break;
    default:
        break;
    }
    // A stopped task closes its own popup and posts no end to the main frame.
    if (Stopping()) {
        if (watch->requested) {
            GetBusyPopup()->ShowBusyDialog(false, {});
        }
        return;
    }
    Targets().MainFrame()->PostTaskEnded(*this);
}

bool CInitialManager::Pause(std::chrono::milliseconds duration) {
    std::unique_lock lock(m_mutex);
    // The predicate holds only on a stop, so the result is inverted: true means the whole wait ran
    // out without a stop.
    return !m_parts.Time().SharedClock()->WaitFor(lock, m_changed, duration, [this] { return m_stopping; });
}

bool CInitialManager::Stopping() const {
    std::lock_guard lock(m_mutex);
    return m_stopping;
}

bool CInitialManager::WaitForPopup(const PopupWatch& watch) {
    const auto popup = GetBusyPopup();
    std::unique_lock lock(m_mutex);
    // Wakes when the popup is up, on a stop, or once the user-interface thread's popup call has
    // returned; only a stop makes the result false.
    WaitUntilPopupUp(*popup, lock, m_changed, [&] { return m_stopping || watch.returned; });
    return !m_stopping;
}

// ---- Singleton ----

CInitialManager* GetInitialManager() {
    // Looks the runner up in the currently bound ModelParts context; the runner is not a static of
    // its own.
    return ContextBinding<ModelParts>::Get().runner.get();
}

} // namespace quorlen

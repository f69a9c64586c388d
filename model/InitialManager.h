#pragma once
// The start-up object and device task runner. At program start it gives the managers of the context
// (ModelParts) their first contents and at exit deletes them; after a connection it loads the whole device
// state on a worker thread while the busy popup is up; it also refreshes the sources and runs the
// progress-only waits that long operations of other dialogs show.
//
// Tasks: 1 the start-up load (Start), 2 refresh the sources, 5, 6 and 8 progress waits that last while
// the busy-operation code is not 0. After task 1 the code is 3, after any other 0 (FinishTask).
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "link/ScreenInfo.h"
#include "model/SpliceModel.h"
#include "platform/WorkerThread.h"
#include "platform/Workers.h"

namespace quorlen {

class LoadTargets;
class ModelParts;

class CInitialManager {
public:
    enum TaskCode : int {
        kTaskNone = 0,
        kTaskInitialLoad = 1,
        kTaskRefreshSources = 2,
        kTaskLoaded = 3,
        kTaskApplyLayout = 5,
        kTaskLogo = 6,
        kTaskSaveImage = 8,
    };

    // What the application provides: the managers above the device model, the remote-control service
    // and the stop of the send queue (nothing is stopped unless set).
    struct Hooks {
        std::function<void()> createGlobalManager;
        std::function<void()> destroyGlobalManager;
        std::function<void()> startSoapServer;
        std::function<void()> stopSoapServer;
        std::function<void()> stopSendQueue;
        // Told the class name of each manager right after DestroyManagers deleted it.
        std::function<void(const char*)> managerDestroyed;
    };

    // `parts`: the managers of the context this runner belongs to, which it fills and deletes.
    explicit CInitialManager(ModelParts& parts);
    // Deletes every manager (DestroyManagers).
    ~CInitialManager();
    CInitialManager(const CInitialManager&) = delete;
    CInitialManager& operator=(const CInitialManager&) = delete;

    void SetHooks(Hooks hooks);
    // The neighbours the loads talk to: the application context's, handed over before the first task
    // runs; until then (and in tests that set none) a set of defaults of this runner's own.
    void SetTargets(std::shared_ptr<LoadTargets> targets);
    LoadTargets& Targets() const;
    // The same, for a holder that may outlive this runner.
    std::shared_ptr<LoadTargets> SharedTargets() const;

    // Makes each manager of the context that DestroyManagers deleted, fills an empty one with its first
    // contents (offline port lists, stored scenes, blend ports), and has the link report a disconnect here.
    void CreateManagers();
    // Stops the send queue, the remote-control service and any task worker, then deletes every manager
    // in a fixed order. A getter called afterwards fails loudly until CreateManagers runs again.
    void DestroyManagers();

    // Runs the start-up load with the busy popup (user-interface thread; returns when the popup has
    // closed), then starts the remote-control service. 0 without a link.
    int Start();
    // Starts a worker on the current task code; with the popup, shows it ("Ready") and returns once it
    // has closed. 0 without a link (nothing started).
    int RunTask(bool withPopup);
    // The source refresh (task 2) with the popup, as RunTask; without a link the runner keeps the task
    // it had.
    int StartSourceRefresh();
    // Ends a task on the user-interface thread: closes the popup, refreshes the switching page and moves
    // the task code on; after a complete start-up load arms the link watch.
    void FinishTask();

    void SetTask(int code);
    int GetTask() const;
    // 1 after a complete start-up load; 0 after a disconnect.
    void SetReady(int ready);
    int IsReady() const;
    // Tasks 5, 6 and 8 keep their popup up while this is not 0.
    void SetBusyOperation(int code);
    int GetBusyOperation() const;
    // Stays valid while this runner lives; a call queued for later checks it first.
    std::weak_ptr<void> Alive() const { return m_alive; }

    // The six wall layouts with their screens and active areas, read into the wall view. Each returns 1.
    int LoadWallLayouts();
    int LoadMainWallLayout();
    // Walls 1 to 5.
    int LoadWallLayout(int wall);
    // Wall 0's screens as last read.
    std::vector<tagScreenInfo> GetMainWallScreens() const;

private:
    struct PopupWatch {
        bool requested = false;
        bool returned = false; // guarded by m_mutex
    };
    struct Worker {
        WorkerThread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };

    void StartWorker(int task, std::shared_ptr<PopupWatch> watch);
    void WorkerMain(int task, const std::shared_ptr<PopupWatch>& watch);
    void StopWorkers();
    void ReapFinishedWorkers();
    // Asks running tasks to end without waiting for them.
    void RequestStop();

    // Waits unless a stop comes first; false when stopping.
    bool Pause(std::chrono::milliseconds duration);
    bool Stopping() const;
    bool WaitForPopup(const PopupWatch& watch);

    void RunInitialLoad();
    void RunRefreshSources();
    void RunProgressWait(int textNumber);

    // Show: the text of a popup that is up (it keeps animating). Set: the text alone.
    void ShowText(int number);
    void SetText(int number);
    // Sets the text, leaves it up for a second; the task then ends.
    void Fail(int number);

    std::vector<tagScreenInfo> ReadScreens(const tagSpliceModel& layout, int wall);
    void LoadActiveArea(int wall, bool invalidate);

    Hooks HooksCopy() const;

    ModelParts& m_parts;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_stopping = false;
    int m_busyOperation = 0;
    Hooks m_hooks;
    std::shared_ptr<LoadTargets> m_targets;

    std::atomic<int> m_task{kTaskNone};
    std::atomic<int> m_ready{0};

    mutable std::mutex m_screensMutex;
    std::vector<tagScreenInfo> m_wall0Screens;

    std::mutex m_workersMutex;
    std::vector<Worker> m_workers;

    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    WorkerRegistration m_registration;
};

CInitialManager* GetInitialManager();

} // namespace quorlen

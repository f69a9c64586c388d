/*
 * Runs the scene tours on worker threads that share a process-wide tour state, a recursive tour
 * lock and one condition variable. Start sets the state to run and joins workers that have ended.
 * It then makes one worker per wall with items, or the matrix worker in the extra slot, plus a
 * recall thread in wall mode. Each worker reads the state under the tour lock, then either waits
 * idle or runs a WallPass that times out the active item and recalls the next, followed by a pass
 * wait. EndThreads sets exit, joins the workers, and only then stops the recall thread.
 */
#include "scenes/SceneLoop.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <utility>

#include "link/CommandConventions.h"
#include "model/LoadTargets.h"
#include "platform/Clock.h"
#include "platform/Waits.h"
#include "platform/WorkerThread.h"
#include "platform/Workers.h"

namespace quorlen {

namespace {

std::recursive_mutex g_tourLock;
// Atomic so Pause's predicate can read it while holding only g_waitMutex, not the tour lock.
std::atomic<int> g_tourState{kTourIdle};

// Every tour worker of the process waits here, so a change of the shared state reaches all of them.
std::mutex g_waitMutex;
std::condition_variable g_waitChanged;

std::mutex g_sinkMutex;
std::function<void(int)> g_currentSceneSink;

constexpr int kMatrixSlot = CSceneLoop::kListCount;
constexpr int kQuickCallLimit = 10;

void wakeWaiters() {
    { std::lock_guard lock(g_waitMutex); }
    g_waitChanged.notify_all();
}

bool validWall(int wall) {
    return wall >= 0 && wall < CSceneLoop::kListCount;
}

void tellCurrentScene(int sceneId) {
    // The sink runs with g_sinkMutex held, so a replacement of the sink waits for a call in
    // progress.
    std::lock_guard lock(g_sinkMutex);
    if (g_currentSceneSink) {
        g_currentSceneSink(sceneId);
    }
}

} // namespace

void LockSceneTour() {
    g_tourLock.lock();
}

void UnlockSceneTour() {
    g_tourLock.unlock();
}

int GetSceneTourState() {
    std::lock_guard lock(g_tourLock);
    return g_tourState.load();
}

void SetSceneTourState(int state) {
    {
        std::lock_guard lock(g_tourLock);
        // The state is stored under the tour lock, but waiters are woken after the lock is
        // released.
        g_tourState.store(state);
    }
    wakeWaiters();
}

bool IsSceneTourRunning() {
    return GetSceneTourState() == kTourRun;
}

std::uint32_t SceneTourTick() {
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(GetClock()->Now().time_since_epoch());
    // Keeps the low 32 bits of the milliseconds since the epoch, so the tick wraps about every
    // 49.7 days.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ms.count()));
}

void SetSceneTourCurrentSceneSink(std::function<void(int)> sink) {
    std::lock_guard lock(g_sinkMutex);
    g_currentSceneSink = std::move(sink);
}

// ---- Workers ----

struct CSceneLoop::Worker {
    // Set by the worker itself just before it returns; ReapEnded joins and drops workers that have
    // set it.
    std::atomic<bool> ended{false};
    WorkerThread thread;

    void Join() { thread.Join(); }
};

// The recalls of the wall the view shows: made here so the tour worker need not wait for the device,
// and handed to the view.
struct CSceneLoop::Recalls {
    explicit Recalls(const CSceneLoop& owner) : loop(owner) {}

    // Outlives the thread: the loop joins it before it goes.
    const CSceneLoop& loop;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::pair<int, int>> queue;
    bool stopping = false;
    WorkerThread thread;

    void Post(int sceneId, int wall) {
        {
            std::lock_guard lock(mutex);
            queue.emplace_back(sceneId, wall);
        }
        changed.notify_all();
    }
    void RequestStop() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        changed.notify_all();
    }
    void Join() { thread.Join(); }
    void Run() {
        for (;;) {
            std::pair<int, int> recall;
            {
                std::unique_lock lock(mutex);
                // Stopping is checked before the queue, so recalls still queued are dropped.
                changed.wait(lock, [this] { return stopping || !queue.empty(); });
                if (stopping) {
                    return;
                }
                recall = queue.front();
                queue.pop_front();
            }
            // The device is read with no lock held, so other posts can queue meanwhile.
            const auto windows = ReadSceneList(recall.first, recall.second, 0);
            // The view is fetched after the read, so a view set meanwhile receives the windows.
            const std::shared_ptr<SceneWallTarget> view = loop.WallTarget();
            if (!view) {
                continue;
            }
            if (windows && validWall(recall.second)) {
                // The device already shows the recalled scene: it is taken as it is, nothing shut.
                view->ReplaceWallWindows(*windows, recall.second);
            }
            // A failed recall still repaints, as the view may have changed meanwhile.
            view->InvalidateCanvas();
        }
    }
};

CSceneLoop::CSceneLoop() = default;

CSceneLoop::~CSceneLoop() {
    EndThreads();
    // The lists are cleared under the tour lock, after every thread has been joined.
    SceneTourLock lock;
    for (auto& list : m_lists) {
        list.clear();
    }
}

void CSceneLoop::SetWallTarget(std::shared_ptr<SceneWallTarget> wall) {
    std::lock_guard lock(m_wallMutex);
    m_wall = std::move(wall);
}

std::shared_ptr<SceneWallTarget> CSceneLoop::WallTarget() const {
    std::lock_guard lock(m_wallMutex);
    return m_wall;
}

void CSceneLoop::AddItem(int sceneId, int loopTime, int wall) {
    SceneTourLock lock;
    if (!validWall(wall)) {
        return;
    }
    auto item = std::make_unique<CLoopItem>();
    item->m_sceneID = sceneId;
    item->m_loopTime = loopTime;
    item->m_remainTime = loopTime;
    m_lists[static_cast<std::size_t>(wall)].push_back(std::move(item));
}

int CSceneLoop::GetItemCount(int wall) const {
    SceneTourLock lock;
    return validWall(wall) ? static_cast<int>(m_lists[static_cast<std::size_t>(wall)].size()) : 0;
}

CLoopItem* CSceneLoop::GetItemAt(int index, int wall) {
    SceneTourLock lock;
    if (!validWall(wall)) {
        return nullptr;
    }
    auto& list = m_lists[static_cast<std::size_t>(wall)];
    return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(index)].get()
                                                               : nullptr;
}

CLoopItem* CSceneLoop::FindActiveItem(int wall, int& index) {
    SceneTourLock lock;
    index = -1;
    if (!validWall(wall)) {
        return nullptr;
    }
    auto& list = m_lists[static_cast<std::size_t>(wall)];
    for (std::size_t i = 0; i < list.size(); ++i) {
        // The first item marked active wins; `index` stays -1 when none is.
        if (list[i]->m_active == 1) {
            index = static_cast<int>(i);
            return list[i].get();
        }
    }
    return nullptr;
}

void CSceneLoop::ClearList(int wall) {
    SceneTourLock lock;
    if (validWall(wall)) {
        m_lists[static_cast<std::size_t>(wall)].clear();
    }
}

void CSceneLoop::ClearFirstList() {
    ClearList(0);
}

std::vector<int> CSceneLoop::GetSceneIds(int wall) const {
    SceneTourLock lock;
    std::vector<int> ids;
    if (validWall(wall)) {
        for (const auto& item : m_lists[static_cast<std::size_t>(wall)]) {
            ids.push_back(item->m_sceneID);
        }
    }
    return ids;
}

int CSceneLoop::WorkerCount() const {
    SceneTourLock lock;
    int count = 0;
    for (const auto& worker : m_workers) {
        count += worker && !worker->ended.load() ? 1 : 0;
    }
    return count;
}

void CSceneLoop::Pause(std::chrono::milliseconds duration, int stateSeen, bool passEnded) {
    std::unique_lock lock(g_waitMutex);
    const std::shared_ptr<Clock> clock = GetClock();
    const Clock::TimePoint deadline = clock->Now() + duration;
    if (passEnded) {
        // Counted once the wait's end is fixed, so a watcher that moves the clock on sees the pass's wait.
        m_passes.fetch_add(1);
    }
    clock->WaitUntil(lock, g_waitChanged, deadline, [&] {
        const int state = g_tourState.load();
        // Stop and exit always end the wait. For an idle wait (stateSeen not run), any change of
        // state also ends it, so Start wakes an idle worker at once. A pass wait does not end when
        // the tour goes idle.
        return m_stopping.load() || state == kTourExit || (stateSeen != kTourRun && state != stateSeen);
    });
}

void CSceneLoop::WallPass(int wall, bool matrix) {
    // The tour lock is taken by hand so a branch can release it before a device read. The `unlock`
    // lambda releases it at most once, and the final call covers the branches that keep it.
    LockSceneTour();
    bool locked = true;
    const auto unlock = [&] {
        if (locked) {
            locked = false;
            UnlockSceneTour();
        }
    };
    auto& list = m_lists[static_cast<std::size_t>(wall)];
    const std::uint32_t now = SceneTourTick();
    CLoopItem* recall = nullptr;
    int index = -1;
    if (CLoopItem* active = FindActiveItem(wall, index)) {
        // Unsigned subtraction wraps with the tick: start 0xFFFFFF00 and now 0x100 give an elapsed
        // time of 0x200, which is 512 ms.
        const std::uint32_t elapsed = now - active->m_startTick; // wraps like the tick count
        // Widened to 64 bits so the result can go negative: loopTime 5000 with 5200 elapsed gives
        // -200, and the item has run out.
        const std::int64_t remain = static_cast<std::int64_t>(active->m_loopTime) - elapsed;
        if (remain < 0) {
            active->m_remainTime = 0;
            active->m_active = 0;
            // With a single item nothing is recalled here. The next pass finds no active item and
            // recalls the front again.
            if (list.size() > 1) {
                recall = list[(static_cast<std::size_t>(index) + 1) % list.size()].get();
            }
        } else {
            active->m_remainTime = static_cast<std::int32_t>(remain);
        }
    } else {
        // No item is active, so the tour starts, or starts again, at the first item.
        recall = list.front().get();
    }
    if (recall) {
        recall->m_startTick = now;
        recall->m_remainTime = recall->m_loopTime;
        recall->m_active = 1;
        const int sceneId = recall->m_sceneID;
        if (matrix) {
            unlock(); // a silent device must not hold the dialogs' countdown
            ReadSceneList(sceneId, kMatrixWall, 0);
        } else if (wall == m_shownWall.load()) {
            // Only ids below 10 reach the sink, for the quick-call button.
            if (sceneId < kQuickCallLimit) {
                tellCurrentScene(sceneId);
            }
            if (m_recalls) {
                // Posted while the tour lock is still held; Post takes only the recall thread's
                // own mutex.
                m_recalls->Post(sceneId, wall);
            }
        } else {
            unlock();
            ReadSceneList(sceneId, wall, 0);
        }
    }
    unlock();
}

void CSceneLoop::RunWorker(Worker& worker, int wall, bool matrix) {
    for (;;) {
        const Waits waits = GetWaits();
        int state = kTourIdle;
        bool empty = false;
        {
            SceneTourLock lock;
            state = g_tourState.load();
            if (state == kTourExit || m_stopping.load()) {
                worker.ended.store(true);
                return;
            }
            empty = m_lists[static_cast<std::size_t>(wall)].empty();
            // Only the matrix tour ends itself on an empty list. A wall worker with an empty list
            // just waits idle below.
            if (state == kTourRun && empty && matrix) {
                // The matrix tour ends when its list has been emptied.
                SetSceneTourState(kTourIdle);
                state = kTourIdle;
            }
        }
        if (state == kTourIdle || empty) {
            Pause(waits.tourIdlePoll, state, false);
            continue;
        }
        WallPass(wall, matrix);
        // A pass wait uses kTourRun so going idle does not cut it short, and it counts the pass.
        Pause(waits.tourPass, kTourRun, true);
    }
}

void CSceneLoop::StartWorker(int slot, int wall, bool matrix) {
    auto worker = std::make_unique<Worker>();
    Worker* w = worker.get();
    const std::string name = matrix ? std::string("scene tour matrix")
                                    : "scene tour " + std::string(1, static_cast<char>('A' + wall));
    w->thread.Start(
        name, [this, w, wall, matrix] { RunWorker(*w, wall, matrix); },
        [this] {
            m_stopping.store(true);
            wakeWaiters();
        });
    // Stored after the thread starts. The new worker blocks on the tour lock that Start holds, so
    // it cannot run before the slot is filled.
    m_workers[static_cast<std::size_t>(slot)] = std::move(worker);
}

void CSceneLoop::ReapEnded() {
    for (auto& worker : m_workers) {
        if (worker && worker->ended.load()) {
            worker->Join();
            worker.reset();
        }
    }
}

void CSceneLoop::StartRecallThread() {
    if (m_recalls) {
        return;
    }
    // The thread's lambdas hold a raw pointer. The object stays alive through m_recalls until
    // EndThreads has joined the thread.
    auto recalls = std::make_shared<Recalls>(*this);
    Recalls* r = recalls.get();
    r->thread.Start(
        "scene tour recall", [r] { r->Run(); }, [r] { r->RequestStop(); });
    m_recalls = std::move(recalls);
}

void CSceneLoop::Start(bool matrixMode, int shownWall) {
    SceneTourLock lock;
    // Cleared so a tour can start again after a stop callback has set it.
    m_stopping.store(false);
    SetSceneTourState(kTourRun);
    // Ended workers are dropped first, so their slots are seen as empty and get new workers.
    ReapEnded();
    if (matrixMode) {
        if (!m_workers[kMatrixSlot]) {
            // The matrix worker tours list 0, which is why it is given wall 0.
            StartWorker(kMatrixSlot, 0, true);
        }
        return;
    }
    // The shown wall is only updated in wall mode.
    m_shownWall.store(shownWall);
    StartRecallThread();
    // The workers wait for the tour lock held here until all are made.
    for (int wall = 0; wall < kListCount; ++wall) {
        if (!m_lists[static_cast<std::size_t>(wall)].empty() && !m_workers[static_cast<std::size_t>(wall)]) {
            StartWorker(wall, wall, false);
        }
    }
}

void CSceneLoop::Stop() {
    SetSceneTourState(kTourIdle);
}

void CSceneLoop::EndThreads() {
    SetSceneTourState(kTourExit);
    // Joined without the tour lock: a worker ends only once it can take it.
    for (auto& worker : m_workers) {
        if (worker) {
            worker->Join();
            worker.reset();
        }
    }
    if (m_recalls) {
        // Stopped after every worker has been joined, so no worker can post to it afterwards.
        m_recalls->RequestStop();
        m_recalls->Join();
        m_recalls.reset();
    }
}

} // namespace quorlen

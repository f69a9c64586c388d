#pragma once
// Scene tours: each wall recalls the scenes of its tour list one after the other, each for its own tour
// time, and starts again at the first when the list is done. One worker per wall with a list, or one
// matrix worker touring list 0 of the matrix store. Every tour object of the process shares one tour
// state (idle, run, exit) and one re-entrant tour lock; the state and the lists are read and changed under
// that lock only.
//
// Time comes from the injected clock as a 32-bit millisecond tick count, so the remaining time of an item
// is worked out modulo 2^32 like a tick count that wraps.
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "scenes/SceneWallTarget.h"

namespace quorlen {

enum SceneTourState : int { kTourIdle = 0, kTourRun = 1, kTourExit = 2 };

// One scene in a tour list.
class CLoopItem {
public:
    virtual ~CLoopItem() = default;

    std::int32_t m_sceneID = 0;
    std::int32_t m_active = 0; // 1 while on show
    std::int32_t m_loopTime = 0;
    std::uint32_t m_startTick = 0;
    std::int32_t m_remainTime = 0; // ms left for the item on show; 0 once run out
};

void LockSceneTour();
void UnlockSceneTour();
int GetSceneTourState();
void SetSceneTourState(int state);
bool IsSceneTourRunning();

// The tour lock for a scope.
class SceneTourLock {
public:
    SceneTourLock() { LockSceneTour(); }
    ~SceneTourLock() { UnlockSceneTour(); }
    SceneTourLock(const SceneTourLock&) = delete;
    SceneTourLock& operator=(const SceneTourLock&) = delete;
};

// The injected clock's now as a 32-bit millisecond tick count.
std::uint32_t SceneTourTick();

// Told the id of every scene a wall tour recalls on the wall the view shows, when the id is below 10 (the
// quick-call button to check). Called on a tour worker; the receiver hands it to its own thread.
void SetSceneTourCurrentSceneSink(std::function<void(int sceneId)> sink);

class CSceneLoop {
public:
    static constexpr int kListCount = 6;

    CSceneLoop();
    ~CSceneLoop();
    CSceneLoop(const CSceneLoop&) = delete;
    CSceneLoop& operator=(const CSceneLoop&) = delete;

    void AddItem(int sceneId, int loopTime, int wall);
    int GetItemCount(int wall) const;
    // Valid while the caller holds the tour lock and the list is unchanged; null outside the list.
    CLoopItem* GetItemAt(int index, int wall);
    CLoopItem* FindActiveItem(int wall, int& index);
    void ClearList(int wall);
    void ClearFirstList();
    // The ids of the wall's list, in order.
    std::vector<int> GetSceneIds(int wall) const;

    // Sets the tour running. In matrix mode the matrix worker tours list 0 (made when none runs);
    // otherwise every wall with items gets a worker, the wall the view shows now being recalled through
    // the recall thread so the view follows.
    void Start(bool matrixMode, int shownWall);
    // Sets the tour idle; the workers stay and wait.
    void Stop();
    // Sets the tour state to exit, waits for this object's workers to end and forgets them.
    void EndThreads();

    // The wall view the recalls of the shown wall land in; null: they read the device and show nothing.
    // Any thread may read it while its owner replaces it.
    void SetWallTarget(std::shared_ptr<SceneWallTarget> wall);
    std::shared_ptr<SceneWallTarget> WallTarget() const;

    int GetShownWall() const { return m_shownWall.load(); }
    // Workers of this object that exist now (walls 0-5, then the matrix worker).
    int WorkerCount() const;
    // Passes the workers of this object have ended, for those that watch the tour.
    std::uint64_t PassCount() const { return m_passes.load(); }

private:
    struct Worker;
    struct Recalls;

    void WallPass(int wall, bool matrix);
    void RunWorker(Worker& worker, int wall, bool matrix);
    // Waits `duration` on the clock, or until the stop or (for idle waits) the tour state changes.
    void Pause(std::chrono::milliseconds duration, int stateSeen, bool passEnded);
    void StartWorker(int slot, int wall, bool matrix);
    // Joins and forgets workers that have ended.
    void ReapEnded();
    void StartRecallThread();

    std::atomic<int> m_shownWall{0};
    std::array<std::vector<std::unique_ptr<CLoopItem>>, kListCount> m_lists;
    std::array<std::unique_ptr<Worker>, kListCount + 1> m_workers;
    std::shared_ptr<Recalls> m_recalls;
    std::atomic<std::uint64_t> m_passes{0};
    std::atomic<bool> m_stopping{false};
    mutable std::mutex m_wallMutex;
    std::shared_ptr<SceneWallTarget> m_wall;
};

} // namespace quorlen

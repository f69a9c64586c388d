#pragma once
// Loading the stored scenes from the device: a worker asks, for scene ids 1 to 128 of one wall (or of
// the matrix), whether the device holds the scene and what it is called, and refills the local store in
// ascending id order while the busy popup shows the progress. The scenes found stay in the store also
// when the device stops answering part-way.
//
// Run is called on the GUI thread and returns when the popup has ended. At a successful end the job hands
// the frame its "scenes loaded" notice on the GUI thread; the load counts as running until the frame has
// handled it. The worker never waits for the GUI thread.
#include <functional>
#include <memory>

#include "platform/BackgroundJob.h"

namespace quorlen {

class CBaseSceneManager;
class CCommunicateManager;

// What one load works on.
struct StoredSceneJob {
    CBaseSceneManager* store = nullptr;
    CCommunicateManager* link = nullptr; // asked on the wire
    int wireWall = 0;                    // the wall asked on the wire: 0-5, or 20 (letter N) for the matrix
    int recordWall = 0;                  // the wall written into the records found
};

// The wall store's scenes of wall 0-5.
StoredSceneJob WallScenesJob(CBaseSceneManager& store, CCommunicateManager& link, int wall);

class StoredSceneLoader {
public:
    // The frame rebuilds its quick-call labels and scene lists on the GUI thread, then calls `handled`.
    using LoadedNotice = std::function<void(std::function<void()> handled)>;

    explicit StoredSceneLoader(LoadedNotice notice);
    ~StoredSceneLoader();
    StoredSceneLoader(const StoredSceneLoader&) = delete;
    StoredSceneLoader& operator=(const StoredSceneLoader&) = delete;

    // Starts the worker on `job` and shows the busy popup until the worker closes it. An operator's
    // Escape stops the load after the scene being asked (the scenes found so far stay). False, with
    // nothing started, while an earlier load still runs or without a store or a link.
    bool Run(const StoredSceneJob& job);
    bool IsRunning() const;
    // Waits for the worker of the last load (it must not need the calling thread to end).
    void Wait();
    // Stops a running load and waits for its worker.
    void Stop();
    // 0 after a complete load; -1 after a failed or stopped one.
    int ExitCode() const;

private:
    struct State;
    static void Work(JobControl& control, State& state, StoredSceneJob job);

    LoadedNotice m_notice;
    std::shared_ptr<State> m_state;
    BackgroundJob m_job{"stored-scene load"};
};

} // namespace quorlen

#pragma once
// Recalling a stored scene from the window: a worker asks the device (the recall and its window list, then
// each window's cut) while the busy popup shows, and the store's wall view takes the windows in one short
// step once the reads have ended. The outcome comes back on the GUI thread.
//
// A failed recall leaves the wall as it was. The work looks at the cancel once, before it asks the device:
// a recall the device has carried out is shown, so the wall view stays what the device shows. A quit ends
// the exchange in flight and drops the outcome.
#include <functional>
#include <string>

#include "platform/BackgroundJob.h"

namespace quorlen {

class CBaseSceneManager;
class CCommunicateManager;

struct SceneRecallOutcome {
    int sceneId = 0;
    bool recalled = false;
    bool cancelled = false; // ended before the device was asked
    // The link went down during the recall: the link has told the operator already.
    bool linkLost = false;
};

class SceneRecall {
public:
    using Done = std::function<void(const SceneRecallOutcome&)>;

    SceneRecall() = default;
    SceneRecall(const SceneRecall&) = delete;
    SceneRecall& operator=(const SceneRecall&) = delete;

    // Starts the recall of scene `sceneId` of `wall` through `store` (the matrix store takes the id
    // alone), shows the busy popup with `popupText` until the worker closes it (or Escape ends it), and
    // returns. `done` runs on the GUI thread after the work. False, with nothing started, while an
    // earlier recall still runs or once the program is closing.
    bool Run(CBaseSceneManager& store, CCommunicateManager& link, int sceneId, int wall,
             const std::string& popupText, Done done);
    bool IsRunning() const { return m_job.Running(); }
    // Waits for the worker of the last recall; it must not need the calling thread to end.
    void Wait() { m_job.Join(); }

private:
    BackgroundJob m_job{"scene recall"};
};

} // namespace quorlen

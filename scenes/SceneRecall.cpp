/*
 * Runs one scene recall as a background job with a busy popup. The work records what happened in
 * an outcome object shared with the completion callback, which hands the outcome to `done`.
 */
#include "scenes/SceneRecall.h"

#include <memory>

#include "link/CommunicateManager.h"
#include "scenes/BaseSceneManager.h"

namespace quorlen {

bool SceneRecall::Run(CBaseSceneManager& store, CCommunicateManager& link, int sceneId, int wall,
                      const std::string& popupText, Done done) {
    m_job.SetPopup(popupText);
    // Shared so both lambdas keep the outcome alive after Run returns.
    auto outcome = std::make_shared<SceneRecallOutcome>();
    outcome->sceneId = sceneId;
    const bool started = m_job.Start(
        [&store, &link, sceneId, wall, outcome](JobControl& control) {
            if (control.Cancelled()) {
                outcome->cancelled = true;
                return;
            }
            const bool wasLinked = link.IsConnected() != 0;
            outcome->recalled = store.CallScene(sceneId, wall) == 1;
            // True only when the link was up before the recall and is down after it.
            outcome->linkLost = wasLinked && link.IsConnected() == 0;
        },
        [done = std::move(done), outcome] {
            if (done) {
                done(*outcome);
            }
        });
    if (started) {
        m_job.ShowPopup(); // Escape ends the wait; the recall the device was sent still lands
    }
    return started;
}

} // namespace quorlen

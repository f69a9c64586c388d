#pragma once
// Saving the windows a wall shows now as a scene of the device: a worker sends SAVE while the busy popup
// shows "Save scene", shows the outcome in the popup for a moment, closes it and hands the outcome to the
// GUI thread, which then names the scene and files it (ApplySavedScene).
//
// Run is called on the GUI thread and returns when the popup has ended; the outcome arrives later through
// the post function, on the GUI thread.
#include <functional>
#include <memory>
#include <string>

#include "link/SceneRecords.h"
#include "platform/BackgroundJob.h"

namespace quorlen {

class CBaseSceneManager;
class CCommunicateManager;

struct SceneSaveOutcome {
    int sceneId = 0;
    int wall = 0; // 0-5, or 20 for the matrix
    bool saved = false;
};

// The popup's closing text for a SAVE status: "Scene being saved", the storage error, or the general one.
std::string SceneSaveText(int status);

class SceneSaver {
public:
    // Queues a call on the GUI thread; the receiver must outlive what it queues or drop it.
    using Post = std::function<void(std::function<void()>)>;
    using Done = std::function<void(const SceneSaveOutcome&)>;

    SceneSaver() = default;
    SceneSaver(const SceneSaver&) = delete;
    SceneSaver& operator=(const SceneSaver&) = delete;

    // Starts the worker and shows the busy popup until the worker closes it. False, with nothing
    // started, while an earlier save still runs.
    bool Run(CCommunicateManager& link, int sceneId, int wall, Post post, Done done);
    bool IsRunning() const;
    // Waits for the worker of the last save.
    void Wait();

private:
    BackgroundJob m_job{"scene save"};
};

// Hands a scene's new name to whoever sends it; from the window, that is the link's worker.
using SceneNameWrite = std::function<void(const SceneNameInfo&)>;

// What the GUI does with a successful save: writes the name to the device through `writeName` (its
// status is not looked at) and files a new scene, or renames the scene the store has, saving the store in
// both cases. True when the store was changed (a failed save changes nothing).
bool ApplySavedScene(const SceneNameWrite& writeName, CBaseSceneManager& store,
                     const SceneSaveOutcome& outcome, const std::string& name);

} // namespace quorlen

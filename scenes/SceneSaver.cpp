/*
 * Saves the current layout as a scene on the device in a background job, shows the result text in
 * the popup, and posts the outcome to the GUI thread through `post`. ApplySavedScene then sends
 * the name to the device and renames and saves the scene in the store, or adds it as a new scene.
 */
#include "scenes/SceneSaver.h"

#include "base/LangText.h"
#include "link/CommandConventions.h"
#include "link/CommunicateManager.h"
#include "link/LinkStatus.h"
#include "link/SceneRecords.h"
#include "platform/Waits.h"
#include "scenes/BaseSceneManager.h"
#include "scenes/SceneHeadInfo.h"

namespace quorlen {

namespace {

std::string text(const char* key) {
    return GetLangText("SceneManagerDlg", key);
}

} // namespace

std::string SceneSaveText(int status) {
    if (IsAccepted(status)) {
        return text("strMessBox7");
    }
    // Any other refused status gets the strMessBox6 key.
    return status == kStatusDeviceError ? text("strMessBox5") : text("strMessBox6");
}

bool SceneSaver::IsRunning() const {
    return m_job.Running();
}

void SceneSaver::Wait() {
    m_job.Join();
}

bool SceneSaver::Run(CCommunicateManager& link, int sceneId, int wall, Post post, Done done) {
    m_job.SetPopup(text("strMessBox2"));
    auto outcome = std::make_shared<SceneSaveOutcome>();
    const bool started = m_job.Start(
        [&link, sceneId, wall, outcome](JobControl& control) {
            const int status = link.CmdSAVE(kUnitDevice, kPrefixNone, sceneId, wall);
            const Waits waits = GetWaits();
            control.Pause(waits.sceneSavePause);
            // The result text is set between two pauses of sceneSavePause, while the popup is
            // still showing.
            control.SetProgress(SceneSaveText(status));
            control.Pause(waits.sceneSavePause);
            *outcome = SceneSaveOutcome{sceneId, wall, IsAccepted(status)};
        },
        // After the popup has closed; the outcome is a value, so nothing here waits for the GUI thread.
        [post = std::move(post), done = std::move(done), outcome] {
            // Nothing is posted when `post` or `done` is empty or the program is closing; the
            // outcome is then dropped.
            if (post && done && !IsClosing()) {
                // The outcome is copied by value into the posted task.
                post([done, outcome = *outcome] { done(outcome); });
            }
        });
    if (started) {
        m_job.ShowPopup();
    }
    return started;
}

bool ApplySavedScene(const SceneNameWrite& writeName, CBaseSceneManager& store,
                     const SceneSaveOutcome& outcome, const std::string& name) {
    if (!outcome.saved) {
        // A refused save sends no name and leaves the store unchanged.
        return false;
    }
    SceneNameInfo info;
    info.unit = kUnitDevice;
    info.prefixType = kPrefixNone;
    info.scene = outcome.sceneId;
    info.wallIndex = outcome.wall;
    info.name = name;
    writeName(info);
    if (CSceneHeadInfo* scene = store.FindScene(outcome.sceneId, outcome.wall)) {
        scene->SetName(name);
        // Written now: the store never writes on its way out, so a rename kept in memory would be lost.
        store.Save(nullptr, 1);
        return true;
    }
    // A scene the store lacks is added with MakeStoredScene's defaults: both icons id mod 9, no
    // shortcut, tour times of 5000 ms.
    store.AddScene(MakeStoredScene(outcome.sceneId, outcome.wall, name));
    return true;
}

} // namespace quorlen

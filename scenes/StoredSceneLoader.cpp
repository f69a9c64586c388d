/*
 * Refills a scene store from the device on a BackgroundJob worker. Work clears the store's scenes
 * of the record wall, asks ids 1 to 128 in turn, adds each scene the device holds, and saves the
 * store at the end. Each Run makes a fresh State that the worker, the completion step and the
 * frame's handled callback share. Its running flag stays set until the frame has handled the
 * notice, or until the load fails, is cancelled or is stopped.
 */
#include "scenes/StoredSceneLoader.h"

#include <mutex>
#include <string>
#include <vector>

#include "base/LangText.h"
#include "link/CommunicateManager.h"
#include "link/LinkStatus.h"
#include "platform/Clock.h"
#include "platform/Waits.h"
#include "scenes/BaseSceneManager.h"
#include "scenes/SceneHeadInfo.h"

namespace quorlen {

namespace {

constexpr int kFirstScene = 1;
constexpr int kLastScene = 128;

std::string text(const char* key) {
    return GetLangText("MainFrm", key);
}

} // namespace

// Shared through shared_ptr so the late callbacks can still clear running after the loader has
// moved on to a later State. Every field is read and written under mutex.
struct StoredSceneLoader::State {
    std::mutex mutex;
    bool running = false;
    int exitCode = 0;

    void Finish(int code) {
        std::lock_guard lock(mutex);
        exitCode = code;
    }
    void Ended() {
        std::lock_guard lock(mutex);
        running = false;
    }
};

StoredSceneJob WallScenesJob(CBaseSceneManager& store, CCommunicateManager& link, int wall) {
    return {&store, &link, wall, wall};
}

// The first State has running false and exitCode 0, so IsRunning and ExitCode answer before any
// Run.
StoredSceneLoader::StoredSceneLoader(LoadedNotice notice)
    : m_notice(std::move(notice)), m_state(std::make_shared<State>()) {}

StoredSceneLoader::~StoredSceneLoader() {
    Stop();
}

bool StoredSceneLoader::Run(const StoredSceneJob& job) {
    if (!job.store || !job.link || IsRunning()) {
        return false;
    }
    // A fresh State per run means a late Ended from an earlier load's handled callback only
    // touches that earlier load.
    auto state = std::make_shared<State>();
    state->running = true;
    m_job.SetPopup(text("strLoadingScene"));
    const bool started = m_job.Start(
        [state, job](JobControl& control) {
            Work(control, *state, job);
            // Without a notice to hand over the load ends with its work.
            std::lock_guard lock(state->mutex);
            // Only a load that reached id 128 with exitCode 0 and no Escape keeps running set
            // here. A -1 from a failure or a stop clears it.
            state->running = state->running && state->exitCode == 0 && !control.Cancelled();
        },
        [state, notice = m_notice] {
            bool handOver = false;
            {
                std::lock_guard lock(state->mutex);
                handOver = state->running;
            }
            if (handOver && notice) {
                notice([state] { state->Ended(); });
            } else {
                state->Ended();
            }
        });
    if (!started) {
        return false;
    }
    // m_state moves to the new State only after Start succeeded, so a failed Start leaves
    // IsRunning and ExitCode on the earlier load.
    m_state = state;
    m_job.ShowPopup(); // Escape cancels the job: the load stops after the scene being asked
    return true;
}

bool StoredSceneLoader::IsRunning() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->running;
}

void StoredSceneLoader::Wait() {
    m_job.Join();
}

void StoredSceneLoader::Stop() {
    m_job.Cancel();
    m_job.Join();
    // Clears running even while the frame still holds the handled callback. That callback's later
    // Ended sets the same flag false again.
    m_state->Ended();
}

int StoredSceneLoader::ExitCode() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->exitCode;
}

void StoredSceneLoader::Work(JobControl& control, State& state, StoredSceneJob job) {
    const Waits waits = GetWaits();
    CBaseSceneManager& store = *job.store;
    CCommunicateManager* link = job.link;
    const auto finish = [&](int code) {
        // The file must match the store also when no scene was added after the clear.
        store.Save(nullptr, 1);
        state.Finish(code);
    };

    store.ClearScenes(job.recordWall);
    for (int id = kFirstScene; id <= kLastScene; ++id) {
        // Checked before each id, so Escape takes effect only between scenes, and finish saves the
        // scenes added so far.
        if (control.Cancelled()) {
            finish(-1); // closes with "strLoadingScene", the text it still has
            return;
        }
        std::vector<std::int32_t> values;
        int count = 0;
        // The failure text is shown between two pauses so it can be read before the popup closes.
        // The ids not yet asked are not tried.
        if (link->CallScene(kUnitDevice, kPrefixNone, id, values, count, 1, 1, job.wireWall, 1) != 0) {
            control.Pause(waits.storedScenePause);
            control.SetProgress(text("strLoadSceneFail"));
            control.Pause(waits.storedScenePause);
            finish(-1);
            return;
        }
        // An empty answer, or a first value of 0, means the device holds no scene under this id.
        if (values.empty() || values.front() == 0) {
            continue;
        }
        std::string name;
        if (!IsAccepted(link->CmdRSCN(kUnitDevice, kPrefixNone, id, job.wireWall, name))) {
            name = text("strScene") + std::to_string(id);
        }
        store.AddScene(MakeStoredScene(id, job.recordWall, name));
    }

    control.SetProgress(text("strLoadSceneSuccess"));
    control.Pause(waits.storedScenePause);
    finish(0);
}

} // namespace quorlen

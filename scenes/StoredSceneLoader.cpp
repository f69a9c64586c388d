#include "scenes/StoredSceneLoader.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/LangText.h"
#include "link/CommunicateManager.h"
#include "link/LinkStatus.h"
#include "platform/BusyPopup.h"
#include "platform/Clock.h"
#include "platform/Waits.h"
#include "scenes/BaseSceneManager.h"
#include "scenes/SceneHeadInfo.h"

namespace quorlen {

namespace {

constexpr int kFirstScene = 1;
constexpr int kLastScene = 128;
// How often the worker looks whether the popup is up yet; the popup has no signal for it.
constexpr std::chrono::milliseconds kPopupPoll{5};

std::string text(const char* key) {
    return GetLangText("MainFrm", key);
}

} // namespace

struct StoredSceneLoader::State {
    std::mutex mutex;
    std::condition_variable changed;
    bool stopping = false;
    bool popupReturned = false;
    bool handled = false;
    bool running = false;
    int exitCode = 0;

    bool Stopping() {
        std::lock_guard lock(mutex);
        return stopping;
    }
    // False when stopped first.
    bool Pause(std::chrono::milliseconds duration) {
        std::unique_lock lock(mutex);
        return !GetClock()->WaitFor(lock, changed, duration, [this] { return stopping; });
    }
    void Set(bool State::*flag) {
        {
            std::lock_guard lock(mutex);
            this->*flag = true;
        }
        changed.notify_all();
    }
};

StoredSceneJob WallScenesJob(int wall) {
    return {GetBaseSceneManager(), wall, wall};
}

StoredSceneLoader::StoredSceneLoader(LoadedNotice notice)
    : m_notice(std::move(notice)), m_state(std::make_shared<State>()) {}

StoredSceneLoader::~StoredSceneLoader() {
    Stop();
}

bool StoredSceneLoader::Run(const StoredSceneJob& job) {
    if (!job.store || IsRunning()) {
        return false;
    }
    if (m_worker.joinable()) {
        m_worker.join(); // ended already
    }
    auto state = std::make_shared<State>();
    state->running = true;
    m_state = state;
    m_worker = std::thread(&StoredSceneLoader::Work, state, job, m_notice);
    m_registration = RegisterWorker(
        "stored-scene load", [state] { state->Set(&State::stopping); }, [this] { Wait(); });

    const bool closedByProgram = GetBusyPopup()->ShowBusyDialog(true, text("strLoadingScene"));
    {
        std::lock_guard lock(state->mutex);
        state->popupReturned = true;
        state->stopping = state->stopping || !closedByProgram; // Escape stops the load
    }
    state->changed.notify_all();
    return true;
}

bool StoredSceneLoader::IsRunning() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->running;
}

void StoredSceneLoader::Wait() {
    if (m_worker.joinable()) {
        m_worker.join();
    }
}

void StoredSceneLoader::Stop() {
    m_state->Set(&State::stopping);
    Wait();
}

int StoredSceneLoader::ExitCode() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->exitCode;
}

void StoredSceneLoader::Work(const std::shared_ptr<State>& state, StoredSceneJob job, LoadedNotice notice) {
    const auto popup = GetBusyPopup();
    const Waits waits = GetWaits();
    // The popup must be up before the worker closes it: a close that came first would be lost and leave
    // the popup up for good.
    {
        std::unique_lock lock(state->mutex);
        while (!state->stopping && !state->popupReturned) {
            lock.unlock();
            if (popup->IsBusyDialogVisible()) {
                break;
            }
            lock.lock();
            state->changed.wait_for(lock, kPopupPoll,
                                    [&] { return state->stopping || state->popupReturned; });
        }
    }

    // Running until the very end, the wait for the frame's notice included.
    struct Ended {
        State& state;
        ~Ended() {
            std::lock_guard lock(state.mutex);
            state.running = false;
        }
    } ended{*state};

    CBaseSceneManager& store = *job.store;
    CCommunicateManager* link = GetCommunicateManager();
    const auto finish = [&](int code) {
        // The file must match the store also when no scene was added after the clear.
        store.Save(nullptr, 1);
        std::lock_guard lock(state->mutex);
        state->exitCode = code;
    };

    store.ClearScenes(job.recordWall);
    for (int id = kFirstScene; id <= kLastScene; ++id) {
        if (state->Stopping()) {
            popup->ShowBusyDialog(false, text("strLoadingScene"));
            finish(-1);
            return;
        }
        std::vector<std::int32_t> values;
        int count = 0;
        if (link->CallScene(kUnitDevice, kPrefixNone, id, values, count, 1, 1, job.wireWall, 1) != 0) {
            const std::string failed = text("strLoadSceneFail");
            state->Pause(waits.storedScenePause);
            popup->SetBusyText(failed);
            state->Pause(waits.storedScenePause);
            popup->ShowBusyDialog(false, failed);
            finish(-1);
            return;
        }
        if (values.empty() || values.front() == 0) {
            continue;
        }
        std::string name;
        if (!IsAccepted(link->CmdRSCN(kUnitDevice, kPrefixNone, id, job.wireWall, name))) {
            name = text("strScene") + std::to_string(id);
        }
        store.AddScene(MakeStoredScene(id, job.recordWall, name));
    }

    const std::string done = text("strLoadSceneSuccess");
    popup->SetBusyText(done);
    state->Pause(waits.storedScenePause);
    popup->ShowBusyDialog(false, done);
    finish(0);
    if (!notice || state->Stopping()) {
        return;
    }
    notice([state] { state->Set(&State::handled); });
    std::unique_lock lock(state->mutex);
    state->changed.wait(lock, [&] { return state->handled || state->stopping; });
}

} // namespace quorlen

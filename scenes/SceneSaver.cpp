#include "scenes/SceneSaver.h"

#include <condition_variable>
#include <mutex>

#include "base/LangText.h"
#include "link/CommandConventions.h"
#include "link/CommunicateManager.h"
#include "link/LinkStatus.h"
#include "link/SceneRecords.h"
#include "platform/BusyPopup.h"
#include "platform/Clock.h"
#include "platform/Waits.h"
#include "scenes/BaseSceneManager.h"
#include "scenes/SceneHeadInfo.h"

namespace quorlen {

namespace {

// How often the worker looks whether the popup is up yet; the popup has no signal for it.
constexpr std::chrono::milliseconds kPopupPoll{5};

std::string text(const char* key) {
    return GetLangText("SceneManagerDlg", key);
}

} // namespace

std::string SceneSaveText(int status) {
    if (IsAccepted(status)) {
        return text("strMessBox7");
    }
    return status == kStatusDeviceError ? text("strMessBox5") : text("strMessBox6");
}

struct SceneSaver::State {
    std::mutex mutex;
    std::condition_variable changed;
    bool stopping = false;
    bool popupReturned = false;
    bool running = false;

    void Stop() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        changed.notify_all();
    }
    void Pause(std::chrono::milliseconds duration) {
        std::unique_lock lock(mutex);
        GetClock()->WaitFor(lock, changed, duration, [this] { return stopping; });
    }
};

SceneSaver::~SceneSaver() {
    if (m_state) {
        m_state->Stop();
    }
    Wait();
}

bool SceneSaver::IsRunning() const {
    if (!m_state) {
        return false;
    }
    std::lock_guard lock(m_state->mutex);
    return m_state->running;
}

void SceneSaver::Wait() {
    if (m_worker.joinable()) {
        m_worker.join();
    }
}

bool SceneSaver::Run(int sceneId, int wall, Post post, Done done) {
    if (IsRunning()) {
        return false;
    }
    Wait();
    auto state = std::make_shared<State>();
    state->running = true;
    m_state = state;
    const std::string title = text("strMessBox2");
    m_worker = std::thread([state, sceneId, wall, post = std::move(post), done = std::move(done)] {
        struct Ended {
            State& state;
            ~Ended() {
                std::lock_guard lock(state.mutex);
                state.running = false;
            }
        } ended{*state};
        const auto popup = GetBusyPopup();
        // The popup must be up before the worker closes it, or the close would be lost.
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
        const int status = GetCommunicateManager()->CmdSAVE(kUnitDevice, kPrefixNone, sceneId, wall);
        const Waits waits = GetWaits();
        const std::string closing = SceneSaveText(status);
        state->Pause(waits.sceneSavePause);
        popup->SetBusyText(closing);
        state->Pause(waits.sceneSavePause);
        popup->ShowBusyDialog(false, closing);
        // The outcome is a value, so the worker hands it over without waiting: the GUI thread may be
        // joining it just then.
        const SceneSaveOutcome outcome{sceneId, wall, IsAccepted(status)};
        if (post && done && !IsClosing()) {
            post([done, outcome] { done(outcome); });
        }
    });
    m_registration = RegisterWorker(
        "scene save", [state] { state->Stop(); }, [this] { Wait(); });

    GetBusyPopup()->ShowBusyDialog(true, title);
    {
        std::lock_guard lock(state->mutex);
        state->popupReturned = true;
    }
    state->changed.notify_all();
    return true;
}

bool ApplySavedScene(CBaseSceneManager& store, const SceneSaveOutcome& outcome, const std::string& name) {
    if (!outcome.saved) {
        return false;
    }
    SceneNameInfo info;
    info.unit = kUnitDevice;
    info.prefixType = kPrefixNone;
    info.scene = outcome.sceneId;
    info.wallIndex = outcome.wall;
    info.name = name;
    GetCommunicateManager()->CmdWSCN(info);
    if (CSceneHeadInfo* scene = store.FindScene(outcome.sceneId, outcome.wall)) {
        scene->SetName(name);
        // Written now: the store never writes on its way out, so a rename kept in memory would be lost.
        store.Save(nullptr, 1);
        return true;
    }
    store.AddScene(MakeStoredScene(outcome.sceneId, outcome.wall, name));
    return true;
}

} // namespace quorlen

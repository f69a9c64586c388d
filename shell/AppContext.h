#pragma once
// What the application object owns for the parts it wires, and the clock and waits they run on: each
// part is handed this when it registers and keeps a reference to what it needs, instead of looking it up.
// While a context lives, the getters kept for code not handed it yet return its parts; once it has
// released them they fail loudly.
#include <functional>
#include <memory>
#include <mutex>

#include "model/LoadTargets.h"
#include "model/ModelParts.h"
#include "model/WallBackgroundState.h"
#include "platform/ContextPart.h"
#include "platform/TimeScope.h"
#include "shell/AppData.h"
#include "shell/GlobalManager.h"

namespace quorlen {

class AppContext {
public:
    // Stores the language of `languageIndex`, ends this run and has the program start again in it; false,
    // with nothing stored and the run going on, when the program could not start again.
    using LanguageRestart = std::function<bool(int languageIndex)>;

    // `restart` is the application object's; a context made without one refuses a language switch.
    explicit AppContext(LanguageRestart restart = {});
    // The task runner first, while every part is still bound: it stops its workers and releases the
    // managers in their order.
    ~AppContext();
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    // The neighbours of the device loads: the main window, the wall view, the preview cards, the scene
    // stores, the switching page and the overlays each set their own here.
    LoadTargets& Targets() { return *m_targets; }
    // For the task runner, which may outlive this context's owner.
    std::shared_ptr<LoadTargets> SharedTargets() const { return m_targets; }

    // The device link, the model's managers and the task runner.
    ModelParts& Model() { return m_model; }
    CCommunicateManager& Link() { return *m_model.link; }
    CInitialManager& Runner() { return *m_model.runner; }
    CGlobalManager& Global() { return *m_global; }
    // The clock and waits the context's parts run on.
    const TimeScope& Time() const { return m_time; }
    // Per wall, the base-map values of the last start-up load.
    CWallBackgroundState& WallBackground() { return *m_wallBackground; }

    // The application data, made and read from its file on first use (GUI thread only), so it belongs to
    // the profile the context runs on.
    CAppData& AppData();

    // The language switch of the running application (see LanguageRestart).
    bool RestartInLanguage(int languageIndex) const { return m_restart && m_restart(languageIndex); }

    // Makes the global manager again when it was released (a start after a stop of the managers).
    void MakeGlobalManager();
    void ReleaseGlobalManager() { m_global.Release(); }

    // A part of a subsystem above the shell (a scene store, the preview cards, the cameras), made by the
    // first call and released when this context ends, the last made first.
    template <class T> ContextPart<T>& Part() { return m_shelf.Part<T>(); }
    template <class T> std::shared_ptr<ContextPart<T>> SharedPart() { return m_shelf.SharedPart<T>(); }

private:
    // The clock and waits this context runs on, in force from before its first part is made until after
    // its last is gone; they start as those of whoever made the context.
    TimeScope m_time;
    // Kept for the life of the context: a stop of the managers does not forget what the device said.
    // Made before the load targets, which keep it.
    ContextPart<CWallBackgroundState> m_wallBackground{std::make_unique<CWallBackgroundState>()};
    ContextBinding<ContextPart<CWallBackgroundState>>::Scope m_wallBackgroundScope{m_wallBackground};
    std::shared_ptr<LoadTargets> m_targets = std::make_shared<LoadTargets>(m_wallBackground.get());
    ContextShelf m_shelf;
    ContextBinding<ContextShelf>::Scope m_shelfScope{m_shelf};
    ModelParts m_model{m_shelf, m_time};
    ContextPart<CGlobalManager> m_global{std::make_unique<CGlobalManager>()};
    LanguageRestart m_restart;
    std::mutex m_appDataMutex;
    ContextPart<CAppData> m_appData;
    ContextBinding<AppContext>::Scope m_scope{*this};
};

} // namespace quorlen

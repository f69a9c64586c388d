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
#include "shell/RecordCardCtrl.h"

namespace quorlen {

class AppContext {
public:
    // Stores the language of `languageIndex`, ends this run and has the program start again in it; false,
    // with nothing stored and the run going on, when the program could not start again.
    using LanguageRestart = std::function<bool(int languageIndex)>;

    // `restart` is the application object's; a context made without one refuses a language switch.
    explicit AppContext(LanguageRestart restart = {});
    // The task runner first, while every part is still bound: it stops its workers and releases the
    // managers in their order. Then the global manager, the preview cards, and the model's parts.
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

    // The preview cards' controller.
    ContextPart<CRecordCardCtrl>& PreviewCards() { return *m_previewCards; }
    // The part itself, for a holder that may outlive this context (the link's preview guard): once the
    // context is gone it finds the part empty instead of freed.
    std::shared_ptr<ContextPart<CRecordCardCtrl>> SharedPreviewCards() const { return m_previewCards; }

    // Makes the global manager and the preview cards again when they were released (a start after a stop
    // of the managers; the model's parts are made again by ModelParts::MakeMissing).
    void MakeMissing();
    void ReleaseGlobalManager() { m_global.Release(); }

private:
    // The clock and waits this context runs on, in force from before its first part is made until after
    // its last is gone; they start as those of whoever made the context.
    TimeScope m_time;
    // Kept for the life of the context: a stop of the managers does not forget what the device said.
    // Made before the load targets, which keep it.
    ContextPart<CWallBackgroundState> m_wallBackground{std::make_unique<CWallBackgroundState>()};
    ContextBinding<ContextPart<CWallBackgroundState>>::Scope m_wallBackgroundScope{m_wallBackground};
    std::shared_ptr<LoadTargets> m_targets = std::make_shared<LoadTargets>(m_wallBackground.get());
    ModelParts m_model{m_time};
    ContextPart<CGlobalManager> m_global{std::make_unique<CGlobalManager>()};
    std::shared_ptr<ContextPart<CRecordCardCtrl>> m_previewCards =
        std::make_shared<ContextPart<CRecordCardCtrl>>(std::make_unique<CRecordCardCtrl>());
    ContextBinding<ContextPart<CRecordCardCtrl>>::Scope m_previewCardsScope{*m_previewCards};
    LanguageRestart m_restart;
    std::mutex m_appDataMutex;
    ContextPart<CAppData> m_appData;
    ContextBinding<AppContext>::Scope m_scope{*this};
};

} // namespace quorlen

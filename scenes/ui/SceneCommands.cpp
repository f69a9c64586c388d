/*
 * Runs the main window's scene commands against the wall and matrix stores, choosing the store by
 * the view's mode. The quick calls and the tour dialog use the current mode's store; the scene
 * dialogs receive both stores. A stored-scene load runs through the loader, whose finished message
 * is queued to the GUI thread to refresh the lists and buttons. A successful start also schedules
 * a delayed rebuild. Scene tour workers report the recalled scene through a sink that is likewise
 * queued to this object. RegisterSceneCommands must run once per window: it points both stores at
 * the wall target, parents the commands to the window, and registers every command id.
 */
#include "scenes/ui/SceneCommands.h"

#include <QTimer>
#include <QWidget>
#include <memory>

#include "base/LangText.h"
#include "platform/HandOffMark.h"
#include "platform/Waits.h"
#include "scenes/BaseSceneManager.h"
#include "scenes/SceneLoop.h"
#include "scenes/ui/SceneLoopDlg.h"
#include "scenes/ui/SceneManagerDlg.h"
#include "scenes/ui/StoreSceneSource.h"
#include "shell/AppContext.h"
#include "shell/CommandIds.h"
#include "shell/FrameCommands.h"
#include "shell/FrameView.h"
#include "shell/ViewModeRules.h"
#include "widgets/CommandRegistry.h"
#include "widgets/FrameSite.h"
#include "widgets/NoticePresenter.h"

namespace quorlen {

namespace {

// The matrix view mode selects the matrix store, and every other mode selects the wall store.
bool isMatrixMode(FrameSite& site) {
    return site.View().GetViewMode() == kViewModeMatrix;
}

} // namespace

// m_source is built from m_stores in the initializer list, so m_stores must stay declared before
// it.
SceneCommands::SceneCommands(FrameSite& site, SceneStores stores, ContextPart<CCommunicateManager>& link)
    : QObject(site.Window()), m_site(site), m_stores(std::move(stores)),
      m_source(std::make_shared<StoreSceneSource>(m_stores, link)), m_link(link),
      m_loader([this](std::function<void()> handled) {
          // The frame's "scenes loaded" message, handed over by the load on the GUI thread.
          QMetaObject::invokeMethod(this, MarkHandOff([this, handled] {
                                        // The lists and buttons are refreshed before handled()
                                        // runs, so whatever the loader does on handled() sees the
                                        // refreshed frame.
                                        m_site.UpdateQuickCallButtons();
                                        m_site.RefreshSceneLists();
                                        handled();
                                    }),
                                    Qt::QueuedConnection);
      }) {
    setObjectName(QStringLiteral("sceneCommands"));
    // A tour recall on the shown wall checks the quick-call button of its scene; the frame state is the
    // GUI thread's, so the worker's word is handed over.
    SetSceneTourCurrentSceneSink([this](int sceneId) {
        QMetaObject::invokeMethod(this, MarkHandOff([this, sceneId] {
                                      // The state is written on the GUI thread and followed by
                                      // UpdateStates, so the checked quick-call button follows the
                                      // tour.
                                      m_site.GetFrameCommands().State().currentQuickCallScene = sceneId;
                                      m_site.Commands().UpdateStates();
                                  }),
                                  Qt::QueuedConnection);
    });
}

SceneCommands::~SceneCommands() {
    // The sink is cleared first so that tour workers stop queuing calls to this object before the
    // rest of it goes.
    SetSceneTourCurrentSceneSink({});
    // The stores outlive the window; their recalls and tours show nothing from here on.
    m_stores.wall().SetWallTarget(nullptr);
    m_stores.matrix().SetWallTarget(nullptr);
    // The loader is stopped last, after the stores no longer show anything.
    m_loader.Stop();
}

bool SceneCommands::OpenSceneDialog(int mode) {
    // The dialog sends its saves and name writes through members of this object. A save the device
    // has not answered yet therefore still completes after the dialog closes.
    CSceneManagerDlg dlg(m_site, m_stores, *m_link, mode, m_site.Window());
    dlg.SendThrough(m_calls, m_saver);
    return dlg.exec() == QDialog::Accepted;
}

bool SceneCommands::OpenTourDialog() {
    // The matrix mode gets the single-list tour dialog and every other mode the six-wall dialog,
    // each on its own store.
    if (isMatrixMode(m_site)) {
        CSceneLoopDlg dlg(m_stores.matrix(), m_site.Window());
        return dlg.exec() == QDialog::Accepted;
    }
    CDlgSceneLoopAll dlg(m_stores.wall(), m_site.Window());
    return dlg.exec() == QDialog::Accepted;
}

bool SceneCommands::IsQuickCallEnabled(int n) const {
    // Asks the source for scene n of the current mode's store on the current wall.
    return m_source->HasScene(isMatrixMode(m_site), m_site.View().GetCurrentWall(), n);
}

bool SceneCommands::IsQuickCallChecked(int n) const {
    // Checked only while enabled, so a scene that is gone clears its check even if it was the last
    // quick call.
    return IsQuickCallEnabled(n) && m_site.GetFrameCommands().State().currentQuickCallScene == n;
}

void SceneCommands::QuickCall(int n) {
    // The recall runs as a job of its own behind the busy popup: nothing here waits for the device.
    if (!IsQuickCallEnabled(n)) {
        PresentNotice(Notice::FromPack("MainFrm", "strMessBox7"));
        return;
    }
    // The call is only started. The checked scene is set right away and may later be changed by a
    // tour recall through the sink.
    m_site.CallSceneById(n);
    m_site.GetFrameCommands().State().currentQuickCallScene = n;
    m_site.Commands().UpdateStates();
}

void SceneCommands::LoadStoredScenes() {
    // The matrix mode uses the matrix store's own job, and every other mode loads the current
    // wall's scenes through the link.
    const StoredSceneJob job = isMatrixMode(m_site)
                                   ? m_stores.matrixJob()
                                   : WallScenesJob(m_stores.wall(), *m_link, m_site.View().GetCurrentWall());
    // When the loader does not take the job, no rebuild is scheduled.
    if (!m_loader.Run(job)) {
        return;
    }
    // The rebuild waits for the configured pause after the load starts. The timer uses this object
    // as its context, so it does not fire after the commands are destroyed.
    QTimer::singleShot(GetWaits().storedSceneRebuild, this, [this] { rebuild(); });
}

// Does the same refresh as the loader's finished message and also updates every command's enabled
// and checked states.
void SceneCommands::rebuild() {
    m_site.RefreshSceneLists();
    m_site.UpdateQuickCallButtons();
    m_site.Commands().UpdateStates();
}

SceneCommands* RegisterSceneCommands(FrameSite& site, AppContext& context,
                                     std::shared_ptr<SceneWallTarget> wall, SceneStores stores) {
    // Both stores load into the same wall target until the destructor clears it.
    stores.wall().SetWallTarget(wall);
    stores.matrix().SetWallTarget(std::move(wall));
    // The window becomes the QObject parent, which is what GetSceneCommands relies on to find it.
    auto* commands = new SceneCommands(site, std::move(stores), context.Model().link);
    // Asked while the window lives only: the scene managers outlive it.
    CBaseSceneManager::SetCurrentWallSource(
        [&site] { return GetFrameSite() == &site ? site.View().GetCurrentWall() : 0; });
    site.SetSceneSource(commands->SceneSource());

    CommandRegistry& registry = site.Commands();
    // Quick call n uses id kFirstQuickCall + n - 1, so n = 1 takes the first id and n =
    // kQuickCallCount the last.
    for (int n = 1; n <= cmd::kQuickCallCount; ++n) {
        registry.Register(cmd::kFirstQuickCall + n - 1,
                          {.run = [commands, n] { commands->QuickCall(n); },
                           .enabled = [commands, n] { return commands->IsQuickCallEnabled(n); },
                           .checked = [commands, n] { return commands->IsQuickCallChecked(n); }});
    }
    registry.Register(cmd::kLoadStoredScenes, {.run = [commands] { commands->LoadStoredScenes(); }});
    registry.Register(cmd::kOpenScene, {.dialog = [commands] {
                          return commands->OpenSceneDialog(CSceneManagerDlg::kModeLoad);
                      }});
    registry.Register(cmd::kSaveScene, {.dialog = [commands] {
                          return commands->OpenSceneDialog(CSceneManagerDlg::kModeSave);
                      }});
    registry.Register(cmd::kEditScenes, {.dialog = [commands] {
                          return commands->OpenSceneDialog(CSceneManagerDlg::kModeManage);
                      }});
    registry.Register(cmd::kSceneTours, {.dialog = [commands] { return commands->OpenTourDialog(); }});
    // Each id of the stored-scene range calls scene id - kSceneBase directly on the site.
    for (int id = cmd::kFirstSceneCommand; id <= cmd::kLastSceneCommand; ++id) {
        registry.Register(id, {.run = [&site, id] { site.CallSceneById(id - cmd::kSceneBase); }});
    }
    return commands;
}

SceneCommands* GetSceneCommands(FrameSite& site) {
    // Finds the object by the name its constructor set, looking only among the window's direct
    // children.
    return site.Window()->findChild<SceneCommands*>(QStringLiteral("sceneCommands"),
                                                    Qt::FindDirectChildrenOnly);
}

} // namespace quorlen

#pragma once
// The main window's scene commands: the ten quick-call buttons, loading the stored scenes from the
// device, and the stored-scene entries of the ribbon and the application menu.
#include <QObject>
#include <memory>

#include "link/LinkCalls.h"
#include "platform/ContextPart.h"
#include "scenes/SceneSaver.h"
#include "scenes/SceneStores.h"
#include "scenes/StoredSceneLoader.h"

namespace quorlen {

class AppContext;
class CCommunicateManager;
class FrameSite;
class SceneWallTarget;
class StoreSceneSource;

class SceneCommands : public QObject {
    Q_OBJECT
public:
    // Owned by the window; it calls and loads `stores`' scenes, asking through `link`.
    SceneCommands(FrameSite& site, SceneStores stores, ContextPart<CCommunicateManager>& link);
    ~SceneCommands() override;

    // Calls scene n (1-10) of the current mode's store; a missing scene gets "The scene not existed".
    void QuickCall(int n);
    // Enabled when the current mode's store has scene n; checked when it is also the last quick call.
    bool IsQuickCallEnabled(int n) const;
    bool IsQuickCallChecked(int n) const;
    // Replaces the current mode's local scene list with the device's stored scenes, behind the busy
    // popup; the lists and quick-call labels are rebuilt after the popup (and its pause).
    void LoadStoredScenes();
    StoredSceneLoader& Loader() { return m_loader; }
    // The window's view of the stores.
    std::shared_ptr<StoreSceneSource> SceneSource() const { return m_source; }
    // The scene dialog in one of its modes (CSceneManagerDlg::Mode), modally.
    bool OpenSceneDialog(int mode);
    // The tour dialog of the view's mode, modally.
    bool OpenTourDialog();

private:
    void rebuild();

    FrameSite& m_site;
    SceneStores m_stores;
    std::shared_ptr<StoreSceneSource> m_source;
    ContextPart<CCommunicateManager>& m_link;
    StoredSceneLoader m_loader;
    // The scene dialogs' saves: one the device has not answered yet goes on after its dialog closed.
    SceneSaver m_saver;
    // The scene dialogs' name writes, which a closed dialog must not drop; last, so gone first.
    LinkCallReceiver m_calls;
};

// Gives the window the scene stores as its scene source and registers the scene commands. Both stores'
// recalls and tours load into `wall` until the commands go with the window.
SceneCommands* RegisterSceneCommands(FrameSite& site, AppContext& context,
                                     std::shared_ptr<SceneWallTarget> wall, SceneStores stores);
// The window's scene commands, or null.
SceneCommands* GetSceneCommands(FrameSite& site);

} // namespace quorlen

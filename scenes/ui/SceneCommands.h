#pragma once
// The main window's scene commands: the ten quick-call buttons (33009-33018) and loading the stored
// scenes from the device (35140). The stored-scene entries 35000-35127 are the frame's own.
#include <QObject>

#include "scenes/StoredSceneLoader.h"

namespace quorlen {

class CommandRegistry;
class CMainFrame;

class SceneCommands : public QObject {
    Q_OBJECT
public:
    static constexpr int kFirstQuickCall = 33009;
    static constexpr int kQuickCallCount = 10;
    static constexpr int kLoadStoredScenes = 35140;

    // Owned by the frame.
    explicit SceneCommands(CMainFrame& frame);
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

private:
    void rebuild();

    CMainFrame& m_frame;
    StoredSceneLoader m_loader;
};

// Gives the frame the scene stores as its scene source and binds the scene commands.
SceneCommands* BindSceneCommands(CMainFrame& frame, CommandRegistry& registry);
// The frame's scene commands, or null.
SceneCommands* GetSceneCommands(const CMainFrame& frame);

// Installs the wall and matrix scene stores where the start-up load and the device identification reach
// them. Call before the task runner creates the managers.
void InstallSceneStores();

} // namespace quorlen

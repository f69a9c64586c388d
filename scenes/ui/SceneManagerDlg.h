#pragma once
// The scene dialog in its three modes: saving the windows of the current wall as a scene of the device,
// loading (recalling) a stored scene, and managing the stored scenes (icon, name, shortcut flag,
// deletion). It lists the current list of the mode's store: the matrix store in matrix mode, else the
// current wall's scenes.
#include <QDialog>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "link/LinkCalls.h"
#include "platform/Clock.h"
#include "scenes/SceneSaver.h"
#include "scenes/SceneStores.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace quorlen {

class CBaseSceneManager;
class CCommunicateManager;
class FrameSite;

class CSceneManagerDlg : public QDialog {
    Q_OBJECT
public:
    enum Mode { kModeSave = 0, kModeLoad = 1, kModeManage = 2 };
    enum Column { kColId, kColName, kColShortcut };

    // Works on the store of the view's mode among `stores`; saves and renames through `link`.
    CSceneManagerDlg(FrameSite& site, const SceneStores& stores, CCommunicateManager& link, int mode,
                     QWidget* parent = nullptr);
    ~CSceneManagerDlg() override;

    int Mode() const { return m_mode; }
    // The name writes go out through `owner`'s calls and a save runs as `saver`'s job, both outliving the
    // dialog: the store takes a new name at once, so a write queued just before the dialog closes is
    // still sent, and a save the device has not answered yet does not hold up the dialog's close.
    void SendThrough(const LinkCallReceiver& owner, SceneSaver& saver) {
        m_sendThrough = &owner;
        m_saveThrough = &saver;
    }
    // 0-5, or 20 in matrix mode.
    int Wall() const { return m_wall; }
    // Save, load or apply, by mode.
    void OnOK();
    void OnDelete();
    // The layout-file button: the wall view's file dialog, then its load (load mode) or save (save mode).
    void OnLayoutFile();
    // A double click on a row.
    void OnRowActivated(QTreeWidgetItem* item);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void build();
    QGroupBox* buildListGroup();
    QGroupBox* buildManageGroup();
    void fillList();
    void onSelectionChanged();
    void saveScene();
    void loadScene();
    void applyEdits();
    void onSaved(const SceneSaveOutcome& outcome);
    // Sends a scene's new name through the link's worker, on the owner's calls when it handed them.
    SceneNameWrite nameWriter();
    // Runs `work` once the injected clock is the saved-scene pause past the popup's end, looking again
    // from the event loop meanwhile.
    void whenDue(std::shared_ptr<std::optional<Clock::TimePoint>> popupEnded, std::function<void()> work);
    QTreeWidgetItem* selectedRow() const;
    void message(const char* key, const char* titleKey) const;

    FrameSite& m_site;
    int m_mode;
    bool m_matrix;
    int m_wall;
    CBaseSceneManager* m_store;
    CCommunicateManager& m_link;

    QTreeWidget* m_list = nullptr;
    QGroupBox* m_manageGroup = nullptr;
    QComboBox* m_iconPicker = nullptr;
    QLineEdit* m_rowName = nullptr;
    QCheckBox* m_shortcut = nullptr;
    QPushButton* m_delete = nullptr;
    QLineEdit* m_sceneId = nullptr;
    QLineEdit* m_sceneName = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_close = nullptr;
    QPushButton* m_layoutFile = nullptr;

    SceneSaver m_saver;
    SceneSaver* m_saveThrough = nullptr;
    // False once the dialog is gone: a save outcome queued for it is then dropped.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    const LinkCallReceiver* m_sendThrough = nullptr;
    // Without an owner's: the name writes this dialog queued; declared last, so they are dropped first.
    LinkCallReceiver m_calls;
};

} // namespace quorlen

#pragma once
// The wall layout design dialog: the output timing, the screen counts and aligning grid, the placement
// mode with its gaps, offsets and typed rectangles, a scrollable preview of the screens, the sync group
// of the first wall and "Apply All settings", which applies the layout to the device and the view.
#include <QDialog>
#include <functional>
#include <memory>
#include <optional>

#include "link/LinkCalls.h"
#include "wall/SpliceApply.h"
#include "wall/SpliceSetting.h"

class QButtonGroup;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollBar;
class QSlider;
class QSpinBox;

namespace quorlen {

class CCommunicateManager;
class CGlobalManager;
class CGridView;
class CInputManager;
class ModelParts;
class CReadingGate;
class SplicePreview;

// What the sync input dialog hands back: the chosen wall input's key (-1 when it offered none) and the
// vertical-sync option.
struct SpliceSyncInputChoice {
    int key = -1;
    int option = 0;
};

// The child dialogs the layout dialog opens; tests answer for them through these.
struct SpliceChildDialogs {
    // Timing editor: mode 0 add, 1 edit, 2 delete; the edited timing, or nothing for Cancel.
    std::function<std::optional<tagTiming>(QWidget*, const tagTiming&, int)> editTiming;
    // Backplane sync (CDlgSyncToBackBoard): the option 0 or 1, or nothing for Cancel.
    std::function<std::optional<int>(QWidget*)> backplaneSync;
    // Sync input (CDlgSyncInput) over the wall inputs: the chosen port and option, or nothing for Cancel.
    std::function<std::optional<SpliceSyncInputChoice>(QWidget*, const CInputManager&)> syncInput;
    // The window snapping dialog.
    std::function<void(QWidget*)> snapSettings;
    // The main window's output list, after an applied layout gave the wall's outputs back.
    std::function<void()> refreshOutputList;

    // The program's own dialogs (refreshOutputList is left to the caller).
    static SpliceChildDialogs Standard();
};

class CSpliceSettingDlg : public QDialog {
    Q_OBJECT
public:
    // `record` is the wall's layout, replaced by a successful OK; null shows the invalid-parameter
    // message and the dialog ends with Cancel.
    // The dialog reads `parts`' wall lists and sends through its link.
    CSpliceSettingDlg(ModelParts& parts, tagSpliceModel* record, CGridView& view, QWidget* parent = nullptr,
                      SpliceChildDialogs children = SpliceChildDialogs::Standard(), int screenMode = 0);
    ~CSpliceSettingDlg() override;

    int exec() override;
    void reject() override;

    SpliceSetting& Setting() { return *m_setting; }
    const SpliceSyncGroup& SyncGroup() const { return m_sync; }
    // The sync group's reads as the dialog opens (null without a layout record).
    CReadingGate* Gate() const { return m_gate; }
    // The link the dialog's exchanges go to.
    CCommunicateManager& Link() const { return m_link; }
    // From OK until the layout's sequence has ended.
    bool Applying() const { return m_applying; }

    void OnOK();
    void OnApply();
    void OnApplySync();
    void OnReadSync();
    void OnUpdateGridLines();
    void OnPreviewClick(int x, int y);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class SplicePreview;
    void build();
    // The sync group's reads (GBMG, GYNC, the chassis), its controls filled in once all answered.
    void readSyncGroup(int screenMode);
    void showSyncGroup();
    void applied(const SpliceApplyOutcome& outcome);
    // The dialog's exchanges: through the link's calls, answered only while the dialog lives.
    SpliceExchange exchange();
    QGroupBox* buildTimingBox();
    QGroupBox* buildCountBox();
    // The layout modes with their fields; a screen mode 1 device shows the gaps only.
    QGroupBox* buildModeBox();
    QGridLayout* buildPreview();
    QGroupBox* buildSyncBox();
    void showState();
    void showResolution();
    void fillScreenList();
    void resetScroll();
    void onCounts();
    void onGaps();
    void onCustom();
    void onBlend();
    void onMode(int mode);
    void onTimingSlider(int position);
    void onScreenSelected(int row);
    void onTimingEdit(int mode);
    // The pending-edit question; true when the caller may go on.
    void confirmPending();

    tagSpliceModel* m_record;
    CGridView& m_view;
    ModelParts& m_parts;
    CCommunicateManager& m_link;
    SpliceChildDialogs m_children;
    std::unique_ptr<SpliceSetting> m_setting;
    SpliceSyncGroup m_sync;
    bool m_applying = false;
    bool m_showing = false;

    QSlider* m_timing = nullptr;
    QLabel* m_timingLabel = nullptr;
    QPushButton* m_deleteTiming = nullptr;
    QSpinBox* m_columns = nullptr;
    QSpinBox* m_rows = nullptr;
    QSpinBox* m_gridColumns = nullptr;
    QSpinBox* m_gridRows = nullptr;
    QListWidget* m_screens = nullptr;
    QButtonGroup* m_modes = nullptr;
    QSpinBox* m_hSpace = nullptr;
    QSpinBox* m_vSpace = nullptr;
    QSpinBox* m_horzBlend = nullptr;
    QSpinBox* m_vertBlend = nullptr;
    QSpinBox* m_customX = nullptr;
    QSpinBox* m_customY = nullptr;
    QSpinBox* m_customW = nullptr;
    QSpinBox* m_customH = nullptr;
    SplicePreview* m_preview = nullptr;
    QScrollBar* m_hScroll = nullptr;
    QScrollBar* m_vScroll = nullptr;
    QGroupBox* m_syncBox = nullptr;
    QComboBox* m_syncModes = nullptr;
    QPushButton* m_syncApply = nullptr;
    QPushButton* m_syncRead = nullptr;
    QLineEdit* m_syncCurrent = nullptr;
    QPushButton* m_ok = nullptr;
    CReadingGate* m_gate = nullptr;
    std::unique_ptr<SpliceApplyTarget> m_target;
    // Last: replies die before what they touch.
    LinkCallReceiver m_calls;
};

// The layout command of the view: the dialog on the current wall's layout (an all-zero one for a wall
// without screens), for the device type `global` read; after OK the canvas takes the new layout. True when
// the dialog ended with OK.
bool OpenSpliceSetting(ModelParts& parts, const CGlobalManager& global, CGridView& view, QWidget* parent,
                       std::function<void()> refreshOutputList = {});

} // namespace quorlen

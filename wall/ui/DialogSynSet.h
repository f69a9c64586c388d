#pragma once
// "Syn Set": reads the wall outputs' sync mode from the device when it opens, sets a new one with
// "apply" and shows the device's current one with "read". Modal; no OK or Cancel, it ends with its close
// box or Escape.
#include <QDialog>

#include "link/LinkCalls.h"
#include "wall/WallSync.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace quorlen {

class CCommunicateManager;
class CInputManager;
class CReadingGate;

class CDialogSynSet : public QDialog {
    Q_OBJECT
public:
    // `fullList`: see UsesFullSyncList. The dialog's exchanges go to `link`; the sync source is one of
    // `inputs`.
    CDialogSynSet(CCommunicateManager& link, const CInputManager& inputs, bool fullList,
                  QWidget* parent = nullptr);

    // Before the dialog is shown: the backplane entry is selected whatever the device reported.
    void SetPreselectBackplane(bool flag) { m_preselect = flag; }
    void SetSyncInputIndex(int position) { m_inputPosition = position; }
    void SetSyncOption(int option) { m_option = option; }

    void OnApply();
    void OnRead();
    const WallSyncSettings& Settings() const { return m_settings; }
    // The read as the dialog opens; null before it was shown.
    CReadingGate* Gate() const { return m_gate; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    CCommunicateManager& m_link;
    const CInputManager& m_inputs;
    WallSyncSettings m_settings;
    QComboBox* m_modes = nullptr;
    QLineEdit* m_current = nullptr;
    bool m_preselect = false;
    bool m_opened = false;
    int m_inputPosition = -1;
    int m_option = 0;
    CReadingGate* m_gate = nullptr;
    // Last: replies die before what they touch.
    LinkCallReceiver m_calls;
};

} // namespace quorlen

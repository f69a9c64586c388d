#pragma once
// "Detailed Resolution": one timing composed (add), changed (modify) or confirmed for removal (delete)
// before the caller puts it into or takes it out of a timing store. The caller reads the timing after OK.
#include <QDialog>
#include <optional>

#include "model/TimingEdit.h"

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace quorlen {

class CResolutionEditDlg : public QDialog {
    Q_OBJECT
public:
    // `mode`: 0 add, 1 modify, 2 delete.
    CResolutionEditDlg(const tagTiming& timing, int mode, QWidget* parent = nullptr);

    const tagTiming& Timing() const { return m_edit.timing; }

    // OK: stays open with a message while the timing breaks a rule; delete mode closes at once.
    void accept() override;
    void OnDefaultSetting();

    // The numeric fields by their object names ("summaryWidth", "hTotal", ...).
    QSpinBox* Field(const char* name) const;
    QLabel* PixelClock() const { return m_clock; }
    QPushButton* DefaultButton() const { return m_default; }
    QPushButton* OkButton() const { return m_ok; }

private:
    void build();
    void configureForMode();
    void readControls();
    void writeControls();
    void onEdit(void (TimingEdit::*step)());

    TimingEdit m_edit;
    bool m_initialising = true;
    QSpinBox* m_summaryWidth = nullptr;
    QSpinBox* m_summaryLines = nullptr;
    QSpinBox* m_summaryRefresh = nullptr;
    QComboBox* m_scanType = nullptr;
    QSpinBox* m_hActive = nullptr;
    QSpinBox* m_vActive = nullptr;
    QSpinBox* m_hFront = nullptr;
    QSpinBox* m_vFront = nullptr;
    QSpinBox* m_hSync = nullptr;
    QSpinBox* m_vSync = nullptr;
    QSpinBox* m_hTotal = nullptr;
    QSpinBox* m_vTotal = nullptr;
    QComboBox* m_hPolarity = nullptr;
    QComboBox* m_vPolarity = nullptr;
    QSpinBox* m_refresh = nullptr;
    QLabel* m_clock = nullptr;
    QPushButton* m_default = nullptr;
    QPushButton* m_ok = nullptr;
};

// The editor run modally: the edited timing after OK, nothing after Cancel.
std::optional<tagTiming> EditTiming(QWidget* parent, const tagTiming& timing, int mode);

} // namespace quorlen

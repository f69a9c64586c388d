#pragma once
// The two child dialogs of the sync settings and of the layout dialog: "Sync to input port" picks an
// input that can carry the sync, "Sync to backplane" only the vertical-sync option. Both open collapsed:
// the option group shows after "Advanced>>", and without it option 0 is in force.
#include <QDialog>
#include <array>
#include <vector>

#include "wall/WallSync.h"

class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace quorlen {

class CInputManager;

// The "Advanced" button and the vertical-sync group the two dialogs share.
class SyncOptionPanel : public QObject {
    Q_OBJECT
public:
    SyncOptionPanel(QDialog& dialog, QPushButton* advanced, QGroupBox* group);
    // Flips the expanded state: the group shows or hides and the dialog grows or shrinks by its height.
    void ToggleAdvanced();
    bool IsExpanded() const { return m_expanded; }
    int Option() const;
    QRadioButton* Radio(int option) const { return m_radios[static_cast<std::size_t>(option)]; }

private:
    QDialog& m_dialog;
    QPushButton* m_advanced;
    QGroupBox* m_group;
    std::array<QRadioButton*, 2> m_radios{};
    // Starts expanded: the first showing toggles it, so the dialog opens collapsed.
    bool m_expanded = true;
};

class CDlgSyncInput : public QDialog {
    Q_OBJECT
public:
    // Lists the ports of `inputs` a wall can sync to.
    explicit CDlgSyncInput(const CInputManager& inputs, QWidget* parent = nullptr);

    void ToggleAdvanced() { m_panel->ToggleAdvanced(); }
    bool IsExpanded() const { return m_panel->IsExpanded(); }
    // After OK: the wall input position of the chosen entry (-1 when the list is empty) and the option.
    int GetPosition() const { return m_position; }
    int GetOption() const { return m_option; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void onOK();

    QComboBox* m_ports = nullptr;
    SyncOptionPanel* m_panel = nullptr;
    std::vector<int> m_table; // wall input position per list entry
    int m_position = -1;
    int m_option = 0;
};

// "Sync to backplane": Apply hands the vertical-sync option to the dialog that opened it, Cancel nothing.
class CDlgSyncToBackBoard : public QDialog {
    Q_OBJECT
public:
    explicit CDlgSyncToBackBoard(QWidget* parent = nullptr);

    void ShowVerticalSyncOptions(bool show);
    bool IsExpanded() const { return m_panel->IsExpanded(); }
    int GetOption() const { return m_option; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    SyncOptionPanel* m_panel = nullptr;
    int m_option = 0;
};

} // namespace quorlen

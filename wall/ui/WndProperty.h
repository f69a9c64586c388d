#pragma once
// "Properties Window": the windows of the current wall by level; rename, move and resize one by numbers,
// lock it, make it the selected window, and cut its source picture on the device.
#include <QDialog>
#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quorlen {

class CGridView;
class CIconListBox;
class CNumberEdit;
class CDrawWndObj;

class CWndProperty : public QDialog {
    Q_OBJECT
public:
    explicit CWndProperty(CGridView& view, QWidget* parent = nullptr);

    void OnApply();
    void OnSelectWindow();
    void OnActivate();
    void OnLock();
    void OnCutEnable();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    CDrawWndObj* selectedWindow() const;
    void fillWindowList();
    void showWindowFields(int index);
    void showCut(const CDrawWndObj& window);
    void setLockState(bool enable);
    void enableEditing(bool enable);
    void rebuildEntry(int index);

    CGridView& m_view;
    int m_wall = 0;
    CIconListBox* m_list = nullptr;
    QLineEdit* m_name = nullptr;
    std::array<CNumberEdit*, 4> m_geometry{};
    QLabel* m_info = nullptr;
    QCheckBox* m_cutEnable = nullptr;
    std::array<CNumberEdit*, 4> m_cut{};
    QPushButton* m_apply = nullptr;
    QPushButton* m_activate = nullptr;
    QPushButton* m_lock = nullptr;
};

} // namespace quorlen

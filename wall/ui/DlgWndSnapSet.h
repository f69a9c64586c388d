#pragma once
// "Snap Setting": the largest snap distance of each snap mode, kept in "sys.ini" [SnapMinDistance].
// Apply writes only the selected mode's key and keeps the dialog open.
#include <QDialog>
#include <array>

class QComboBox;
class QLineEdit;

namespace quorlen {

class CDlgWndSnapSet : public QDialog {
    Q_OBJECT
public:
    explicit CDlgWndSnapSet(QWidget* parent = nullptr);

    void ShowDistance();
    void OnApply();

private:
    QComboBox* m_type = nullptr;
    QLineEdit* m_distance = nullptr;
    std::array<int, 3> m_kept{};
};

} // namespace quorlen

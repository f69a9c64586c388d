#pragma once
// "Active area settings": the current wall's extent and its active area, set on the device by Apply.
#include <QDialog>

#include "wall/ActiveAreaSet.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace quorlen {

class CGridView;
class CNumberEdit;

class CDlgActiveAreaSet : public QDialog {
    Q_OBJECT
public:
    explicit CDlgActiveAreaSet(CGridView& view, QWidget* parent = nullptr);

    void OnApplyDefault();
    void OnOK();

private:
    CGridView& m_view;
    int m_wall = 0;
    ActiveAreaBox m_box;
    std::array<QLineEdit*, 4> m_reference{};
    std::array<CNumberEdit*, 4> m_area{};
    QLabel* m_noArea = nullptr;
};

} // namespace quorlen

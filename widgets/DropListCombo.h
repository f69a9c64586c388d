#pragma once
// A drop-down list that tells when the operator's opened list closes, whether or not the choice changed.
// Lists closed by the program (a disabled or hidden box) are not reported.
#include <QComboBox>

namespace quorlen {

class DropListCombo : public QComboBox {
    Q_OBJECT
public:
    explicit DropListCombo(QWidget* parent = nullptr);

    void showPopup() override;
    void hidePopup() override;

signals:
    // Comes after a choice made in the list has been applied.
    void dropDownClosed();

private:
    bool m_dropped = false;
};

} // namespace quorlen

#include "widgets/DropListCombo.h"

#include <QAbstractItemView>

namespace quorlen {

DropListCombo::DropListCombo(QWidget* parent) : QComboBox(parent) {}

void DropListCombo::showPopup() {
    QComboBox::showPopup();
    m_dropped = view()->isVisible();
}

void DropListCombo::hidePopup() {
    QComboBox::hidePopup();
    if (!m_dropped) {
        return;
    }
    m_dropped = false;
    // The list closes before the clicked item becomes current; report once the choice is in.
    QMetaObject::invokeMethod(this, &DropListCombo::dropDownClosed, Qt::QueuedConnection);
}

} // namespace quorlen

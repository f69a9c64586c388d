#include "overlays/ui/DropListCombo.h"

#include <QAbstractItemView>

namespace quorlen {

CDropListCombo::CDropListCombo(QWidget* parent) : QComboBox(parent) {}

void CDropListCombo::showPopup() {
    QComboBox::showPopup();
    m_dropped = view()->isVisible();
}

void CDropListCombo::hidePopup() {
    QComboBox::hidePopup();
    if (!m_dropped) {
        return;
    }
    m_dropped = false;
    // The list closes before the clicked item becomes current; report once the choice is in.
    QMetaObject::invokeMethod(this, &CDropListCombo::dropDownClosed, Qt::QueuedConnection);
}

} // namespace quorlen

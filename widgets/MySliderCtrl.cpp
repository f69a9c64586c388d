/*
 * Emits mouseReleased on a left-button release, then lets QSlider finish its own release handling.
 */
#include "widgets/MySliderCtrl.h"

#include <QMouseEvent>

namespace quorlen {

void CMySliderCtrl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        emit mouseReleased(this);
    }
    QSlider::mouseReleaseEvent(event);
}

} // namespace quorlen

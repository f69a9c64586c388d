#pragma once
// A slider that tells its owner when the left mouse button is released over it, wherever the press was
// (dragging the handle or clicking the groove), so the owner can send the final value once.
#include <QSlider>

namespace quorlen {

class CMySliderCtrl : public QSlider {
    Q_OBJECT
public:
    using QSlider::QSlider;

signals:
    void mouseReleased(quorlen::CMySliderCtrl* slider);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

} // namespace quorlen

#pragma once
// The status bar's zoom slider: a slider between a zoom-out and a zoom-in button, each button moving it
// by one increment.
#include <QWidget>

class QSlider;
class QToolButton;

namespace quorlen {

class ZoomSlider : public QWidget {
    Q_OBJECT
public:
    explicit ZoomSlider(int sliderWidth, QWidget* parent = nullptr);

    void SetRange(int minimum, int maximum);
    void SetIncrement(int step);
    void SetPosition(int position);
    int GetPosition() const;
    int GetMinimum() const;
    int GetMaximum() const;
    int GetIncrement() const;
    QSlider* GetSlider() const { return m_slider; }

signals:
    void positionChanged(int position);

private:
    QToolButton* m_zoomOut = nullptr;
    QSlider* m_slider = nullptr;
    QToolButton* m_zoomIn = nullptr;
};

} // namespace quorlen

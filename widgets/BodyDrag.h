#pragma once
// Lets the operator move a window by pressing on a widget's own background: presses that no control
// took (labels and empty space pass theirs on) move the widget's window. The window system moves it
// where it can; elsewhere the window follows the mouse until the button is released.
#include <QObject>
#include <QPoint>
#include <optional>

class QWidget;

namespace quorlen {

class BodyDrag : public QObject {
    Q_OBJECT
public:
    // Watches `body` for as long as it lives.
    static void Attach(QWidget* body);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit BodyDrag(QWidget* body);

    QWidget* m_body;
    // Where the press was, relative to the window's position, while a manual move runs.
    std::optional<QPoint> m_grab;
};

} // namespace quorlen

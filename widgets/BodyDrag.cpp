/*
 * An event filter, owned by the widget it watches, turns left-button presses on that widget into a
 * move of its window. A press first asks the window system to move the window. Only when that
 * fails does it record a grab offset: later left-button moves place the window by that offset, and
 * a left release clears it.
 */
#include "widgets/BodyDrag.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace quorlen {

void BodyDrag::Attach(QWidget* body) {
    // The filter is parented to `body`, so Qt deletes it along with the widget; Attach keeps no
    // pointer to it.
    body->installEventFilter(new BodyDrag(body));
}

BodyDrag::BodyDrag(QWidget* body) : QObject(body), m_body(body) {}

bool BodyDrag::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_body) {
        return false;
    }
    QWidget* const window = m_body->window();
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() != Qt::LeftButton) {
            return false;
        }
        press->accept();
        QWindow* const handle = window->windowHandle();
        // When the platform takes over the move, no grab is kept, so the moves and the release
        // that follow pass on untouched.
        if (handle && handle->startSystemMove()) {
            return true;
        }
        // For example, a press at global (300, 200) on a window at (250, 150) keeps (50, 50); a
        // move to (310, 220) then places the window at (260, 170).
        m_grab = press->globalPosition().toPoint() - window->pos();
        return true;
    }
    case QEvent::MouseMove: {
        auto* move = static_cast<QMouseEvent*>(event);
        if (!m_grab || !(move->buttons() & Qt::LeftButton)) {
            return false;
        }
        window->move(move->globalPosition().toPoint() - *m_grab);
        move->accept();
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (!m_grab || static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) {
            return false;
        }
        m_grab.reset();
        event->accept();
        return true;
    default:
        return false;
    }
}

} // namespace quorlen

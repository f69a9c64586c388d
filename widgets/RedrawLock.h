#pragma once
// Holds a widget's painting while many of its rows change, then paints it once. A null widget is allowed
// and makes the lock do nothing.
#include <QPointer>
#include <QWidget>

namespace quorlen {

class CRedrawLock {
public:
    explicit CRedrawLock(QWidget* widget)
        : m_widget(widget), m_wasEnabled(widget && widget->updatesEnabled()) {
        if (m_widget) {
            m_widget->setUpdatesEnabled(false);
        }
    }
    ~CRedrawLock() {
        // The widget may have gone while the lock was held.
        if (m_widget) {
            m_widget->setUpdatesEnabled(m_wasEnabled);
            m_widget->repaint();
        }
    }
    CRedrawLock(const CRedrawLock&) = delete;
    CRedrawLock& operator=(const CRedrawLock&) = delete;

private:
    QPointer<QWidget> m_widget;
    bool m_wasEnabled;
};

} // namespace quorlen

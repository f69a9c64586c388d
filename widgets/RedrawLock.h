#pragma once
// Holds a widget's painting while many of its rows change, then paints it once.
#include <QWidget>

namespace quorlen {

class CRedrawLock {
public:
    explicit CRedrawLock(QWidget* widget) : m_widget(widget), m_wasEnabled(widget->updatesEnabled()) {
        m_widget->setUpdatesEnabled(false);
    }
    ~CRedrawLock() {
        m_widget->setUpdatesEnabled(m_wasEnabled);
        m_widget->update();
    }
    CRedrawLock(const CRedrawLock&) = delete;
    CRedrawLock& operator=(const CRedrawLock&) = delete;

private:
    QWidget* m_widget;
    bool m_wasEnabled;
};

} // namespace quorlen

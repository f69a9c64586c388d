#pragma once
// For child programs that a test drives through their real event loop.
#include <QObject>
#include <QTimer>
#include <functional>
#include <utility>

namespace quorlen::test {

// Calls `action` once, the first time `ready` holds while an event loop runs.
class OnceReady {
public:
    OnceReady(std::function<bool()> ready, std::function<void()> action)
        : m_ready(std::move(ready)), m_action(std::move(action)) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (!m_done && m_ready()) {
                m_done = true;
                m_timer.stop();
                m_action();
            }
        });
        m_timer.start(10);
    }
    bool Done() const { return m_done; }

private:
    std::function<bool()> m_ready;
    std::function<void()> m_action;
    QTimer m_timer;
    bool m_done = false;
};

} // namespace quorlen::test

#pragma once
// Acts on windows that appear while a modal loop runs: a timer looks for the next visible window of a
// type and hands it to an action once. Message boxes are answered from a list.
#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <utility>
#include <vector>

namespace quorlen::test {

// Runs `action` once for each newly visible top-level window of type T.
template <class T> class WhenVisible {
public:
    explicit WhenVisible(std::function<void(T*)> action) : m_action(std::move(action)) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start(5);
    }

    int Count() const { return m_count; }

private:
    void poll() {
        if (m_busy) {
            return;
        }
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* window = qobject_cast<T*>(w);
            if (!window || !window->isVisible() || seen(window)) {
                continue;
            }
            m_seen.append(window);
            ++m_count;
            m_busy = true;
            m_action(window);
            m_busy = false;
            return;
        }
    }

    // Windows are compared while alive only: a new window may reuse a deleted one's address.
    bool seen(QObject* window) const {
        for (const QPointer<QObject>& p : m_seen) {
            if (p == window) {
                return true;
            }
        }
        return false;
    }

    std::function<void(T*)> m_action;
    QTimer m_timer;
    QList<QPointer<QObject>> m_seen;
    bool m_busy = false;
    int m_count = 0;
};

// Answers the message boxes that appear, in order, with the given buttons and keeps their texts.
class MessageBoxScript {
public:
    explicit MessageBoxScript(std::vector<QMessageBox::StandardButton> answers = {})
        : m_answers(std::move(answers)), m_watch([this](QMessageBox* box) { answer(box); }) {}

    QStringList Texts() const { return m_texts; }
    QStringList Captions() const { return m_captions; }

private:
    void answer(QMessageBox* box) {
        m_texts << box->text();
        m_captions << box->windowTitle();
        const auto button =
            m_next < m_answers.size() ? m_answers[m_next++] : static_cast<QMessageBox::StandardButton>(0);
        QAbstractButton* target = button ? box->button(button) : nullptr;
        if (!target) {
            target = box->buttons().value(0);
        }
        target->click();
    }

    std::vector<QMessageBox::StandardButton> m_answers;
    std::size_t m_next = 0;
    QStringList m_texts;
    QStringList m_captions;
    WhenVisible<QMessageBox> m_watch;
};

// Processes events until `done` holds; false when it did not within the hang guard.
inline bool ProcessEventsUntil(const std::function<bool()>& done, int hangGuardMs = 20000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > hangGuardMs) {
            return false;
        }
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

} // namespace quorlen::test

/*
 * Keeps the process-wide notifier behind a guarded shared pointer and implements the recording
 * notifier used in tests. RecordingNotifier stores each presented notice with its rendered text.
 * It answers from a queue of scripted answers, or else with the first button of the notice's
 * button set. One mutex guards both its lists. GetUiNotifier and SetUiNotifier read and swap the
 * global.
 */
#include "widgets/UiNotifier.h"

#include "platform/GuardedValue.h"
#include "widgets/NoticePresenter.h"

namespace quorlen {

namespace {

// Maps a button set to the id of its first button, e.g. RetryCancel gives kIdRetry; a value
// outside the enum falls through to kIdOk.
int firstButton(MsgButtons b) {
    switch (b) {
    case MsgButtons::Ok:
    case MsgButtons::OkCancel:
        return kIdOk;
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel:
        return kIdYes;
    case MsgButtons::RetryCancel:
        return kIdRetry;
    }
    return kIdOk;
}

// Starts as a recording notifier, so calls made before any SetUiNotifier still have a target.
GuardedValue<std::shared_ptr<UiNotifier>> g_notifier{std::make_shared<RecordingNotifier>()};

} // namespace

int RecordingNotifier::Present(const Notice& notice) {
    const MsgButtons buttons = notice.buttons;
    // The text is built before the lock is taken, so NoticeText runs outside the mutex.
    const std::string text = NoticeText(notice);
    std::lock_guard lock(m_mutex);
    m_messages.push_back({text, notice.caption, buttons, notice.icon});
    // Scripted answers are used in queue order, one per notice; once the queue is empty, the first
    // button is the answer.
    if (!m_answers.empty()) {
        int a = m_answers.front();
        m_answers.pop_front();
        return a;
    }
    return firstButton(buttons);
}

void RecordingNotifier::QueueAnswer(int answer) {
    std::lock_guard lock(m_mutex);
    m_answers.push_back(answer);
}

std::vector<RecordingNotifier::Message> RecordingNotifier::Messages() const {
    std::lock_guard lock(m_mutex);
    return m_messages;
}

std::vector<std::string> RecordingNotifier::Texts() const {
    std::lock_guard lock(m_mutex);
    std::vector<std::string> out;
    for (const auto& m : m_messages) {
        out.push_back(m.text);
    }
    return out;
}

void RecordingNotifier::Clear() {
    std::lock_guard lock(m_mutex);
    m_messages.clear();
    m_answers.clear();
}

std::shared_ptr<UiNotifier> GetUiNotifier() {
    return g_notifier.Get();
}

std::shared_ptr<UiNotifier> SetUiNotifier(std::shared_ptr<UiNotifier> notifier) {
    return g_notifier.Set(notifier ? std::move(notifier) : std::make_shared<RecordingNotifier>());
}

} // namespace quorlen

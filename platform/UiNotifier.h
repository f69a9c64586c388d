#pragma once
// The seam between device/file logic and the user interface.
//
// Logic code on any thread asks for a message box through GetUiNotifier(); the Qt notifier runs it on the
// GUI thread and blocks the caller until the operator answers. Headless programs and tests install a
// RecordingNotifier instead.
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace quorlen {

enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class MsgIcon { None, Information, Warning, Error, Question };

// Answers, numbered as the message-box results the stored behaviour was written against.
// kIdClosing: a worker's box that the program's quit overtook; no one answered it.
enum MsgResult : int { kIdClosing = -1, kIdOk = 1, kIdCancel = 2, kIdRetry = 4, kIdYes = 6, kIdNo = 7 };

class UiNotifier {
public:
    virtual ~UiNotifier() = default;
    // Shows a message and returns the button pressed. Empty caption means the application's title.
    virtual int MessageBox(const std::string& text, const std::string& caption, MsgButtons buttons,
                           MsgIcon icon) = 0;
};

// Records every request and answers from a script (default: the first button).
class RecordingNotifier : public UiNotifier {
public:
    struct Message {
        std::string text;
        std::string caption;
        MsgButtons buttons;
        MsgIcon icon;
    };

    int MessageBox(const std::string& text, const std::string& caption, MsgButtons buttons,
                   MsgIcon icon) override;

    void QueueAnswer(int answer);
    std::vector<Message> Messages() const;
    std::vector<std::string> Texts() const;
    void Clear();

private:
    mutable std::mutex m_mutex;
    std::vector<Message> m_messages;
    std::deque<int> m_answers;
};

std::shared_ptr<UiNotifier> GetUiNotifier();
// Replaces the process notifier; returns the previous one. Passing null restores a recording notifier.
std::shared_ptr<UiNotifier> SetUiNotifier(std::shared_ptr<UiNotifier> notifier);

// Convenience for the common case: an OK box.
int ShowMessage(const std::string& text, const std::string& caption = {}, MsgIcon icon = MsgIcon::None);

} // namespace quorlen

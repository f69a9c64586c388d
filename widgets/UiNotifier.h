#pragma once
// The message-box seam of the user interface: every box the program shows is a Notice presented here (see
// PresentNotice); the Qt notifier runs it on the GUI thread and blocks the caller until the operator
// answers. Tests install a RecordingNotifier instead. Logic never calls it: it returns or posts a Notice.
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Notice.h"

namespace quorlen {

class UiNotifier {
public:
    virtual ~UiNotifier() = default;
    // Shows the notice and returns the button pressed.
    virtual int Present(const Notice& notice) = 0;
    // A notice of its own words (already in the operator's language); an empty caption is the program's
    // title.
    int MessageBox(const std::string& text, const std::string& caption, MsgButtons buttons, MsgIcon icon) {
        return Present(Notice(text, caption, icon).Asking(buttons));
    }
};

// Records every request and answers from a script (default: the first button).
class RecordingNotifier : public UiNotifier {
public:
    struct Message {
        std::string text; // as the operator reads it
        std::string caption;
        MsgButtons buttons;
        MsgIcon icon;
    };

    int Present(const Notice& notice) override;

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

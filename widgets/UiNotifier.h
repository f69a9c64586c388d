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
    // Shows the notice and returns the button pressed. The only way in: every box is a Notice.
    virtual int Present(const Notice& notice) = 0;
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

} // namespace quorlen

#pragma once
// The one place a Notice becomes a message box: the language pack's text where the notice names an entry,
// its own words otherwise, then its arguments.
#include <functional>
#include <string>

#include "platform/Notice.h"

namespace quorlen {

// The text the operator reads.
std::string NoticeText(const Notice& notice);
// Shows the notice through the message-box seam and returns the button pressed (a question's answer).
int PresentNotice(const Notice& notice);

// The program's queue's sink while it lives: shows what the layers post, in order; notices kept before it
// was made are shown first. Notices posted on the GUI thread are shown at once; from a worker they are
// handed to the GUI thread through `toGuiThread` and the worker goes on; there they are shown one box at a
// time, in the order they came. Without `toGuiThread` every notice is shown on the posting thread
// (headless runs, tests).
class NoticePresenter {
public:
    using Post = std::function<void(std::function<void()>)>;

    explicit NoticePresenter(Post toGuiThread = {});
    ~NoticePresenter();
    NoticePresenter(const NoticePresenter&) = delete;
    NoticePresenter& operator=(const NoticePresenter&) = delete;

private:
    NoticeQueue::Sink m_previous;
};

} // namespace quorlen

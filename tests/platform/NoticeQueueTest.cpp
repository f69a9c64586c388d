// The one queue every layer posts its notices to: kept in order until there is a sink, then handed to it
// outside the queue's lock, so a sink may post again (a question's follow-up, a second notice).
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/Notice.h"

namespace quorlen {
namespace {

std::vector<std::string> textsOf(const std::vector<Notice>& notices) {
    std::vector<std::string> texts;
    for (const Notice& n : notices) {
        texts.push_back(n.text);
    }
    return texts;
}

TEST(NoticeQueue, KeepsNoticesInOrderUntilASinkTakesThem) {
    NoticeQueue queue;
    std::thread worker([&queue] {
        queue.Post(Notice{"one"});
        queue.Post(Notice::FromPack("InputManager", "strMessBox5", {}, MsgIcon::Error));
    });
    worker.join();
    queue.Post(Notice{"three"});
    const std::vector<Notice> kept = queue.TakeKept();
    EXPECT_EQ(textsOf(kept), (std::vector<std::string>{"one", "", "three"}));
    EXPECT_EQ(kept[1].key, "strMessBox5");
    EXPECT_EQ(kept[1].icon, MsgIcon::Error);
    EXPECT_TRUE(queue.TakeKept().empty());
}

TEST(NoticeQueue, ASinkMayPostAgainAndReplacingItReturnsThePreviousOne) {
    NoticeQueue queue;
    std::vector<std::string> seen;
    const NoticeQueue::Sink none = queue.SetSink([&](const Notice& n) {
        seen.push_back(n.text);
        if (n.text == "question") {
            queue.Post(Notice{"follow-up"}); // would deadlock if the sink ran under the queue's lock
        }
    });
    EXPECT_FALSE(none);
    queue.Post(Notice{"question"});
    EXPECT_EQ(seen, (std::vector<std::string>{"question", "follow-up"}));
    EXPECT_TRUE(queue.TakeKept().empty());

    const NoticeQueue::Sink previous = queue.SetSink({});
    EXPECT_TRUE(previous);
    queue.Post(Notice{"kept"});
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(textsOf(queue.TakeKept()), std::vector<std::string>{"kept"});
}

TEST(Notice, AQuestionCarriesItsButtonsAndArgumentsFollowInOrder) {
    Notice n = Notice::FromPack("UserDlg", "strFormat1", "Delete?", MsgIcon::Question, "Delete user account");
    n.With("a").With("b").Asking(MsgButtons::YesNo);
    EXPECT_TRUE(n.IsQuestion());
    EXPECT_EQ(n.args, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(n.caption, "Delete user account");
    EXPECT_EQ(n.text, "Delete?");
    EXPECT_FALSE(Notice{"done"}.IsQuestion());
}

} // namespace
} // namespace quorlen

#pragma once
// Holds what the layers post in the queue while it lives, instead of showing it: a test then reads the
// texts the operator would see, and that nothing waited for a box.
#include <optional>
#include <string>
#include <vector>

#include "platform/Notice.h"
#include "widgets/NoticePresenter.h"

namespace quorlen::test {

// The text the operator reads of an outcome's notice; empty when it says nothing.
inline std::string Said(const std::optional<Notice>& notice) {
    return notice ? NoticeText(*notice) : std::string();
}

class HeldNotices {
public:
    HeldNotices() : m_previous(SetNoticeSink({})) { (void)TakeKeptNotices(); }
    ~HeldNotices() {
        (void)TakeKeptNotices();
        SetNoticeSink(std::move(m_previous));
    }
    HeldNotices(const HeldNotices&) = delete;
    HeldNotices& operator=(const HeldNotices&) = delete;

    // The texts of the notices posted since the last call, in order.
    std::vector<std::string> TakeTexts() {
        std::vector<std::string> texts;
        for (const Notice& n : TakeKeptNotices()) {
            texts.push_back(NoticeText(n));
        }
        return texts;
    }

private:
    NoticeQueue::Sink m_previous;
};

} // namespace quorlen::test

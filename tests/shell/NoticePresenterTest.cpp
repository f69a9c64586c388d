// What the layers post reaches the operator only through the presenter, in order, with the language pack's
// text where the notice names an entry; a question's answer goes back to whoever asked.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/LangText.h"
#include "link/LinkNotice.h"
#include "platform/Notice.h"
#include "platform/TextCodec.h"
#include "support/TempDataHome.h"
#include "widgets/NoticePresenter.h"
#include "widgets/UiNotifier.h"

namespace quorlen {
namespace {

class NoticePresenterTest : public test::DataHomeTest {
protected:
    void SetUp() override {
        m_previousNotifier = SetUiNotifier(m_notifier);
        // Without a presenter: notices are kept.
        m_previousSink = SetNoticeSink({});
    }
    void TearDown() override {
        (void)TakeKeptNotices();
        SetNoticeSink(std::move(m_previousSink));
        SetLanguageFilePath({});
        SetUiNotifier(m_previousNotifier);
    }

    void UsePack(const std::string& entries) {
        const auto pack = m_home.Root() / "CHN.ini";
        test::WriteBytes(pack, std::string("\xFF\xFE", 2) + Utf8ToUtf16leBytes(entries));
        SetLanguageFilePath(pack);
    }

    std::shared_ptr<RecordingNotifier> m_notifier = std::make_shared<RecordingNotifier>();
    std::shared_ptr<UiNotifier> m_previousNotifier;
    NoticeQueue::Sink m_previousSink;
};

TEST_F(NoticePresenterTest, NoticesWaitForAPresenterAndComeOutInOrder) {
    PostNotice(Notice{"first"});
    PostNotice(DeviceUnreachableNotice(MsgIcon::Error));
    EXPECT_TRUE(m_notifier->Messages().empty());
    {
        // The presenter shows what was kept before it, then what comes, from any thread.
        NoticePresenter presenter;
        std::thread worker([] { PostNotice({"时钟数据设置已完成!", "时钟数据设置", MsgIcon::None}); });
        worker.join();
        const auto shown = m_notifier->Messages();
        ASSERT_EQ(shown.size(), 3u);
        EXPECT_EQ(shown[0].text, "first");
        // Without a language pack the notice's own words.
        EXPECT_EQ(shown[1].text, "Error! Device unreachable, check network setting and cables!");
        EXPECT_EQ(shown[1].icon, MsgIcon::Error);
        EXPECT_EQ(shown[2].text, "时钟数据设置已完成!");
        EXPECT_EQ(shown[2].caption, "时钟数据设置");
        EXPECT_EQ(shown[2].buttons, MsgButtons::Ok);
        EXPECT_TRUE(TakeKeptNotices().empty());
    }
    // Gone: notices are kept again, not shown.
    PostNotice(Notice{"later"});
    EXPECT_EQ(m_notifier->Messages().size(), 3u);
    EXPECT_EQ(TakeKeptNotices(), std::vector<Notice>{Notice{"later"}});
}

TEST_F(NoticePresenterTest, TheLanguagePackTextWinsAndArgumentsFollowIt) {
    UsePack("[ConnectConfigDlg]\r\nstrMessBox9=设备不可达\r\nstrMessBox14=升级失败，错误码：\r\n");
    const struct {
        Notice notice;
        std::string text;
    } cases[] = {
        {DeviceUnreachableNotice(MsgIcon::Error), "设备不可达"},
        // An entry the pack lacks falls back to the notice's text; a notice without an entry is shown as is.
        {Notice::FromPack("ConnectConfigDlg", "none", "fallback"), "fallback"},
        {Notice{"数据发送失败！"}, "数据发送失败！"},
        {Notice::FromPack("ConnectConfigDlg", "strMessBox14").With("0x1F"), "升级失败，错误码：0x1F"},
        {Notice{"Delete user account [ one ] "}.With("?"), "Delete user account [ one ] ?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(NoticeText(c.notice), c.text);
    }
}

TEST_F(NoticePresenterTest, AQuestionReturnsTheOperatorsAnswer) {
    Notice question{"Reset or not?", "RTSP address setting", MsgIcon::Question};
    question.Asking(MsgButtons::YesNo);
    EXPECT_TRUE(question.IsQuestion());
    EXPECT_FALSE(Notice{"done"}.IsQuestion());
    m_notifier->QueueAnswer(kIdNo);
    EXPECT_EQ(PresentNotice(question), kIdNo);
    EXPECT_EQ(PresentNotice(question), kIdYes) << "unscripted: the first button";
    const auto shown = m_notifier->Messages();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(shown[0].icon, MsgIcon::Question);
    EXPECT_EQ(shown[0].caption, "RTSP address setting");
}

} // namespace
} // namespace quorlen

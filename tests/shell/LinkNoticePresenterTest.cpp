// The link's notices reach the operator only through the presenter the shell installs, with the language
// pack's text where the notice names an entry.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/LangText.h"
#include "link/LinkNotice.h"
#include "platform/TextCodec.h"
#include "platform/UiNotifier.h"
#include "shell/LinkNoticePresenter.h"
#include "support/TempDataHome.h"

namespace quorlen {
namespace {

class LinkNoticePresenterTest : public test::DataHomeTest {
protected:
    void SetUp() override { m_previousNotifier = SetUiNotifier(m_notifier); }
    void TearDown() override {
        SetLinkNoticePresenter({});
        (void)TakeUnshownLinkNotices();
        SetLanguageFilePath({});
        SetUiNotifier(m_previousNotifier);
    }

    std::shared_ptr<RecordingNotifier> m_notifier = std::make_shared<RecordingNotifier>();
    std::shared_ptr<UiNotifier> m_previousNotifier;
};

TEST_F(LinkNoticePresenterTest, NoticesWaitForAPresenterAndComeOutInOrder) {
    SetLinkNoticePresenter({});
    PresentLinkNotice({"first", MsgIcon::None});
    PresentLinkNotice(DeviceUnreachableNotice(MsgIcon::Error));
    EXPECT_TRUE(m_notifier->Messages().empty());
    const std::vector<LinkNotice> kept = TakeUnshownLinkNotices();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].text, "first");
    EXPECT_EQ(kept[1].langKey, "strMessBox9");

    InstallLinkNoticePresenter();
    PresentLinkNotice({"时钟数据设置已完成!", MsgIcon::None, "时钟数据设置"});
    PresentLinkNotice(DeviceUnreachableNotice(MsgIcon::Error));
    const auto shown = m_notifier->Messages();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "时钟数据设置已完成!");
    EXPECT_EQ(shown[0].caption, "时钟数据设置");
    EXPECT_EQ(shown[0].icon, MsgIcon::None);
    // Without a language pack the notice's own words.
    EXPECT_EQ(shown[1].text, "Error! Device unreachable, check network setting and cables!");
    EXPECT_EQ(shown[1].icon, MsgIcon::Error);
    EXPECT_TRUE(TakeUnshownLinkNotices().empty());
}

TEST_F(LinkNoticePresenterTest, TheLanguagePackTextWins) {
    const auto pack = m_home.Root() / "CHN.ini";
    test::WriteBytes(pack, std::string("\xFF\xFE", 2) +
                               Utf8ToUtf16leBytes("[ConnectConfigDlg]\r\nstrMessBox9=设备不可达\r\n"));
    SetLanguageFilePath(pack);
    EXPECT_EQ(LinkNoticeText(DeviceUnreachableNotice(MsgIcon::Error)), "设备不可达");
    // An entry the pack lacks falls back to the notice's text; a notice without an entry is shown as is.
    EXPECT_EQ(
        LinkNoticeText(LinkNotice::FromLanguagePack("ConnectConfigDlg", "none", "fallback", MsgIcon::None)),
        "fallback");
    EXPECT_EQ(LinkNoticeText({"数据发送失败！", MsgIcon::None}), "数据发送失败！");
}

} // namespace
} // namespace quorlen

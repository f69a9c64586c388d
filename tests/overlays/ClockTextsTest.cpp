// Which fixed texts the clock dialogs use: the login's English or Traditional choice decides; the default
// choice leaves it to the desktop session's language.
#include <gtest/gtest.h>

#include "overlays/ClockTexts.h"
#include "support/ScopedEnv.h"

namespace quorlen {
namespace {

TEST(ClockTextsTest, TheLoginsChoiceDecidesAndTheDefaultFollowsTheDesktop) {
    struct Case {
        UiLanguage form;
        const char* desktop;
        bool chinese;
    };
    const Case cases[] = {
        {UiLanguage::English, "zh_CN.UTF-8", false}, {UiLanguage::English, "C", false},
        {UiLanguage::TraditionalChinese, "C", true}, {UiLanguage::TraditionalChinese, "en_US.UTF-8", true},
        {UiLanguage::Default, "zh_TW.UTF-8", true},  {UiLanguage::Default, "en_US.UTF-8", false},
    };
    for (const Case& c : cases) {
        const test::ScopedEnv desktop("LC_ALL", c.desktop);
        EXPECT_EQ(ClockTextsInChinese(c.form), c.chinese) << static_cast<int>(c.form) << " " << c.desktop;
    }
}

} // namespace
} // namespace quorlen

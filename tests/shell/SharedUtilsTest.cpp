/*
 * Tests four helpers: hex-text parsing, rounding to int, the program folder, and the notice shown
 * when a preview card fails. Each table case runs under SCOPED_TRACE, so a failure names its
 * input. The last test swaps in the English pack and a recording notifier so it can compare the
 * exact texts.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "base/LangText.h"
#include "platform/Paths.h"
#include "shell/GlobalManager.h"
#include "shell/SharedUtils.h"
#include "widgets/UiNotifier.h"

namespace quorlen {
namespace {

// HexTextToInt reads at most n characters and counts any non-hex character as 0. So "1g" gives
// 1*16+0 = 16, and "123" with n=2 gives 0x12 = 18. With more than eight digits, the value held is
// that of the last eight. An n of zero or below yields 0.
TEST(SharedUtilsTest, HexTextToIntReadsTheFirstNCharacters) {
    const struct {
        const char* text;
        int n;
        int expected;
    } cases[] = {
        {"DC", 2, 220},       {"dc", 2, 220},
        {"1g", 2, 16},        // a non-hex character counts as 0
        {"FFFFFFFFF", 9, -1}, // only the last eight digits fit
        {"1FFFFFFFF", 9, -1}, {"7FFFFFFF", 8, INT_MAX},
        {"123", 2, 0x12},     {"0x1F", 4, 0x1F},
        {"A", 2, 10}, // shorter than n: read as far as it goes
        {"AB", 0, 0},         {"AB", -3, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " n=" + std::to_string(c.n));
        EXPECT_EQ(HexTextToInt(std::string_view(c.text), c.n), c.expected);
        // Each narrow case is widened character by character into a u16string, so the narrow and
        // UTF-16 overloads must agree on the same table.
        const std::string narrow(c.text);
        EXPECT_EQ(HexTextToInt(std::u16string(narrow.begin(), narrow.end()), c.n), c.expected);
    }
    // The full-width letter counts as 0, so the result is 0*16 + 0xB = 0x0B.
    EXPECT_EQ(HexTextToInt(u"\uFF21B", 2), 0x0B); // a full-width letter is no hex digit
}

// Halves go up, not away from zero: -2.5 gives -2 and -0.5 gives 0. Values outside int's range
// clamp to INT_MAX or INT_MIN, and NaN gives 0.
TEST(SharedUtilsTest, RoundToIntTakesHalvesUpwards) {
    const struct {
        double x;
        int expected;
    } cases[] = {
        {2.5, 3},        {2.49, 2},        {-0.5, 0},
        {-2.5, -2},      {-2.51, -3},      {0.0, 0},
        {1e20, INT_MAX}, {-1e20, INT_MIN}, {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(RoundToInt(c.x), c.expected);
    }
}

// GetModuleDirectory returns the folder without a trailing slash, while GetAppFolder returns the
// same folder with one added.
TEST(SharedUtilsTest, ModuleDirectoryAndAppFolder) {
    const std::string folder = GetModuleDirectory();
    ASSERT_FALSE(folder.empty());
    EXPECT_NE(folder.back(), '/');
    EXPECT_EQ(std::filesystem::path(folder), ModuleDirectory());

    CGlobalManager manager;
    EXPECT_EQ(manager.GetAppFolder(), folder + "/");
}

// The card index passed in counts from 0, but the text names it from 1: 0 becomes "card1" and 4
// becomes "card5".
TEST(SharedUtilsTest, RecordCardFailureNamesTheCardFromOne) {
    const auto previousPack = GetLanguageFilePath();
    SetLanguageFilePath(ModuleDirectory() / "Config" / "ENG.ini");
    auto notifier = std::make_shared<RecordingNotifier>();
    const auto previous = SetUiNotifier(notifier);

    ShowRecordCardFailure(0);
    ShowRecordCardFailure(4);

    // The notifier and the language pack are restored before any ASSERT, so an early return cannot
    // leave them installed for later tests.
    SetUiNotifier(previous);
    SetLanguageFilePath(previousPack);
    const auto messages = notifier->Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text, "Preview card1connection failed!");
    EXPECT_EQ(messages[0].caption, "connection failed!");
    EXPECT_EQ(messages[0].buttons, MsgButtons::Ok);
    EXPECT_EQ(messages[0].icon, MsgIcon::Error);
    EXPECT_EQ(messages[1].text, "Preview card5connection failed!");
}

} // namespace
} // namespace quorlen

#include <gtest/gtest.h>

#include "platform/TextCodec.h"

namespace quorlen {
namespace {

TEST(TextCodec, Utf16LeRoundTrip) {
    const std::string text = "A\xE4\xB8\xAD\xF0\x9F\x98\x80"; // A, 中, an emoji (surrogate pair)
    const std::string bytes = Utf8ToUtf16leBytes(text);
    EXPECT_EQ(bytes, std::string("A\0\x2D\x4E\x3D\xD8\x00\xDE", 8));
    EXPECT_EQ(Utf16leBytesToUtf8(bytes), text);
    EXPECT_EQ(Utf16leBytesToUtf8(bytes + "x"), text); // odd trailing byte ignored
}

TEST(TextCodec, GbkRoundTripAndBadInput) {
    const std::string zhong = "\xE4\xB8\xAD\xE6\x96\x87"; // 中文
    ASSERT_EQ(Utf8ToGbk(zhong), "\xD6\xD0\xCE\xC4");
    EXPECT_EQ(GbkToUtf8("\xD6\xD0\xCE\xC4"), zhong);
    EXPECT_FALSE(GbkToUtf8Checked("\xD6").has_value()); // truncated double-byte character
    EXPECT_FALSE(Utf8ToGbkChecked("\xF0\x9F\x98\x80").has_value());
    EXPECT_EQ(Utf8ToGbk("a\xF0\x9F\x98\x80"
                        "b"),
              "a?b");
    // Addresses for other devices leave out what GBK cannot hold, a malformed sequence included.
    EXPECT_EQ(ToGbkDroppingOthers("a\xF0\x9F\x98\x80"
                                  "b\xE4\xB8\xAD\xC0"
                                  "c"),
              "ab\xD6\xD0"
              "c");
    EXPECT_EQ(ToGbkDroppingOthers("10.0.0.1"), "10.0.0.1");
}

TEST(TextCodec, MalformedUtf8BecomesReplacement) {
    EXPECT_EQ(Utf8ToUtf16("\xC0\xAF"), std::u16string(u"\uFFFD\uFFFD"));
    EXPECT_EQ(Utf16ToUtf8(u"\xD800x"), "\xEF\xBF\xBDx");
    EXPECT_EQ(WideToUtf8(Utf8ToWide("\xE4\xB8\xAD")), "\xE4\xB8\xAD");
}

} // namespace
} // namespace quorlen

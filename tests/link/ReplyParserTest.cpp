/*
 * Checks four reply parsers, each taking the request code and a reply frame. Each returns a status
 * and fills a caller's output. The status is the number of values stored, 0 for a plain
 * acknowledgement, -2, -3 or -4 for a refusal and the two text-only codes, 0x10000 for a failure,
 * or 0x10001 for an error reply with its value. Each output is prefilled with a marker, so a write
 * past the parsed values shows.
 */
#include <gtest/gtest.h>

#include "ParamNames.h"

#include <array>
#include <string>
#include <vector>

#include "link/LinkStatus.h"
#include "link/ReplyParser.h"

namespace quorlen {
namespace {

// The marker fills each output slot, so that the slot after the last expected value shows any
// stray write.
constexpr std::int32_t kUntouched = 0x5A5A5A5A;

struct IntCase {
    SenderKind sender;
    const char* code;
    const char* reply;
    int status;
    // The expected values are unsigned so that bit patterns such as 0xA0000000 can be written
    // directly.
    std::vector<std::uint32_t> values; // expected from index 0
};

void PrintTo(const IntCase& c, std::ostream* os) {
    *os << test::CaseName(c.reply);
}

class IntReplyTest : public ::testing::TestWithParam<IntCase> {};

TEST_P(IntReplyTest, GivesStatusAndValues) {
    const IntCase& c = GetParam();
    std::array<std::int32_t, 16> out;
    out.fill(kUntouched);
    EXPECT_EQ(ParseIntReply(c.sender, c.code, c.reply, out), c.status);
    for (std::size_t i = 0; i < c.values.size(); ++i) {
        EXPECT_EQ(static_cast<std::uint32_t>(out[i]), c.values[i]) << "value " << i;
    }
    // This needs fewer than 16 expected values, since the slot after them must still hold the
    // marker.
    EXPECT_EQ(out[c.values.size()], kUntouched) << "written past the parsed values";
}

using S = SenderKind;

// An RTER with a value gives 0x10001 and stores the value, with an empty field stored as 0. A bare
// RTER, a frame missing its ">" and another command's reply all give 0x10000. A reply ending in
// RTOK gives 0 and stores nothing, even with fields before it. For a command sender, NOLK is an
// ordinary field worth 0.
INSTANTIATE_TEST_SUITE_P(Statuses, IntReplyTest,
                         ::testing::Values(IntCase{S::Command, "SIZE", "<SIZE,RTOK>", 0, {}},
                                           IntCase{S::Command, "SIZE", "<3X,SIZE,RTNS>", -2, {}},
                                           IntCase{S::Command, "SIZE", "<SIZE,RTER,7>", 0x10001, {7}},
                                           IntCase{S::Command, "SIZE", "<SIZE,RTER,>", 0x10001, {0}},
                                           IntCase{S::Command, "SIZE", "<SIZE,RTER>", 0x10000, {}},
                                           IntCase{S::Command, "SIZE", "<SIZE,RTER", 0x10000, {}},
                                           IntCase{S::Command, "GOPS", "<GOPS,1,2,RTOK>", 0, {}},
                                           IntCase{S::Command, "GBGN", "<GBGN>", 0, {}},
                                           IntCase{S::Command, "GOPS", "<GOPS,>", 0, {}},
                                           // Another command's reply is a failure, whatever it says.
                                           IntCase{S::Command, "SIZE", "<GOPS,RTOK>", 0x10000, {}},
                                           // NOLK and NOPW mean something only to text commands.
                                           IntCase{S::Command, "SIZE", "<SIZE,NOLK>", 1, {0}},
                                           IntCase{S::PlainArgs, "SACT", "<SACT,RTNS>", -2, {}}));

// "a.b" puts b in the high 16 bits and a in the low ones, so "1.2" gives 0x00020001. A trailing A
// or B puts 0xA or 0xB in the high half. Only the last field ignores these, so "5A" there gives 5.
// A non-number gives 0 and non-digits after the point are skipped. 2684354560 and -1610612736 give
// the same bit pattern.
INSTANTIATE_TEST_SUITE_P(
    Conversions, IntReplyTest,
    ::testing::Values(
        IntCase{S::Command, "GCTP", "<3X,GCTP,6>", 1, {6}},
        IntCase{S::Command, "GOPS", "<GOPS,1.2,3.4>", 2, {(2u << 16) | 1u, 3u}},
        IntCase{S::Command, "GOPS", "<GOPS,5A,6>", 2, {5u | 0xA0000u, 6u}},
        IntCase{S::CommandOnSocket, "GOPS", "<GOPS,5B,6>", 2, {5u | 0xB0000u, 6u}},
        IntCase{S::PlainArgs, "GOPS", "<GOPS,5A,-1>", 2, {5u | 0xA0000u, 0xFFFFFFFFu}},
        IntCase{S::Command, "GOPS", "<GOPS,59.94,0>", 2, {(94u << 16) | 59u, 0u}},
        IntCase{S::Command, "GOPS", "<GOPS,3.5,3.05,0>", 3, {(5u << 16) | 3u, (5u << 16) | 3u, 0u}},
        IntCase{S::Command, "GOPS", "<GOPS,3.x5,0>", 2, {(5u << 16) | 3u, 0u}},
        // The last field is a plain number only.
        IntCase{S::Command, "GOPS", "<GOPS,6,5A>", 2, {6u, 5u}},
        IntCase{S::Command, "GOPS", "<GOPS,6,3.4>", 2, {6u, 3u}},
        IntCase{S::Command, "GOPS", "<GOPS,-1,abc,>", 3, {0xFFFFFFFFu, 0u, 0u}},
        IntCase{S::Command, "RDFN", "<RDFN,2684354560>", 1, {0xA0000000u}},
        IntCase{S::Command, "RDFN", "<RDFN,-1610612736>", 1, {0xA0000000u}},
        IntCase{S::Command, "GOPS", "<GOPS,nan.5,inf.5,1e99.5,0>", 4, {5u << 16, 5u << 16, 5u << 16, 0u}}));

TEST(IntReplyLimits, ValuesBeyondTheOutputAreDroppedAndNotCounted) {
    std::array<std::int32_t, 3> out{kUntouched, kUntouched, kUntouched};
    // The output span holds two values, so only two are stored and the status is 2, not 5.
    EXPECT_EQ(ParseIntReply(S::Command, "GOPS", "<GOPS,1,2,3,4,5>", std::span(out).first(2)), 2);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], 2);
    EXPECT_EQ(out[2], kUntouched);
}

// Neither failure touches the output, not even the first slot.
TEST(IntReplyLimits, FailureLeavesTheOutputAsItWas) {
    std::array<std::int32_t, 2> out{kUntouched, kUntouched};
    EXPECT_EQ(ParseIntReply(S::Command, "SIZE", "<GOPS,1,2>", out), 0x10000);
    EXPECT_EQ(ParseIntReply(S::Command, "SIZE", "<SIZE,RTNS>", out), -2);
    EXPECT_EQ(out[0], kUntouched);
    EXPECT_EQ(out[1], kUntouched);
}

struct TextCommandCase {
    const char* code;
    const char* reply;
    int status;
    // Holds the expected bytes, each field reduced to one byte.
    std::vector<std::uint8_t> bytes;
};

void PrintTo(const TextCommandCase& c, std::ostream* os) {
    *os << test::CaseName(c.reply);
}

class TextCommandReplyTest : public ::testing::TestWithParam<TextCommandCase> {};

TEST_P(TextCommandReplyTest, GivesStatusAndBytes) {
    const TextCommandCase& c = GetParam();
    std::vector<std::uint8_t> out(32, 0xEE);
    // A field with a letter or -1 becomes 0xFF, "1.2" keeps its main part 1, and 300 wraps to 44
    // (300 - 256). NOLK and NOPW give -3 and -4 here.
    EXPECT_EQ(ParseTextCommandReply(c.code, c.reply, out), c.status);
    EXPECT_EQ(std::vector<std::uint8_t>(out.begin(), out.begin() + static_cast<long>(c.bytes.size())),
              c.bytes);
    EXPECT_EQ(out[c.bytes.size()], 0xEE);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextCommandReplyTest,
    ::testing::Values(
        TextCommandCase{"SIZE", "<SIZE,RTOK>", 0, {}}, TextCommandCase{"OPEN", "<OPEN,RTNS>", -2, {}},
        TextCommandCase{"WIIP", "<3X,WIIP,NOLK>", -3, {}}, TextCommandCase{"WIIP", "<3X,WIIP,NOPW>", -4, {}},
        TextCommandCase{"SIZE", "<SIZE,RTER,7>", 0x10001, {7}},
        TextCommandCase{"GOPS", "<GOPS,5A,6>", 2, {0xFF, 6}},
        TextCommandCase{"GOPS", "<GOPS,5B,1.2,-1,300>", 4, {0xFF, 1, 0xFF, 44}},
        // RIIP's last field arrives character by character.
        TextCommandCase{
            "RIIP", "<3X,RIIP,1,rtsp://h/a>", 11, {1, 'r', 't', 's', 'p', ':', '/', '/', 'h', '/', 'a'}},
        TextCommandCase{"SIZE", "<GOPS,1>", 0x10000, {}}));

// Each slot holds one field as text.
struct TextQueryCase {
    const char* code;
    const char* reply;
    int status;
    std::vector<std::string> slots;
};

void PrintTo(const TextQueryCase& c, std::ostream* os) {
    *os << test::CaseName(c.reply);
}

class TextQueryReplyTest : public ::testing::TestWithParam<TextQueryCase> {};

TEST_P(TextQueryReplyTest, GivesStatusAndTexts) {
    const TextQueryCase& c = GetParam();
    std::vector<std::string> out(8, "untouched");
    EXPECT_EQ(ParseTextQueryReply(c.code, c.reply, out), c.status);
    EXPECT_EQ(std::vector<std::string>(out.begin(), out.begin() + static_cast<long>(c.slots.size())),
              c.slots);
    EXPECT_EQ(out[c.slots.size()], "untouched");
}

// Numeric fields are packed as in the integer parser and then printed: "1.2" becomes 131073, which
// is (2 << 16) + 1. Here A and B add 1 and 2 to the high half, so "5A" becomes 65541. A non-number
// is kept as text, and NOLK is an ordinary field with status 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextQueryReplyTest,
    ::testing::Values(
        TextQueryCase{"GOPS", "<GOPS,1.2,3.4>", 2, {"131073", "262147"}},
        TextQueryCase{"GOPS", "<GOPS,5A,6>", 2, {"65541", "6"}},
        TextQueryCase{"GOPS", "<GOPS,5B,x>", 2, {"131077", "x"}},
        TextQueryCase{"CALL", "<CALL,RTER,17>", 0x10001, {"17"}},
        TextQueryCase{"GWNN", "<GWNN,NOLK>", 1, {"NOLK"}}, TextQueryCase{"GOPS", "<GOPS,>", 0, {}},
        // Texts are cut to 31 device bytes, never inside a double-byte character.
        TextQueryCase{"GWNN",
                      "<GWNN,0123456789012345678901234567890123456789>",
                      1,
                      {"0123456789012345678901234567890"}},
        TextQueryCase{"GWNN", "<GWNN,\xC4\xE3\xBA\xC3>", 1, {"\xE4\xBD\xA0\xE5\xA5\xBD"}},
        TextQueryCase{
            "GWNN", "<GWNN,012345678901234567890123456789\xC4\xE3>", 1, {"012345678901234567890123456789"}}));

// The camera list's replies: every field whole and as sent, points, wall letters and length included.
class TextFieldsReplyTest : public ::testing::TestWithParam<TextQueryCase> {};

// The TextFields table holds four expected fields, which fill all four slots, so the marker check
// is skipped for it.
TEST_P(TextFieldsReplyTest, GivesStatusAndTextsAsSent) {
    const TextQueryCase& c = GetParam();
    std::vector<std::string> out(4, "untouched");
    EXPECT_EQ(ParseTextFieldsReply(c.code, c.reply, out), c.status);
    EXPECT_EQ(std::vector<std::string>(out.begin(), out.begin() + static_cast<long>(c.slots.size())),
              c.slots);
    if (c.slots.size() < out.size()) {
        EXPECT_EQ(out[c.slots.size()], "untouched");
    }
}

// Fields are stored as sent, with points, colons and letters kept. The device's text is still
// converted to the stored encoding, so the converted bytes differ from the reply's. An RTER value
// also stays as text, "3.5" here.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextFieldsReplyTest,
    ::testing::Values(
        TextQueryCase{"OVIP", "<OVIP,1,192.168.1.20>", 2, {"1", "192.168.1.20"}},
        TextQueryCase{"OVIP", "<OVIP,2,0>", 2, {"2", "0"}},
        TextQueryCase{"OVRP",
                      "<OVRP,1,2,rtsp://192.168.1.20:554/Streaming/Channels/101,rtsp://CAM-B.local/sub>",
                      4,
                      {"1", "2", "rtsp://192.168.1.20:554/Streaming/Channels/101", "rtsp://CAM-B.local/sub"}},
        TextQueryCase{"OVIP", "<OVIP,1,\xC4\xE3.1>", 2, {"1", "\xE4\xBD\xA0.1"}},
        // Fields beyond the slots are dropped and not counted.
        TextQueryCase{"OVRP", "<OVRP,1,2,a,b,c>", 4, {"1", "2", "a", "b"}},
        TextQueryCase{"OVIP", "<OVIP,RTNS>", -2, {}},
        TextQueryCase{"OVIP", "<OVIP,RTER,3.5>", 0x10001, {"3.5"}},
        TextQueryCase{"OVIP", "<GOPS,1>", 0x10000, {}}));

} // namespace
} // namespace quorlen

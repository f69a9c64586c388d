/*
 * Checks the exact request frames built by EncodeIntRequest and EncodeTextRequest, with one
 * parameterized case per frame. Each case gives a sender kind, a prefix type, a unit value, a
 * command code and its arguments. The test compares the whole encoded string, so every prefix,
 * separator and argument form is fixed here. The Prefixes and Arguments suites cover how sender
 * and prefix type choose the unit prefix, and how a number is written as one decimal or as two
 * dotted halves. The Senders suite covers text arguments and the withText flag.
 */
#include <gtest/gtest.h>

#include "ParamNames.h"

#include <vector>

#include "link/RequestEncoder.h"

namespace quorlen {
namespace {

// One integer request: the inputs to EncodeIntRequest and the whole frame it must return.
struct IntCase {
    SenderKind sender;
    int prefixType;
    std::uint32_t unit;
    const char* code;
    std::vector<std::int32_t> values;
    const char* frame;
};

// Names each parameterized case in gtest output by its expected frame, through test::CaseName, so
// a failing row is easy to find.
void PrintTo(const IntCase& c, std::ostream* os) {
    *os << test::CaseName(c.frame);
}

class IntRequestTest : public ::testing::TestWithParam<IntCase> {};

TEST_P(IntRequestTest, BuildsTheExactFrame) {
    const IntCase& c = GetParam();
    EXPECT_EQ(EncodeIntRequest(c.sender, c.code, c.prefixType, c.unit, c.values), c.frame);
}

using S = SenderKind;

// Traced from the rows, type 2 splits the unit into its low and high 16 bits, low first:
// 0x00030005 gives "5.3X", and a high half of zero gives just "5X". Types 3 to 8 write the unit as
// a signed decimal plus one letter, so 0xFFFFFFFF reads as -1. Types 9 and 0 write a bare number.
// Senders keep different letters: CommandOnSocket writes T but not G, and PlainArgs writes R but
// not P.
INSTANTIATE_TEST_SUITE_P(Prefixes, IntRequestTest,
                         ::testing::Values(
                             // Type 1 writes no prefix, whatever the unit value.
                             IntCase{S::Command, 1, 0x5802, "RDFN", {192}, "<RDFN,192>"},
                             IntCase{S::Command, 1, 12345, "QZKT", {}, "<QZKT>"},
                             IntCase{S::Command, 2, 0x00030005, "GCTP", {}, "<5.3X,GCTP>"},
                             IntCase{S::Command, 2, 5, "GCTP", {}, "<5X,GCTP>"},
                             // Bit 24 alone is no sub-port code: the whole value is written.
                             IntCase{S::Command, 2, 5 | 0x01000000, "GCTP", {}, "<16777221X,GCTP>"},
                             // Only type 2 has the two-number form.
                             IntCase{S::Command, 3, 0x00020003, "ROUT", {}, "<131075Y,ROUT>"},
                             IntCase{S::Command, 4, 2, "RDID", {}, "<2P,RDID>"},
                             IntCase{S::Command, 5, 3, "GTMP", {0}, "<3Q,GTMP,0>"},
                             IntCase{S::Command, 6, 1, "RDID", {}, "<1R,RDID>"},
                             IntCase{S::Command, 7, 1, "GSYS", {}, "<1T,GSYS>"},
                             IntCase{S::Command, 8, 4, "RDID", {}, "<4G,RDID>"},
                             IntCase{S::Command, 9, 7, "RDID", {}, "<7,RDID>"},
                             IntCase{S::Command, 0, 7, "RDID", {}, "<7,RDID>"},
                             IntCase{S::Command, 3, 0xFFFFFFFF, "RDID", {}, "<-1Y,RDID>"},
                             // Prefix types a sender does not write fall back to "<%d,".
                             IntCase{S::CommandOnSocket, 7, 1, "RDID", {}, "<1T,RDID>"},
                             IntCase{S::CommandOnSocket, 8, 4, "RDID", {}, "<4,RDID>"},
                             IntCase{S::PlainArgs, 4, 2, "SACT", {}, "<2,SACT>"},
                             IntCase{S::PlainArgs, 6, 2, "SACT", {}, "<2R,SACT>"}));

// 0x00020001 has bits in 0xFF0000, so SIZE and WCN7 write it as low.high, "1.2". WEDI, SLGR, WCN1
// and WCN6 keep decimal 131073 under Command, and PlainArgs writes every value as plain decimal.
// -1 splits into 65535.65535. 0x01000005 has only bit 24 set above the low half, so it stays
// 16777221.
INSTANTIATE_TEST_SUITE_P(
    Arguments, IntRequestTest,
    ::testing::Values(IntCase{S::Command, 1, 0x5802, "SIZE", {0x00020001, 7}, "<SIZE,1.2,7>"},
                      IntCase{S::Command, 1, 0x5802, "WEDI", {0x00020001}, "<WEDI,131073>"},
                      IntCase{S::Command, 1, 0x5802, "SLGR", {0x00020001}, "<SLGR,131073>"},
                      IntCase{S::Command, 1, 0x5802, "WCN1", {0x00020001}, "<WCN1,131073>"},
                      IntCase{S::Command, 1, 0x5802, "WCN6", {0x00020001}, "<WCN6,131073>"},
                      IntCase{S::Command, 1, 0x5802, "WCN7", {0x00020001}, "<WCN7,1.2>"},
                      // On the probe socket only WEDI keeps the one-number form.
                      IntCase{S::CommandOnSocket, 1, 0x5802, "SLGR", {0x00020001}, "<SLGR,1.2>"},
                      IntCase{S::CommandOnSocket, 1, 0x5802, "WEDI", {0x00020001}, "<WEDI,131073>"},
                      IntCase{S::PlainArgs, 1, 0x5802, "SACT", {0x00020001, -1}, "<SACT,131073,-1>"},
                      // A negative value has bits in 0xFF0000 and so takes the two-number form.
                      IntCase{S::Command, 1, 0x5802, "SIZE", {-1}, "<SIZE,65535.65535>"},
                      IntCase{S::Command, 1, 0x5802, "SIZE", {0x01000005}, "<SIZE,16777221>"}));

// One text request, like IntCase but with a prebuilt argument text, and withText, which decides
// whether a comma and that text follow the code.
struct TextCase {
    SenderKind sender;
    int prefixType;
    std::uint32_t unit;
    const char* code;
    const char* text;
    bool withText;
    const char* frame;
};

void PrintTo(const TextCase& c, std::ostream* os) {
    *os << test::CaseName(c.frame);
}

class TextRequestTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextRequestTest, BuildsTheExactFrame) {
    const TextCase& c = GetParam();
    EXPECT_EQ(EncodeTextRequest(c.sender, c.code, c.prefixType, c.unit, c.text, c.withText), c.frame);
}

// With withText false the comma is dropped entirely, but true with an empty text still writes the
// trailing comma, "<SHUT,>". TextCommand writes R for type 6 and no letter for types 4 and 7.
// TextQuery writes no letter for type 5, whereas RawReply writes Q for 5 and nothing for 7.
INSTANTIATE_TEST_SUITE_P(Senders, TextRequestTest,
                         ::testing::Values(TextCase{S::TextCommand, 1, 0x5802, "OPEN", "1A,3,0,0,99,99", true,
                                                    "<OPEN,1A,3,0,0,99,99>"},
                                           TextCase{S::TextCommand, 1, 0x5802, "SHUT", "", false, "<SHUT>"},
                                           TextCase{S::TextCommand, 1, 0x5802, "SHUT", "", true, "<SHUT,>"},
                                           TextCase{S::TextCommand, 2, 0x00020003, "RIIP", "x", true,
                                                    "<3.2X,RIIP,x>"},
                                           TextCase{S::TextCommand, 6, 7, "SOPS", "1", true, "<7R,SOPS,1>"},
                                           TextCase{S::TextCommand, 4, 7, "SOPS", "1", true, "<7,SOPS,1>"},
                                           TextCase{S::TextCommand, 7, 7, "SOPS", "1", true, "<7,SOPS,1>"},
                                           TextCase{S::TextQuery, 1, 0x5802, "GOPS", "", true, "<GOPS,>"},
                                           TextCase{S::TextQuery, 5, 3, "GOPS", "1", true, "<3,GOPS,1>"},
                                           TextCase{S::RawReply, 5, 3, "RSCN", "7B", true, "<3Q,RSCN,7B>"},
                                           TextCase{S::RawReply, 7, 3, "RSCN", "7B", true, "<3,RSCN,7B>"},
                                           TextCase{S::RawReply, 1, 0x5802, "RSCN", "", false, "<RSCN>"}));

} // namespace
} // namespace quorlen

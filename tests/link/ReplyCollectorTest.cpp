/*
 * Feeds a ReplyCollector in chunks and checks the state after the last chunk, which is Collecting,
 * Complete or Overflow, and on Complete the frame it cut out. Text frames skip leading noise and
 * end at ">". On the network they also take counted data and drop frames for other codes. Binary
 * frames end by their length field, and raw frames are plain bytes. FrameKindOf picks the kind
 * from the request's first bytes.
 */
#include <gtest/gtest.h>

#include "ParamNames.h"

#include <cctype>
#include <string>
#include <vector>

#include "link/ReplyCollector.h"

namespace quorlen {
namespace {

using State = ReplyCollector::State;

// A binary frame of `total` bytes: "<" 0xC3, filler, the length in bytes 7 and 8, ">" at the end.
// The upper nibble of byte 8 carries other bits, which the length ignores.
std::string binaryFrame(std::size_t total, char filler = '>') {
    // The header is 9 bytes and the closing ">" is one more, while the filler is total - 10. So
    // the length field n, total - 11, is one less than the filler count. For total 139, n is 128.
    const std::size_t n = total - 11;
    std::string f = "<\xC3";
    f.append(5, 'h');
    f.push_back(static_cast<char>(n & 0xFF));
    // Only the low nibble of byte 8 is length, so a length has at most 12 bits. The 0xA0 sets
    // other bits that the collector must ignore.
    f.push_back(static_cast<char>(0xA0 | ((n >> 8) & 0x0F)));
    // The filler defaults to ">", so a collector that stopped at the first ">" would cut the frame
    // short.
    f.append(total - 10, filler);
    f.push_back('>');
    return f;
}

struct Case {
    const char* name;
    FrameKind kind;
    // This field also decides whether the code is passed to the collector; other cases pass an
    // empty code.
    bool network; // counted data and the code test apply
    std::string code;
    std::vector<std::string> reads;
    State state;
    std::string frame;
    // 2047 is the default capacity; the overflow cases set smaller ones.
    std::size_t capacity = 2047;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class CollectorTest : public ::testing::TestWithParam<Case> {};

TEST_P(CollectorTest, CollectsTheFrame) {
    const Case& c = GetParam();
    ReplyCollector collector({c.kind, c.capacity, c.network, c.network ? c.code : std::string()});
    // Starts as Collecting so that a case with no reads would expect that state.
    State state = State::Collecting;
    for (const std::string& r : c.reads) {
        state = collector.Feed(r);
    }
    EXPECT_EQ(state, c.state);
    // Frame() is compared only for Complete cases; other cases leave their frame empty.
    if (c.state == State::Complete) {
        EXPECT_EQ(collector.Frame(), c.frame);
    }
}

// A length of 0x80 puts a byte with bit 7 set into the header.
const std::string kBin128 = binaryFrame(0x80 + 11);
const std::string kBin950 = binaryFrame(950);

// Text cases: with a code, frames for other codes are dropped. A quoted digit count on the network
// takes that many bytes literally, so "5" covers a>b<c before the closing ">". A quoted non-number
// counts nothing. The exact frame length as capacity still completes. A count far beyond capacity
// overflows.
INSTANTIATE_TEST_SUITE_P(
    Text, CollectorTest,
    ::testing::Values(
        Case{"whole", FrameKind::Text, true, "SIZE", {"<SIZE,RTOK>"}, State::Complete, "<SIZE,RTOK>"},
        Case{"split",
             FrameKind::Text,
             true,
             "SIZE",
             {"<SI", "ZE,RT", "OK", ">"},
             State::Complete,
             "<SIZE,RTOK>"},
        Case{"noise",
             FrameKind::Text,
             true,
             "SIZE",
             {"\r\n#?", "x<SIZE,RTOK>"},
             State::Complete,
             "<SIZE,RTOK>"},
        Case{"unfinished", FrameKind::Text, true, "SIZE", {"<SIZE,RTOK"}, State::Collecting, ""},
        Case{"trailing bytes ignored",
             FrameKind::Text,
             true,
             "SIZE",
             {"<SIZE,RTOK><GOPS>"},
             State::Complete,
             "<SIZE,RTOK>"},
        // Counted data may hold ">", "<" and quotes; the ">" after it ends the frame.
        Case{"counted data",
             FrameKind::Text,
             true,
             "WTLD",
             {"<WTLD,1,\"5\"a>b<c>"},
             State::Complete,
             "<WTLD,1,\"5\"a>b<c>"},
        Case{"counted data split",
             FrameKind::Text,
             true,
             "RSCN",
             {"<RSCN,7B,4,\"", "6\"Lo>b\"", "y1>"},
             State::Complete,
             "<RSCN,7B,4,\"6\"Lo>b\"y1>"},
        Case{"counted data needs digits",
             FrameKind::Text,
             true,
             "WTLD",
             {"<WTLD,\"x\"a>b>"},
             State::Complete,
             "<WTLD,\"x\"a>"},
        Case{"counted length zero",
             FrameKind::Text,
             true,
             "WTLD",
             {"<WTLD,\"0\">"},
             State::Complete,
             "<WTLD,\"0\">"},
        // A late reply to an earlier request is dropped; the reply with the code is the frame.
        Case{"stale before",
             FrameKind::Text,
             true,
             "SIZE",
             {"<GOPS,9,9><SIZE,RTOK>"},
             State::Complete,
             "<SIZE,RTOK>"},
        Case{"stale split",
             FrameKind::Text,
             true,
             "SIZE",
             {"<GOPS,RT", "NS>x<SI", "ZE,3>"},
             State::Complete,
             "<SIZE,3>"},
        Case{"stale only", FrameKind::Text, true, "SIZE", {"<GOPS,9,9>"}, State::Collecting, ""},
        Case{"later < is a plain byte", FrameKind::Text, false, "", {"<AB<CD>"}, State::Complete, "<AB<CD>"},
        Case{"any name", FrameKind::Text, true, "", {"<GOPS,9><SIZE,RTOK>"}, State::Complete, "<GOPS,9>"},
        // The serial link has no counted data: the first ">" ends the frame.
        Case{"serial ignores counts",
             FrameKind::Text,
             false,
             "",
             {"<WTLD,1,\"5\"a>b<c>"},
             State::Complete,
             "<WTLD,1,\"5\"a>"},
        Case{"overflow", FrameKind::Text, true, "SIZE", {"<SIZE,RTOK>"}, State::Overflow, "", 8},
        Case{"fits exactly",
             FrameKind::Text,
             true,
             "SIZE",
             {"<SIZE,RTOK>"},
             State::Complete,
             "<SIZE,RTOK>",
             11},
        Case{"counted data beyond capacity",
             FrameKind::Text,
             true,
             "WTLD",
             {"<WTLD,\"99999999999999999999\"", std::string(40, 'x')},
             State::Overflow,
             "",
             32}),
    [](const auto& info) {
        // gtest names allow only letters, digits and underscores, so every other character of the
        // case name becomes "_".
        std::string n = info.param.name;
        for (char& ch : n) {
            ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        }
        return n;
    });

// The binary cases cover a length byte above 0x7F, a frame in three pieces, two stray bytes before
// the frame, a frame one byte short, and a frame of 4106 bytes against the default capacity. In
// the raw cases a single byte leaves the collector Collecting, and the expected frame "bc"
// excludes the lone first byte and the later "de".
INSTANTIATE_TEST_SUITE_P(
    BinaryAndRaw, CollectorTest,
    ::testing::Values(
        Case{"b7 above 0x7F", FrameKind::Binary, true, "", {kBin128}, State::Complete, kBin128},
        Case{"long frame in pieces",
             FrameKind::Binary,
             true,
             "",
             {kBin950.substr(0, 3), kBin950.substr(3, 500), kBin950.substr(503)},
             State::Complete,
             kBin950},
        Case{"garbage pair dropped", FrameKind::Binary, true, "", {"xy" + kBin128}, State::Complete, kBin128},
        Case{"short of its length",
             FrameKind::Binary,
             true,
             "",
             {kBin950.substr(0, 949)},
             State::Collecting,
             ""},
        Case{"longer than the buffer", FrameKind::Binary, true, "", {binaryFrame(4106)}, State::Overflow, ""},
        Case{"raw waits for two bytes", FrameKind::Raw, true, "", {"a", "bc", "de"}, State::Complete, "bc"},
        Case{"raw one byte", FrameKind::Raw, true, "", {"a"}, State::Collecting, ""}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (char& ch : n) {
            ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        }
        return n;
    });

// A "<" followed by 0xC3 is binary, and any other "<" start, even "<" alone, is text. Anything
// else, the empty request included, is raw.
TEST(FrameKindTest, FollowsTheRequest) {
    EXPECT_EQ(FrameKindOf(std::string("<\xC3\x01", 3)), FrameKind::Binary);
    EXPECT_EQ(FrameKindOf("<RDFN>"), FrameKind::Text);
    EXPECT_EQ(FrameKindOf("<"), FrameKind::Text);
    EXPECT_EQ(FrameKindOf("AT\r\n"), FrameKind::Raw);
    EXPECT_EQ(FrameKindOf(""), FrameKind::Raw);
}

} // namespace
} // namespace quorlen

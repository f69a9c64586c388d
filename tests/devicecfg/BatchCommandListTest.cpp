// Batch command files read into their list of requests and pauses.
#include "devicecfg/BatchCommandList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/TempDataHome.h"

namespace quorlen {
namespace {

using namespace std::chrono_literals;

BatchEntry request(const std::string& frame) {
    return {frame, {}};
}

BatchEntry pause(std::chrono::milliseconds ms) {
    return {{}, ms};
}

struct ParseCase {
    const char* name;
    std::string text;
    std::vector<BatchEntry> entries;
    int loopCount;
};

TEST(BatchCommandListTest, LinesBecomeRequestsPausesAndTheLoopCount) {
    const std::vector<ParseCase> cases = {
        {"request, delay, loop", "<rstf>\r\ndelay(500)\r\nloop(2)\r\n", {request("<RSTF>"), pause(500ms)}, 2},
        {"only the frame of a line", "send <1x,gips,1> now\n", {request("<1X,GIPS,1>")}, 0},
        {"keywords in any case", "Delay(20)\nLOOP(-1)\n", {pause(20ms)}, -1},
        {"a later loop replaces an earlier one", "loop(5)\n<GOPS>\nloop(1)\n", {request("<GOPS>")}, 1},
        {"comments go first",
         "// <GOPS>\n<SAVE,1A> // <SIZE>\ndelay(9) // loop(3)\n",
         {request("<SAVE,1A>"), pause(9ms)},
         0},
        {"both words on one line", "loop delay(100)\n", {pause(100ms)}, 100},
        {"a frame cut short by a comment or without its end is skipped", "<abc//d>\n>x<\n<open\n", {}, 0},
        {"pauses that are not numbers are none",
         "delay(abc)\ndelay(-5)\ndelay\ndelay)(\n",
         {pause(0ms), pause(0ms), pause(0ms), pause(0ms)},
         0},
        {"blank lines and other text add nothing", "\n\r\n  \nhello\n", {}, 0},
        // A GBK character whose second byte reads as a lower-case letter stays as it is.
        {"two-byte characters keep their bytes", "<wscn,1a,\xC4\x61>\n", {request("<WSCN,1A,\xC4\x61>")}, 0},
        {"numbers past the range stop at its end", "loop(99999999999)\n", {}, 2147483647},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        CBatchCommandList list;
        list.AppendText(c.text);
        EXPECT_EQ(list.Entries(), c.entries);
        EXPECT_EQ(list.LoopCount(), c.loopCount);
    }
}

class BatchFileTest : public test::DataHomeTest {};

TEST_F(BatchFileTest, AFileChosenTwiceIsAppendedTwiceAndAMissingOneChangesNothing) {
    const std::filesystem::path file = m_home.Root() / "batch.txt";
    test::WriteBytes(file, "<rstf>\ndelay(50)\nloop(1)\n");
    CBatchCommandList list;
    ASSERT_TRUE(ReadBatchFile(file, list).ok);
    ASSERT_TRUE(ReadBatchFile(file, list).ok);
    EXPECT_EQ(list.Entries(),
              (std::vector<BatchEntry>{request("<RSTF>"), pause(50ms), request("<RSTF>"), pause(50ms)}));
    EXPECT_EQ(list.LoopCount(), 1);

    const BatchFileRead missing = ReadBatchFile(m_home.Root() / "missing.txt", list);
    EXPECT_FALSE(missing.ok);
    EXPECT_NE(missing.error.find("missing.txt"), std::string::npos);
    EXPECT_EQ(list.Entries().size(), 4u);
}

// A line longer than a request can be is refused with its number, and nothing of the file is taken; the
// longest allowed line, with or without its CR, is read.
TEST_F(BatchFileTest, ALineLongerThanTheBoundIsRefusedWithItsNumber) {
    const std::string longest = "<" + std::string(kMaxBatchLineBytes - 2, 'A') + ">";
    const struct {
        const char* name;
        std::string text;
        std::size_t badLine; // 0: read
    } cases[] = {
        {"the longest line", "<rstf>\n" + longest + "\n", 0},
        {"the longest line with CR LF", "<rstf>\r\n" + longest + "\r\n", 0},
        {"one character more on line 3", "<rstf>\nloop(-1)\n" + longest + "A\n<rstf>\n", 3},
        {"a 4 MB line", "//\n" + std::string(4 * 1024 * 1024 - 8, 'x'), 2},
        {"a long last line without its end", "<rstf>\n" + longest + " ", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path file = m_home.Root() / "long.txt";
        test::WriteBytes(file, c.text);
        CBatchCommandList list;
        const BatchFileRead read = ReadBatchFile(file, list);
        if (c.badLine == 0) {
            EXPECT_TRUE(read.ok) << read.error;
            EXPECT_EQ(list.Entries().size(), 2u);
            continue;
        }
        EXPECT_FALSE(read.ok);
        // The line's number and the bound, in the interface language (Simplified Chinese here).
        const std::string n = std::to_string(c.badLine);
        EXPECT_TRUE(read.error.find("Line " + n + " is longer than 4096 characters") != std::string::npos ||
                    read.error.find("第" + n + "行超过4096个字符") != std::string::npos)
            << read.error;
        EXPECT_NE(read.error.find("long.txt"), std::string::npos);
        EXPECT_TRUE(list.Entries().empty());
        EXPECT_EQ(list.LoopCount(), 0);
    }
}

} // namespace
} // namespace quorlen

// The stored power-on and power-off command lists: the dialog's writer and the power buttons' reader.
#include "devicecfg/PowerOrderFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Paths.h"
#include "platform/TextCodec.h"
#include "support/TempDataHome.h"

namespace fs = std::filesystem;

namespace quorlen {
namespace {

using Status = PowerOrderLines::Status;
using Lines = std::vector<std::string>;

// Adds no members to test::DataHomeTest; every test below reads and writes its lists under
// ConfigFolder().
class PowerOrderFileTest : public test::DataHomeTest {};

// The two kinds differ only in the file name, and both names sit directly in ConfigFolder() with
// no subfolder.
TEST_F(PowerOrderFileTest, ListsLieInTheConfigFolder) {
    EXPECT_EQ(PowerOrderFilePath(PowerOrderKind::On), ConfigFolder() / "turnOnOrder.DAT");
    EXPECT_EQ(PowerOrderFilePath(PowerOrderKind::Off), ConfigFolder() / "turnOffOrder.DAT");
}

// Describes one write-then-read round trip: the text as typed in the editor, whether hex mode
// applies, the text the file should hold after the editor's line breaks become CR LF, and the
// lines the reader should give back.
struct StoreCase {
    const char* name;
    std::string editText;
    bool hexMode;
    std::string stored; // the text the file holds, before UTF-16 encoding
    Lines lines;
};

// Worked case: "AA 01  FF\r\n55 02" in hex mode is stored as "AA01FF\r\n5502", so every space goes
// but line breaks stay. A trailing "\n" is stored as "\r\n" yet yields no extra empty line when
// read back.
TEST_F(PowerOrderFileTest, StoredTextIsReadBackLineByLine) {
    const StoreCase cases[] = {
        {"editor line breaks", "PWR ON\nPWR OFF", false, "PWR ON\r\nPWR OFF", {"PWR ON", "PWR OFF"}},
        {"hex drops every space", "AA 01  FF\r\n55 02", true, "AA01FF\r\n5502", {"AA01FF", "5502"}},
        {"text keeps its spaces", " A B \r\n", false, " A B \r\n", {" A B "}},
        {"trailing line break", "开机 1\n", false, "开机 1\r\n", {"开机 1"}},
        {"blank line stays a line", "A\n\nB", false, "A\r\n\r\nB", {"A", "", "B"}},
        {"characters beyond 16 bits", "😀 x", false, "😀 x", {"😀 x"}},
    };
    // Every case reuses the Off list's path, and each write replaces the file, so the byte
    // comparison sees only the current case.
    const fs::path path = PowerOrderFilePath(PowerOrderKind::Off);
    for (const StoreCase& c : cases) {
        SCOPED_TRACE(c.name);
        // ASSERT stops the case on a failed write, so the checks below never compare bytes left
        // behind by an earlier case.
        ASSERT_TRUE(WritePowerOrderFile(path, c.editText, c.hexMode));
        // UTF-16LE code units and nothing else: no byte-order mark, no terminator.
        EXPECT_EQ(test::ReadBytes(path), Utf8ToUtf16leBytes(c.stored));
        const PowerOrderLines read = ReadPowerOrderFile(path);
        EXPECT_EQ(read.status, Status::Ok);
        EXPECT_EQ(read.lines, c.lines);
    }
}

// The reader drops one leading FF FE pair. A text that itself begins with U+FEFF is therefore
// written with an explicit mark in front, so only that mark is dropped and the character stays at
// the start of the first line.
TEST_F(PowerOrderFileTest, LeadingZeroWidthNoBreakSpaceSurvivesTheByteOrderMarkRule) {
    const fs::path path = PowerOrderFilePath(PowerOrderKind::On);
    ASSERT_TRUE(WritePowerOrderFile(path, "\uFEFFA\nB", false));
    EXPECT_EQ(test::ReadBytes(path), std::string("\xFF\xFE") + Utf8ToUtf16leBytes("\uFEFFA\r\nB"));
    const PowerOrderLines read = ReadPowerOrderFile(path);
    EXPECT_EQ(read.status, Status::Ok);
    EXPECT_EQ(read.lines, (Lines{"\uFEFFA", "B"}));
}

// The bytes handed to the parser and the lines expected back; the damaged cases leave the lines
// empty.
struct ReadCase {
    const char* name;
    std::string bytes;
    Lines lines;
};

std::string utf16(const std::string& utf8) {
    return Utf8ToUtf16leBytes(utf8);
}

// Worked case: "A\r\r\nB\rC\r" gives {"A", "BC"}. The first line loses both CRs, and the rest has
// no LF, so it runs to the end with its CRs removed. A line made only of "\n" ends the list, while
// "\r\n" alone still counts as one blank command.
TEST_F(PowerOrderFileTest, ReadingStopsAtTheEndOrAtALineOfOnlyItsLineFeed) {
    const ReadCase cases[] = {
        {"empty file", "", {}},
        {"one line", utf16("PWR ON"), {"PWR ON"}},
        {"CR LF between lines", utf16("A\r\nB"), {"A", "B"}},
        {"CR LF after the last line", utf16("A\r\nB\r\n"), {"A", "B"}},
        {"CR-only line is a blank command", utf16("A\r\n\r\nB"), {"A", "", "B"}},
        {"lone CR LF", utf16("\r\n"), {""}},
        {"LF-only line ends the list", utf16("A\n\nB"), {"A"}},
        {"LF first ends the list", utf16("\nA"), {}},
        {"every CR is dropped", utf16("A\r\r\nB\rC\r"), {"A", "BC"}},
        {"byte-order mark of an editor", "\xFF\xFE" + utf16("A\r\nB"), {"A", "B"}},
        {"non-Latin text", utf16("开机\r\n关机"), {"开机", "关机"}},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Parses bytes held in memory, so no file is created for these cases.
        const PowerOrderLines read = ParsePowerOrderBytes(c.bytes);
        EXPECT_EQ(read.status, Status::Ok);
        EXPECT_EQ(read.lines, c.lines);
    }
}

// An odd byte count or an unpaired surrogate rejects the whole list: no partial lines come back,
// and an error text is always set.
TEST_F(PowerOrderFileTest, DamagedFilesAreRefusedWhole) {
    const ReadCase cases[] = {
        {"odd byte count", utf16("PWR ON") + "\x0D", {}},
        {"8-bit text of odd length", "PWR", {}},
        {"lone high surrogate", utf16("A\r\n") + std::string("\x3D\xD8", 2) + utf16("B"), {}},
        {"lone low surrogate", std::string("\x00\xDC", 2), {}},
        {"surrogates swapped", std::string("\x00\xDE\x3D\xD8", 4), {}},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const PowerOrderLines read = ParsePowerOrderBytes(c.bytes);
        EXPECT_EQ(read.status, Status::Damaged);
        EXPECT_TRUE(read.lines.empty());
        EXPECT_FALSE(read.error.empty());
    }
    // What follows the end of the list is never looked at.
    const PowerOrderLines ended = ParsePowerOrderBytes(utf16("A\n\n") + std::string("\x00\xDC", 2));
    EXPECT_EQ(ended.status, Status::Ok);
    EXPECT_EQ(ended.lines, Lines{"A"});
}

// A file that is absent, or a directory at the list's path, both read as Missing rather than
// Damaged.
TEST_F(PowerOrderFileTest, MissingUnreadableAndOversizedFiles) {
    const fs::path path = PowerOrderFilePath(PowerOrderKind::On);
    EXPECT_EQ(ReadPowerOrderFile(path).status, Status::Missing);

    fs::create_directories(path);
    EXPECT_EQ(ReadPowerOrderFile(path).status, Status::Missing);
    fs::remove(path);

    std::string huge;
    // 100000 lines of 8 characters make 800000 UTF-16 code units, so 1600000 bytes. This is read
    // as Damaged, and the file is left as it was.
    for (int i = 0; i < 100000; ++i) {
        huge += "PWR ON\r\n";
    }
    test::WriteBytes(path, utf16(huge));
    const PowerOrderLines read = ReadPowerOrderFile(path);
    EXPECT_EQ(read.status, Status::Damaged);
    EXPECT_TRUE(read.lines.empty());
    EXPECT_EQ(test::ReadBytes(path), utf16(huge));
}

// A plain file occupies the place where a folder would have to be. The write beneath it fails and
// returns false, and the blocking file keeps its one byte.
TEST_F(PowerOrderFileTest, UnwritablePlaceIsReported) {
    const fs::path blocker = ConfigFolder() / "blocker";
    test::WriteBytes(blocker, "x");
    EXPECT_FALSE(WritePowerOrderFile(blocker / "turnOnOrder.DAT", "PWR ON", false));
    EXPECT_EQ(test::ReadBytes(blocker), "x");
}

} // namespace
} // namespace quorlen

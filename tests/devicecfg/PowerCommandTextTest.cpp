// The power-order dialog's text rules: hexadecimal checks, command files and the stored list shown again.
#include "devicecfg/PowerCommandText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/Paths.h"
#include "platform/TextCodec.h"
#include "support/TempDataHome.h"

namespace quorlen {
namespace {

using Lines = std::vector<std::string>;

// Lines split at \n, and a \r before it is dropped. A trailing newline leaves a final empty line,
// and empty text is one empty line, the same count the box numbers.
TEST(PowerCommandTextTest, CommandBoxLinesFollowTheBoxNumbering) {
    const std::pair<std::string, Lines> cases[] = {
        {"A", {"A"}},
        {"A\nB", {"A", "B"}},
        {"A\r\n\r\nB\n", {"A", "", "B", ""}},
        {"", {""}},
    };
    for (const auto& [text, lines] : cases) {
        EXPECT_EQ(SplitCommandBoxLines(text), lines) << text;
    }
}

TEST(PowerCommandTextTest, HexTextIsCheckedLineByLine) {
    struct Case {
        std::string text;
        std::optional<std::string> errorStart; // nothing: sound
    };
    // Spaces inside a line do not count towards the pairs, and the size limit applies per line.
    // 1024 digits spell 512 bytes and pass; 1026 digits spell 513 and fail.
    const Case cases[] = {
        {"AA 01  FF\n55 02", std::nullopt},
        {"aa0b\n\nFF", std::nullopt}, // empty lines are the list's own business
        {"0 A0B", std::nullopt},      // the spaces go when the list is stored
        {"AA\n4G41", "Line 2 is not hexadecimal: \"G\""},
        {"414", "Line 1 is not hexadecimal: its digits do not make whole pairs"},
        {"PWR ON", "Line 1 is not hexadecimal: \"P\""},
        {std::string(1024, 'A'), std::nullopt},
        {"00\n" + std::string(1026, 'A'), "Line 2 spells more than 512 bytes"},
    };
    for (const Case& c : cases) {
        const auto error = CheckHexCommandText(c.text);
        if (!c.errorStart) {
            EXPECT_FALSE(error) << c.text << ": " << error.value_or("");
        } else {
            ASSERT_TRUE(error) << c.text;
            // Only the start of the message is fixed; rfind from position 0 tests it as a prefix.
            EXPECT_EQ(error->rfind(*c.errorStart, 0), 0u) << *error;
        }
    }
}

TEST(PowerCommandTextTest, CommandFilesAreTakenInByTheirKind) {
    struct Case {
        const char* name;
        std::string file;
        std::string text;
        bool structured;
        int listEntry;
        bool hexMode;
        std::optional<int> interval;
    };
    const std::string marker = "00516F72766E1408";
    const Case cases[] = {
        {"plain with a comment", "X1 // projector\r\nX2", "X1 \r\nX2\r\n", false, -1, false, std::nullopt},
        {"plain, comment lines dropped", "// header\nX1\n\n//\nX2\n", "X1\r\nX2\r\n", false, -1, false,
         std::nullopt},
        {"structured power off, ASCII, delay", marker + "\r\nPWR 4002 ASCII delay(500)\r\nA\r\nB",
         "A\r\nB\r\n", true, 1, false, 500},
        {"structured power on, HEX", marker + " // v1\n4001 HEX\nAA 01\n", "AA 01\r\n", true, 0, true,
         std::nullopt},
        {"code= on line 3 dropped", marker + "\n4001\ncode=7\nA\n", "A\r\n", true, 0, false, std::nullopt},
        {"code= on line 4 kept", marker + "\n4001\nA\ncode=7\n", "A\r\ncode=7\r\n", true, 0, false,
         std::nullopt},
        {"no list named", marker + "\nHEX delay(x)\nA", "A\r\n", true, -1, true, std::nullopt},
        {"marker only", marker, "", true, -1, false, std::nullopt},
        {"Chinese text", Utf8ToGbk("开机\n"), "开机\r\n", false, -1, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandFileImport got = ParseCommandFile(c.file);
        ASSERT_TRUE(got.ok) << got.error;
        EXPECT_EQ(got.text, c.text);
        EXPECT_EQ(got.structured, c.structured);
        EXPECT_EQ(got.listEntry, c.listEntry);
        EXPECT_EQ(got.hexMode, c.hexMode);
        EXPECT_EQ(got.interval, c.interval);
    }
}

TEST(PowerCommandTextTest, CommandFilesThatAreNotTextAreRefused) {
    // Bytes that are not valid text make the import fail rather than come in garbled.
    EXPECT_FALSE(ParseCommandFile("A\n\xFF\xFF\xFF\n").ok);
    test::TempDataHome home;
    const CommandFileImport missing = ReadCommandFile(home.Root() / "none.txt");
    EXPECT_FALSE(missing.ok);
    // A missing file fails with an error that names the file.
    EXPECT_NE(missing.error.find("none.txt"), std::string::npos);
}

TEST(PowerCommandTextTest, StoredListIsShownWhole) {
    test::TempDataHome home;
    // The temporary home starts without a stored list, so the read gives nothing.
    EXPECT_FALSE(ReadStoredCommandText(PowerOrderKind::On));
    // The power button stops at the empty line; the box still shows all of it.
    test::WriteBytes(ConfigFolder() / "turnOnOrder.DAT", Utf8ToUtf16leBytes("A\r\n\r\n开\r\n"));
    // The stored file is UTF-16LE with \r\n line ends. It comes back as UTF-8 with \n, and the
    // empty line is kept.
    EXPECT_EQ(ReadStoredCommandText(PowerOrderKind::On), "A\n\n开\n");
    test::WriteBytes(ConfigFolder() / "turnOffOrder.DAT", "odd");
    // Bytes that do not decode as the stored form give nothing rather than partial text.
    EXPECT_FALSE(ReadStoredCommandText(PowerOrderKind::Off));
}

} // namespace
} // namespace quorlen

/*
 * Checks the fixed little-endian byte layout of the splice model record and the screen record
 * against stored bytes, then the .lts file built from them: one model record followed by one
 * screen record per grid cell. Saving goes through SaveLtsFile or EncodeLtsFile and loading
 * through LoadLtsFile or DecodeLtsFile. A refused input must come back with ok false and a
 * non-empty error, and a refused save must leave the existing file untouched.
 */
#include "model/SpliceModelRecord.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "support/TempDataHome.h"

namespace quorlen {
namespace {

// Reads two-digit hex pairs and skips single spaces between them. A lone trailing digit is dropped
// because the loop needs at least two characters left.
std::vector<std::uint8_t> Hex(const std::string& text) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < text.size();) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
        i += 2;
    }
    return bytes;
}

// The default layout record as stored: 4 x 4 screens, 8 lines each way, 4096 x 3072, then 1024 x 768 at 60.
const char* const kDefaultRecordHex =
    "04000000 04000000 08000000 08000000 00100000 000C0000 00000000 00000000 "
    "00000000 00000000 00000000 "
    "64190000 00040000 40010000 00030000 26000000 18000000 88000000 03000000 "
    "06000000 00040000 00030000 00000000 00000000 00000000 00000000 3C000000 "
    "40050000 26030000 00000000";

// Builds a screen record from its seven fields in stored order, with rotation 0 unless one is
// given.
tagScreenInfo Screen(std::int32_t no, std::int32_t port, std::int32_t l, std::int32_t t, std::int32_t r,
                     std::int32_t b, std::int32_t rot = 0) {
    return tagScreenInfo{no, port, l, t, r, b, rot};
}

TEST(SpliceModelRecord, DefaultRecordMatchesTheStoredFormByteForByte) {
    const SpliceModelRecord record = WriteSpliceModelRecord(tagSpliceModel{});
    const std::vector<std::uint8_t> expected = Hex(kDefaultRecordHex);
    // The hex text holds thirty four-byte groups, so this also pins the model record at 120 bytes.
    ASSERT_EQ(expected.size(), kSpliceModelRecordSize);
    EXPECT_EQ(std::vector<std::uint8_t>(record.begin(), record.end()), expected);
    // Reading the default bytes must give a default model again, so writing and reading agree in
    // both directions.
    EXPECT_EQ(ReadSpliceModelRecord(record), tagSpliceModel{});
}

TEST(SpliceModelRecord, NegativeSpacesModeAndReservedRoundTripAtTheirOffsets) {
    tagSpliceModel model;
    model.nHorzSpace = -100;
    model.nVertSpace = 20;
    model.nMode = 3;
    model.nReserved2 = 7;
    model.timing.lastMember = 255;
    const SpliceModelRecord record = WriteSpliceModelRecord(model);
    // Offsets 28 to 43 hold nReserved2, nHorzSpace, nVertSpace and nMode in that order. The value
    // -100 is stored as its two's complement, 9CFFFFFF.
    EXPECT_EQ(std::vector<std::uint8_t>(record.begin() + 28, record.begin() + 44),
              Hex("07000000 9CFFFFFF 14000000 03000000"));
    // timing.lastMember fills the final four bytes, offsets 116 to 119.
    EXPECT_EQ(std::vector<std::uint8_t>(record.begin() + 116, record.end()), Hex("FF000000"));
    EXPECT_EQ(ReadSpliceModelRecord(record), model);
}

TEST(SpliceModelRecord, ScreenRecordIsSevenLittleEndianFields) {
    const tagScreenInfo screen = Screen(2, -1, 1920, 0, 3839, 1079, 270);
    const ScreenRecord record = WriteScreenRecord(screen);
    EXPECT_EQ(std::vector<std::uint8_t>(record.begin(), record.end()),
              Hex("02000000 FFFFFFFF 80070000 00000000 FF0E0000 37040000 0E010000"));
    EXPECT_EQ(ReadScreenRecord(record), screen);
}

// Gives each test a temporary data home whose Root() directory holds the files it writes.
class LtsFileTest : public test::DataHomeTest {};

TEST_F(LtsFileTest, OneByOneWallStores148BytesAndReadsBack) {
    tagSpliceModel model;
    model.nHorzScreens = 1;
    model.nVertScreens = 1;
    const std::vector<tagScreenInfo> screens = {Screen(1, 0x10000, 0, 0, 1023, 767)};
    const auto path = m_home.Root() / "LastTrySpliceModel1.lts";
    ASSERT_TRUE(SaveLtsFile(path, model, screens).ok);

    const std::string bytes = test::ReadBytes(path);
    // 148 = the 120-byte model record plus one 28-byte screen record.
    ASSERT_EQ(bytes.size(), 148u);
    const std::vector<std::uint8_t> head = Hex(kDefaultRecordHex);
    // Byte 0 is the column count, 1. Bytes 4 to 7 hold the row count, 1, which also differs from
    // the default 4, so the comparison with the default starts at byte 8.
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[0]), 1);
    EXPECT_TRUE(std::equal(head.begin() + 8, head.end(), bytes.begin() + 8,
                           [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); }));

    const LtsFileOutcome loaded = LoadLtsFile(path);
    ASSERT_TRUE(loaded.ok) << loaded.error;
    EXPECT_EQ(loaded.model, model);
    EXPECT_EQ(loaded.screens, screens);
}

TEST_F(LtsFileTest, FourByFourWallStores568Bytes) {
    std::vector<tagScreenInfo> screens;
    for (int i = 0; i < 16; ++i) {
        // Lays the 16 screens out row by row, each 1024 x 768 with inclusive right and bottom
        // edges.
        screens.push_back(
            Screen(i + 1, i, (i % 4) * 1024, (i / 4) * 768, (i % 4) * 1024 + 1023, (i / 4) * 768 + 767));
    }
    const auto path = m_home.Root() / "wall.lts";
    ASSERT_TRUE(SaveLtsFile(path, tagSpliceModel{}, screens).ok);
    // 568 = 120 + 16 x 28 for the default 4 x 4 grid.
    EXPECT_EQ(test::ReadBytes(path).size(), 568u);
    const LtsFileOutcome loaded = LoadLtsFile(path);
    ASSERT_TRUE(loaded.ok);
    EXPECT_EQ(loaded.screens, screens);
}

TEST_F(LtsFileTest, ScreenCountNotMatchingTheGridIsRefusedAndLeavesTheOldFile) {
    const auto path = m_home.Root() / "wall.lts";
    test::WriteBytes(path, "old");
    const std::vector<tagScreenInfo> screens = {Screen(1, 0, 0, 0, 1, 1)};
    // The default model is a 4 x 4 grid that needs 16 screens, so a single screen is refused and
    // the file still holds "old".
    const LtsFileOutcome outcome = SaveLtsFile(path, tagSpliceModel{}, screens);
    EXPECT_FALSE(outcome.ok);
    EXPECT_FALSE(outcome.error.empty());
    EXPECT_EQ(test::ReadBytes(path), "old");
}

TEST_F(LtsFileTest, DamagedFilesGiveAnErrorNotACrash) {
    tagSpliceModel oneByTwo;
    oneByTwo.nHorzScreens = 1;
    oneByTwo.nVertScreens = 2;
    const std::vector<tagScreenInfo> two = {Screen(1, 0, 0, 0, 1, 1), Screen(2, 0, 0, 0, 1, 1)};
    // A valid 1 x 2 encoding is 120 + 2 x 28 = 176 bytes. Each damaged case below departs from it
    // in one way.
    const std::vector<std::uint8_t> good = EncodeLtsFile(oneByTwo, two);
    ASSERT_TRUE(DecodeLtsFile(good).ok);

    tagSpliceModel zeroColumns = oneByTwo;
    zeroColumns.nHorzScreens = 0;
    tagSpliceModel huge = oneByTwo;
    huge.nHorzScreens = 0x7fffffff;
    huge.nVertScreens = 0x7fffffff;
    tagSpliceModel negative = oneByTwo;
    negative.nVertScreens = -2;

    std::vector<std::uint8_t> longer = good;
    longer.push_back(0);
    // The cases are: no bytes; 119 bytes that end inside the model record; one byte short; one
    // byte over; a zero-column grid; a grid far larger than the two screens present; and a
    // negative row count.
    const std::vector<std::vector<std::uint8_t>> bad = {
        {},
        std::vector<std::uint8_t>(good.begin(), good.begin() + 119),
        std::vector<std::uint8_t>(good.begin(), good.end() - 1),
        longer,
        EncodeLtsFile(zeroColumns, {}),
        EncodeLtsFile(huge, two),
        EncodeLtsFile(negative, two),
    };
    for (std::size_t i = 0; i < bad.size(); ++i) {
        const LtsFileOutcome outcome = DecodeLtsFile(bad[i]);
        EXPECT_FALSE(outcome.ok) << "case " << i;
        EXPECT_FALSE(outcome.error.empty()) << "case " << i;
    }

    // A missing file and a path that names a directory both load with ok false.
    EXPECT_FALSE(LoadLtsFile(m_home.Root() / "missing.lts").ok);
    EXPECT_FALSE(LoadLtsFile(m_home.Root()).ok);
}

} // namespace
} // namespace quorlen

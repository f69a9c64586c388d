/*
 * Checks that a port record encodes to a fixed 1045-byte layout and decodes back to the same
 * fields, that its two texts are cut in UTF-16 units to fit their fields with a terminator, and
 * that no surrogate pair is split. It then checks port address formatting and the port type tables
 * for names, short names and colours. The expected bytes are built by PutInt and PutUtf16 on a
 * zero-filled buffer, apart from the encoder, so a field written at the wrong offset shows as a
 * byte mismatch. The type-table tests set a language file first and restore the previous one
 * afterwards.
 */
#include "model/BasePort.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/LangText.h"
#include "platform/Paths.h"

namespace quorlen {
namespace {

// Writes four bytes low byte first. For example 0x00170003 at offset 4 gives 03 00 17 00, which
// the spot checks below confirm, and -1 gives four 0xFF bytes.
void PutInt(std::vector<std::uint8_t>& bytes, std::size_t offset, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (std::size_t b = 0; b < 4; ++b) {
        bytes[offset + b] = static_cast<std::uint8_t>(bits >> (8 * b));
    }
}

// Writes two bytes per UTF-16 unit, low byte first, and no terminator. It relies on the buffer
// already being zero past the text.
void PutUtf16(std::vector<std::uint8_t>& bytes, std::size_t offset, const std::u16string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        bytes[offset + 2 * i] = static_cast<std::uint8_t>(text[i] & 0xFF);
        bytes[offset + 2 * i + 1] = static_cast<std::uint8_t>(text[i] >> 8);
    }
}

// Every field set to a value of its own, so a field written at the wrong place shows.
tagBasePort Populated() {
    tagBasePort p;
    p.key = 7;
    p.address = 0x00170003;
    p.childCount = 0x40000;
    p.switchInput = -1;
    p.switchCapability = 2;
    p.switchMode = 1;
    p.switchParam = 9;
    p.name = "Camera é";
    p.timing = BuiltInInputTimings()[14];
    p.timing.lastMember = 255;
    p.displayType = 22;
    p.rect = {1, 2, 3, 4};
    p.portType = 6;
    p.width = 1920;
    p.height = 1080;
    p.refresh = 60;
    p.routedInput = 5;
    p.screenAssigned = 1;
    p.wallIndex = 3;
    p.audioSupport = -1;
    p.audioValue = 2;
    p.previewMode = 11;
    p.previewIndex = 12;
    p.previewAreaCount = 2;
    p.previewAreas[0] = {10, 20, 30, 40};
    // Preview areas are 16 bytes each from offset 428. Area 7 starts at 428 + 7 * 16 = 540 and
    // ends just before spare1 at 556.
    p.previewAreas[7] = {-5, -6, -7, -8};
    p.spare1 = 0x01020304;
    p.spare2 = 0x05060708;
    p.rtspText = "rtsp://10.0.0.9/main";
    p.addressLevel = 2;
    p.subIndex = 1;
    p.subSubIndex = 2;
    p.dualChannel = 1;
    p.loadedFlag = 1;
    p.featureFlags = 0x1E;
    p.cutFlag = 1;
    p.rotationCapability = 3;
    p.rotationAux = 4;
    p.rotation = 270;
    p.logoSupported = 1;
    p.logoParams = {101, 102, 103, 104, 105, 106, 107};
    p.outputState = -1;
    p.colorSupport = 1;
    p.boardCode = 0x7A1B2C3D;
    return p;
}

TEST(BasePortRecord, PopulatedRecordMatchesTheFixedLayoutByteForByte) {
    // Zero fill supplies every unset field and every text terminator.
    std::vector<std::uint8_t> golden(1045, 0);
    PutInt(golden, 0, 7);
    PutInt(golden, 4, 0x00170003);
    PutInt(golden, 8, 0x40000);
    PutInt(golden, 12, -1);
    PutInt(golden, 16, 2);
    PutInt(golden, 20, 1);
    PutInt(golden, 24, 9);
    // The name field holds 128 units, 256 bytes, from 28, so the timing begins at 28 + 256 = 284.
    PutUtf16(golden, 28, u"Camera \u00e9");
    const TimingRecord timing = EncodeTiming(Populated().timing);
    std::copy(timing.begin(), timing.end(), golden.begin() + 284);
    PutInt(golden, 360, 22);
    PutInt(golden, 364, 1);
    PutInt(golden, 368, 2);
    PutInt(golden, 372, 3);
    PutInt(golden, 376, 4);
    PutInt(golden, 380, 6);
    PutInt(golden, 384, 1920);
    PutInt(golden, 388, 1080);
    PutInt(golden, 392, 60);
    PutInt(golden, 396, 5);
    PutInt(golden, 400, 1);
    PutInt(golden, 404, 3);
    PutInt(golden, 408, -1);
    PutInt(golden, 412, 2);
    PutInt(golden, 416, 11);
    PutInt(golden, 420, 12);
    PutInt(golden, 424, 2);
    PutInt(golden, 428, 10);
    PutInt(golden, 432, 20);
    PutInt(golden, 436, 30);
    PutInt(golden, 440, 40);
    PutInt(golden, 428 + 7 * 16, -5);
    PutInt(golden, 432 + 7 * 16, -6);
    PutInt(golden, 436 + 7 * 16, -7);
    PutInt(golden, 440 + 7 * 16, -8);
    PutInt(golden, 556, 0x01020304);
    PutInt(golden, 560, 0x05060708);
    // The stream address field holds 200 units from 564 to 963, and addressLevel follows at 964.
    PutUtf16(golden, 564, u"rtsp://10.0.0.9/main");
    PutInt(golden, 964, 2);
    PutInt(golden, 968, 1);
    PutInt(golden, 972, 2);
    PutInt(golden, 976, 1);
    PutInt(golden, 980, 1);
    PutInt(golden, 984, 0x1E);
    PutInt(golden, 988, 1);
    PutInt(golden, 992, 3);
    PutInt(golden, 996, 4);
    PutInt(golden, 1000, 270);
    PutInt(golden, 1004, 1);
    for (int i = 0; i < 7; ++i) {
        PutInt(golden, 1008 + 4 * static_cast<std::size_t>(i), 101 + i);
    }
    PutInt(golden, 1036, -1);
    // colorSupport is a single byte, so boardCode sits unaligned at 1041 to 1044, which makes the
    // record 1045 bytes.
    golden[1040] = 1;
    PutInt(golden, 1041, 0x7A1B2C3D);
    // Spot checks that do not go through the helpers above.
    EXPECT_EQ(golden[4], 0x03);
    EXPECT_EQ(golden[6], 0x17);
    EXPECT_EQ(golden[1044], 0x7A);

    const BasePortRecord record = EncodeBasePort(Populated());
    ASSERT_EQ(record.size(), 1045u);
    EXPECT_EQ(std::vector<std::uint8_t>(record.begin(), record.end()), golden);
    EXPECT_EQ(DecodeBasePort(record), Populated());
}

TEST(BasePortRecord, DefaultRecordIsAllZeroBytes) {
    const BasePortRecord record = EncodeBasePort(tagBasePort{});
    EXPECT_EQ(std::vector<std::uint8_t>(record.begin(), record.end()), std::vector<std::uint8_t>(1045, 0));
}

// A 140-letter name keeps 127 letters plus a terminator in its 128 units, and a 250-letter address
// keeps 199 in 200.
TEST(BasePortRecord, TextsLongerThanTheirFieldAreCutAndKeepTheirTerminator) {
    tagBasePort p;
    p.name = std::string(140, 'n');
    p.rtspText = std::string(250, 'r');
    const BasePortRecord record = EncodeBasePort(p);
    EXPECT_EQ(record[28 + 2 * 126], 'n');
    EXPECT_EQ(record[28 + 2 * 127], 0) << "the 128th character is the terminator";
    EXPECT_EQ(record[564 + 2 * 198], 'r');
    EXPECT_EQ(record[564 + 2 * 199], 0);
    // Offset 964 is the first byte of addressLevel, right after the stream address field.
    EXPECT_EQ(record[964], 0) << "the text did not spill into the next field";

    const tagBasePort back = DecodeBasePort(record);
    EXPECT_EQ(back.name, std::string(127, 'n'));
    EXPECT_EQ(back.rtspText, std::string(199, 'r'));
}

TEST(BasePortRecord, CuttingNeverSplitsASurrogatePair) {
    // 126 units, then a character outside the basic plane (two units) that does not fit whole.
    const std::string text = std::string(126, 'a') + "\xF0\x9F\x98\x80";
    // The text is 126 + 2 = 128 units. With a limit of 127 the two-unit character is dropped whole
    // instead of half; with 128 everything fits.
    EXPECT_EQ(CutToUtf16Units(text, 127), std::string(126, 'a'));
    EXPECT_EQ(CutToUtf16Units(text, 128), text);
    EXPECT_EQ(Utf16UnitCount(text), 128u);
}

TEST(BasePortRecord, TextsWithoutTerminatorAreReadAsFarAsAWriteGoesAndStayTheSameThroughAWrite) {
    // The record's text fields as a device or a damaged backup may fill them, to the last unit.
    const struct {
        const char* name;
        std::size_t offset;
        std::size_t units;
        char16_t fill;
        char16_t last;
    } cases[] = {
        {"name of letters", 28, 128, u'x', u'y'},
        {"stream address of letters", 564, 200, u'r', u's'},
        // A pair split by the end of what a write keeps: its first half alone is no character.
        {"name ending in a split pair", 28, 128, u'a', u'\xDE00'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BasePortRecord record{};
        for (std::size_t i = 0; i < c.units; ++i) {
            // The last unit differs from the fill, so the test shows it is dropped on reading,
            // leaving units - 1.
            char16_t unit = i + 1 == c.units ? c.last : c.fill;
            // In the split-pair case a high surrogate sits just before the closing low one. The
            // 127 units read end on that lone first half.
            if (c.last == u'\xDE00' && i + 2 == c.units) {
                unit = u'\xD83D';
            }
            record[c.offset + 2 * i] = static_cast<std::uint8_t>(unit & 0xFF);
            record[c.offset + 2 * i + 1] = static_cast<std::uint8_t>(unit >> 8);
        }
        // A nonzero byte just past the name shows that reading a full name field stops at its end
        // and leaves the timing as written.
        record[284] = 0x34; // the timing's first byte right after the name field
        const tagBasePort read = DecodeBasePort(record);
        const std::string& text = c.offset == 28 ? read.name : read.rtspText;
        EXPECT_EQ(Utf16UnitCount(text), c.units - 1);
        EXPECT_EQ(read.timing.pixelClock, 0x34);
        // Decoding, encoding and decoding again must give the same fields and bytes, so the loaded
        // text survives a save.
        const tagBasePort again = DecodeBasePort(EncodeBasePort(read));
        EXPECT_EQ(again, read);
        EXPECT_EQ(EncodeBasePort(again), EncodeBasePort(read));
    }
}

TEST(PortAddress, PlacesAndSubPortCodes) {
    const struct {
        std::int32_t address;
        const char* place;
    } cases[] = {
        {MakePortAddress(3, 23), "3.2.3"},
        {0x00020005, "5.2"},
        {0x0000000C, "12"},
        {MakePortAddress(4, 10), "4.10"},
        {MakePortAddress(4, 11), "4.1.1"},
        {MakePortAddress(7, kSubPortCodeOutputKind2), "7"},
    };
    for (const auto& c : cases) {
        // The high 16 bits hold the sub-port code and the low 16 the port number. For example
        // 0x00170003 is port 3 with code 23, shown as "3.2.3", while code 10 is shown as "4.10".
        EXPECT_EQ(FormatPortPlace(c.address), c.place) << std::hex << c.address;
    }
    EXPECT_EQ(SubPortCode(1), 2);
    // The codes shown follow (first + 1) * 10 + (second + 1): (1, 2) gives 23 and (0, 0) gives 11.
    EXPECT_EQ(SubSubPortCode(1, 2), 23);
    EXPECT_EQ(SubSubPortCode(0, 0), 11);
    EXPECT_EQ(PortNumberOf(0x00170003), 3);
    EXPECT_EQ(SubPortCodeOf(0x00170003), 23);
    // A sub-port code of 0xFFFF comes back whole from the top 16 bits.
    EXPECT_EQ(SubPortCodeOf(MakePortAddress(1, 0xFFFF)), 0xFFFF);
}

class PortTypeTable : public ::testing::Test {
protected:
    // The language file path is global, so SetUp saves the previous one and TearDown restores it
    // for later tests.
    void SetUp() override {
        m_previous = GetLanguageFilePath();
        SetLanguageFilePath(ModuleDirectory() / "Config" / "ENG.ini");
    }
    void TearDown() override { SetLanguageFilePath(m_previous); }

private:
    std::filesystem::path m_previous;
};

TEST_F(PortTypeTable, LongNamesShortNamesAndColours) {
    const struct {
        int code;
        const char* longName;
        const char* shortName;
        std::uint32_t color;
    } cases[] = {
        {0, "CVBS Port", "CVBS", 0x395BA9},
        {1, "YPbPr Port", "YPbPr", 0x9E922E},
        {2, "VGA Port", "VGA", 0x7F4125},
        {3, "SDI Port", "SDI", 0x8F296E},
        {6, "HDMI Port", "HDMI", 0xFE3A8C},
        {7, "HDBASET Port", "HDBASET", 0x155C32},
        {8, "DVI_D Port", "DVI", 0xB25252},
        {9, "DP Port", "DP", 0xE52A9C},
        {10, "IP Port", "IP", 0x242424},
        {16, "DVI_I Port", "!", 0x242424},
        {18, "DVI_A Port", "!", 0x242424},
        {22, "HDMI4K Port", "4K_HDMI", 0xE0739B},
        {23, "HDBASET4K Port", "4K_HDBASET", 0x242424},
        {24, "DL_DVI Port", "DLDVI", 0x8B0000},
        {25, "!Port", "DP4K60", 0x242424},
        {32, "!Port", "PAL_D", 0x266C5D},
        {33, "!Port", "NTSC_D", 0xAB22E5},
        {34, "!Port", "PAL_W", 0xE5567C},
        {35, "!Port", "NTSC_W", 0xAA5839},
        {38, "HDMI4K60 Port", "HDMI4K60", 0x242424},
        {48, "!Port", "SDI_HD", 0x242424},
        {49, "!Port", "SDI_SD", 0x242424},
        {50, "!Port", "SDI_3G", 0x242424},
        {128, "DVI_M Port", "!", 0x242424},
        {160, "AUDIO端口", "Audio", 0x242424},
        {254, "!Port", "!", 0x242424},
        {255, "!Port", "!", 0x242424},
        {4, "!Port", "!", 0x242424},
        {-1, "!Port", "!", 0x242424},
    };
    // The last four codes are unlisted and, like several listed ones, give "!Port", "!" and colour
    // 0x242424.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(GetPortTypeName(c.code), c.longName);
        EXPECT_EQ(GetPortTypeShortName(c.code), c.shortName);
        EXPECT_EQ(GetPortTypeColor(c.code), c.color);
    }
}

TEST_F(PortTypeTable, AudioLongNameIsTheSameInEveryLanguage) {
    // Code 160's long name stays the same in all three packs, while code 6's name differs from it
    // in each pack.
    for (const char* pack : {"CHN.ini", "FANTI.ini", "ENG.ini"}) {
        SetLanguageFilePath(ModuleDirectory() / "Config" / pack);
        EXPECT_EQ(GetPortTypeName(160), "AUDIO端口") << pack;
        EXPECT_NE(GetPortTypeName(6), GetPortTypeName(160)) << pack;
    }
}

} // namespace
} // namespace quorlen

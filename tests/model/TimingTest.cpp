/*
 * Checks the 19-field timing record: its little-endian encoding, its conversion to and from the
 * twelve protocol values, which fields IsSameTiming compares, what IsValidTiming rejects, and the
 * built-in input and output tables. ToTimingValues keeps only the twelve protocol fields.
 * FromTimingValues rebuilds the blanks as total minus active, held to the int32 range, copies the
 * actives into their repeat fields and zeroes the reserved fields and lastMember. A round trip
 * through values is therefore exact for any timing whose derived fields already agree, as every
 * built-in entry must.
 */
#include "model/Timing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

namespace quorlen {
namespace {

using Field = std::int32_t tagTiming::*;

// 1920 x 1080 at 60 Hz, as the built-in table has it.
tagTiming Hd60() {
    // The totals are active plus blank, 2200 = 1920 + 280 and 1125 = 1080 + 45. The clock gives
    // 14850 x 10000 / (2200 x 1125) = 60, matching refresh.
    tagTiming t;
    t.pixelClock = 14850;
    t.hActive = 1920;
    t.hBlank = 280;
    t.vActive = 1080;
    t.vBlank = 45;
    t.hFrontPorch = 88;
    t.hSync = 44;
    t.vFrontPorch = 4;
    t.vSync = 5;
    t.hActiveRepeat = 1920;
    t.vActiveRepeat = 1080;
    t.hPolarity = 1;
    t.vPolarity = 1;
    t.refresh = 60;
    t.hTotal = 2200;
    t.vTotal = 1125;
    return t;
}

TEST(TimingRecord, EncodesEveryFieldLittleEndianAtFourTimesItsIndex) {
    tagTiming t = Hd60();
    t.vPolarity = 0;
    t.reserved1 = 0x12345678;
    t.reserved2 = -1;
    t.lastMember = 255;

    // Field i sits at offset 4 x i, so 19 fields make 76 bytes. For example, 14850 is 0x3A02 and
    // is stored as 02 3A 00 00.
    const std::vector<std::uint8_t> golden = {
        0x02, 0x3A, 0x00, 0x00, // pixel clock 14850
        0x80, 0x07, 0x00, 0x00, // H active 1920
        0x18, 0x01, 0x00, 0x00, // H blank 280
        0x38, 0x04, 0x00, 0x00, // V active 1080
        0x2D, 0x00, 0x00, 0x00, // V blank 45
        0x58, 0x00, 0x00, 0x00, // H front porch 88
        0x2C, 0x00, 0x00, 0x00, // H sync 44
        0x04, 0x00, 0x00, 0x00, // V front porch 4
        0x05, 0x00, 0x00, 0x00, // V sync 5
        0x80, 0x07, 0x00, 0x00, // H active again
        0x38, 0x04, 0x00, 0x00, // V active again
        0x01, 0x00, 0x00, 0x00, // H polarity
        0x00, 0x00, 0x00, 0x00, // V polarity
        0x78, 0x56, 0x34, 0x12, // reserved
        0xFF, 0xFF, 0xFF, 0xFF, // reserved, -1
        0x3C, 0x00, 0x00, 0x00, // refresh 60
        0x98, 0x08, 0x00, 0x00, // H total 2200
        0x65, 0x04, 0x00, 0x00, // V total 1125
        0xFF, 0x00, 0x00, 0x00, // last member 255
    };
    // The reserved fields and lastMember are set to non-zero values so that a skipped or misplaced
    // field would show up in the bytes.
    const TimingRecord record = EncodeTiming(t);
    ASSERT_EQ(golden.size(), record.size());
    EXPECT_EQ(golden, std::vector<std::uint8_t>(record.begin(), record.end()));

    TimingRecord in{};
    std::copy(golden.begin(), golden.end(), in.begin());
    // Decoding the golden bytes gives back every field, reserved ones included.
    EXPECT_EQ(t, DecodeTiming(in));
}

TEST(TimingRecord, DecodesExtremeValuesWithTheirSign) {
    tagTiming t;
    t.pixelClock = INT32_MIN;
    t.hActive = INT32_MAX;
    t.lastMember = -255;
    // The sign survives encoding, so INT32_MIN and -255 come back unchanged.
    EXPECT_EQ(t, DecodeTiming(EncodeTiming(t)));
}

TEST(TimingValues, FollowTheProtocolOrder) {
    // The protocol order is refresh, H total, H active, H front porch, H sync, H polarity, V
    // total, V active, V front porch, V sync, V polarity, pixel clock.
    const TimingValues expected = {60, 2200, 1920, 88, 44, 1, 1125, 1080, 4, 5, 1, 14850};
    EXPECT_EQ(expected, ToTimingValues(Hd60()));
}

TEST(TimingValues, DeriveBlanksAndRepeatedActivesAndClearTheRest) {
    const TimingValues values = {50, 1980, 1280, 440, 40, 0, 750, 720, 5, 5, 1, 7425};
    const tagTiming t = FromTimingValues(values);
    EXPECT_EQ(7425, t.pixelClock);
    EXPECT_EQ(1280, t.hActive);
    // hBlank = 1980 - 1280 = 700 and vBlank = 750 - 720 = 30. The actives are repeated below, and
    // the reserved fields and lastMember come out as 0.
    EXPECT_EQ(700, t.hBlank);
    EXPECT_EQ(720, t.vActive);
    EXPECT_EQ(30, t.vBlank);
    EXPECT_EQ(440, t.hFrontPorch);
    EXPECT_EQ(40, t.hSync);
    EXPECT_EQ(5, t.vFrontPorch);
    EXPECT_EQ(5, t.vSync);
    EXPECT_EQ(1280, t.hActiveRepeat);
    EXPECT_EQ(720, t.vActiveRepeat);
    EXPECT_EQ(0, t.hPolarity);
    EXPECT_EQ(1, t.vPolarity);
    EXPECT_EQ(0, t.reserved1);
    EXPECT_EQ(0, t.reserved2);
    EXPECT_EQ(50, t.refresh);
    EXPECT_EQ(1980, t.hTotal);
    EXPECT_EQ(750, t.vTotal);
    EXPECT_EQ(0, t.lastMember);

    // The values survive the round trip because the dropped fields are rebuilt from them.
    EXPECT_EQ(values, ToTimingValues(t));
}

// Values from the device near the type's ends (an RINT active width of INT_MIN) give blanks held at the
// field's ends instead of a signed overflow.
TEST(TimingValues, BlanksOfExtremeValuesAreHeldToTheField) {
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    const struct {
        std::int32_t total;
        std::int32_t active;
        std::int32_t blank;
    } cases[] = {
        {1650, kMin, kMax}, {kMin, 1, kMin}, {kMax, -1, kMax}, {kMin, kMax, kMin},
        {kMax, kMin, kMax}, {kMax, kMax, 0}, {-5, 10, -15},
    };
    for (const auto& c : cases) {
        // H and V get the same total and active, so each case checks both blanks.
        TimingValues values = {60, c.total, c.active, 0, 0, 0, c.total, c.active, 0, 0, 0, 0};
        const tagTiming t = FromTimingValues(values);
        EXPECT_EQ(t.hBlank, c.blank) << c.total << " - " << c.active;
        EXPECT_EQ(t.vBlank, c.blank) << c.total << " - " << c.active;
        EXPECT_EQ(t.hActive, c.active);
        EXPECT_EQ(t.hTotal, c.total);
    }
    // ClampToField holds a 64-bit value at the int32 ends, and FitsField reports whether it
    // already lies within them.
    EXPECT_EQ(ClampToField(std::int64_t{kMax} + 1), kMax);
    EXPECT_EQ(ClampToField(std::int64_t{kMin} - 1), kMin);
    EXPECT_TRUE(FitsField(kMin));
    EXPECT_FALSE(FitsField(std::int64_t{kMax} + 1));
}

TEST(TimingValues, RoundTripEveryBuiltInTiming) {
    // Each built-in entry is self-consistent, so rebuilding its blanks and repeats from the
    // protocol values gives the same timing.
    for (const tagTiming& t : BuiltInInputTimings()) {
        EXPECT_EQ(t, FromTimingValues(ToTimingValues(t)))
            << t.hActive << "x" << t.vActive << "@" << t.refresh;
    }
}

// Names one field by pointer to member and records whether IsSameTiming should look at it.
struct FieldCase {
    const char* name;
    Field field;
    bool compared;
};

TEST(IsSameTiming, ComparesOnlyTheFieldsThatDefineTheFormat) {
    const FieldCase cases[] = {
        {"pixel clock", &tagTiming::pixelClock, false},
        {"H active", &tagTiming::hActive, true},
        {"H blank", &tagTiming::hBlank, false},
        {"V active", &tagTiming::vActive, true},
        {"V blank", &tagTiming::vBlank, false},
        {"H front porch", &tagTiming::hFrontPorch, true},
        {"H sync", &tagTiming::hSync, true},
        {"V front porch", &tagTiming::vFrontPorch, true},
        {"V sync", &tagTiming::vSync, true},
        {"H active repeated", &tagTiming::hActiveRepeat, false},
        {"V active repeated", &tagTiming::vActiveRepeat, false},
        {"H polarity", &tagTiming::hPolarity, true},
        {"V polarity", &tagTiming::vPolarity, true},
        {"reserved 1", &tagTiming::reserved1, false},
        {"reserved 2", &tagTiming::reserved2, false},
        {"refresh", &tagTiming::refresh, true},
        {"H total", &tagTiming::hTotal, true},
        {"V total", &tagTiming::vTotal, true},
        {"last member", &tagTiming::lastMember, false},
    };
    const tagTiming base = Hd60();
    EXPECT_TRUE(IsSameTiming(base, base));
    for (const FieldCase& c : cases) {
        tagTiming other = base;
        // Adding 1 to a single field must make the timings differ, in both argument orders,
        // exactly when the field is compared. Pixel clock, blanks, repeats, reserved fields and
        // lastMember are ignored.
        other.*c.field += 1;
        EXPECT_EQ(!c.compared, IsSameTiming(base, other)) << c.name;
        EXPECT_EQ(!c.compared, IsSameTiming(other, base)) << c.name;
    }
}

TEST(IsValidTiming, NeedsPositiveSizeAndRefreshAndActivesBelowTotals) {
    struct Case {
        const char* name;
        Field field;
        std::int32_t value;
        bool valid;
    };
    const Case cases[] = {
        {"as built in", &tagTiming::refresh, 60, true},
        {"zero width", &tagTiming::hActive, 0, false},
        {"negative width", &tagTiming::hActive, -1920, false},
        {"zero height", &tagTiming::vActive, 0, false},
        {"zero refresh", &tagTiming::refresh, 0, false},
        {"negative refresh", &tagTiming::refresh, -60, false},
        {"H total equals H active", &tagTiming::hTotal, 1920, false},
        {"H total below H active", &tagTiming::hTotal, 1000, false},
        {"V total equals V active", &tagTiming::vTotal, 1080, false},
        {"H total one above H active", &tagTiming::hTotal, 1921, true},
        {"pixel clock is not checked", &tagTiming::pixelClock, 0, true},
    };
    // Each case changes one field of Hd60. A zero or negative active size or refresh fails, and so
    // does a total not above its active. A total one above passes, and a zero pixel clock still
    // passes.
    for (const Case& c : cases) {
        tagTiming t = Hd60();
        t.*c.field = c.value;
        EXPECT_EQ(c.valid, IsValidTiming(t)) << c.name;
    }
}

using Triple = std::tuple<int, int, int>;

// Reduces each timing to (hActive, vActive, refresh) so that a whole table and its order can be
// compared in one expectation.
std::vector<Triple> Triples(std::span<const tagTiming> timings) {
    std::vector<Triple> out;
    for (const tagTiming& t : timings) {
        out.emplace_back(t.hActive, t.vActive, t.refresh);
    }
    return out;
}

// Catches a mistyped column: every entry must be self-consistent and its refresh must follow
// from its pixel clock and totals.
void ExpectConsistent(const tagTiming& t) {
    SCOPED_TRACE(testing::Message() << t.hActive << "x" << t.vActive << "@" << t.refresh);
    EXPECT_TRUE(IsValidTiming(t));
    EXPECT_EQ(t.hTotal - t.hActive, t.hBlank);
    EXPECT_EQ(t.vTotal - t.vActive, t.vBlank);
    EXPECT_EQ(t.hActive, t.hActiveRepeat);
    EXPECT_EQ(t.vActive, t.vActiveRepeat);
    EXPECT_EQ(0, t.reserved1);
    EXPECT_EQ(0, t.reserved2);
    EXPECT_EQ(0, t.lastMember);
    // Front porch plus sync must fit inside the blank of the same direction.
    EXPECT_LE(t.hFrontPorch + t.hSync, t.hBlank);
    EXPECT_LE(t.vFrontPorch + t.vSync, t.vBlank);
    // Rounding to the nearest integer accepts a computed rate within half a hertz of refresh. For
    // Hd60 the result is exactly 60.
    const double refresh = t.pixelClock * 10000.0 / (static_cast<double>(t.hTotal) * t.vTotal);
    EXPECT_EQ(t.refresh, std::lround(refresh));
}

TEST(BuiltInTimings, InputTableInItsOrder) {
    // The first five entries have hActive below vActive. Index 14 is the 1920 x 1080 at 60 entry,
    // which is checked against Hd60 at the end.
    const std::vector<Triple> expected = {
        {720, 1280, 60},  {768, 1024, 60},   {768, 1360, 60},  {1080, 1920, 60}, {1200, 1920, 60},
        {800, 600, 60},   {1024, 768, 60},   {1280, 720, 60},  {1280, 800, 60},  {1280, 1024, 60},
        {1366, 768, 60},  {1440, 900, 60},   {1400, 1050, 60}, {1680, 1050, 60}, {1920, 1080, 60},
        {1920, 1200, 60}, {1920, 1080, 120}, {3840, 2160, 30},
    };
    EXPECT_EQ(expected, Triples(BuiltInInputTimings()));
    for (const tagTiming& t : BuiltInInputTimings()) {
        ExpectConsistent(t);
    }
    EXPECT_EQ(Hd60(), BuiltInInputTimings()[14]);
}

TEST(BuiltInTimings, OutputTableInItsOrder) {
    const std::vector<Triple> expected = {
        {1280, 720, 60},  {1280, 720, 50},  {1920, 1080, 60}, {1920, 1080, 50},
        {1920, 1080, 30}, {1920, 1080, 25}, {1920, 1080, 24},
    };
    EXPECT_EQ(expected, Triples(BuiltInOutputTimings()));
    for (const tagTiming& t : BuiltInOutputTimings()) {
        ExpectConsistent(t);
    }
    // Output entry 6 runs at 24 Hz with H total 2750, since 7425 x 10000 / (2750 x 1125) = 24. Its
    // 638 front porch takes most of the 830 blank.
    const TimingValues at24 = {24, 2750, 1920, 638, 44, 1, 1125, 1080, 4, 5, 1, 7425};
    EXPECT_EQ(at24, ToTimingValues(BuiltInOutputTimings()[6]));
    // The two formats both tables share are the same timings.
    EXPECT_TRUE(IsSameTiming(BuiltInOutputTimings()[0], BuiltInInputTimings()[7]));
    // Output entry 2 matches Hd60 in every field, and so matches input entry 14.
    EXPECT_EQ(Hd60(), BuiltInOutputTimings()[2]);
}

} // namespace
} // namespace quorlen

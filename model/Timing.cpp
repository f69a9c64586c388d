/*
 * Converts video timings between tagTiming and two wire forms: the 76-byte little-endian record
 * and the device's 12-value list. Two tables of member pointers give each form's field order, so
 * one loop serves each direction. It also holds the built-in input and output timings, plus the
 * equality and validity tests used against them.
 */
#include "model/Timing.h"

namespace quorlen {

namespace {

using Field = std::int32_t tagTiming::*;

// Entry n is stored at bytes 4n to 4n+3 of the record, so this order must match the record layout
// exactly.
constexpr std::array<Field, kTimingFieldCount> kRecordFields = {
    &tagTiming::pixelClock, &tagTiming::hActive,       &tagTiming::hBlank,        &tagTiming::vActive,
    &tagTiming::vBlank,     &tagTiming::hFrontPorch,   &tagTiming::hSync,         &tagTiming::vFrontPorch,
    &tagTiming::vSync,      &tagTiming::hActiveRepeat, &tagTiming::vActiveRepeat, &tagTiming::hPolarity,
    &tagTiming::vPolarity,  &tagTiming::reserved1,     &tagTiming::reserved2,     &tagTiming::refresh,
    &tagTiming::hTotal,     &tagTiming::vTotal,        &tagTiming::lastMember,
};

// Only these 12 members travel in the protocol list; blanks, repeated actives, reserved fields and
// lastMember are rebuilt or left at 0 on the way back.
constexpr std::array<Field, kTimingValueCount> kProtocolFields = {
    &tagTiming::refresh,     &tagTiming::hTotal,    &tagTiming::hActive,   &tagTiming::hFrontPorch,
    &tagTiming::hSync,       &tagTiming::hPolarity, &tagTiming::vTotal,    &tagTiming::vActive,
    &tagTiming::vFrontPorch, &tagTiming::vSync,     &tagTiming::vPolarity, &tagTiming::pixelClock,
};

// Columns in the order of the input table: pixel clock, H active, H blank, V active, V blank,
// H front porch, H sync, V front porch, V sync, H pol., V pol., refresh, H total, V total.
constexpr tagTiming Input(std::int32_t pixelClock, std::int32_t hActive, std::int32_t hBlank,
                          std::int32_t vActive, std::int32_t vBlank, std::int32_t hFrontPorch,
                          std::int32_t hSync, std::int32_t vFrontPorch, std::int32_t vSync,
                          std::int32_t hPolarity, std::int32_t vPolarity, std::int32_t refresh,
                          std::int32_t hTotal, std::int32_t vTotal) {
    // Reserved fields and lastMember keep their default 0, and the repeated actives copy the
    // actives.
    tagTiming t;
    t.pixelClock = pixelClock;
    t.hActive = hActive;
    t.hBlank = hBlank;
    t.vActive = vActive;
    t.vBlank = vBlank;
    t.hFrontPorch = hFrontPorch;
    t.hSync = hSync;
    t.vFrontPorch = vFrontPorch;
    t.vSync = vSync;
    t.hActiveRepeat = hActive;
    t.vActiveRepeat = vActive;
    t.hPolarity = hPolarity;
    t.vPolarity = vPolarity;
    t.refresh = refresh;
    t.hTotal = hTotal;
    t.vTotal = vTotal;
    return t;
}

// The first five are portrait forms of common formats.
constexpr std::array<tagTiming, 18> kInputTimings = {
    Input(7425, 720, 30, 1280, 370, 4, 4, 110, 40, 1, 1, 60, 750, 1650),
    Input(6500, 768, 38, 1024, 320, 4, 4, 24, 136, 0, 0, 60, 806, 1344),
    Input(8548, 768, 27, 1360, 432, 4, 4, 64, 112, 1, 1, 60, 795, 1792),
    Input(14850, 1080, 45, 1920, 280, 4, 4, 88, 44, 1, 1, 60, 1125, 2200),
    Input(15413, 1200, 35, 1920, 160, 4, 4, 48, 32, 1, 0, 60, 1235, 2080),
    Input(4000, 800, 256, 600, 28, 40, 128, 1, 4, 1, 1, 60, 1056, 628),
    Input(6500, 1024, 320, 768, 38, 24, 136, 3, 6, 0, 0, 60, 1344, 806),
    Input(7425, 1280, 370, 720, 30, 110, 40, 5, 5, 1, 1, 60, 1650, 750),
    Input(8376, 1280, 400, 800, 31, 72, 128, 3, 6, 1, 0, 60, 1680, 831),
    Input(10796, 1280, 408, 1024, 42, 48, 112, 1, 3, 1, 1, 60, 1688, 1066),
    Input(8548, 1366, 426, 768, 27, 64, 112, 3, 6, 1, 1, 60, 1792, 795),
    Input(10670, 1440, 464, 900, 34, 80, 154, 3, 6, 1, 0, 60, 1904, 934),
    Input(12179, 1400, 464, 1050, 39, 88, 144, 3, 4, 1, 0, 60, 1864, 1089),
    Input(11900, 1680, 160, 1050, 30, 48, 32, 3, 6, 1, 0, 60, 1840, 1080),
    Input(14850, 1920, 280, 1080, 45, 88, 44, 4, 5, 1, 1, 60, 2200, 1125),
    Input(15413, 1920, 160, 1200, 35, 48, 32, 3, 6, 1, 0, 60, 2080, 1235),
    Input(29700, 1920, 280, 1080, 45, 88, 44, 4, 5, 1, 1, 120, 2200, 1125),
    Input(29700, 3840, 560, 2160, 90, 176, 88, 8, 10, 1, 1, 30, 4400, 2250),
};

// Kept in the device's own list order, as the output commands exchange them.
constexpr std::array<TimingValues, 7> kOutputTimingValues = {{
    {60, 1650, 1280, 110, 40, 1, 750, 720, 5, 5, 1, 7425},
    {50, 1980, 1280, 440, 40, 1, 750, 720, 5, 5, 1, 7425},
    {60, 2200, 1920, 88, 44, 1, 1125, 1080, 4, 5, 1, 14850},
    {50, 2640, 1920, 528, 44, 1, 1125, 1080, 4, 5, 1, 14850},
    {30, 2200, 1920, 88, 44, 1, 1125, 1080, 4, 5, 1, 7425},
    {25, 2640, 1920, 528, 44, 1, 1125, 1080, 4, 5, 1, 7425},
    {24, 2750, 1920, 638, 44, 1, 1125, 1080, 4, 5, 1, 7425},
}};

} // namespace

TimingRecord EncodeTiming(const tagTiming& timing) {
    TimingRecord record{};
    for (std::size_t n = 0; n < kTimingFieldCount; ++n) {
        // Going through uint32 keeps the two's-complement bits of a negative value; byte b gets
        // bits 8b to 8b+7, so 1920 (0x780) is stored as 80 07 00 00.
        const auto value = static_cast<std::uint32_t>(timing.*kRecordFields[n]);
        for (std::size_t b = 0; b < 4; ++b) {
            record[4 * n + b] = static_cast<std::uint8_t>(value >> (8 * b));
        }
    }
    return record;
}

tagTiming DecodeTiming(std::span<const std::uint8_t, kTimingRecordSize> record) {
    tagTiming timing;
    for (std::size_t n = 0; n < kTimingFieldCount; ++n) {
        std::uint32_t value = 0;
        for (std::size_t b = 0; b < 4; ++b) {
            value |= static_cast<std::uint32_t>(record[4 * n + b]) << (8 * b);
        }
        // The conversion back to int32 is modular in C++20, so bytes FF FF FF FF read back as −1.
        timing.*kRecordFields[n] = static_cast<std::int32_t>(value);
    }
    return timing;
}

TimingValues ToTimingValues(const tagTiming& timing) {
    TimingValues values{};
    for (std::size_t i = 0; i < kTimingValueCount; ++i) {
        values[i] = timing.*kProtocolFields[i];
    }
    return values;
}

tagTiming FromTimingValues(std::span<const std::int32_t, kTimingValueCount> values) {
    tagTiming timing;
    for (std::size_t i = 0; i < kTimingValueCount; ++i) {
        timing.*kProtocolFields[i] = values[i];
    }
    // For example, H total 2200 and H active 1920 give an H blank of 280. The 64-bit difference
    // cannot wrap before it is clamped.
    timing.hBlank = ClampToField(std::int64_t{timing.hTotal} - timing.hActive);
    timing.vBlank = ClampToField(std::int64_t{timing.vTotal} - timing.vActive);
    timing.hActiveRepeat = timing.hActive;
    timing.vActiveRepeat = timing.vActive;
    return timing;
}

bool IsSameTiming(const tagTiming& a, const tagTiming& b) {
    // Two timings that differ only in pixel clock or lastMember still count as the same.
    return a.hActive == b.hActive && a.hTotal == b.hTotal && a.hFrontPorch == b.hFrontPorch &&
           a.hSync == b.hSync && a.hPolarity == b.hPolarity && a.vActive == b.vActive &&
           a.vTotal == b.vTotal && a.vFrontPorch == b.vFrontPorch && a.vSync == b.vSync &&
           a.vPolarity == b.vPolarity && a.refresh == b.refresh;
}

bool IsValidTiming(const tagTiming& timing) {
    // The comparisons are strict: a total equal to its active fails, and so does an all-zero
    // timing.
    return timing.hActive > 0 && timing.vActive > 0 && timing.refresh > 0 && timing.hActive < timing.hTotal &&
           timing.vActive < timing.vTotal;
}

std::span<const tagTiming> BuiltInInputTimings() {
    return kInputTimings;
}

std::span<const tagTiming> BuiltInOutputTimings() {
    // The table is expanded once, on the first call. The static array lives for the whole program,
    // so the returned span stays valid.
    static const std::array<tagTiming, kOutputTimingValues.size()> timings = [] {
        std::array<tagTiming, kOutputTimingValues.size()> expanded{};
        for (std::size_t i = 0; i < expanded.size(); ++i) {
            expanded[i] = FromTimingValues(kOutputTimingValues[i]);
        }
        return expanded;
    }();
    return timings;
}

} // namespace quorlen

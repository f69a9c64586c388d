#pragma once
// A video timing: one signal format as ports, layouts and the timing store carry it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace quorlen {

// Member order is the order of the 76-byte record (field n at byte 4 × n).
struct tagTiming {
    std::int32_t pixelClock = 0; // units of 10 kHz
    std::int32_t hActive = 0;
    std::int32_t hBlank = 0; // hTotal - hActive
    std::int32_t vActive = 0;
    std::int32_t vBlank = 0; // vTotal - vActive
    std::int32_t hFrontPorch = 0;
    std::int32_t hSync = 0;
    std::int32_t vFrontPorch = 0;
    std::int32_t vSync = 0;
    std::int32_t hActiveRepeat = 0;
    std::int32_t vActiveRepeat = 0;
    std::int32_t hPolarity = 0; // 1 or 0
    std::int32_t vPolarity = 0;
    std::int32_t reserved1 = 0;
    std::int32_t reserved2 = 0;
    std::int32_t refresh = 0; // Hz
    std::int32_t hTotal = 0;
    std::int32_t vTotal = 0;
    std::int32_t lastMember = 0; // 0 in the built-in tables; the port loaders mark their records with 255

    bool operator==(const tagTiming&) const = default;
};

inline constexpr std::size_t kTimingFieldCount = 19;
inline constexpr std::size_t kTimingRecordSize = 4 * kTimingFieldCount;
// The device protocol's timing list: refresh, H total, H active, H front porch, H sync, H polarity,
// V total, V active, V front porch, V sync, V polarity, pixel clock.
inline constexpr std::size_t kTimingValueCount = 12;

using TimingRecord = std::array<std::uint8_t, kTimingRecordSize>;
using TimingValues = std::array<std::int32_t, kTimingValueCount>;

TimingRecord EncodeTiming(const tagTiming& timing);
tagTiming DecodeTiming(std::span<const std::uint8_t, kTimingRecordSize> record);

TimingValues ToTimingValues(const tagTiming& timing);
// Blanks, repeated actives, reserved fields and the last member are derived, not taken from the list.
// A blank beyond the 32-bit field (a device or file value near the type's ends) is held at its end.
tagTiming FromTimingValues(std::span<const std::int32_t, kTimingValueCount> values);

// Timing arithmetic is done in 64 bits; a result is held to the 32-bit field it goes back into.
constexpr std::int32_t ClampToField(std::int64_t value) {
    constexpr std::int64_t low = INT32_MIN;
    constexpr std::int64_t high = INT32_MAX;
    return static_cast<std::int32_t>(value < low ? low : value > high ? high : value);
}
constexpr bool FitsField(std::int64_t value) {
    return value >= INT32_MIN && value <= INT32_MAX;
}

// Equal on the fields that define the format; pixel clock, blanks, the repeated actives and the
// reserved fields are not compared.
bool IsSameTiming(const tagTiming& a, const tagTiming& b);
bool IsValidTiming(const tagTiming& timing);

// The 18 input timings the store starts with and the 7 output timings, in their table order.
std::span<const tagTiming> BuiltInInputTimings();
std::span<const tagTiming> BuiltInOutputTimings();

} // namespace quorlen

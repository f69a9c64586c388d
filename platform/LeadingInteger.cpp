/*
 * Reads a leading decimal integer in one pass, passing blanks and a sign as the IntegerReading
 * allows, then applies the out-of-range policy. Digits feed two accumulators at once: the value
 * modulo 2^32 for Wrap and a magnitude saturating at a cap for the other policies.
 */
#include "platform/LeadingInteger.h"

#include <limits>

namespace quorlen {

namespace {

bool isBlank(char c, LeadingBlanks blanks) {
    switch (blanks) {
    case LeadingBlanks::None:
        return false;
    case LeadingBlanks::SpaceOrTab:
        return c == ' ' || c == '\t';
    case LeadingBlanks::Any:
        // '\t' through '\r' are tab, LF, VT, FF and CR.
        return c == ' ' || (c >= '\t' && c <= '\r');
    }
    return false;
}

// Past this the magnitude lies outside every range a policy asks about.
constexpr std::uint64_t kMagnitudeCap = (std::uint64_t{1} << 63) + 1;

} // namespace

std::int32_t ReadLeadingInteger(std::string_view text, IntegerReading reading) {
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i], reading.blanks)) {
        ++i;
    }
    bool negative = false;
    if (reading.sign != LeadingSign::None && i < text.size() && (text[i] == '+' || text[i] == '-')) {
        // Skipped consumes the sign and ignores it; with None no digit follows a sign and the
        // result is 0.
        negative = reading.sign == LeadingSign::Read && text[i] == '-';
        ++i;
    }
    std::uint32_t low = 0;       // modulo 2^32
    std::uint64_t magnitude = 0; // held at the cap once past it
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const auto digit = static_cast<unsigned>(text[i] - '0');
        low = low * 10u + digit;
        // Compares with (cap - digit) / 10 so magnitude * 10 + digit never overflows.
        magnitude = magnitude > (kMagnitudeCap - digit) / 10u ? kMagnitudeCap : magnitude * 10u + digit;
    }
    constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
    const std::uint64_t limit = negative ? kMax + 1 : kMax;
    switch (reading.outOfRange) {
    case OutOfRange::Wrap:
        // "4294967297" leaves low at 1 and returns 1.
        return static_cast<std::int32_t>(negative ? 0u - low : low);
    case OutOfRange::CutFrom64: {
        constexpr auto kMax64 = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
        std::int64_t value = 0;
        if (negative) {
            value = magnitude > kMax64 ? std::numeric_limits<std::int64_t>::min()
                                       : -static_cast<std::int64_t>(magnitude);
        } else {
            value = magnitude > kMax64 ? std::numeric_limits<std::int64_t>::max()
                                       : static_cast<std::int64_t>(magnitude);
        }
        return static_cast<std::int32_t>(value);
    }
    case OutOfRange::Zero:
        // limit is 2^31 for a negative value, so "-2147483648" is returned by the final cast while
        // "2147483648" is out of range.
        if (magnitude > limit) {
            return 0;
        }
        break;
    case OutOfRange::Clamp:
        if (magnitude > limit) {
            return negative ? std::numeric_limits<std::int32_t>::min()
                            : std::numeric_limits<std::int32_t>::max();
        }
        break;
    }
    return static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(magnitude)
                                              : static_cast<std::int64_t>(magnitude));
}

} // namespace quorlen

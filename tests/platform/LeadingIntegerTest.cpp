/*
 * Checks ReadLeadingInteger under IntegerReading policies. Each policy combines which leading
 * blanks are skipped, how a sign is handled, and what happens outside the 32-bit range. Each Case
 * holds a text, a policy and the expected int32; the parameterised test reads it once and is named
 * by Case::name. kClampedInteger, kWrappedInteger and kCutInteger come from the header, and the
 * four constants below build the other combinations the cases need.
 */
#include "platform/LeadingInteger.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace quorlen {
namespace {

constexpr IntegerReading kNoBlanksNoSign{LeadingBlanks::None, LeadingSign::None, OutOfRange::Clamp};
// SpaceOrTab skips only spaces and tabs, so "\n17" stops at the newline and reads 0.
constexpr IntegerReading kSpaceOrTab{LeadingBlanks::SpaceOrTab, LeadingSign::Read, OutOfRange::Wrap};
// Skipped steps over a sign without applying it, so "-8" reads as 8.
constexpr IntegerReading kSignSkipped{LeadingBlanks::SpaceOrTab, LeadingSign::Skipped, OutOfRange::Wrap};
// Zero gives 0 for any value outside the range, yet "-2147483648" is inside it and still reads
// INT_MIN.
constexpr IntegerReading kZeroOutside{LeadingBlanks::None, LeadingSign::Read, OutOfRange::Zero};

struct Case {
    const char* name;
    std::string text;
    IntegerReading reading;
    std::int32_t expected;
};

class LeadingIntegerTest : public ::testing::TestWithParam<Case> {};

TEST_P(LeadingIntegerTest, ReadsAsItsPolicySays) {
    const Case& c = GetParam();
    // The text is quoted in the failure message so leading blanks and an empty text stay visible.
    EXPECT_EQ(ReadLeadingInteger(c.text, c.reading), c.expected) << '"' << c.text << '"';
}

// Traces: Wrap reduces modulo 2^32, so 4294967295 (2^32-1) gives -1 and -4294967295 gives 1. Under
// kSignSkipped the minus is dropped, so the same digits wrap to -1. Cut keeps the low 32 bits of
// the 64-bit value: 9223372036854775807 has all low bits set and gives -1, while -2^63 has none
// and gives 0. Past 64 bits the value first clamps to the 64-bit end, giving those same results.
INSTANTIATE_TEST_SUITE_P(
    Policies, LeadingIntegerTest,
    ::testing::Values(
        // What every reading shares: digits up to the first other character, 0 without any.
        Case{"Digits", "42", kClampedInteger, 42}, Case{"StopsAtOther", "12ab34", kClampedInteger, 12},
        Case{"Empty", "", kClampedInteger, 0}, Case{"NoDigits", "abc", kWrappedInteger, 0},
        Case{"SignAlone", "-", kClampedInteger, 0}, Case{"LeadingZeros", "007", kNoBlanksNoSign, 7},
        Case{"BlankInside", "1 2", kClampedInteger, 1}, Case{"BlankBeforeDigits", "- 5", kClampedInteger, 0},
        Case{"TwoSigns", "+-5", kZeroOutside, 0}, Case{"DecimalPoint", "3.9", kCutInteger, 3},
        // Blanks.
        Case{"AnyBlanks", " \t\n\v\f\r-17", kClampedInteger, -17},
        Case{"SpaceAndTab", " \t-17", kSpaceOrTab, -17}, Case{"NewlineNotSpaceOrTab", "\n17", kSpaceOrTab, 0},
        Case{"NoBlanks", " 17", kNoBlanksNoSign, 0}, Case{"NoBlanksZeroOutside", " 17", kZeroOutside, 0},
        // Signs.
        Case{"Plus", "+8", kClampedInteger, 8}, Case{"NoSign", "+8", kNoBlanksNoSign, 0},
        Case{"NoSignMinus", "-8", kNoBlanksNoSign, 0}, Case{"SkippedMinus", "-8", kSignSkipped, 8},
        Case{"SkippedPlus", "+8", kSignSkipped, 8},
        // The ends of the range read alike under every policy.
        Case{"MaxClamp", "2147483647", kClampedInteger, INT_MAX},
        Case{"MinClamp", "-2147483648", kClampedInteger, INT_MIN},
        Case{"MinWrap", "-2147483648", kWrappedInteger, INT_MIN},
        Case{"MinZero", "-2147483648", kZeroOutside, INT_MIN},
        Case{"MaxCut", "2147483647", kCutInteger, INT_MAX},
        // Past the range: clamp.
        Case{"ClampHigh", "2147483648", kClampedInteger, INT_MAX},
        Case{"ClampLow", "-2147483649", kClampedInteger, INT_MIN},
        Case{"ClampHuge", "99999999999999999999999", kClampedInteger, INT_MAX},
        Case{"ClampHugeNegative", "-99999999999999999999999", kClampedInteger, INT_MIN},
        Case{"ClampUnsigned", "4294967295", kNoBlanksNoSign, INT_MAX},
        // Wrap: 32-bit arithmetic, however long the digits run.
        Case{"WrapHigh", "2147483648", kWrappedInteger, INT_MIN},
        Case{"WrapUnsigned", "4294967295", kWrappedInteger, -1},
        Case{"WrapPast32", "4294967296", kWrappedInteger, 0},
        Case{"WrapNegative", "-4294967295", kWrappedInteger, 1},
        Case{"WrapHuge", "18446744073709551617", kWrappedInteger, 1},
        Case{"WrapMagnitude", "-4294967295", kSignSkipped, -1},
        // Zero.
        Case{"ZeroHigh", "2147483648", kZeroOutside, 0}, Case{"ZeroLow", "-2147483649", kZeroOutside, 0},
        // Cut: 64-bit values keep their low half; past 64 bits the clamped value does.
        Case{"CutPast32", "4294967297", kCutInteger, 1}, Case{"CutNegative", "-4294967295", kCutInteger, 1},
        Case{"CutMax64", "9223372036854775807", kCutInteger, -1},
        Case{"CutPast64", "18446744073709551617", kCutInteger, -1},
        Case{"CutMin64", "-9223372036854775808", kCutInteger, 0},
        Case{"CutPastMin64", "-99999999999999999999", kCutInteger, 0}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

} // namespace
} // namespace quorlen

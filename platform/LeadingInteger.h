#pragma once
// The integer a text starts with, read the way each stored format and reply has always been read: which
// blanks may come first, whether a sign is read, and what a value outside 32 bits becomes.
#include <cstdint>
#include <string_view>

namespace quorlen {

enum class LeadingBlanks {
    None,       // the sign or the first digit comes first
    SpaceOrTab, // spaces and tabs are passed over
    Any,        // every blank the C library passes over: space, \t, \n, \v, \f, \r
};

enum class LeadingSign {
    None,    // a sign is no digit: the text reads as 0
    Read,    // '+' or '-'
    Skipped, // a '+' or '-' is passed over and the value stays positive
};

enum class OutOfRange {
    Clamp,     // the nearer end of the 32-bit range
    Wrap,      // the low 32 bits of the value, as 32-bit unsigned arithmetic leaves them
    Zero,      // 0
    CutFrom64, // the C library's 64-bit reading (clamped to 64 bits), then its low 32 bits
};

struct IntegerReading {
    LeadingBlanks blanks = LeadingBlanks::Any;
    LeadingSign sign = LeadingSign::Read;
    OutOfRange outOfRange = OutOfRange::Clamp;
};

// The C library's reading clamped to int (INI values, plan and third-party fields).
inline constexpr IntegerReading kClampedInteger{LeadingBlanks::Any, LeadingSign::Read, OutOfRange::Clamp};
// A reply slot: the device's numbers are 32-bit values, so larger ones wrap.
inline constexpr IntegerReading kWrappedInteger{LeadingBlanks::Any, LeadingSign::Read, OutOfRange::Wrap};
// atoi or strtoll taken to a 32-bit value.
inline constexpr IntegerReading kCutInteger{LeadingBlanks::Any, LeadingSign::Read, OutOfRange::CutFrom64};

// Blanks and a sign as `reading` allows, then the decimal digits up to the first other character; 0 when
// there are none.
std::int32_t ReadLeadingInteger(std::string_view text, IntegerReading reading = kClampedInteger);

} // namespace quorlen

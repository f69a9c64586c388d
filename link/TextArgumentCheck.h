#pragma once
// Caller texts that travel as arguments of text commands.
#include <string_view>

namespace quorlen {

// True when the text can be one argument without changing the frame the device reads: no field
// separator, no frame bracket, no zero byte, no quote opening a counted field, and a form in the device's
// encoding for every character (a '?' in place of one would send another text).
bool IsFrameSafeText(std::string_view text);

} // namespace quorlen

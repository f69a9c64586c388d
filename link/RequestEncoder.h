#pragma once
// Request frames of the senders: "<" [prefix ","] CODE [arguments] ">", no checksum, no line end.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "link/SenderKind.h"

namespace quorlen {

// "<" with the address prefix and the code, e.g. "<5.3X,GCTP" or "<RDFN". A prefix type the sender
// does not support is written "<%d,CODE".
std::string EncodeFrameStart(SenderKind sender, int prefixType, std::uint32_t unit, std::string_view code);

// ",v" per value: "%d", or "%d.%d" (low 16 bits, bits 16 to 31) when the value has a bit in 0xFF0000,
// except where the sender and the code call for the plain form.
std::string EncodeIntArguments(SenderKind sender, std::string_view code,
                               std::span<const std::int32_t> values);

// A whole integer request.
std::string EncodeIntRequest(SenderKind sender, std::string_view code, int prefixType, std::uint32_t unit,
                             std::span<const std::int32_t> values);

// A whole text request; `text` is already in the device's encoding and follows a comma when `withText`.
std::string EncodeTextRequest(SenderKind sender, std::string_view code, int prefixType, std::uint32_t unit,
                              std::string_view text, bool withText);

} // namespace quorlen

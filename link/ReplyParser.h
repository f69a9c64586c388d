#pragma once
// Turns a collected reply text into a status and values, the way each sender converts fields.
//
// Status: kStatusFailure when the reply lacks the command code; 0 for "RTOK"; −2 for "RTNS"; −3/−4 for
// "NOLK"/"NOPW" (text commands only); kStatusDeviceError for "RTER,<code>" with the code as value 0;
// otherwise the number of values parsed from the fields after the code. Values beyond the capacity of
// the output are dropped and not counted; on failure the output is left as it was.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "link/SenderKind.h"

namespace quorlen {

// For SendCommand, SendCommandOnSocket and SendCommandPlainArgs.
int ParseIntReply(SenderKind sender, std::string_view code, std::string_view reply,
                  std::span<std::int32_t> values);

// For SendTextCommand: one byte per value.
int ParseTextCommandReply(std::string_view code, std::string_view reply, std::span<std::uint8_t> values);

// For SendTextQuery: one text per value (UTF-8), at most 31 device bytes each.
int ParseTextQueryReply(std::string_view code, std::string_view reply, std::span<std::string> slots);

// For the camera list (OVIP, OVRP): one text per value (UTF-8), each field whole and as the device sent it,
// so that an address keeps its points and its length.
int ParseTextFieldsReply(std::string_view code, std::string_view reply, std::span<std::string> slots);

// The point form "a.f" of a field: (f << 16) | floor(a).
std::uint32_t ConvertPointField(std::string_view field);

} // namespace quorlen

#pragma once
// The texts of LAN discovery by datagram: a device's answer to "<RNET>" (19 comma fields: the code, six
// MAC bytes, then address, mask and gateway, four numbers each) and its answer to "<RDFN>".
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorlen {

constexpr std::size_t kRnetReplyFields = 19;

// The reply split at every comma (no field dropped, the last one still carries the closing ">").
std::vector<std::string> SplitRnetReply(std::string_view reply);

// Each gives an empty text unless there are exactly 19 fields and the setting's fields are decimal
// numbers from 0 to 255 (the closing ">" after the last field does not count).
std::string FormatRnetMacAddress(const std::vector<std::string>& fields); // "%02X-%02X-…"
std::string FormatRnetIpAddress(const std::vector<std::string>& fields);  // "a.b.c.d"
std::string FormatRnetSubnetMask(const std::vector<std::string>& fields);
std::string FormatRnetGateway(const std::vector<std::string>& fields);

// The value of a reply that reads "<RDFN," then the number and ">" at its very end (carriage returns
// and line feeds aside), as a one-element list; an empty list otherwise or when the number does not fit
// 32 bits. A negative number wraps: "-1610612736" is 0xA0000000.
std::vector<std::uint32_t> ParseRdfnReply(std::string_view reply);

} // namespace quorlen

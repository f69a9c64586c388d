/*
 * Parses LAN discovery answers. The RNET answer is split at commas into fields. Each formatter
 * checks that there are 19 fields and that its four or six byte fields parse as 0 to 255, then
 * prints them as a MAC or dotted address. ParseRdfnReply scans the RDFN answer by hand in one
 * linear pass and returns the last number it holds as a wrapped 32-bit value.
 */
#include "link/RnetReply.h"

#include <charconv>
#include <cstdio>
#include <optional>

namespace quorlen {

namespace {

// Field 0 is the code, so the MAC takes fields 1 to 6 and the three four-byte settings start at 7,
// 11 and 15, ending at field 18.
constexpr std::size_t kMacFirst = 1;
constexpr std::size_t kAddressFirst = 7;
constexpr std::size_t kMaskFirst = 11;
constexpr std::size_t kGatewayFirst = 15;

// One byte of a setting: decimal digits only, 0 to 255.
std::optional<int> byteField(std::string_view field) {
    // A first character that is not a digit is refused, because from_chars would accept a minus
    // sign; more than three characters are refused too.
    if (field.empty() || field.size() > 3 || field.front() < '0' || field.front() > '9') {
        return std::nullopt;
    }
    int value = 0;
    const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (ec != std::errc() || end != field.data() + field.size() || value > 255) {
        return std::nullopt;
    }
    return value;
}

// The four or six bytes from field `first` on; the last field of the reply without its ">".
std::optional<std::vector<int>> bytesAt(const std::vector<std::string>& fields, std::size_t first,
                                        std::size_t n) {
    if (fields.size() != kRnetReplyFields) {
        return std::nullopt;
    }
    std::vector<int> bytes;
    for (std::size_t i = first; i < first + n; ++i) {
        std::string_view field = fields[i];
        // Only field 18 is cut at its first ">", so "1>" reads as 1 for the gateway's last byte.
        if (i + 1 == fields.size()) {
            field = field.substr(0, field.find('>'));
        }
        const auto value = byteField(field);
        if (!value) {
            return std::nullopt;
        }
        bytes.push_back(*value);
    }
    return bytes;
}

std::string dotted(const std::vector<std::string>& fields, std::size_t first) {
    const auto bytes = bytesAt(fields, first, 4);
    if (!bytes) {
        return {};
    }
    return std::to_string((*bytes)[0]) + "." + std::to_string((*bytes)[1]) + "." +
           std::to_string((*bytes)[2]) + "." + std::to_string((*bytes)[3]);
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

std::vector<std::string> SplitRnetReply(std::string_view reply) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    // Each comma closes a field, so "a,,b" gives three fields and a trailing comma gives an empty
    // last one.
    for (std::size_t comma; (comma = reply.find(',', start)) != std::string_view::npos; start = comma + 1) {
        fields.emplace_back(reply.substr(start, comma - start));
    }
    fields.emplace_back(reply.substr(start));
    return fields;
}

std::string FormatRnetMacAddress(const std::vector<std::string>& fields) {
    const auto bytes = bytesAt(fields, kMacFirst, 6);
    if (!bytes) {
        return {};
    }
    char text[18];
    std::snprintf(text, sizeof text, "%02X-%02X-%02X-%02X-%02X-%02X", (*bytes)[0], (*bytes)[1], (*bytes)[2],
                  (*bytes)[3], (*bytes)[4], (*bytes)[5]);
    return text;
}

std::string FormatRnetIpAddress(const std::vector<std::string>& fields) {
    return dotted(fields, kAddressFirst);
}

std::string FormatRnetSubnetMask(const std::vector<std::string>& fields) {
    return dotted(fields, kMaskFirst);
}

std::string FormatRnetGateway(const std::vector<std::string>& fields) {
    return dotted(fields, kGatewayFirst);
}

// Matches what the pattern "<RDFN,+([-]?[0-9]+)+>$" finds, without a backtracking engine: a long run of
// digits from the network must cost linear time. The pattern's group keeps its last repetition, so the
// number starts at the last minus sign.
std::vector<std::uint32_t> ParseRdfnReply(std::string_view reply) {
    std::string text;
    text.reserve(reply.size());
    for (char c : reply) {
        if (c != '\r' && c != '\n') {
            text += c;
        }
    }
    constexpr std::string_view kHead = "<RDFN";
    const std::size_t head = text.rfind(kHead);
    // rfind takes the last "<RDFN" in the text, and the closing ">" must be the final character
    // once line ends are removed.
    if (head == std::string::npos || text.empty() || text.back() != '>') {
        return {};
    }
    std::size_t i = head + kHead.size();
    const std::size_t end = text.size() - 1;
    const std::size_t commas = i;
    while (i < end && text[i] == ',') {
        ++i;
    }
    // At least one comma is needed and something must follow the commas: "<RDFN,>" and "<RDFN5>"
    // both give nothing.
    if (i == commas || i == end) {
        return {};
    }
    // Repetitions of an optional minus sign and digits.
    std::size_t lastStart = i;
    // Each pass eats one optional minus and a whole digit run, so "<RDFN,12-34>" leaves lastStart
    // at "-34", and "1234" counts as one repetition.
    for (std::size_t k = i; k < end;) {
        lastStart = k;
        if (text[k] == '-') {
            ++k;
        }
        if (k >= end || !isDigit(text[k])) {
            return {};
        }
        while (k < end && isDigit(text[k])) {
            ++k;
        }
    }
    std::string_view number(text.data() + lastStart, end - lastStart);
    const bool negative = number.front() == '-';
    if (negative) {
        number.remove_prefix(1);
    }
    std::uint64_t magnitude = 0;
    const auto [last, ec] = std::from_chars(number.data(), number.data() + number.size(), magnitude);
    // The magnitude is limited to 32 bits before negation, so "-4294967295" yields 1.
    if (ec != std::errc() || last != number.data() + number.size() || magnitude > 0xFFFFFFFFull) {
        return {};
    }
    const auto value = static_cast<std::uint32_t>(magnitude);
    return {negative ? static_cast<std::uint32_t>(0u - value) : value};
}

} // namespace quorlen

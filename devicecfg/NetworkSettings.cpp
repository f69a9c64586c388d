/*
 * Converts between the 18-value network record and the four texts the operator edits.
 * ReadNetworkInputs zeroes the record, then fills it field by field. Addresses go through
 * putAddress and ParseIpv4Text, and the MAC goes through putMac. It stops at the first text that
 * does not parse. NetworkInputsOfRecord goes the other way with dotted and FormatMacText, using
 * the same kNet... offsets.
 */
#include "devicecfg/NetworkSettings.h"

#include <cctype>
#include <cstdio>
#include <vector>

#include "shell/SharedUtils.h"

namespace quorlen {

namespace {

// HexTextToInt reads at most this many characters of a group.
constexpr int kMaxHexDigits = 15;
constexpr std::size_t kMacBytes = 6;

// Strips whitespace from the two ends only; a blank inside, as in "1. 2.3.4", still reaches
// parseOctet and fails there.
std::string_view trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.remove_suffix(1);
    }
    return text;
}

// One to three decimal digits with no sign; leading zeros pass ("007" is 7), and "256" fails only
// at the range check after the loop.
std::optional<int> parseOctet(std::string_view text) {
    if (text.empty() || text.size() > 3) {
        return std::nullopt;
    }
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    if (value > 255) {
        return std::nullopt;
    }
    return value;
}

std::string dotted(const NetworkRecord& record, std::size_t first) {
    return std::to_string(record[first]) + "." + std::to_string(record[first + 1]) + "." +
           std::to_string(record[first + 2]) + "." + std::to_string(record[first + 3]);
}

bool putAddress(const std::string& text, NetworkRecord& record, std::size_t first) {
    const auto octets = ParseIpv4Text(text);
    if (!octets) {
        return false;
    }
    for (std::size_t i = 0; i < 4; ++i) {
        record[first + i] = (*octets)[i];
    }
    return true;
}

// Splitting at "-" drops empty pieces, so "aa--bb" gives the two groups "AA" and "BB". The byte
// array starts at zero, so under UpToSix those fill bytes 0 and 1 and bytes 2 to 5 stay 0. The
// record is written only after every group has passed.
bool putMac(std::string text, NetworkRecord& record, MacGroups wanted) {
    for (char& c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    std::vector<std::string_view> groups;
    std::string_view rest = text;
    while (!rest.empty()) {
        const std::size_t dash = rest.find('-');
        const std::string_view group = rest.substr(0, dash);
        if (!group.empty()) {
            groups.push_back(group);
        }
        if (dash == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(dash + 1);
    }
    if (groups.size() > kMacBytes || (wanted == MacGroups::ExactlySix && groups.size() != kMacBytes)) {
        return false;
    }
    std::array<std::int32_t, kMacBytes> bytes{};
    for (std::size_t i = 0; i < groups.size(); ++i) {
        // A longer group would be read only in part; a value above 0xFF names no byte.
        if (groups[i].size() > static_cast<std::size_t>(kMaxHexDigits)) {
            return false;
        }
        bytes[i] = HexTextToInt(groups[i], kMaxHexDigits);
        if (bytes[i] < 0 || bytes[i] > 0xFF) {
            return false;
        }
    }
    for (std::size_t i = 0; i < kMacBytes; ++i) {
        record[kNetMacFirst + i] = bytes[i];
    }
    return true;
}

} // namespace

std::optional<std::array<std::uint8_t, 4>> ParseIpv4Text(std::string_view text) {
    text = trim(text);
    std::array<std::uint8_t, 4> octets{};
    for (std::size_t i = 0; i < 4; ++i) {
        const std::size_t dot = text.find('.');
        // The first three parts must end at a dot and the fourth must not: "1.2.3" fails at the
        // third part, "1.2.3.4.5" at the fourth.
        if ((i < 3) == (dot == std::string_view::npos)) {
            return std::nullopt;
        }
        const auto octet = parseOctet(text.substr(0, dot));
        if (!octet) {
            return std::nullopt;
        }
        octets[i] = static_cast<std::uint8_t>(*octet);
        text = i < 3 ? text.substr(dot + 1) : std::string_view();
    }
    return octets;
}

NetworkInputField ReadNetworkInputs(const NetworkInputs& inputs, NetworkRecord& record, MacGroups groups) {
    // Zeroed first, so a failing text leaves its own field and all later ones at 0, while the
    // fields before it already hold their values.
    record.fill(0);
    if (!putAddress(inputs.ipAddress, record, kNetAddressFirst)) {
        return NetworkInputField::IpAddress;
    }
    if (!putAddress(inputs.subnetMask, record, kNetMaskFirst)) {
        return NetworkInputField::SubnetMask;
    }
    if (!putAddress(inputs.gateway, record, kNetGatewayFirst)) {
        return NetworkInputField::Gateway;
    }
    if (!putMac(inputs.macAddress, record, groups)) {
        return NetworkInputField::MacAddress;
    }
    return NetworkInputField::None;
}

NetworkInputs NetworkInputsOfRecord(const NetworkRecord& record) {
    NetworkInputs texts;
    texts.ipAddress = dotted(record, kNetAddressFirst);
    texts.subnetMask = dotted(record, kNetMaskFirst);
    texts.gateway = dotted(record, kNetGatewayFirst);
    std::array<std::uint8_t, kMacBytes> mac{};
    for (std::size_t i = 0; i < kMacBytes; ++i) {
        mac[i] = static_cast<std::uint8_t>(record[kNetMacFirst + i]);
    }
    texts.macAddress = FormatMacText(mac);
    return texts;
}

std::string FormatMacText(std::span<const std::uint8_t, 6> mac) {
    // Seventeen characters and the terminator fit the buffer.
    char text[32];
    std::snprintf(text, sizeof text, "%02X-%02X-%02X-%02X-%02X-%02X", mac[0], mac[1], mac[2], mac[3], mac[4],
                  mac[5]);
    return text;
}

} // namespace quorlen

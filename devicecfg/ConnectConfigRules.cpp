#include "devicecfg/ConnectConfigRules.h"

#include <cctype>
#include <cstdio>

#include "base/LangText.h"
#include "shell/SharedUtils.h"

namespace quorlen {

namespace {

constexpr const char* kSection = "ConnectConfigDlg";
// HexTextToInt reads at most this many characters of a group.
constexpr int kMaxHexDigits = 15;

std::string_view trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.remove_suffix(1);
    }
    return text;
}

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

bool putMac(std::string text, NetworkRecord& record) {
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
    if (groups.size() != 6) {
        return false;
    }
    std::array<std::int32_t, 6> bytes{};
    for (std::size_t i = 0; i < 6; ++i) {
        // A longer group would be read only in part; a value above 0xFF names no byte.
        if (groups[i].size() > static_cast<std::size_t>(kMaxHexDigits)) {
            return false;
        }
        bytes[i] = HexTextToInt(groups[i], kMaxHexDigits);
        if (bytes[i] < 0 || bytes[i] > 0xFF) {
            return false;
        }
    }
    for (std::size_t i = 0; i < 6; ++i) {
        record[12 + i] = bytes[i];
    }
    return true;
}

std::string formatMac(const std::array<std::uint8_t, 6>& mac) {
    char text[32];
    std::snprintf(text, sizeof text, "%02X-%02X-%02X-%02X-%02X-%02X", mac[0], mac[1], mac[2], mac[3], mac[4],
                  mac[5]);
    return text;
}

} // namespace

int BaudRateOfIndex(int index) {
    if (index < 0 || index >= static_cast<int>(kDeviceBaudRates.size())) {
        return 0;
    }
    return kDeviceBaudRates[static_cast<std::size_t>(index)];
}

std::string DeviceTypeLabel(std::uint32_t typeByte, bool broadcastSearch) {
    typeByte &= 0xFF;
    const char* key = nullptr;
    if (typeByte >= 0x80 && typeByte <= 0x8F) {
        key = "strDevice1";
    } else if (typeByte == 0x41) {
        key = "strDevice2";
    } else if (typeByte >= 0x90 && typeByte <= 0x9F) {
        key = "strDevice3";
    } else if (typeByte == 0xA0) {
        key = "strDevice4";
    } else if (typeByte == 0xB0 || typeByte == 0xB1) {
        key = "strDevice5";
    } else if (typeByte == 0xC0 || typeByte == 0xC1) {
        key = "strDevice6";
    } else if (typeByte == 0xB8 && broadcastSearch) {
        return "KD4100";
    }
    return key ? GetLangText(kSection, key) : std::string();
}

std::optional<std::array<std::uint8_t, 4>> ParseIpv4Text(std::string_view text) {
    text = trim(text);
    std::array<std::uint8_t, 4> octets{};
    for (std::size_t i = 0; i < 4; ++i) {
        const std::size_t dot = text.find('.');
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

std::optional<int> SerialPortIndexOfName(std::string_view name) {
    if (name.size() < 4 || name.size() > 8) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < 3; ++i) {
        if (std::toupper(static_cast<unsigned char>(name[i])) != "COM"[i]) {
            return std::nullopt;
        }
    }
    int number = 0;
    for (char c : name.substr(3)) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        number = number * 10 + (c - '0');
    }
    if (number < 1) {
        return std::nullopt;
    }
    return number - 1;
}

NetworkInputField ReadNetworkInputs(const NetworkInputs& inputs, NetworkRecord& record) {
    record.fill(0);
    if (!putAddress(inputs.ipAddress, record, 0)) {
        return NetworkInputField::IpAddress;
    }
    if (!putAddress(inputs.subnetMask, record, 4)) {
        return NetworkInputField::SubnetMask;
    }
    if (!putAddress(inputs.gateway, record, 8)) {
        return NetworkInputField::Gateway;
    }
    if (!putMac(inputs.macAddress, record)) {
        return NetworkInputField::MacAddress;
    }
    return NetworkInputField::None;
}

NetworkInputs NetworkInputsOfRecord(const NetworkRecord& record) {
    NetworkInputs texts;
    texts.ipAddress = dotted(record, 0);
    texts.subnetMask = dotted(record, 4);
    texts.gateway = dotted(record, 8);
    std::array<std::uint8_t, 6> mac{};
    for (std::size_t i = 0; i < 6; ++i) {
        mac[i] = static_cast<std::uint8_t>(record[12 + i]);
    }
    texts.macAddress = formatMac(mac);
    return texts;
}

std::vector<SearchRow> RowsOfBroadcast(const std::vector<LanBroadcastDevice>& devices) {
    std::vector<SearchRow> rows;
    for (const LanBroadcastDevice& device : devices) {
        SearchRow row;
        row.number = std::to_string(rows.size() + 1);
        row.ipAddress = device.ipAddress;
        row.subnetMask = device.subnetMask;
        row.macAddress = device.macAddress;
        if (device.rdfnValue) {
            row.introduction = DeviceTypeLabel(*device.rdfnValue >> 24, true);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<SearchRow> RowsOfSweep(std::span<const tagLanDevice> devices) {
    std::vector<SearchRow> rows;
    for (const tagLanDevice& device : devices) {
        SearchRow row;
        row.number = std::to_string(rows.size() + 1);
        row.ipAddress = device.address;
        row.subnetMask = "255.255.255.0";
        row.macAddress = formatMac(device.mac);
        row.introduction = DeviceTypeLabel(static_cast<std::uint32_t>(device.deviceType), false);
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace quorlen

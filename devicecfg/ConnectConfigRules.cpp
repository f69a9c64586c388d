/*
 * Maps the connection dialog's list indexes, device-type bytes and serial port names to values and
 * labels, and turns the results of both LAN searches into numbered list rows. Both row builders
 * label their rows through DeviceTypeLabel, which reads its texts from the language texts of one
 * dialog section.
 */
#include "devicecfg/ConnectConfigRules.h"

#include <cctype>

#include "base/LangText.h"

namespace quorlen {

namespace {

// The language-text section every device-type label is read from.
constexpr const char* kSection = "ConnectConfigDlg";

} // namespace

int BaudRateOfIndex(int index) {
    // Out-of-range indexes, negative ones included, give 0 rather than reading past the table;
    // index 2 gives 9600.
    if (index < 0 || index >= static_cast<int>(kDeviceBaudRates.size())) {
        return 0;
    }
    return kDeviceBaudRates[static_cast<std::size_t>(index)];
}

std::string DeviceTypeLabel(std::uint32_t typeByte, bool broadcastSearch) {
    // Only the low byte counts, so 0x141 labels like 0x41; a byte matching no case gives an empty
    // string, and 0xB8 is named only by the datagram search.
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

std::optional<int> SerialPortIndexOfName(std::string_view name) {
    // Three letters and one to five digits: "com3" gives 2, five digits at most keep the number
    // far from int overflow, and "COM0" gives nothing.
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

std::vector<SearchRow> RowsOfBroadcast(const std::vector<LanBroadcastDevice>& devices) {
    std::vector<SearchRow> rows;
    for (const LanBroadcastDevice& device : devices) {
        SearchRow row;
        row.number = std::to_string(rows.size() + 1);
        row.ipAddress = device.ipAddress;
        row.subnetMask = device.subnetMask;
        row.macAddress = device.macAddress;
        if (device.rdfnValue) {
            // The type byte is the top byte of the answer, e.g. 0x41000000 >> 24 is 0x41; a device
            // without an answer keeps an empty label.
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
        row.macAddress = FormatMacText(device.mac);
        row.introduction = DeviceTypeLabel(static_cast<std::uint32_t>(device.deviceType), false);
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace quorlen

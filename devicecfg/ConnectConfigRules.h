#pragma once
// The connection dialog's fixed tables and input rules: the device's serial rates, the device-type
// labels of the search lists, address and MAC texts, serial port names, and the rows both searches list.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "devicecfg/NetworkSettings.h"
#include "link/LanBroadcast.h"
#include "link/LanDevice.h"

namespace quorlen {

// The rates of the baud list, in list order; SCOM and GCOM carry the index plus one.
constexpr std::array<int, 7> kDeviceBaudRates = {2400, 4800, 9600, 19200, 38400, 57600, 115200};
// The rate of list index `index`; 0 for any other index.
int BaudRateOfIndex(int index);

// The label of a device-type byte in the search lists. The datagram search also names 0xB8.
std::string DeviceTypeLabel(std::uint32_t typeByte, bool broadcastSearch);

// "COMn" (any case) as a zero-based port index n - 1; nothing for any other name.
std::optional<int> SerialPortIndexOfName(std::string_view name);

// One row of the search list.
struct SearchRow {
    std::string number; // from 1
    std::string ipAddress;
    std::string subnetMask;
    std::string macAddress;
    std::string introduction; // the device-type label
};

// Rows of the datagram search, numbered in order.
std::vector<SearchRow> RowsOfBroadcast(const std::vector<LanBroadcastDevice>& devices);
// Rows of the address sweep: mask always "255.255.255.0", MAC "%02X-…".
std::vector<SearchRow> RowsOfSweep(std::span<const tagLanDevice> devices);

} // namespace quorlen

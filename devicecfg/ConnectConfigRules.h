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

#include "link/LanBroadcast.h"
#include "link/LanDevice.h"

namespace quorlen {

// The rates of the baud list, in list order; SCOM and GCOM carry the index plus one.
constexpr std::array<int, 7> kDeviceBaudRates = {2400, 4800, 9600, 19200, 38400, 57600, 115200};
// The rate of list index `index`; 0 for any other index.
int BaudRateOfIndex(int index);

// The label of a device-type byte in the search lists. The datagram search also names 0xB8.
std::string DeviceTypeLabel(std::uint32_t typeByte, bool broadcastSearch);

// "a.b.c.d" with four decimal numbers 0-255 (surrounding blanks allowed); nothing otherwise.
std::optional<std::array<std::uint8_t, 4>> ParseIpv4Text(std::string_view text);

// "COMn" (any case) as a zero-based port index n - 1; nothing for any other name.
std::optional<int> SerialPortIndexOfName(std::string_view name);

// The texts of the advanced network settings.
struct NetworkInputs {
    std::string ipAddress;
    std::string subnetMask;
    std::string gateway;
    std::string macAddress;
};

enum class NetworkInputField { None, IpAddress, SubnetMask, Gateway, MacAddress };

// The device's network record in the order RNET answers and WNET sends it: address, mask, gateway (four
// octets each), then the six MAC bytes.
using NetworkRecord = std::array<std::int32_t, 18>;

// Reads the inputs into `record`; the first field that is not valid, or None when all are. The MAC text
// is upper-cased and split at "-" (empty groups skipped); it needs exactly six groups of hexadecimal
// digits (a character that is not one counts as 0), each at most 0xFF and 15 characters long.
NetworkInputField ReadNetworkInputs(const NetworkInputs& inputs, NetworkRecord& record);

// The texts the dialog shows for a record read from the device.
NetworkInputs NetworkInputsOfRecord(const NetworkRecord& record);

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

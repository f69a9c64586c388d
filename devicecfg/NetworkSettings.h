#pragma once
// The network settings record of the device and of each IP input card, and the texts the operator edits
// it through: one reading of address and MAC texts for the connection dialog and the IP card list.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quorlen {

// The record in the order RNET answers and WNET sends it: the six MAC bytes, then address, subnet mask and
// gateway (four octets each). The same order as the datagram search's replies.
using NetworkRecord = std::array<std::int32_t, 18>;
constexpr std::size_t kNetMacFirst = 0;
constexpr std::size_t kNetAddressFirst = 6;
constexpr std::size_t kNetMaskFirst = 10;
constexpr std::size_t kNetGatewayFirst = 14;

// The texts of one record.
struct NetworkInputs {
    std::string ipAddress;
    std::string subnetMask;
    std::string gateway;
    std::string macAddress;

    bool operator==(const NetworkInputs&) const = default;
};

enum class NetworkInputField { None, IpAddress, SubnetMask, Gateway, MacAddress };

// How many MAC groups a text must hold: the connection dialog wants all six; the IP card list takes fewer
// and leaves the missing bytes 0.
enum class MacGroups { ExactlySix, UpToSix };

// "a.b.c.d" with four decimal numbers 0-255 (surrounding blanks allowed); nothing otherwise.
std::optional<std::array<std::uint8_t, 4>> ParseIpv4Text(std::string_view text);

// Reads the inputs into `record` (zeroed first); the first field that is not valid, or None when all are.
// The MAC text is upper-cased and split at "-" (empty groups skipped); each group is read as hexadecimal
// (a character that is not a hex digit counts as 0) and must be at most 0xFF and 15 characters long; more
// than six groups are never valid.
NetworkInputField ReadNetworkInputs(const NetworkInputs& inputs, NetworkRecord& record,
                                    MacGroups groups = MacGroups::ExactlySix);

// The texts shown for a record read from the device: dotted decimals and "%02X-…" for the MAC.
NetworkInputs NetworkInputsOfRecord(const NetworkRecord& record);

// "%02X-%02X-%02X-%02X-%02X-%02X".
std::string FormatMacText(std::span<const std::uint8_t, 6> mac);

} // namespace quorlen

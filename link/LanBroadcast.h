#pragma once
// LAN discovery, method B: "<RNET>" by UDP broadcast, answered by every device with its network settings,
// then "<RDFN>" to each device for its type. Uses its own sockets, never the link. Addresses and ports
// come from GetLanDiscoverySettings().
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "link/LanUdpSocket.h"

namespace quorlen {

// Every answer that came before a receive time-out passed in silence; empty when none came or a set-up
// step failed (its message, then "数据发送失败！", told the operator).
std::vector<LanUdpSocket::Reply> BroadcastUdpRequest(const std::string& request);
// One answer of the device at `deviceAddress` (device port); datagrams of anyone else are dropped. Empty
// on silence or failure.
std::string UdpRequest(const std::string& deviceAddress, const std::string& request);

// One row of the device list of method B.
struct LanBroadcastDevice {
    std::string macAddress; // "%02X-…"; empty when the reply's MAC fields are not bytes
    std::string ipAddress;
    std::string subnetMask;
    std::string gateway;
    std::optional<std::uint32_t> rdfnValue; // the device type is its top byte
};

// Broadcasts "<RNET>" and lists every answer of exactly 19 fields, in arrival order. The type is asked
// only of a device whose answer came from the address it names, so a datagram cannot send the request
// to some other host.
std::vector<LanBroadcastDevice> FindDevicesByBroadcast();

} // namespace quorlen

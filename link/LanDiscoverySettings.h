#pragma once
// Where LAN discovery looks. The defaults are the device's; tests point everything at loopback.
#include <cstdint>
#include <optional>
#include <string>

namespace quorlen {

struct LanDiscoverySettings {
    // This host's address, whose /24 network is swept and from which the datagrams leave; none: the
    // machine's first IPv4 address.
    std::optional<std::string> localAddress;
    std::string broadcastAddress = "255.255.255.255";
    std::uint16_t devicePort = 62452;
    std::uint16_t localPort = 62452 + 1; // of the datagram socket
    // A greeting text accepted besides "QZKT1408"; none is configured unless the program sets one.
    std::optional<std::string> secondBanner;
};

LanDiscoverySettings GetLanDiscoverySettings();
void SetLanDiscoverySettings(const LanDiscoverySettings& settings);

// The first IPv4 address of an interface that is up and not loopback, dotted; none when there is none.
std::optional<std::string> GetLocalIpAddress();
// The configured local address when there is one, else GetLocalIpAddress(); none unless it is a valid
// dotted IPv4 address.
std::optional<std::string> ResolveLocalIpAddress(const LanDiscoverySettings& settings);

} // namespace quorlen

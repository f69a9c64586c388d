#pragma once
// The first phase of LAN discovery: which hosts of the local /24 network accept a connection on the
// device port. Every host is tried at once, a bounded number of connections in flight.
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "link/LanDevice.h"

namespace quorlen {

class LanSweep {
public:
    // Hosts 1 to 254 of the network of `localAddress` (a dotted IPv4 address), the local host included;
    // a connection counts when it completes within `window`.
    LanSweep(const std::string& localAddress, std::uint16_t port, std::chrono::milliseconds window);

    // "a.b.c." of a dotted IPv4 address; none when the text is not one.
    static std::optional<std::string> NetworkPrefix(const std::string& localAddress);

    // Tries every host; a host counts when its connection completes within the window. Blocks
    // until every attempt has ended. Nothing is tried when the local address is not an IPv4 address.
    void Run();
    // The hosts that answered, once each, in address order, with their hardware addresses when the
    // system's neighbour table has them.
    std::vector<tagLanDevice> Hosts() const;

private:
    void Add(const std::string& address);

    std::optional<std::string> m_prefix;
    std::uint16_t m_port;
    std::chrono::milliseconds m_window;
    mutable std::mutex m_tableMutex;
    std::vector<tagLanDevice> m_table; // guarded by m_tableMutex
};

} // namespace quorlen

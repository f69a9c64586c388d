#pragma once
// Loopback devices for the LAN sweep, which looks at every 127.0.0.x on one port: a listener of another
// test process on that port would be found as a device too.
#include <cstdint>
#include <vector>

namespace quorlen::test {

// True when no address 127.0.0.1 to 127.0.0.254 outside `hosts` takes a connection on `port`.
bool OnlyTheseHostsListen(std::uint16_t port, const std::vector<int>& hosts);

} // namespace quorlen::test

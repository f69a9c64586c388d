#pragma once
// Hardware addresses from the system's neighbour table, which a TCP connection to a host of the local
// network fills as a side effect. Reading it needs no privilege, unlike sending ARP requests.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorlen {

using MacAddress = std::array<std::uint8_t, 6>;

// The complete entry for `address` in a table in the form of "/proc/net/arp"; none when the table has no
// such entry, the entry is incomplete, or its hardware address is malformed.
std::optional<MacAddress> FindArpCacheMac(std::string_view table, std::string_view address);
// The system's table; empty when it cannot be read.
std::string ReadArpCacheTable();

} // namespace quorlen

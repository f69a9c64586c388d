/*
 * Keeps the process-wide LAN discovery settings in a GuardedValue and works out the local IPv4
 * address discovery should use.
 */
#include "link/LanDiscoverySettings.h"

// Boost 1.74's asio uses std::exchange without including <utility> itself.
#include <utility>

#include <arpa/inet.h>
#include <boost/asio/ip/address_v4.hpp>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include "platform/GuardedValue.h"

namespace quorlen {

namespace {

GuardedValue<LanDiscoverySettings> g_settings;

} // namespace

LanDiscoverySettings GetLanDiscoverySettings() {
    return g_settings.Get();
}

void SetLanDiscoverySettings(const LanDiscoverySettings& settings) {
    g_settings.Set(settings);
}

std::optional<std::string> GetLocalIpAddress() {
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) {
        return std::nullopt;
    }
    std::optional<std::string> found;
    // Stops at the first match, in the order getifaddrs lists interfaces; ones without an address,
    // not IPv4, down or loopback are skipped.
    for (const ifaddrs* i = list; i != nullptr && !found; i = i->ifa_next) {
        if (i->ifa_addr == nullptr || i->ifa_addr->sa_family != AF_INET || (i->ifa_flags & IFF_UP) == 0 ||
            (i->ifa_flags & IFF_LOOPBACK) != 0) {
            continue;
        }
        char text[INET_ADDRSTRLEN] = {};
        const auto* in = reinterpret_cast<const sockaddr_in*>(i->ifa_addr);
        // A failed conversion leaves found empty and the scan moves on to the next interface.
        if (::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text) != nullptr) {
            found = text;
        }
    }
    ::freeifaddrs(list);
    return found;
}

std::optional<std::string> ResolveLocalIpAddress(const LanDiscoverySettings& settings) {
    // A configured address is used even when it is invalid; it is then rejected below rather than
    // replaced by the machine's address.
    const std::optional<std::string> address =
        settings.localAddress ? settings.localAddress : GetLocalIpAddress();
    if (!address) {
        return std::nullopt;
    }
    boost::system::error_code ec;
    const auto parsed = boost::asio::ip::make_address_v4(*address, ec);
    if (ec) {
        return std::nullopt;
    }
    // Returned in the parser's own dotted form rather than the input text.
    return parsed.to_string();
}

} // namespace quorlen

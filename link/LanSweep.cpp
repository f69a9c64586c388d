/*
 * Probes hosts 1 to 254 of a /24 network with asynchronous TCP connects on one io_context, then
 * fills in MAC addresses from the ARP table. Run keeps up to kParallel attempts in flight: each
 * completed attempt launches the next host number. Connect handlers append answering hosts to
 * m_table under m_tableMutex; Hosts copies, sorts and deduplicates it. The constructor only
 * computes the prefix, so Hosts reflects the sweep only once Run has returned.
 */
#include "link/LanSweep.h"

// Boost 1.74's asio uses std::exchange without including <utility> itself.
#include <utility>

#include <algorithm>
#include <boost/asio.hpp>
#include <functional>
#include <memory>

#include "link/ArpCache.h"

namespace quorlen {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {

constexpr int kFirstHost = 1;
constexpr int kLastHost = 254;
// Connections in flight at once: the whole sweep still takes only a few connection windows, and a
// process with a small descriptor limit is not exhausted.
constexpr int kParallel = 64;

int hostNumber(const std::string& address) {
    const auto dot = address.rfind('.');
    return std::stoi(address.substr(dot + 1));
}

} // namespace

LanSweep::LanSweep(const std::string& localAddress, std::uint16_t port, std::chrono::milliseconds window)
    : m_prefix(NetworkPrefix(localAddress)), m_port(port), m_window(window) {}

std::optional<std::string> LanSweep::NetworkPrefix(const std::string& localAddress) {
    boost::system::error_code ec;
    const auto address = asio::ip::make_address_v4(localAddress, ec);
    if (ec) {
        return std::nullopt;
    }
    const std::string text = address.to_string();
    return text.substr(0, text.rfind('.') + 1);
}

void LanSweep::Run() {
    if (!m_prefix) {
        return;
    }
    struct Attempt {
        explicit Attempt(asio::io_context& io) : socket(io), timer(io) {}
        tcp::socket socket;
        asio::steady_timer timer;
        std::string address;
    };
    asio::io_context io;
    const auto window = m_window;
    int next = kFirstHost;
    // The handlers hold launch by reference; that is valid because every handler runs inside
    // io.run below, while launch is still in scope.
    std::function<void()> launch = [&] {
        if (next > kLastHost) {
            return;
        }
        // Shared by both handlers, so the socket and timer live until the last of them has run.
        auto attempt = std::make_shared<Attempt>(io);
        attempt->address = *m_prefix + std::to_string(next++);
        const tcp::endpoint target(asio::ip::make_address_v4(attempt->address), m_port);
        attempt->timer.expires_after(window);
        // When the window passes first, closing the socket makes the connect end with an error, so
        // the host is not added; a cancelled timer gets an error code and does nothing.
        attempt->timer.async_wait([attempt](const boost::system::error_code& ec) {
            if (!ec) {
                boost::system::error_code ignored;
                attempt->socket.close(ignored);
            }
        });
        attempt->socket.async_connect(target, [this, attempt, &launch](const boost::system::error_code& ec) {
            attempt->timer.cancel();
            if (!ec && attempt->socket.is_open()) {
                Add(attempt->address);
            }
            boost::system::error_code ignored;
            attempt->socket.close(ignored);
            // Each finished attempt starts one more until next passes kLastHost; then launch
            // returns at once and io.run ends when the last handlers have run.
            launch();
        });
    };
    // Starts hosts 1 to 64; the rest follow from completions.
    for (int i = 0; i < kParallel; ++i) {
        launch();
    }
    io.run();

    // Read after every connect has ended; a host the table lacks keeps its zero MAC.
    const std::string neighbours = ReadArpCacheTable();
    std::lock_guard lock(m_tableMutex);
    for (tagLanDevice& host : m_table) {
        if (const auto mac = FindArpCacheMac(neighbours, host.address)) {
            host.mac = *mac;
        }
    }
}

void LanSweep::Add(const std::string& address) {
    std::lock_guard lock(m_tableMutex);
    tagLanDevice host;
    host.address = address;
    m_table.push_back(host);
}

std::vector<tagLanDevice> LanSweep::Hosts() const {
    std::vector<tagLanDevice> hosts;
    {
        std::lock_guard lock(m_tableMutex);
        hosts = m_table;
    }
    // All addresses share the prefix, so the host number alone orders them and leaves equal
    // addresses adjacent for unique.
    std::stable_sort(hosts.begin(), hosts.end(), [](const tagLanDevice& a, const tagLanDevice& b) {
        return hostNumber(a.address) < hostNumber(b.address);
    });
    hosts.erase(
        std::unique(hosts.begin(), hosts.end(),
                    [](const tagLanDevice& a, const tagLanDevice& b) { return a.address == b.address; }),
        hosts.end());
    return hosts;
}

} // namespace quorlen

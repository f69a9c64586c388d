/*
 * Runs a UDP listener on a loopback address on the worker's io_context. It records every datagram
 * it receives, and it answers any datagram that starts with "<RNET" with the answers added up to
 * that moment. Start builds and binds the socket through worker.Run and then arms Read, which
 * re-arms itself after each datagram until Stop closes the socket. The answer list and the
 * received log are shared with the test's thread under one mutex.
 */
#include "SimDiscovery.h"

// Boost 1.74's asio uses std::exchange without including <utility> itself.
#include <utility>

#include <array>
#include <boost/asio.hpp>
#include <future>
#include <mutex>
#include <thread>

#include "SimWorker.h"

namespace quorlen {

namespace asio = boost::asio;
using udp = asio::ip::udp;

struct SimDiscovery::Impl {
    struct Answer {
        std::string text;
        std::string from;
    };

    SimWorker worker; // first: the sockets below go before its thread does
    asio::io_context& io = worker.io;
    std::unique_ptr<udp::socket> socket;
    udp::endpoint sender;
    std::array<char, 65536> buffer{};

    mutable std::mutex mutex;
    std::vector<Answer> answers;
    std::vector<Datagram> received;

    // An answer with no source goes out on the listening socket. An answer with a source is sent
    // from a new socket bound to that address on an ephemeral port; it is silently dropped when
    // the address is not IPv4 or not loopback.
    void Send(const Answer& answer, const udp::endpoint& to) {
        boost::system::error_code ec;
        if (answer.from.empty()) {
            socket->send_to(asio::buffer(answer.text), to, 0, ec);
            return;
        }
        const auto from = asio::ip::make_address_v4(answer.from, ec);
        if (ec || !from.is_loopback()) {
            return;
        }
        udp::socket other(io);
        other.open(udp::v4(), ec);
        other.bind(udp::endpoint(from, 0), ec);
        if (!ec) {
            other.send_to(asio::buffer(answer.text), to, 0, ec);
        }
    }

    void Read() {
        socket->async_receive_from(
            asio::buffer(buffer), sender, [this](const boost::system::error_code& ec, std::size_t n) {
                // Stop closes the socket, which cancels the pending receive, so the loop ends here
                // without re-arming. Other errors skip the datagram but still re-arm below.
                if (ec == asio::error::operation_aborted || !socket->is_open()) {
                    return;
                }
                if (!ec) {
                    const std::string text(buffer.data(), n);
                    std::vector<Answer> toSend;
                    {
                        std::lock_guard lock(mutex);
                        received.push_back({text, sender.address().to_string(), sender.port()});
                        // rfind at position 0 tests for a prefix, so "<RNET>" and "<RNET,...>"
                        // both match; the answers are copied so the sends run outside the lock.
                        if (text.rfind("<RNET", 0) == 0) {
                            toSend = answers;
                        }
                    }
                    for (const Answer& answer : toSend) {
                        Send(answer, sender);
                    }
                }
                // Re-armed only after the replies, because the next receive writes into sender and
                // buffer, which the sends above still use.
                Read();
            });
    }
};

SimDiscovery::SimDiscovery() : m_impl(std::make_unique<Impl>()) {}

SimDiscovery::~SimDiscovery() {
    Stop();
}

bool SimDiscovery::Start(const std::string& address, std::uint16_t port) {
    const auto ip = SimLoopbackAddress(address);
    if (!ip || !m_impl->worker.Running()) {
        return false;
    }
    Impl& s = *m_impl;
    return s.worker.Run([&s, ip = *ip, port]() -> bool {
        boost::system::error_code e;
        auto socket = std::make_unique<udp::socket>(s.io);
        socket->open(udp::v4(), e);
        // The socket is stored only once bind succeeded; otherwise the new socket is destroyed
        // here and Start returns false.
        socket->bind(udp::endpoint(ip, port), e);
        if (e) {
            return false;
        }
        s.socket = std::move(socket);
        s.Read();
        return true;
    });
}

void SimDiscovery::Stop() {
    Impl& s = *m_impl;
    s.worker.Stop([&s] {
        boost::system::error_code ignored;
        if (s.socket) {
            s.socket->close(ignored);
        }
    });
}

void SimDiscovery::AddAnswer(const std::string& text, const std::string& fromAddress) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->answers.push_back({text, fromAddress});
}

std::vector<SimDiscovery::Datagram> SimDiscovery::Received() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->received;
}

} // namespace quorlen

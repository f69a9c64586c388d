/*
 * Wraps a Boost.Asio UDP socket for discovery, with waits measured by the injected Clock. Callers
 * run Create, SetBroadcastOption, SetReceiveTimeout and BindUdpToLocalAddress, then SendUdp,
 * ReceiveUdpReply and CloseUdpSocket, which the destructor also calls. Impl owns the io_context
 * and socket; its ReceiveOne turns one asynchronous receive into a wait bounded by a deadline.
 * Bind and send failures post a notice to the operator.
 */
#include "link/LanUdpSocket.h"

// Boost 1.74's asio uses std::exchange without including <utility> itself.
#include <utility>

#include <algorithm>
#include <boost/asio.hpp>

#include "link/LinkNotice.h"
#include "platform/Clock.h"

namespace quorlen {

namespace asio = boost::asio;
using udp = asio::ip::udp;

namespace {

// ReceiveUdpReply's whole buffer; each receive is capped to kReceiveChunk or the room left,
// whichever is smaller.
constexpr std::size_t kReplyBuffer = 3000;
constexpr std::size_t kReceiveChunk = 2048;

void tell(const char* text) {
    PostNotice(Notice{text});
}

} // namespace

struct LanUdpSocket::Impl {
    asio::io_context io;
    udp::socket socket{io};
    std::chrono::milliseconds receiveTimeout{0};

    // One datagram before `deadline` (of the injected clock); false on time-out or error.
    bool ReceiveOne(char* buffer, std::size_t max, Clock::TimePoint deadline, udp::endpoint& sender,
                    std::size_t& got) {
        const auto clock = GetClock();
        // A deadline already passed returns false at once, without starting a receive.
        if (clock->Now() >= deadline) {
            return false;
        }
        bool done = false;
        boost::system::error_code ec;
        socket.async_receive_from(asio::buffer(buffer, max), sender,
                                  [&](const boost::system::error_code& e, std::size_t n) {
                                      ec = e;
                                      got = n;
                                      done = true;
                                  });
        // In real-time slices, so that a manual clock that moves past the deadline ends the wait.
        while (!done) {
            const auto left = deadline - clock->Now();
            if (left <= Clock::Duration::zero()) {
                break;
            }
            // restart clears a stopped state left by the previous run, so each slice can run the
            // pending handler.
            io.restart();
            io.run_for(clock->RealSlice(left));
        }
        // On time-out the pending receive is cancelled and run to its end, so its handler, which
        // holds locals by reference, has finished before this frame returns.
        if (!done) {
            boost::system::error_code ignored;
            socket.cancel(ignored);
            io.restart();
            io.run();
            return false;
        }
        // A receive that completed with an error counts as no datagram.
        return !ec;
    }
};

LanUdpSocket::LanUdpSocket() : m_impl(std::make_unique<Impl>()) {}

LanUdpSocket::~LanUdpSocket() {
    CloseUdpSocket();
}

bool LanUdpSocket::Create() {
    boost::system::error_code ec;
    // Closing first lets Create be called again on the same object; open then sets ec afresh.
    m_impl->socket.close(ec);
    m_impl->socket.open(udp::v4(), ec);
    return !ec;
}

bool LanUdpSocket::SetBroadcastOption() {
    boost::system::error_code ec;
    m_impl->socket.set_option(asio::socket_base::broadcast(true), ec);
    return !ec;
}

bool LanUdpSocket::SetReceiveTimeout(std::chrono::milliseconds timeout) {
    // Only stored; each receive round of ReceiveUdpReply sets its deadline from it.
    m_impl->receiveTimeout = timeout;
    return true;
}

bool LanUdpSocket::BindUdpToLocalAddress(const std::string& localAddress, std::uint16_t port) {
    boost::system::error_code ec;
    // A text that is not a dotted IPv4 address fails as a failed bind does, with the same notice.
    const auto address = asio::ip::make_address_v4(localAddress, ec);
    if (!ec) {
        m_impl->socket.bind(udp::endpoint(address, port), ec);
    }
    if (ec) {
        tell("绑定失败!");
        return false;
    }
    return true;
}

bool LanUdpSocket::SendUdp(const std::string& text, const std::string& address, std::uint16_t port) {
    boost::system::error_code ec;
    const auto target = asio::ip::make_address_v4(address, ec);
    std::size_t sent = 0;
    if (!ec) {
        sent = m_impl->socket.send_to(asio::buffer(text), udp::endpoint(target, port), 0, ec);
    }
    // A zero-byte send also counts as failure.
    if (ec || sent == 0) {
        tell("Send udp fail!");
        return false;
    }
    return true;
}

LanUdpSocket::Reply
LanUdpSocket::ReceiveUdpReply(int rounds, std::optional<std::pair<std::string, std::uint16_t>> onlyFrom) {
    Reply reply;
    std::optional<udp::endpoint> wanted;
    if (onlyFrom) {
        boost::system::error_code ec;
        const auto address = asio::ip::make_address_v4(onlyFrom->first, ec);
        // An unparseable sender filter returns an empty reply without receiving anything.
        if (ec) {
            return reply;
        }
        wanted = udp::endpoint(address, onlyFrom->second);
    }
    char buffer[kReplyBuffer];
    std::size_t collected = 0;
    // Each pass appends at most one accepted datagram; with rounds 2, at most 4.
    for (int receives = 0; receives < rounds + 2; ++receives) {
        const std::size_t room = std::min(kReceiveChunk, kReplyBuffer - collected);
        if (room == 0) {
            break;
        }
        // Datagrams of other senders do not move the deadline, so a flood of them cannot hold the caller.
        const auto deadline = GetClock()->Now() + m_impl->receiveTimeout;
        udp::endpoint sender;
        std::size_t got = 0;
        bool taken = false;
        while (m_impl->ReceiveOne(buffer + collected, room, deadline, sender, got)) {
            // A datagram from another sender was written at the same spot; collected does not
            // move, so the next receive overwrites it.
            if (!wanted || sender == *wanted) {
                taken = true;
                break;
            }
        }
        // No datagram before the deadline, or an empty one, ends the collection with what is
        // already in.
        if (!taken || got == 0) {
            break;
        }
        collected += got;
        // Overwritten each pass, so it names the sender of the last datagram taken.
        reply.senderAddress = sender.address().to_string();
        reply.senderPort = sender.port();
        // Only the first kReceiveChunk bytes are searched; e.g. 1500 bytes with no '>' lead to
        // another receive of at most 1500 more, and reaching 2048 ends the loop.
        const std::string_view head(buffer, std::min(collected, kReceiveChunk));
        if (collected >= kReceiveChunk || head.find('>') != std::string_view::npos) {
            break;
        }
    }
    reply.text.assign(buffer, collected);
    return reply;
}

void LanUdpSocket::CloseUdpSocket() {
    boost::system::error_code ignored;
    m_impl->socket.close(ignored);
}

} // namespace quorlen

#pragma once
// Loopback peers for the external-device sends. Each send finishes (and closes) before the test looks, so
// the peers take what the kernel has queued for them afterwards, without threads.
#include <poll.h>

#include <boost/asio.hpp>

#include <string>
#include <vector>

namespace quorlen::test {

namespace asio = boost::asio;

// Loopback delivery may trail the sender's return by a moment; this only guards against a hang.
inline bool WaitReadable(int fd, int hangGuardMs = 10000) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, hangGuardMs) > 0;
}

// A TCP listener on 127.0.0.x that records each connection's bytes up to its end.
class TcpRecorder {
public:
    explicit TcpRecorder(const char* address = "127.0.0.1",
                         int backlog = asio::socket_base::max_listen_connections)
        : m_acceptor(m_io) {
        const asio::ip::tcp::endpoint at(asio::ip::make_address(address), 0);
        m_acceptor.open(at.protocol());
        m_acceptor.bind(at);
        m_acceptor.listen(backlog);
        m_acceptor.non_blocking(true);
    }

    unsigned short Port() const { return m_acceptor.local_endpoint().port(); }
    std::string PortText() const { return std::to_string(Port()); }

    // The connections that came since the last call, each with every byte it sent; waits for `expected`.
    std::vector<std::string> TakeConnections(std::size_t expected = 0) {
        std::vector<std::string> got;
        for (;;) {
            if (got.size() < expected && !WaitReadable(m_acceptor.native_handle())) {
                return got;
            }
            asio::ip::tcp::socket peer(m_io);
            boost::system::error_code ec;
            m_acceptor.accept(peer, ec);
            if (ec) {
                return got;
            }
            peer.non_blocking(false);
            std::string bytes;
            char buffer[4096];
            for (;;) {
                const std::size_t n = peer.read_some(asio::buffer(buffer), ec);
                bytes.append(buffer, n);
                if (ec) {
                    break;
                }
            }
            got.push_back(bytes);
        }
    }

private:
    asio::io_context m_io;
    asio::ip::tcp::acceptor m_acceptor;
};

// A listener whose accept queue is full: one connection waits in it unaccepted, so the kernel drops the
// SYN of the next and its connect hangs.
class FullListener {
public:
    FullListener() : m_recorder("127.0.0.5", 0), m_waiting(m_io) {
        m_waiting.connect({asio::ip::make_address("127.0.0.5"), m_recorder.Port()});
    }
    unsigned short Port() const { return m_recorder.Port(); }
    // What reached the queue, the waiting connection included.
    std::size_t TakeConnectionCount() {
        m_waiting.close();
        return m_recorder.TakeConnections().size();
    }

private:
    TcpRecorder m_recorder;
    asio::io_context m_io;
    asio::ip::tcp::socket m_waiting;
};

// A UDP receiver on 127.0.0.x that records the datagrams queued for it.
class UdpRecorder {
public:
    explicit UdpRecorder(const char* address = "127.0.0.1") : m_socket(m_io) {
        const asio::ip::udp::endpoint at(asio::ip::make_address(address), 0);
        m_socket.open(at.protocol());
        m_socket.bind(at);
        m_socket.non_blocking(true);
    }

    unsigned short Port() const { return m_socket.local_endpoint().port(); }

    std::vector<std::string> TakeDatagrams(std::size_t expected = 0) {
        std::vector<std::string> got;
        for (;;) {
            if (got.size() < expected && !WaitReadable(m_socket.native_handle())) {
                return got;
            }
            char buffer[65536];
            boost::system::error_code ec;
            const std::size_t n = m_socket.receive(asio::buffer(buffer), 0, ec);
            if (ec) {
                return got;
            }
            got.emplace_back(buffer, n);
        }
    }

private:
    asio::io_context m_io;
    asio::ip::udp::socket m_socket;
};

} // namespace quorlen::test

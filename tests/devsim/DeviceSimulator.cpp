/*
 * Simulates a device for tests. It serves TCP and UDP on one loopback port, and it can also serve
 * a pseudo-terminal, all on the worker's io_context. Every incoming byte is recorded, split into
 * frames by a SimFrameReader, parsed into a SimRequest and answered through the SimReplyTable.
 * Bytes outside any frame get a fixed answer instead. StartNetwork or StartSerial needs a running
 * worker, and Stop ends pending reply delays before the worker closes every transport. The public
 * setters and queries either forward to the table or read counters guarded by the mutex.
 */
#include "DeviceSimulator.h"

// Boost 1.74's asio uses std::exchange without including <utility> itself.
#include <utility>

#include <array>
#include <boost/asio.hpp>
#include <condition_variable>
#include <fcntl.h>
#include <future>
#include <mutex>
#include <pty.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

#include "SimFrameReader.h"
#include "SimWorker.h"

namespace quorlen {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using udp = asio::ip::udp;

namespace {

// A single read returns at most this many bytes, so a longer frame arrives over several reads and
// the frame readers must join them.
constexpr std::size_t kReadChunk = 4096;
constexpr auto kPieceGap = std::chrono::milliseconds(2); // lets each piece leave as its own segment
// What the device answers to bytes that are no frame (a plan's raw command); ">" ends the link's wait.
constexpr std::string_view kUnframedAnswer = "<OK>";

} // namespace

struct DeviceSimulator::Impl {
    // One accepted TCP connection with its own reader and buffer, so a partial frame on one
    // connection never mixes with another's. Each pending read handler holds a shared_ptr to it,
    // which keeps it alive while a read is outstanding.
    struct Session {
        explicit Session(tcp::socket s) : socket(std::move(s)) {}
        tcp::socket socket;
        SimFrameReader reader;
        std::array<char, kReadChunk> buffer{};
    };

    SimWorker worker; // first: the sockets below go before its thread does
    // This reference is valid because members are built in declaration order, so worker exists
    // before io binds to it.
    asio::io_context& io = worker.io;

    // These stay null until StartNetwork succeeds, and CloseAll checks each one before closing it.
    std::unique_ptr<tcp::acceptor> acceptor;
    std::unique_ptr<udp::socket> udpSocket;
    // Bound to a separate ephemeral port and used only to send a delivery's foreign datagram, so
    // the client receives a packet from a port it did not address.
    std::unique_ptr<udp::socket> foreignSocket;
    // Each receive overwrites this with the sender, and replies go back to it; one shared endpoint
    // and buffer suffice because only one UDP receive is pending at a time.
    udp::endpoint udpSender;
    // Sized so any UDP datagram fits in one receive.
    std::array<char, 65536> udpBuffer{};
    std::unique_ptr<asio::posix::stream_descriptor> master;
    // A value of -1 means no pseudo-terminal is open.
    int slaveFd = -1;
    // There is a single reader because the pseudo-terminal is one continuous stream, so frames may
    // span reads.
    SimFrameReader serialReader;
    std::array<char, kReadChunk> serialBuffer{};
    // Entries are only added on accept and only removed by CloseAll, even after a peer
    // disconnects.
    std::vector<std::shared_ptr<Session>> sessions;

    SimReplyTable table;

    mutable std::mutex mutex; // the transport-side state below
    mutable std::condition_variable closed;
    // Sent to each new TCP connection before anything is read; an empty string sends nothing.
    std::string greeting = "QZKT1408";
    // Bytes from every transport, concatenated in arrival order.
    std::string received;
    std::vector<std::string> unframed;
    int connections = 0;
    // Counts TCP reads that failed for a reason other than cancellation, which includes the peer
    // closing. Waiters on closed are woken at each increment.
    int closedConnections = 0;
    // Stays 0 until StartNetwork succeeds.
    std::uint16_t port = 0;
    std::uint16_t foreignPort = 0;

    void Record(std::string_view bytes) {
        std::lock_guard lock(mutex);
        received.append(bytes);
    }

    // True when the last piece held bytes outside any frame, which are then recorded.
    bool TakeUnframed(SimFrameReader& reader) {
        std::string bytes = reader.TakeUnframed();
        if (bytes.empty()) {
            return false;
        }
        std::lock_guard lock(mutex);
        unframed.push_back(std::move(bytes));
        return true;
    }

    // ---- TCP ----
    void Accept() {
        // Each completion arms the next accept, so any error, such as the acceptor being closed,
        // ends the accept loop for good.
        acceptor->async_accept([this](const boost::system::error_code& ec, tcp::socket socket) {
            if (ec) {
                return;
            }
            boost::system::error_code ignored;
            // Nagle is turned off so small reply pieces go out at once instead of being merged
            // into one segment.
            socket.set_option(tcp::no_delay(true), ignored);
            auto session = std::make_shared<Session>(std::move(socket));
            std::string hello;
            {
                std::lock_guard lock(mutex);
                ++connections;
                // The greeting is copied under the lock and written after it, so the blocking
                // write does not hold the mutex.
                hello = greeting;
            }
            if (!hello.empty()) {
                asio::write(session->socket, asio::buffer(hello), ignored);
            }
            sessions.push_back(session);
            ReadTcp(session);
            Accept();
        });
    }

    // Each call arms exactly one read, and the next read is armed only after this one's frames are
    // answered, so replies go out in request order.
    void ReadTcp(const std::shared_ptr<Session>& s) {
        s->socket.async_read_some(
            asio::buffer(s->buffer), [this, s](const boost::system::error_code& ec, std::size_t n) {
                if (ec) {
                    // Cancellation comes from CloseAll closing the socket, and it is not counted
                    // as a client close.
                    if (ec != asio::error::operation_aborted) {
                        std::lock_guard lock(mutex);
                        ++closedConnections;
                        closed.notify_all();
                    }
                    return;
                }
                const std::string_view bytes(s->buffer.data(), n);
                Record(bytes);
                // One read may complete zero, one or several frames, and they are answered in
                // order.
                for (const std::string& frame : s->reader.Feed(bytes)) {
                    const auto delivery = table.Respond(ParseRequest(frame, SimRequest::Via::Tcp));
                    if (!delivery) {
                        continue;
                    }
                    boost::system::error_code wec;
                    // A close delivery drops the rest of this read's frames and the unframed
                    // answer, and it does not re-arm the read, so this connection never reaches
                    // closedConnections.
                    if (delivery->close) {
                        s->socket.shutdown(tcp::socket::shutdown_both, wec);
                        s->socket.close(wec);
                        return;
                    }
                    // Pieces are separated by kPieceGap, but there is no gap before the first:
                    // three pieces wait two gaps, about 4 ms. The sleep blocks the worker, so
                    // every other transport waits too.
                    for (std::size_t i = 0; i < delivery->pieces.size(); ++i) {
                        if (i > 0) {
                            std::this_thread::sleep_for(kPieceGap);
                        }
                        asio::write(s->socket, asio::buffer(delivery->pieces[i]), wec);
                    }
                }
                // The unframed answer goes after all frame replies from the same read.
                if (TakeUnframed(s->reader)) {
                    boost::system::error_code wec;
                    asio::write(s->socket, asio::buffer(kUnframedAnswer), wec);
                }
                ReadTcp(s);
            });
    }

    // ---- UDP ----
    void ReadUdp() {
        udpSocket->async_receive_from(
            asio::buffer(udpBuffer), udpSender, [this](const boost::system::error_code& ec, std::size_t n) {
                // Stops re-arming once the socket is closed. Any other receive error is skipped,
                // and the receive is armed again.
                if (ec == asio::error::operation_aborted || !udpSocket->is_open()) {
                    return;
                }
                if (!ec) {
                    const std::string_view bytes(udpBuffer.data(), n);
                    Record(bytes);
                    // A fresh reader is used so a partial frame at the end of one datagram is
                    // discarded instead of joined to the next.
                    SimFrameReader reader; // a datagram stands alone
                    for (const std::string& frame : reader.Feed(bytes)) {
                        const auto delivery = table.Respond(ParseRequest(frame, SimRequest::Via::Udp));
                        // Closing has no meaning for a connectionless socket, so close deliveries
                        // are dropped here.
                        if (!delivery || delivery->close) {
                            continue;
                        }
                        boost::system::error_code wec;
                        // The foreign datagram goes first, followed by one gap. The normal pieces
                        // then follow from the main socket with no gaps between them.
                        if (delivery->foreign) {
                            foreignSocket->send_to(asio::buffer(*delivery->foreign), udpSender, 0, wec);
                            std::this_thread::sleep_for(kPieceGap);
                        }
                        for (const std::string& piece : delivery->pieces) {
                            udpSocket->send_to(asio::buffer(piece), udpSender, 0, wec);
                        }
                    }
                    if (TakeUnframed(reader)) {
                        boost::system::error_code wec;
                        udpSocket->send_to(asio::buffer(kUnframedAnswer), udpSender, 0, wec);
                    }
                }
                ReadUdp();
            });
    }

    // ---- Serial ----
    void ReadSerial() {
        master->async_read_some(
            asio::buffer(serialBuffer), [this](const boost::system::error_code& ec, std::size_t n) {
                // Any error, including cancellation from CloseAll, ends the serial read loop
                // silently.
                if (ec) {
                    return;
                }
                const std::string_view bytes(serialBuffer.data(), n);
                Record(bytes);
                for (const std::string& frame : serialReader.Feed(bytes)) {
                    const auto delivery = table.Respond(ParseRequest(frame, SimRequest::Via::Serial));
                    // Close deliveries are ignored on the serial line, as on UDP.
                    if (!delivery || delivery->close) {
                        continue;
                    }
                    boost::system::error_code wec;
                    for (std::size_t i = 0; i < delivery->pieces.size(); ++i) {
                        if (i > 0) {
                            std::this_thread::sleep_for(kPieceGap);
                        }
                        asio::write(*master, asio::buffer(delivery->pieces[i]), wec);
                    }
                }
                if (TakeUnframed(serialReader)) {
                    boost::system::error_code wec;
                    asio::write(*master, asio::buffer(kUnframedAnswer), wec);
                }
                ReadSerial();
            });
    }

    // Closing each socket cancels its pending operations, and their handlers end without
    // re-arming. The slave descriptor is closed last, by hand, because nothing else owns it.
    void CloseAll() {
        boost::system::error_code ignored;
        if (acceptor) {
            acceptor->close(ignored);
        }
        for (auto& s : sessions) {
            s->socket.close(ignored);
        }
        sessions.clear();
        if (udpSocket) {
            udpSocket->close(ignored);
        }
        if (foreignSocket) {
            foreignSocket->close(ignored);
        }
        if (master) {
            master->close(ignored);
        }
        if (slaveFd >= 0) {
            ::close(slaveFd);
            slaveFd = -1;
        }
    }
};

DeviceSimulator::DeviceSimulator() : m_impl(std::make_unique<Impl>()) {}

DeviceSimulator::~DeviceSimulator() {
    // The sockets are closed before m_impl and its worker are destroyed.
    Stop();
}

// Fails when SimLoopbackAddress gives no address or the worker is not running. Otherwise the
// result of the setup run by the worker is returned.
bool DeviceSimulator::StartNetwork(const std::string& address, std::uint16_t port) {
    const auto ip = SimLoopbackAddress(address);
    if (!ip || !m_impl->worker.Running()) {
        return false;
    }
    Impl& s = *m_impl;
    return s.worker.Run([&s, ip = *ip, port]() -> bool {
        // Retries only matter for port 0. The kernel picks a free TCP port, and the UDP socket
        // must bind the same number; if that is taken, a new TCP port is tried, up to 20 times.
        for (int attempt = 0; attempt < 20; ++attempt) {
            boost::system::error_code e;
            auto acceptor = std::make_unique<tcp::acceptor>(s.io);
            acceptor->open(tcp::v4(), e);
            acceptor->set_option(tcp::acceptor::reuse_address(true), e);
            acceptor->bind(tcp::endpoint(ip, port), e);
            if (e) {
                return false;
            }
            acceptor->listen(asio::socket_base::max_listen_connections, e);
            // This is the port actually bound. For example, a request for port 0 might yield
            // 40123, and UDP then binds 40123 as well.
            const std::uint16_t chosen = acceptor->local_endpoint(e).port();
            auto udpSocket = std::make_unique<udp::socket>(s.io);
            udpSocket->open(udp::v4(), e);
            udpSocket->bind(udp::endpoint(ip, chosen), e);
            if (e) {
                // A fixed port cannot be swapped for another, so a UDP conflict fails at once.
                if (port != 0) {
                    return false;
                }
                continue; // the UDP twin of this free TCP port is taken; try another
            }
            auto foreign = std::make_unique<udp::socket>(s.io);
            foreign->open(udp::v4(), e);
            foreign->bind(udp::endpoint(ip, 0), e);
            if (e) {
                return false;
            }
            // Members are set only after all three sockets bind, so an attempt that fails leaves
            // nothing half-installed.
            s.acceptor = std::move(acceptor);
            s.udpSocket = std::move(udpSocket);
            s.foreignSocket = std::move(foreign);
            s.port = chosen;
            s.foreignPort = s.foreignSocket->local_endpoint(e).port();
            // The loops start after the members are set, because their handlers reach the sockets
            // through s.
            s.Accept();
            s.ReadUdp();
            return true;
        }
        return false;
    });
}

std::uint16_t DeviceSimulator::Port() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->port;
}

std::uint16_t DeviceSimulator::ForeignPort() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->foreignPort;
}

// Returns the slave device's path, or an empty string when the worker is not running or openpty
// fails.
std::string DeviceSimulator::StartSerial() {
    if (!m_impl->worker.Running()) {
        return {};
    }
    Impl& s = *m_impl;
    return s.worker.Run([&s]() -> std::string {
        int masterFd = -1;
        int slaveFd = -1;
        char name[256] = {};
        // Raw mode passes bytes through unchanged, with no echo, line editing or newline
        // translation.
        termios raw{};
        ::cfmakeraw(&raw);
        if (::openpty(&masterFd, &slaveFd, name, &raw, nullptr) != 0) {
            return {};
        }
        ::fcntl(masterFd, F_SETFD, FD_CLOEXEC);
        ::fcntl(slaveFd, F_SETFD, FD_CLOEXEC);
        // The slave side stays open here too, so the pair lives while the link opens and closes it.
        s.slaveFd = slaveFd;
        // The stream_descriptor owns masterFd from here on, and CloseAll closes it through master.
        s.master = std::make_unique<asio::posix::stream_descriptor>(s.io, masterFd);
        s.ReadSerial();
        return name;
    });
}

void DeviceSimulator::Stop() {
    Impl& s = *m_impl;
    // A reply waiting on a test's clock that no longer moves must not hold up the worker.
    s.table.EndDelays();
    // CloseAll is handed to worker.Stop rather than called here.
    s.worker.Stop([&s] { s.CloseAll(); });
}

void DeviceSimulator::On(const std::string& code, const std::string& replyTemplate) {
    m_impl->table.On(code, replyTemplate);
}

void DeviceSimulator::On(const std::string& code, Handler handler) {
    m_impl->table.On(code, std::move(handler));
}

DeviceSimulator::Handler DeviceSimulator::HandlerOf(const std::string& code) const {
    return m_impl->table.HandlerOf(code);
}

void DeviceSimulator::OnBinary(Handler handler) {
    m_impl->table.OnBinary(std::move(handler));
}

void DeviceSimulator::SetGreeting(const std::string& greeting) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->greeting = greeting;
}

void DeviceSimulator::SetSilent(bool silent) {
    m_impl->table.SetSilent(silent);
}

void DeviceSimulator::OnRequest(std::function<void(const SimRequest&)> observer) {
    m_impl->table.SetObserver(std::move(observer));
}

void DeviceSimulator::SetReplyDelayClock(std::shared_ptr<Clock> clock) {
    m_impl->table.SetDelayClock(std::move(clock));
}

void DeviceSimulator::SetReplyDelay(const std::string& code, std::chrono::milliseconds delay) {
    m_impl->table.SetReplyDelay(code, delay);
}

void DeviceSimulator::InjectFault(SimFault fault, const std::string& code,
                                  std::optional<std::string> parameter) {
    m_impl->table.InjectFault(fault, code, std::move(parameter));
}

std::vector<SimRequest> DeviceSimulator::Requests() const {
    return m_impl->table.Requests();
}

std::size_t DeviceSimulator::RequestCount() const {
    return m_impl->table.RequestCount();
}

std::string DeviceSimulator::ReceivedBytes() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->received;
}

std::vector<std::string> DeviceSimulator::UnframedRequests() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->unframed;
}

// Clears the table's request log and the byte records, but the connection counters are left as
// they are.
void DeviceSimulator::ClearRequests() {
    m_impl->table.ClearRequests();
    std::lock_guard lock(m_impl->mutex);
    m_impl->received.clear();
    m_impl->unframed.clear();
}

bool DeviceSimulator::WaitForRequests(std::size_t count, std::chrono::milliseconds timeout) const {
    return m_impl->table.WaitForRequests(count, timeout);
}

bool DeviceSimulator::WaitForClosedConnections(int count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(m_impl->mutex);
    // Returns whether closedConnections reached count before the timeout. The count is cumulative
    // and ClearRequests does not reset it, so targets must include earlier closes.
    return m_impl->closed.wait_for(lock, timeout, [&] { return m_impl->closedConnections >= count; });
}

int DeviceSimulator::ConnectionCount() const {
    std::lock_guard lock(m_impl->mutex);
    // Counts every connection accepted since start, and it is never reset.
    return m_impl->connections;
}

SimRequest DeviceSimulator::ParseRequest(const std::string& frame, SimRequest::Via via) {
    return SimReplyTable::ParseRequest(frame, via);
}

} // namespace quorlen

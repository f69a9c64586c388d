#include "link/DeviceSocket.h"

// Boost 1.74's asio uses std::exchange without including <utility> itself.
#include <utility>

#include <arpa/inet.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <algorithm>
#include <atomic>
#include <boost/asio.hpp>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>
#include <unistd.h>

#include "base/LogManager.h"
#include "link/LinkStatus.h"
#include "link/ReplyCollector.h"
#include "platform/Clock.h"
#include "platform/TimeScope.h"
#include "platform/Waits.h"
#include "platform/Workers.h"

namespace quorlen {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using udp = asio::ip::udp;

namespace {

constexpr std::size_t kReceiveChunk = 2048;
constexpr std::size_t kGreetingBytes = 1024;
constexpr int kRawReceives = 4;
// How far a blocking receive may overrun its deadline before its time-out is set anew.
constexpr std::chrono::milliseconds kReceiveSlack{20};
// The blocking receive covers the first part of a wait only; a longer wait goes on in poll(), which
// also sees the program's quit and the injected clock.
constexpr std::chrono::milliseconds kBlockingSlice{100};

enum class Received { Data, Closed, Failed };

std::chrono::milliseconds replyTimeout(const Waits& waits, std::string_view request) {
    return IsSavingRequest(request) ? waits.saveExchange : waits.exchange;
}

} // namespace

struct CDeviceSocket::Impl {
    explicit Impl(const TimeScope& scope) : time(scope) {}
    ~Impl() {
        if (interruptFd >= 0) {
            ::close(interruptFd);
        }
    }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    // Reply time-outs run on the injected clock: tests let a silent device's minutes pass at once.
    Clock::TimePoint Now() const { return time.SharedClock()->Now(); }

    const TimeScope& time;
    asio::io_context io;
    tcp::socket tcpSocket{io};
    udp::socket udpSocket{io};
    udp::endpoint device;

    mutable std::mutex settingsMutex;
    std::string host;
    std::uint16_t port = kDefaultDevicePort;
    std::uint16_t localUdpPort = 0;

    std::atomic<int> connected{0};
    std::atomic<int> isUdp{0};
    std::chrono::milliseconds receiveTimeout{0}; // SO_RCVTIMEO of the TCP socket, 0 while unset

    NoticeQueue notices;
    std::atomic<std::atomic<int>*> linkState{nullptr};

    // An interrupt (a disconnect from another thread) ends the receive in flight at once and fails every
    // exchange until it is cleared. `receivingFd` is the socket a receive waits on, which nobody closes
    // meanwhile (closing takes the exchange lock the receiver holds).
    std::mutex interruptMutex;
    bool interrupted = false;
    int receivingFd = -1;
    const int interruptFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);

    bool Interrupted() {
        std::lock_guard lock(interruptMutex);
        return interrupted;
    }

    // Marks the receive on `fd` under way; false when an interrupt came first.
    bool BeginReceive(int fd) {
        std::lock_guard lock(interruptMutex);
        if (interrupted) {
            return false;
        }
        receivingFd = fd;
        return true;
    }
    void EndReceive() {
        std::lock_guard lock(interruptMutex);
        receivingFd = -1;
    }

    void Notify(Notice notice) { notices.Post(std::move(notice)); }

    // Runs the operation started just before until it completes or the time is up; an unfinished
    // operation is cancelled and its handler drained, so nothing outlives the call.
    bool RunFor(const bool& done, std::chrono::milliseconds timeout) {
        io.restart();
        io.run_for(timeout);
        if (done) {
            return true;
        }
        boost::system::error_code ignored;
        tcpSocket.cancel(ignored);
        udpSocket.cancel(ignored);
        io.restart();
        io.run();
        return false;
    }

    bool Send(std::string_view bytes, bool all) {
        // Over TCP a frame normally fits the socket buffer: one send without the event loop. Only what
        // does not fit goes through the loop, which waits with the time-out.
        if (!isUdp) {
            const ssize_t n =
                ::send(tcpSocket.native_handle(), bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0 && (static_cast<std::size_t>(n) == bytes.size() || !all)) {
                return true;
            }
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                return false;
            }
            if (n > 0) {
                bytes.remove_prefix(static_cast<std::size_t>(n));
            }
        }
        bool done = false;
        boost::system::error_code ec;
        std::size_t sent = 0;
        auto handler = [&](const boost::system::error_code& e, std::size_t n) {
            ec = e;
            sent = n;
            done = true;
        };
        const auto buffer = asio::buffer(bytes.data(), bytes.size());
        if (isUdp) {
            udpSocket.async_send_to(buffer, device, handler);
        } else if (all) {
            asio::async_write(tcpSocket, buffer, handler);
        } else {
            tcpSocket.async_write_some(buffer, handler);
        }
        const bool finished = RunFor(done, time.CurrentWaits().connectIo) && !ec;
        if (!isUdp) {
            // The event loop made the socket non-blocking again.
            boost::system::error_code ignored;
            tcpSocket.native_non_blocking(false, ignored);
        }
        if (!finished) {
            return false;
        }
        return all ? sent == bytes.size() : sent > 0;
    }

    // A blocking TCP receive bounded by SO_RCVTIMEO, which is only changed when it differs from the
    // time left by more than the slack: a steady exchange time-out costs no extra call. Nothing when the
    // caller should wait with poll() instead (the time-out could not be set).
    std::optional<ssize_t> ReceiveBlocking(int fd, char* buffer, std::size_t max, Clock::Duration left) {
        const auto wanted = std::min(time.SharedClock()->RealSlice(left), kBlockingSlice);
        if (wanted.count() <= 0) {
            return std::nullopt;
        }
        if (receiveTimeout.count() == 0 || receiveTimeout > wanted + kReceiveSlack ||
            receiveTimeout + kReceiveSlack < wanted) {
            timeval tv{};
            tv.tv_sec = static_cast<time_t>(wanted.count() / 1000);
            tv.tv_usec = static_cast<suseconds_t>((wanted.count() % 1000) * 1000);
            if (::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) != 0) {
                return std::nullopt;
            }
            receiveTimeout = wanted;
        }
        return ::recv(fd, buffer, max, 0);
    }

    // One receive of at most `max` bytes before `deadline`. Over UDP only the device's datagrams count.
    // Waits with poll() and reads without blocking: the exchange path stays at one wait and one read.
    Received Receive(char* buffer, std::size_t max, Clock::TimePoint deadline, std::size_t& got) {
        got = 0;
        const bool udpMode = isUdp.load() != 0;
        const int fd = udpMode ? udpSocket.native_handle() : tcpSocket.native_handle();
        if (fd < 0 || !BeginReceive(fd)) {
            return Received::Failed;
        }
        const Received received = ReceiveOn(fd, udpMode, buffer, max, deadline, got);
        EndReceive();
        return Interrupted() ? Received::Failed : received;
    }

    Received ReceiveOn(int fd, bool udpMode, char* buffer, std::size_t max, Clock::TimePoint deadline,
                       std::size_t& got) {
        if (!udpMode) {
            if (const auto n = ReceiveBlocking(fd, buffer, max, deadline - Now())) {
                if (*n >= 0) {
                    got = static_cast<std::size_t>(*n);
                    return got == 0 ? Received::Closed : Received::Data;
                }
                if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) {
                    return Received::Failed;
                }
                // Timed out, interrupted, or the socket is non-blocking after all: the loop below decides.
            }
        }
        for (;;) {
            const auto clock = time.SharedClock();
            const auto left = deadline - clock->Now();
            if (left <= Clock::Duration::zero()) {
                return Received::Failed;
            }
            // The program's quit and an interrupt end the wait as a silent device would, only at once.
            pollfd waiting[3] = {{fd, POLLIN, 0}, {ClosingFd(), POLLIN, 0}, {interruptFd, POLLIN, 0}};
            const auto slice = clock->RealSlice(left);
            const int ready =
                ::poll(waiting, 3, static_cast<int>(std::min<long long>(slice.count(), INT_MAX)));
            if ((ready < 0 && errno == EINTR) || ready == 0) {
                continue; // the deadline is looked at again
            }
            if (ready < 0 || waiting[1].revents != 0 || waiting[2].revents != 0) {
                return Received::Failed;
            }
            sockaddr_storage from{};
            socklen_t fromLength = sizeof from;
            const ssize_t n = udpMode ? ::recvfrom(fd, buffer, max, MSG_DONTWAIT,
                                                   reinterpret_cast<sockaddr*>(&from), &fromLength)
                                      : ::recv(fd, buffer, max, MSG_DONTWAIT);
            if (n < 0) {
                if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) {
                    continue;
                }
                return Received::Failed;
            }
            got = static_cast<std::size_t>(n);
            if (udpMode && !fromDevice(from, fromLength)) {
                got = 0;
                continue; // someone else's datagram
            }
            return got == 0 ? Received::Closed : Received::Data;
        }
    }

    bool fromDevice(const sockaddr_storage& from, socklen_t length) const {
        if (from.ss_family != AF_INET || length < static_cast<socklen_t>(sizeof(sockaddr_in))) {
            return false;
        }
        sockaddr_in in{};
        std::memcpy(&in, &from, sizeof in);
        return device.address().is_v4() && ntohl(in.sin_addr.s_addr) == device.address().to_v4().to_uint() &&
               ntohs(in.sin_port) == device.port();
    }

    void CloseSockets() {
        boost::system::error_code ignored;
        if (tcpSocket.is_open()) {
            tcpSocket.shutdown(tcp::socket::shutdown_both, ignored);
            tcpSocket.close(ignored);
        }
        udpSocket.close(ignored);
        connected = 0;
        isUdp = 0;
    }

    int Framed(const unsigned char* request, std::size_t length, std::string& reply, std::size_t capacity,
               std::string_view code, bool anyName, bool logHex);

    // A fresh TCP connection that must complete within the connect window.
    bool ConnectTcp(const std::string& host, std::uint16_t port) {
        CloseSockets();
        boost::system::error_code ec;
        const auto address = asio::ip::make_address_v4(host, ec);
        if (ec) {
            return false;
        }
        tcpSocket.open(tcp::v4(), ec);
        if (ec) {
            return false;
        }
        bool done = false;
        tcpSocket.async_connect(tcp::endpoint(address, port), [&](const boost::system::error_code& e) {
            ec = e;
            done = true;
        });
        if (!RunFor(done, time.CurrentWaits().connectWindow) || ec) {
            CloseSockets();
            return false;
        }
        // Blocking from here, so that a receive is one call; the time-out comes from SO_RCVTIMEO.
        tcpSocket.native_non_blocking(false, ec);
        receiveTimeout = std::chrono::milliseconds(0);
        connected = 1;
        GetLogManager()->AppendLog("connect success");
        return true;
    }
};

CDeviceSocket::CDeviceSocket(const TimeScope& time) : m_impl(std::make_unique<Impl>(time)) {}

CDeviceSocket::~CDeviceSocket() {
    m_impl->CloseSockets();
}

void CDeviceSocket::SetHost(const std::string& host) {
    std::lock_guard lock(m_impl->settingsMutex);
    m_impl->host = host;
}

std::string CDeviceSocket::GetHost() const {
    std::lock_guard lock(m_impl->settingsMutex);
    return m_impl->host;
}

void CDeviceSocket::SetPort(std::uint16_t port) {
    std::lock_guard lock(m_impl->settingsMutex);
    m_impl->port = port;
}

std::uint16_t CDeviceSocket::GetPort() const {
    std::lock_guard lock(m_impl->settingsMutex);
    return m_impl->port;
}

void CDeviceSocket::SetLocalUdpPort(std::uint16_t port) {
    std::lock_guard lock(m_impl->settingsMutex);
    m_impl->localUdpPort = port;
}

int CDeviceSocket::Connect() {
    Impl& s = *m_impl;
    if (!s.ConnectTcp(GetHost(), GetPort())) {
        return 0;
    }
    s.time.SharedClock()->SleepFor(s.time.CurrentWaits().greetingPause);
    // The greeting carries nothing the link needs; a device without one connects all the same.
    char greeting[kGreetingBytes];
    std::size_t got = 0;
    (void)s.Receive(greeting, sizeof greeting, s.Now() + s.time.CurrentWaits().connectIo, got);
    return s.connected;
}

int CDeviceSocket::Probe(std::string& greeting) {
    Impl& s = *m_impl;
    greeting.clear();
    if (!s.ConnectTcp(GetHost(), GetPort())) {
        return 0;
    }
    char buffer[kGreetingBytes];
    std::size_t got = 0;
    if (s.Receive(buffer, sizeof buffer, s.Now() + s.time.CurrentWaits().probeGreeting, got) ==
        Received::Data) {
        greeting.assign(buffer, got);
    }
    GetLogManager()->AppendLog("connect over");
    return s.connected;
}

int CDeviceSocket::OpenUdp() {
    Impl& s = *m_impl;
    boost::system::error_code ec;
    const auto address = asio::ip::make_address_v4(GetHost(), ec);
    // The identification connection is not needed once the datagram socket takes over.
    s.CloseSockets();
    if (ec) {
        return 0;
    }
    s.udpSocket.open(udp::v4(), ec);
    if (ec) {
        return 0;
    }
    std::uint16_t local = 0;
    {
        std::lock_guard lock(s.settingsMutex);
        local = s.localUdpPort;
    }
    if (local != 0) {
        s.udpSocket.bind(udp::endpoint(asio::ip::address_v4::any(), local), ec);
        if (ec) {
            s.CloseSockets();
            return 0;
        }
    }
    s.device = udp::endpoint(address, GetPort());
    s.isUdp = 1;
    s.connected = 1;
    return 1;
}

int CDeviceSocket::Close() {
    m_impl->CloseSockets();
    return 1;
}

void CDeviceSocket::Interrupt() {
    Impl& s = *m_impl;
    std::lock_guard lock(s.interruptMutex);
    s.interrupted = true;
    if (s.receivingFd >= 0) {
        // Wakes a blocking TCP receive; the waits in poll() see the event.
        ::shutdown(s.receivingFd, SHUT_RDWR);
    }
    const std::uint64_t one = 1;
    if (s.interruptFd >= 0) {
        (void)!::write(s.interruptFd, &one, sizeof one);
    }
}

void CDeviceSocket::ClearInterrupt() {
    Impl& s = *m_impl;
    std::lock_guard lock(s.interruptMutex);
    s.interrupted = false;
    std::uint64_t count = 0;
    if (s.interruptFd >= 0) {
        (void)!::read(s.interruptFd, &count, sizeof count);
    }
}

int CDeviceSocket::IsConnected() const {
    return m_impl->connected;
}

int CDeviceSocket::IsUdp() const {
    return m_impl->isUdp;
}

int CDeviceSocket::Transact(const unsigned char* request, std::size_t length, std::string& reply,
                            std::size_t capacity) {
    Impl& s = *m_impl;
    reply.clear();
    if (!s.connected) {
        return 0;
    }
    const std::string_view req(reinterpret_cast<const char*>(request), length);
    const Waits waits = s.time.CurrentWaits();
    const auto timeout = replyTimeout(waits, req);
    // The wait for the first reply counts from the request, not from whenever the receive begins.
    auto deadline = s.Now() + timeout;
    (void)s.Send(req, false);
    char chunk[kReceiveChunk];
    for (int receives = 1;; ++receives) {
        const std::size_t room = std::min(kReceiveChunk, capacity - std::min(capacity, reply.size()));
        std::size_t got = 0;
        if (receives > 1) {
            deadline = s.Now() + timeout;
        }
        if (room == 0 || s.Receive(chunk, room, deadline, got) != Received::Data) {
            break;
        }
        reply.append(chunk, got);
        const std::string_view head = std::string_view(reply).substr(0, kReceiveChunk);
        if (reply.size() >= kReceiveChunk || head.find('>') != std::string_view::npos) {
            break;
        }
        s.time.SharedClock()->SleepFor(waits.rawRetryPause);
        if (receives == kRawReceives) {
            break;
        }
    }
    return static_cast<int>(reply.size());
}

int CDeviceSocket::Impl::Framed(const unsigned char* request, std::size_t length, std::string& reply,
                                std::size_t capacity, std::string_view code, bool anyName, bool logHex) {
    reply.clear();
    if (!connected || Interrupted()) {
        return kStatusFailure;
    }
    const std::string_view req(reinterpret_cast<const char*>(request), length);
    ReplyCollector collector({FrameKindOf(req), capacity, true, anyName ? std::string() : std::string(code)});
    if (logHex && !isUdp) {
        std::string line;
        line.reserve(length * 5);
        char hex[8];
        for (std::size_t i = 0; i < length; ++i) {
            std::snprintf(hex, sizeof hex, "0x%02X,", request[i]);
            line += hex;
        }
        GetLogManager()->AppendLog(line);
    }
    const Waits waits = time.CurrentWaits();
    const auto timeout = replyTimeout(waits, req);
    auto deadline = Now() + timeout;
    if (!Send(req, anyName)) {
        if (!anyName && !Interrupted()) {
            Notify(DeviceUnreachableNotice(MsgIcon::None));
        }
        return kStatusFailure;
    }
    char chunk[kReceiveChunk];
    for (bool first = true;; first = false) {
        std::size_t got = 0;
        if (!first) {
            deadline = Now() + timeout;
        }
        if (Receive(chunk, sizeof chunk, deadline, got) != Received::Data) {
            break;
        }
        const auto state = collector.Feed(std::string_view(chunk, got));
        reply = collector.Frame();
        if (state == ReplyCollector::State::Complete) {
            return static_cast<int>(reply.size());
        }
        if (state == ReplyCollector::State::Overflow) {
            return kStatusFailure;
        }
    }
    reply = collector.Frame();
    // Ended by a disconnect: the link is lost, and whoever disconnected tells the operator.
    const bool interruptedNow = Interrupted();
    if (!interruptedNow) {
        GetLogManager()->AppendLog("超时跳出");
    }
    CloseSockets();
    if (std::atomic<int>* state = linkState.load()) {
        *state = kLinkNone;
    }
    if (!interruptedNow) {
        Notify(DeviceUnreachableNotice(MsgIcon::Error));
    }
    return kStatusFailure;
}

int CDeviceSocket::TransactFramed(const unsigned char* request, std::size_t length, std::string& reply,
                                  std::size_t capacity, std::string_view code) {
    return m_impl->Framed(request, length, reply, capacity, code, false, false);
}

int CDeviceSocket::TransactFramedAnyName(const unsigned char* request, std::size_t length, std::string& reply,
                                         std::size_t capacity) {
    return m_impl->Framed(request, length, reply, capacity, {}, true, false);
}

int CDeviceSocket::TransactBinary(const unsigned char* request, std::size_t length, std::string& reply,
                                  std::size_t capacity) {
    return m_impl->Framed(request, length, reply, capacity, {}, true, true);
}

void CDeviceSocket::SetLinkStateFlag(std::atomic<int>* state) {
    m_impl->linkState = state;
}

void CDeviceSocket::SetNoticeSink(std::function<void(Notice)> sink) {
    m_impl->notices.SetSink(std::move(sink));
}

std::vector<Notice> CDeviceSocket::TakeNotices() {
    return m_impl->notices.TakeKept();
}

} // namespace quorlen

/*
 * Drives one serial device through a Boost.Asio serial_port kept in a private Impl, together with
 * its own io_context, notice queue and last baud rate. Open resolves a list index to a device
 * path; OpenDevice claims that path exclusively, flushes it, applies the line settings and raises
 * DTR. Transact flushes, writes the request and waits the configured pause. It then polls Read and
 * feeds a ReplyCollector until the collector reports a complete frame or an overflow, the poll
 * limit is reached, or an interrupt is seen. Close lowers DTR, flushes, cancels and closes.
 */
#include "link/SerialPort.h"

// Boost 1.74's asio uses std::exchange without including <utility> itself.
#include <utility>

#include <boost/asio.hpp>
#include <mutex>
#include <sys/ioctl.h>
#include <termios.h>
#include <thread>

#include "link/LinkStatus.h"
#include "link/ReplyCollector.h"
#include "link/SerialPortList.h"
#include "platform/Clock.h"
#include "platform/TimeScope.h"
#include "platform/Waits.h"

namespace quorlen {

namespace asio = boost::asio;

namespace {
constexpr std::size_t kReadChunk = 256;
}

struct CSerialPort::Impl {
    explicit Impl(const TimeScope& scope) : time(scope) {}

    const TimeScope& time;
    asio::io_context io;
    asio::serial_port port{io};

    NoticeQueue notices;

    int baudRate = 0;

    void Notify(Notice notice) { notices.Post(std::move(notice)); }

    void SetDtr(bool on) {
        int bits = TIOCM_DTR;
        // Pseudo-terminals and some adapters have no modem lines; that is not an error for the link.
        (void)::ioctl(port.native_handle(), on ? TIOCMBIS : TIOCMBIC, &bits);
    }
};

CSerialPort::CSerialPort(const TimeScope& time) : m_impl(std::make_unique<Impl>(time)) {}

CSerialPort::~CSerialPort() {
    Close();
}

int CSerialPort::Open(int portIndex, int baudRate, int dataBits, int stopBits, int parity) {
    // An index outside the current list closes any open port and returns 0.
    const auto path = SerialDevicePath(portIndex);
    if (!path) {
        Close();
        return 0;
    }
    return OpenDevice(*path, portIndex, baudRate, dataBits, stopBits, parity);
}

int CSerialPort::OpenDevice(const std::string& devicePath, int portIndex, int baudRate, int dataBits,
                            int stopBits, int parity) {
    Close();
    boost::system::error_code ec;
    m_impl->port.open(devicePath, ec);
    if (ec) {
        return 0;
    }
    // Exclusive, as the port is for this program alone while the link is up.
    if (::ioctl(m_impl->port.native_handle(), TIOCEXCL) != 0) {
        m_impl->port.close(ec);
        return 0;
    }
    m_open = 1;
    m_portIndex = portIndex;
    // The flush runs after m_open is set and discards anything left in the device's buffers before
    // the line settings change.
    Purge();
    if (!SetState(baudRate, dataBits, stopBits, parity)) {
        m_impl->Notify(Notice{"SetupPort失败!"});
        Close();
        return 0;
    }
    m_impl->SetDtr(true);
    return 1;
}

int CSerialPort::SetState(int baudRate, int dataBits, int stopBits, int parity) {
    if (!m_open) {
        return 0;
    }
    using sp = asio::serial_port_base;
    boost::system::error_code ec;
    auto& port = m_impl->port;
    // The codes are checked before any option is set, so a rejected code leaves the settings as
    // they were; a later failing set_option can leave earlier ones applied.
    if (baudRate <= 0 || dataBits < 5 || dataBits > 8) {
        return 0;
    }
    sp::stop_bits::type stop;
    switch (stopBits) {
    case 0:
        stop = sp::stop_bits::one;
        break;
    case 1:
        stop = sp::stop_bits::onepointfive;
        break;
    case 2:
        stop = sp::stop_bits::two;
        break;
    default:
        return 0;
    }
    sp::parity::type par;
    switch (parity) {
    case 0:
        par = sp::parity::none;
        break;
    case 1:
        par = sp::parity::odd;
        break;
    case 2:
        par = sp::parity::even;
        break;
    default:
        return 0;
    }
    // Each option is tried only while the previous ones succeeded, and flow control is switched
    // off last.
    port.set_option(sp::baud_rate(static_cast<unsigned>(baudRate)), ec);
    if (!ec) {
        port.set_option(sp::character_size(static_cast<unsigned>(dataBits)), ec);
    }
    if (!ec) {
        port.set_option(sp::stop_bits(stop), ec);
    }
    if (!ec) {
        port.set_option(sp::parity(par), ec);
    }
    if (!ec) {
        port.set_option(sp::flow_control(sp::flow_control::none), ec);
    }
    if (ec) {
        return 0;
    }
    // The baud rate is stored only after every option is set, because Write derives its time-out
    // from it.
    m_impl->baudRate = baudRate;
    return 1;
}

void CSerialPort::Close() {
    if (!m_open) {
        return;
    }
    // Cleared first, so a second Close, such as the destructor's after an explicit one, returns at
    // once.
    m_open = 0;
    m_impl->SetDtr(false);
    Purge();
    boost::system::error_code ignored;
    m_impl->port.cancel(ignored);
    m_impl->port.close(ignored);
}

void CSerialPort::Purge() {
    if (m_impl->port.is_open()) {
        ::tcflush(m_impl->port.native_handle(), TCIOFLUSH);
    }
}

int CSerialPort::Write(const unsigned char* bytes, std::size_t length) {
    if (!m_open) {
        return 0;
    }
    Purge();
    bool done = false;
    boost::system::error_code ec;
    asio::async_write(m_impl->port, asio::buffer(bytes, length),
                      [&](const boost::system::error_code& e, std::size_t) {
                          ec = e;
                          done = true;
                      });
    auto& io = m_impl->io;
    io.restart();
    // The limit is perByte milliseconds times the length: at 9600 baud that is 2 ms per byte, so
    // 10 bytes get 20 ms. Above 19200 baud the factor is 0 and run() waits until the write
    // completes.
    const int perByte = WriteTimeoutMultiplier(m_impl->baudRate);
    if (perByte == 0) {
        io.run();
    } else {
        io.run_for(
            std::chrono::milliseconds(static_cast<long long>(perByte) * static_cast<long long>(length)));
        // On time-out the write is cancelled and the context is run again, so the handler, which
        // refers to locals of this call, finishes before they go out of scope.
        if (!done) {
            boost::system::error_code ignored;
            m_impl->port.cancel(ignored);
            io.restart();
            io.run();
            return 0;
        }
    }
    return ec ? 0 : 1;
}

int CSerialPort::Read(unsigned char* buffer, std::size_t max) {
    if (!m_open || max == 0) {
        return 0;
    }
    int waiting = 0;
    // FIONREAD keeps the read from blocking: read_some is only called when bytes are already
    // waiting, and for at most that many.
    if (::ioctl(m_impl->port.native_handle(), FIONREAD, &waiting) != 0 || waiting <= 0) {
        return 0;
    }
    boost::system::error_code ec;
    const std::size_t n =
        m_impl->port.read_some(asio::buffer(buffer, std::min(max, static_cast<std::size_t>(waiting))), ec);
    return ec ? 0 : static_cast<int>(n);
}

int CSerialPort::Transact(const unsigned char* request, std::size_t length, std::string& reply,
                          std::size_t capacity) {
    reply.clear();
    if (!m_open || m_interrupted) {
        return kStatusFailure;
    }
    Purge();
    (void)Write(request, length);
    const Waits waits = m_impl->time.CurrentWaits();
    const auto clock = m_impl->time.SharedClock();
    clock->SleepFor(waits.serialWritePause);
    const std::string_view req(reinterpret_cast<const char*>(request), length);
    // The serial link knows no counted data and no command-code test: the first ">" ends a text frame.
    ReplyCollector collector({FrameKindOf(req), capacity, false, {}});
    // The fast-poll flag is sampled once per exchange and chooses both the pause and the number of
    // polls.
    const bool fast = m_fastPoll != nullptr && m_fastPoll->load() != 0;
    const auto pause = fast ? waits.serialFastPoll : waits.serialPoll;
    const int limit = fast ? waits.serialFastPollCount : waits.serialPollCount;
    unsigned char chunk[kReadChunk];
    for (int pauses = 0;;) {
        const int got = Read(chunk, sizeof chunk);
        // An empty read still feeds the collector nothing, and the partial frame is copied to
        // reply on every pass, so a failure returns what was collected.
        const auto state = collector.Feed(std::string_view(reinterpret_cast<const char*>(chunk),
                                                           static_cast<std::size_t>(std::max(got, 0))));
        reply = collector.Frame();
        if (state == ReplyCollector::State::Complete) {
            return static_cast<int>(reply.size());
        }
        if (state == ReplyCollector::State::Overflow) {
            return kStatusFailure;
        }
        clock->SleepFor(pause);
        // The count is checked after the sleep, so a limit of 21 gives at most 21 reads and 21
        // pauses.
        if (++pauses >= limit || m_interrupted) {
            return kStatusFailure;
        }
    }
}

int CSerialPort::TransactBinary(const unsigned char* request, std::size_t length, std::string& reply,
                                std::size_t capacity) {
    // Binary exchanges use the same text-frame collection as Transact on this link.
    return Transact(request, length, reply, capacity);
}

void CSerialPort::SetNoticeSink(std::function<void(Notice)> sink) {
    m_impl->notices.SetSink(std::move(sink));
}

std::vector<Notice> CSerialPort::TakeNotices() {
    return m_impl->notices.TakeKept();
}

} // namespace quorlen

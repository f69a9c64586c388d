/*
 * Opens a send-only serial port through Boost.Asio and writes queued byte strings on a monitor
 * thread of its own. InitPort stops any monitor, replaces the io_context and port pair, opens the
 * device found for "COM<n>", takes exclusive use of it and applies the line settings.
 * StartMonitoring starts the thread, which waits on m_wake for queued strings or a shutdown
 * request. Each string goes through WriteWhole, which drives async_write_some against a deadline
 * of a base time plus a time per byte. Failures are formatted by Report and go to the message
 * sink, or to the process notice when no sink is set.
 */
#include "link/SerialPortOther.h"

// Boost 1.74's asio uses std::exchange without including <utility> itself.
#include <utility>

#include <algorithm>
#include <boost/asio.hpp>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <sys/ioctl.h>
#include <system_error>
#include <termios.h>

#include "link/CommSettings.h"
#include "link/LinkNotice.h"
#include "link/SerialPortList.h"
#include "platform/TextCodec.h"

namespace quorlen {

namespace asio = boost::asio;
using serial = asio::serial_port_base;

namespace {

constexpr const char* kErrorCaption = "Application Error";
// Report cuts longer messages to at most this many bytes, then backs off to the start of a UTF-8
// character.
constexpr std::size_t kMaxMessageBytes = 200;

// Gives text for errno values from termios calls and the write time-out, which have no Asio error
// code of their own.
std::string errnoText(int error) {
    return std::error_code(error, std::generic_category()).message();
}

// Builds the name and scans a freshly built ListSerialPorts() on each call; portNumber 3 matches
// the entry named "COM3". Nothing when no entry has that name.
std::optional<std::string> devicePathOf(int portNumber) {
    const std::string name = "COM" + std::to_string(portNumber);
    for (const SerialPortEntry& entry : ListSerialPorts()) {
        if (entry.name == name) {
            return entry.devicePath;
        }
    }
    return std::nullopt;
}

// Applies every line setting; the first failure's text, or nothing.
std::optional<std::string> applySettings(asio::serial_port& port, const CommSettings& settings) {
    // Any parity other than Odd or Even becomes none, and any stop-bit setting other than Two or
    // OnePointFive becomes one.
    const serial::parity::type parity = settings.parity == CommSettings::Parity::Odd ? serial::parity::odd
                                        : settings.parity == CommSettings::Parity::Even
                                            ? serial::parity::even
                                            : serial::parity::none;
    const serial::stop_bits::type stop =
        settings.stopBits == CommSettings::StopBits::Two            ? serial::stop_bits::two
        : settings.stopBits == CommSettings::StopBits::OnePointFive ? serial::stop_bits::onepointfive
                                                                    : serial::stop_bits::one;
    boost::system::error_code ec;
    port.set_option(serial::baud_rate(settings.baudRate), ec);
    // Each option is tried only while every earlier one succeeded, so ec holds the first failure
    // and the options after it stay unset.
    if (!ec) {
        port.set_option(serial::character_size(settings.dataBits), ec);
    }
    if (!ec) {
        port.set_option(serial::parity(parity), ec);
    }
    if (!ec) {
        port.set_option(serial::stop_bits(stop), ec);
    }
    if (!ec) {
        port.set_option(serial::flow_control(serial::flow_control::none), ec);
    }
    if (ec) {
        return ec.message();
    }
    return std::nullopt;
}

} // namespace

// The port is built on this context, and InitPort replaces the two together, so the port's
// handlers only ever run on its own context.
struct CSerialPortOther::Impl {
    asio::io_context io;
    asio::serial_port port{io};
};

CSerialPortOther::CSerialPortOther() : m_impl(std::make_unique<Impl>()) {}

// ClosePort joins the monitor before m_impl is freed, because the monitor thread uses the port and
// the context.
CSerialPortOther::~CSerialPortOther() {
    ClosePort();
}

int CSerialPortOther::InitPort(void* owner, int portNumber, int baudRate, char parity, int dataBits,
                               int stopBits, int eventMask, int writeBufferSize) {
    // StopMonitor takes m_lock itself, so it must run before the lock below, and the old thread
    // must be gone before m_impl is replaced.
    StopMonitor();
    const Waits waits = GetWaits();
    // Resolved before the lock is taken, since ListSerialPorts builds the whole port list.
    const auto path = devicePathOf(portNumber);

    const char* failedStep = nullptr;
    std::string failure;
    {
        std::lock_guard lock(m_lock);
        m_pending.clear();
        m_shutdown = false;
        CloseHandle();
        // A fresh context, so nothing queued for the previous port can reach the new one.
        m_impl = std::make_unique<Impl>();
        m_owner = owner;
        m_portNumber = portNumber;
        m_eventMask = eventMask;
        // A negative size becomes 0, and then Queue drops every write. With 64, a 100-byte write
        // sends only its first 64 bytes.
        m_writeBufferSize = static_cast<std::size_t>(std::max(writeBufferSize, 0));
        m_writeBase = waits.passThroughWriteBase;
        m_writePerByte = waits.passThroughWritePerByte;
        // An unlisted port or a failed open returns 0 without a report; CloseHandle above has
        // already cleared m_open.
        if (!path) {
            return 0;
        }
        auto& port = m_impl->port;
        boost::system::error_code ec;
        port.open(*path, ec);
        if (ec) {
            return 0;
        }
        // The port belongs to this program alone while it is open.
        if (::ioctl(port.native_handle(), TIOCEXCL) != 0) {
            port.close(ec);
            return 0;
        }
        // Set before the settings steps; CloseHandle clears it again when one of them fails.
        m_open = true;

        // Time-outs are kept for the writes and no event is waited for, so only these steps can fail.
        termios current{};
        // The arguments are formatted and parsed back, so a combination the parser rejects fails
        // as the BuildCommDCB() step with EINVAL's text.
        const auto settings = BuildCommSettings(FormatCommSettings(baudRate, parity, dataBits, stopBits));
        if (::tcgetattr(port.native_handle(), &current) != 0) {
            // These step names are what Report prints.
            failedStep = "GetCommState()";
            failure = errnoText(errno);
        } else if (!settings) {
            failedStep = "BuildCommDCB()";
            failure = errnoText(EINVAL);
        } else if (auto why = applySettings(port, *settings)) {
            failedStep = "SetCommState()";
            failure = std::move(*why);
        }
        if (failedStep) {
            // A half-set port would send at the wrong speed or framing; close it and let the caller say so.
            CloseHandle();
        } else {
            int rts = TIOCM_RTS;
            // Pseudo-terminals and some adapters have no modem lines; the data still flows.
            (void)::ioctl(port.native_handle(), TIOCMBIS, &rts);
            ::tcflush(port.native_handle(), TCIOFLUSH);
        }
    }
    // Report runs once the lock is released: it takes m_lock to copy the sink, and the sink may
    // call back into this port.
    if (failedStep) {
        Report(failedStep, failure);
        return 0;
    }
    return 1;
}

int CSerialPortOther::StartMonitoring() {
    std::lock_guard lock(m_lock);
    if (!m_open) {
        return 0;
    }
    // A monitor that is already running counts as success.
    if (m_monitor.Joinable()) {
        return 1;
    }
    // Cleared so that a new thread's wait does not end at once because of an earlier stop request.
    m_shutdown = false;
    return m_monitor.Start(
               "serial port monitor", [this] { MonitorThread(); }, [this] { RequestMonitorStop(); })
               ? 1
               : 0;
}

void CSerialPortOther::WriteToPort(const unsigned char* bytes, int count) {
    // Nothing is queued for a null pointer or a count of zero or less.
    if (!bytes || count <= 0) {
        return;
    }
    Queue(std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(count)));
}

void CSerialPortOther::WriteTextToPort(std::string_view utf8) {
    Queue(Utf8ToGbk(utf8));
}

void CSerialPortOther::ClosePort() {
    StopMonitor();
    // The monitor is stopped before the lock is taken, so the queue is cleared and the port closed
    // only after no write can start.
    std::lock_guard lock(m_lock);
    m_pending.clear();
    CloseHandle();
}

bool CSerialPortOther::IsOpen() {
    std::lock_guard lock(m_lock);
    return m_open;
}

void CSerialPortOther::SetMessageSink(MessageSink sink) {
    std::lock_guard lock(m_lock);
    m_sink = std::move(sink);
}

void CSerialPortOther::Queue(std::string bytes) {
    {
        std::lock_guard lock(m_lock);
        // The size check and m_open read happen under the lock, because InitPort changes both.
        if (!m_open) {
            return;
        }
        if (bytes.size() > m_writeBufferSize) {
            bytes.resize(m_writeBufferSize);
        }
        if (bytes.empty()) {
            return;
        }
        m_pending.push_back(std::move(bytes));
    }
    // Called after the lock is released. Only the monitor thread waits on m_wake.
    m_wake.notify_one();
}

void CSerialPortOther::StopMonitor() {
    RequestMonitorStop();
    // A message sink that closes the port runs on the monitor thread itself.
    if (!m_monitor.IsCurrentThread()) {
        m_monitor.Join();
    }
}

void CSerialPortOther::RequestMonitorStop() {
    {
        std::lock_guard lock(m_lock);
        m_shutdown = true;
        // m_writing is true only while an async_write_some is outstanding. The cancel is posted,
        // so it runs inside the monitor's own run_one, and the write's handler then sees
        // operation_aborted. With no write in flight, notify_all ends the wait on m_wake.
        if (m_writing) {
            // The port's operations run on the monitor thread; the cancel must too.
            asio::post(m_impl->io, [port = &m_impl->port] {
                boost::system::error_code ignored;
                port->cancel(ignored);
            });
        }
    }
    m_wake.notify_all();
}

// Callers hold m_lock. Close errors are ignored.
void CSerialPortOther::CloseHandle() {
    m_open = false;
    boost::system::error_code ignored;
    m_impl->port.close(ignored);
}

void CSerialPortOther::MonitorThread() {
    {
        std::lock_guard lock(m_lock);
        if (m_impl->port.is_open()) {
            ::tcflush(m_impl->port.native_handle(), TCIOFLUSH);
        }
    }
    for (;;) {
        std::string next;
        {
            std::unique_lock lock(m_lock);
            // A shutdown wins over strings still queued, so those are never written.
            m_wake.wait(lock, [this] { return m_shutdown || !m_pending.empty(); });
            if (m_shutdown) {
                return;
            }
            // Taken out under the lock and written without it, so Queue never waits for the line.
            next = std::move(m_pending.front());
            m_pending.pop_front();
        }
        std::string error;
        // A false result with an empty error means shutdown cut the write short, and that is not
        // reported.
        if (!WriteWhole(next, error) && !error.empty()) {
            Report("WriteFile()", error);
        }
    }
}

bool CSerialPortOther::WriteWhole(const std::string& bytes, std::string& error) {
    auto& io = m_impl->io;
    auto& port = m_impl->port;
    // Nothing is ever read; what arrived is dropped so it cannot pile up. Only the input side: bytes of
    // earlier writes may still be on their way out.
    ::tcflush(port.native_handle(), TCIFLUSH);
    // The deadline covers the whole string. With a base of 100 ms and 2 ms per byte, 50 bytes must
    // all be sent within 200 ms.
    const auto deadline =
        std::chrono::steady_clock::now() + m_writeBase + m_writePerByte * static_cast<long>(bytes.size());
    std::size_t written = 0;
    bool timedOut = false;
    while (written < bytes.size()) {
        bool done = false;
        boost::system::error_code ec;
        std::size_t count = 0;
        {
            std::lock_guard lock(m_lock);
            // Checked under the same lock with which RequestMonitorStop sets m_shutdown and reads
            // m_writing. Either the write never starts, or the stop sees m_writing and posts a
            // cancel.
            if (m_shutdown) {
                return false;
            }
            m_writing = true;
            // The handler sets the locals by reference; the loop below runs the context until the
            // handler has run, so the locals are still alive when it writes them.
            port.async_write_some(asio::buffer(bytes.data() + written, bytes.size() - written),
                                  [&](const boost::system::error_code& e, std::size_t n) {
                                      ec = e;
                                      count = n;
                                      done = true;
                                  });
        }
        // Needed because the context stops once an earlier run used up its work, and a stopped
        // context would not run the new handler.
        io.restart();
        while (!done) {
            // At the deadline the port is cancelled once. After that, run_one waits without a time
            // limit for the aborted handler.
            if (!timedOut && std::chrono::steady_clock::now() >= deadline) {
                timedOut = true;
                boost::system::error_code ignored;
                port.cancel(ignored);
            }
            if (timedOut) {
                io.run_one();
            } else {
                io.run_one_until(deadline);
            }
        }
        {
            std::lock_guard lock(m_lock);
            m_writing = false;
        }
        if (!ec) {
            written += count;
        } else if (ec == asio::error::operation_aborted && !timedOut) {
            return false; // ClosePort
        } else if (!timedOut) {
            error = ec.message();
            return false;
        }
        // A partial write before the deadline loops on for the rest. For 50 bytes with 30 sent
        // when the deadline passes, the result is ETIMEDOUT's text.
        if (timedOut && written < bytes.size()) {
            error = errnoText(ETIMEDOUT);
            return false;
        }
    }
    return true;
}

void CSerialPortOther::Report(const char* step, const std::string& systemText) {
    std::string text = std::string("WARNING:  ") + step + " Failed with the following error: \n" +
                       systemText + "\nPort: " + std::to_string(m_portNumber) + "\n";
    if (text.size() > kMaxMessageBytes) {
        std::size_t cut = kMaxMessageBytes;
        // Never split a character of a translated system text.
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
            --cut;
        }
        text.resize(cut);
    }
    // The sink is copied under the lock and called without it, so it may call SetMessageSink or
    // ClosePort.
    MessageSink sink;
    {
        std::lock_guard lock(m_lock);
        sink = m_sink;
    }
    if (sink) {
        sink(text, kErrorCaption, MsgIcon::Error);
    } else {
        PostNotice({text, kErrorCaption, MsgIcon::Error});
    }
}

} // namespace quorlen

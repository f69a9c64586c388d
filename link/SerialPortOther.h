#pragma once
// The pass-through serial port: a second COM port that only sends (power-on and power-off orders, text
// or bytes typed by the operator). Writes are queued and performed, whole and in order, by the
// port's own monitor thread so the caller never waits for the line.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/Notice.h"
#include "platform/Waits.h"
#include "platform/WorkerThread.h"

namespace quorlen {

class CSerialPortOther {
public:
    // Receives the port's error messages, from the calling thread or the monitor thread. It must not
    // wait for the GUI thread, which may be joining the monitor in ClosePort.
    using MessageSink =
        std::function<void(const std::string& text, const std::string& caption, MsgIcon icon)>;

    CSerialPortOther();
    virtual ~CSerialPortOther();
    CSerialPortOther(const CSerialPortOther&) = delete;
    CSerialPortOther& operator=(const CSerialPortOther&) = delete;

    // Opens "COM<portNumber>" of the serial port list with "baud=… parity=… data=… stop=…". Stops a
    // running monitor first and drops the writes it had not performed. 1 when the port is open with every
    // setting applied; 0 otherwise, and then the port is closed. A settings failure is also reported
    // through the message sink. `owner` and `eventMask` are kept for the caller; nothing is received.
    int InitPort(void* owner, int portNumber, int baudRate, char parity, int dataBits, int stopBits,
                 int eventMask, int writeBufferSize);
    // 1 when the monitor runs (also when it already ran); 0 when the port is not open.
    int StartMonitoring();
    // Queues one write of at most the write buffer size; more is cut. Dropped when the port is closed.
    void WriteToPort(const unsigned char* bytes, int count);
    // Queues the text in the operator's 8-bit code page (GBK), cut to the write buffer size.
    void WriteTextToPort(std::string_view utf8);
    // Stops and joins the monitor and closes the port. Writes not yet performed are dropped; one in
    // progress is cut short.
    void ClosePort();
    // True from a successful InitPort until the port is closed.
    bool IsOpen();

    // Null restores the default, which shows the messages through the process notifier.
    void SetMessageSink(MessageSink sink);

private:
    struct Impl;

    void StopMonitor();
    // Asks the monitor to end and returns at once.
    void RequestMonitorStop();
    void CloseHandle();
    void MonitorThread();
    // On the monitor thread. False when the write failed (`error` says why) or shutdown cut it short.
    bool WriteWhole(const std::string& bytes, std::string& error);
    void Report(const char* step, const std::string& systemText);
    void Queue(std::string bytes);

    std::unique_ptr<Impl> m_impl;
    std::mutex m_lock; // the port while it is opened or a write starts; the queue; the flags below
    std::condition_variable m_wake;
    std::deque<std::string> m_pending;
    bool m_shutdown = false;
    bool m_writing = false; // a write is in flight on the monitor thread
    bool m_open = false;
    WorkerThread m_monitor;
    MessageSink m_sink;

    void* m_owner = nullptr;
    int m_portNumber = 0;
    int m_eventMask = 0;
    std::size_t m_writeBufferSize = 0;
    Waits::ms m_writeBase{0};
    Waits::ms m_writePerByte{0};
};

} // namespace quorlen

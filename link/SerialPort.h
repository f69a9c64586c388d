#pragma once
// The serial transport: one COM port of the serial port list, written whole and polled for the reply.
// Callers hold the exchange lock of the communication manager.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "link/LinkNotice.h"

namespace quorlen {

class TimeScope;

class CSerialPort {
public:
    // The polls of an exchange run on the clock and waits of `time`, which outlives the port.
    explicit CSerialPort(const TimeScope& time);
    ~CSerialPort();
    CSerialPort(const CSerialPort&) = delete;
    CSerialPort& operator=(const CSerialPort&) = delete;

    // Port index into the serial port list (COM1 is 0). Stop-bits code 0 is one stop bit (1: one and a
    // half, 2: two); parity code 0 is none (1 odd, 2 even). 1 opened, 0 not.
    int Open(int portIndex, int baudRate, int dataBits, int stopBits, int parity);
    // Opens a device path directly; Open resolves the index to one.
    int OpenDevice(const std::string& devicePath, int portIndex, int baudRate, int dataBits, int stopBits,
                   int parity);
    int SetState(int baudRate, int dataBits, int stopBits, int parity);
    void Close();
    // Discards whatever waits in either direction.
    void Purge();
    int Write(const unsigned char* bytes, std::size_t length);
    // Reads what is waiting, at most `max` bytes; 0 when nothing waits.
    int Read(unsigned char* buffer, std::size_t max);

    // Returns the reply length, or 0x10000 when the port is closed or the reply did not complete in time.
    // `reply` receives what was collected, also on failure.
    int Transact(const unsigned char* request, std::size_t length, std::string& reply, std::size_t capacity);
    int TransactBinary(const unsigned char* request, std::size_t length, std::string& reply,
                       std::size_t capacity);

    // From any thread, without the exchange lock: the exchange in flight fails at its next poll, and so
    // does every exchange until ClearInterrupt.
    void Interrupt() { m_interrupted = true; }
    // Under the exchange lock, once the port is closed.
    void ClearInterrupt() { m_interrupted = false; }

    int IsOpen() const { return m_open.load(); }
    int GetPortIndex() const { return m_portIndex.load(); }
    // Write time-out per byte in milliseconds: none above 19200 baud.
    static int WriteTimeoutMultiplier(int baudRate) { return baudRate > 0 ? 19200 / baudRate : 0; }

    // The manager's fast-poll flag: polls every 10 ms, 21 times, while it is set.
    void SetFastPollFlag(const std::atomic<int>* flag) { m_fastPoll = flag; }
    void SetNoticeSink(std::function<void(Notice)> sink);
    std::vector<Notice> TakeNotices();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    std::atomic<int> m_open{0};
    std::atomic<int> m_portIndex{-1};
    std::atomic<bool> m_interrupted{false};
    const std::atomic<int>* m_fastPoll = nullptr;
};

} // namespace quorlen

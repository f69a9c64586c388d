#pragma once
// The network transport: a TCP connection to the device, or a UDP socket that talks only to it.
// Callers hold the exchange lock of the communication manager around every call but the two getters.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "link/LinkNotice.h"
#include "link/LinkStatus.h"

namespace quorlen {

class TimeScope;

class CDeviceSocket {
public:
    // Waits and reply time-outs run on the clock and waits of `time`, which outlives the socket.
    explicit CDeviceSocket(const TimeScope& time);
    ~CDeviceSocket();
    CDeviceSocket(const CDeviceSocket&) = delete;
    CDeviceSocket& operator=(const CDeviceSocket&) = delete;

    // Dotted IPv4 address of the device.
    void SetHost(const std::string& host);
    std::string GetHost() const;
    void SetPort(std::uint16_t port);
    std::uint16_t GetPort() const;
    // Local port of the UDP socket; 0 lets the system choose.
    void SetLocalUdpPort(std::uint16_t port);

    // TCP connect within the connection window, then the device's greeting is read and dropped.
    // Returns the connected flag.
    int Connect();
    // A discovery probe: TCP connect within the connection window, then one read of at most 1024 bytes of
    // the host's greeting into `greeting` (empty when none came). Returns the connected flag.
    int Probe(std::string& greeting);
    // Replaces the TCP connection by a UDP socket aimed at the device. 1 when created.
    int OpenUdp();
    int Close();
    // From any thread, without the exchange lock: the exchange in flight fails at once as a lost link,
    // raising no notice of its own, and so does every exchange until ClearInterrupt.
    void Interrupt();
    // Under the exchange lock, once the link is closed.
    void ClearInterrupt();
    int IsConnected() const;
    int IsUdp() const;

    // Raw exchange: up to four receives until a ">" arrives; never closes the link. Returns the number of
    // reply bytes collected (0 when not connected or nothing came). Every exchange of a saving request
    // (IsSavingRequest) waits the long reply time-out, every other one the ordinary time-out.
    int Transact(const unsigned char* request, std::size_t length, std::string& reply, std::size_t capacity);
    // One request, one reply frame that contains `code`. Returns the frame length or 0x10000; a silent or
    // closed peer closes the link. `reply` receives what was collected, also on failure.
    int TransactFramed(const unsigned char* request, std::size_t length, std::string& reply,
                       std::size_t capacity, std::string_view code);
    // As TransactFramed, complete at the first frame whatever it answers; a failed send is silent.
    int TransactFramedAnyName(const unsigned char* request, std::size_t length, std::string& reply,
                              std::size_t capacity);
    // As TransactFramedAnyName, with the request logged byte by byte in hexadecimal.
    int TransactBinary(const unsigned char* request, std::size_t length, std::string& reply,
                       std::size_t capacity);

    // The link state a silent peer sets to kLinkNone (the owning link's); none for a socket of its own.
    void SetLinkStateFlag(std::atomic<int>* state);

    // Where messages raised by exchanges go; without a sink they wait for TakeNotices.
    void SetNoticeSink(std::function<void(Notice)> sink);
    std::vector<Notice> TakeNotices();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace quorlen

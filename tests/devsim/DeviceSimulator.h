#pragma once
// A stand-in for the device on loopback TCP and UDP or on a pseudo-terminal. It answers from a table
// (command code -> reply template or handler), echoes the request's address prefix, records every
// request byte for byte, and injects faults on demand.
//
//   DeviceSimulator sim;
//   sim.StartNetwork("127.0.0.1", 0);          // any free port; sim.Port() tells which
//   sim.On("GCTP", "<GCTP,6>");                 // a request "<3X,GCTP>" gets "<3X,GCTP,6>"
//   sim.On("GOPS", [](const SimRequest& r) { return std::optional<std::string>("<GOPS,1,2>"); });
//   sim.InjectFault(SimFault::Silence, "QZKT"); // the next QZKT gets no answer
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SimReplyTable.h"

namespace quorlen {

class Clock;

class DeviceSimulator {
public:
    using Handler = SimReplyTable::Handler;

    DeviceSimulator();
    ~DeviceSimulator();
    DeviceSimulator(const DeviceSimulator&) = delete;
    DeviceSimulator& operator=(const DeviceSimulator&) = delete;

    // Listens for TCP and UDP on one port of a loopback address (127.0.0.0/8 only; other addresses are
    // refused). Port 0 picks a free one. False when refused or the port cannot be bound.
    bool StartNetwork(const std::string& address = "127.0.0.1", std::uint16_t port = 0);
    std::uint16_t Port() const;
    // Answers on the master side of a new pseudo-terminal; returns the path of its slave side (the
    // "serial port" for the link), empty on failure.
    std::string StartSerial();
    // Stops every transport and joins the worker; also done by the destructor.
    void Stop();

    // Replies: a template is sent with the request's prefix inserted after "<"; a handler builds the
    // whole reply itself. Codes without an entry are acknowledged with "<CODE,RTOK>".
    void On(const std::string& code, const std::string& replyTemplate);
    void On(const std::string& code, Handler handler);
    // The handler now answering `code`, empty when none.
    Handler HandlerOf(const std::string& code) const;
    void OnBinary(Handler handler);
    // Sent on every new TCP connection (default "QZKT1408"); empty sends nothing.
    void SetGreeting(const std::string& greeting);
    // While set, no request gets an answer.
    void SetSilent(bool silent);
    // Called with every request as it arrives, on the simulator's thread (the program's request log).
    void OnRequest(std::function<void(const SimRequest&)> observer);
    // Every later reply to `code` leaves `delay` after the request arrived; zero ends the delay.
    void SetReplyDelay(const std::string& code, std::chrono::milliseconds delay);
    // The delays pass on `clock` (the test's manual clock) instead of in real time; null: real time.
    void SetReplyDelayClock(std::shared_ptr<Clock> clock);

    // Applies to the next request with this code (empty: any request); faults queue up in order.
    void InjectFault(SimFault fault, const std::string& code = {}, std::optional<std::string> parameter = {});

    std::vector<SimRequest> Requests() const;
    std::size_t RequestCount() const;
    // Every byte received, on all transports, in arrival order.
    std::string ReceivedBytes() const;
    // Pieces of bytes that held no frame (raw sends), in arrival order; each was answered "<OK>".
    std::vector<std::string> UnframedRequests() const;
    void ClearRequests();
    // Waits until at least `count` requests arrived; false when the time ran out.
    bool WaitForRequests(std::size_t count, std::chrono::milliseconds timeout) const;
    // The port foreign datagrams come from (0 before StartNetwork).
    std::uint16_t ForeignPort() const;
    // TCP connections accepted so far.
    int ConnectionCount() const;
    // Waits until the client side has closed at least `count` TCP connections.
    bool WaitForClosedConnections(int count, std::chrono::milliseconds timeout) const;

    // Frames are parsed into prefix, code and arguments the way the device reads them.
    static SimRequest ParseRequest(const std::string& frame, SimRequest::Via via);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace quorlen

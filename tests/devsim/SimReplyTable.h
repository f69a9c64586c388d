#pragma once
// What the simulated device answers: a table from command code to reply template or handler, faults
// injected for coming requests, and the record of every request. Transports feed it parsed frames.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace quorlen {

class Clock;

struct SimRequest {
    enum class Via { Tcp, Udp, Serial };
    Via via = Via::Tcp;
    std::string bytes;             // the whole frame as received
    bool binary = false;           // "<" 0xC3 frame
    std::string prefix;            // "3X", "5.3X", "2P"; empty without one
    std::string code;              // four-letter command code; empty for binary frames
    std::vector<std::string> args; // the fields after the code, split on ","
};

enum class SimFault {
    Silence,         // no reply
    Refuse,          // "<CODE,RTNS>"
    DeviceError,     // "<CODE,RTER,n>", n from the parameter (default 7)
    NoLink,          // "<CODE,NOLK>"
    NoPassword,      // "<CODE,NOPW>"
    CloseConnection, // the TCP connection is closed instead of answering
    SplitReply,      // the reply leaves in pieces of the parameter's size (default 1 byte) as separate writes
    NoiseBefore,     // the parameter (default "\r\n#?") precedes the reply
    StaleBefore, // the parameter (default "<GOPS,9,9>") precedes the reply: a late answer to another request
    ForeignDatagram, // over UDP, the parameter (default the refusal) first comes from another port
    Delay,           // the reply leaves after the parameter's milliseconds (default 1000); the device stalls
};

// How one reply leaves: its pieces in order, or the connection closed instead; over UDP optionally a
// datagram from another port first.
struct SimDelivery {
    std::vector<std::string> pieces;
    bool close = false;
    std::optional<std::string> foreign;
};

class SimReplyTable {
public:
    // The reply bytes, or nothing for silence.
    using Handler = std::function<std::optional<std::string>(const SimRequest&)>;

    // Starts with the identity answers of a device that this program serves.
    SimReplyTable();

    void On(const std::string& code, const std::string& replyTemplate);
    void On(const std::string& code, Handler handler);
    // The handler now answering `code`, empty when none; a family that answers part of a code keeps it.
    Handler HandlerOf(const std::string& code) const;
    void OnBinary(Handler handler);
    void SetSilent(bool silent);
    // Called with every request as it arrives, on the simulator's thread.
    void SetObserver(std::function<void(const SimRequest&)> observer);
    // Every later reply to `code` leaves this much later (zero: at once). The request is recorded on
    // arrival, before the wait.
    void SetReplyDelay(const std::string& code, std::chrono::milliseconds delay);
    // Reply delays pass on `clock` (a test's manual clock) instead of in real time; null: real time.
    void SetDelayClock(std::shared_ptr<Clock> clock);
    // Ends every wait of a reply delay on the clock at once (the simulator is stopping).
    void EndDelays();
    void InjectFault(SimFault fault, const std::string& code, std::optional<std::string> parameter);

    // Records the request and decides the answer; nothing means no answer at all.
    std::optional<SimDelivery> Respond(const SimRequest& request);

    std::vector<SimRequest> Requests() const;
    std::size_t RequestCount() const;
    void ClearRequests();
    bool WaitForRequests(std::size_t count, std::chrono::milliseconds timeout) const;

    // Frames are parsed into prefix, code and arguments the way the device reads them.
    static SimRequest ParseRequest(const std::string& frame, SimRequest::Via via);

private:
    struct FaultEntry {
        SimFault fault;
        std::string code;
        std::optional<std::string> parameter;
    };

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_arrived;
    std::map<std::string, Handler> m_handlers;
    Handler m_binaryHandler;
    std::function<void(const SimRequest&)> m_observer;
    bool m_silent = false;
    std::map<std::string, std::chrono::milliseconds> m_delays;
    std::shared_ptr<Clock> m_delayClock;
    std::mutex m_delayMutex;
    std::condition_variable m_delayChanged;
    bool m_delaysEnded = false; // guarded by m_delayMutex
    std::deque<FaultEntry> m_faults;
    std::vector<SimRequest> m_requests;
};

} // namespace quorlen

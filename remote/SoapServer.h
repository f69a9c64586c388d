#pragma once
// The remote control service's transport: one server thread listening on TCP port 8087, one thread per
// accepted connection, and the service description handed out on "?wsdl". A connection serves one
// request, or a bounded series of them when its client asks to keep it ("Connection: keep-alive").
//
// The task runner calls StartSoapServer after each start-up load; a start while a server listens
// changes nothing, so at most one listener exists. StopSoapServer ends the service, cuts the open
// connections and joins every thread; the program calls it before it exits.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace quorlen {

class ModelParts;

constexpr std::uint16_t kSoapDefaultPort = 8087;
// The longest request body taken (413 above it): a request is a few hundred bytes.
constexpr std::size_t kSoapMaxRequestBody = 65536;

struct SoapServerOptions {
    std::string host;                                 // empty: every local address
    std::chrono::milliseconds sendTimeout{60000};     // per connection, the longest wait without progress
    std::chrono::milliseconds receiveTimeout{60000};  // per connection, the longest wait for a byte
    std::chrono::milliseconds acceptTimeout{3600000}; // this long without a new connection is reported
    // Connections served at once. One client address holds at most three quarters of them, and a quarter
    // of them may wait for the device link at once: beyond that a request for an operation that needs the
    // link is answered 503 at once and takes no place, so that one that needs none finds one. At the cap,
    // or an address's bound, a whole request takes the place of an idle kept connection (of the address
    // holding most places, or its own), or else of the connection still receiving a request that has sent
    // least for longest; when every such place is serving a whole request, the new one is answered 503 at
    // once.
    int maxConnections = 32;
    // Connections whose first request is still arriving; they hold no thread. Beyond this many the one
    // that has sent least for longest is answered 503.
    int maxWaitingConnections = 256;
    // A request's header and body together, from the connection or the request's first byte.
    std::chrono::milliseconds requestTimeout{5000};
    std::chrono::milliseconds keepAliveIdle{5000}; // a kept connection closes after this long unused
    int maxRequestsPerConnection = 1000;           // the last one is answered with "Connection: close"
    std::filesystem::path descriptionFolder;       // where "ns.wsdl" is read; empty: the working folder
};

// Taken by the next start.
void SetSoapServerOptions(const SoapServerOptions& options);
SoapServerOptions GetSoapServerOptions();

// Starts the server thread unless one is listening, and waits until it listens or gave up. Port 0
// takes any free port. True when a server listens on return. The operations act on `parts` (the link,
// the wall input list), which must outlive the server: stop it before the context releases them.
bool StartSoapServer(ModelParts& parts, std::uint16_t port = kSoapDefaultPort);
void StopSoapServer();
bool IsSoapServerListening();
// The listening server's port, 0 when none listens.
std::uint16_t SoapServerPort();

// The body of the server thread: binds, then accepts until stopped or accepting fails; each accept
// time-out without a connection is reported and the service goes on. Returns at once when the port
// cannot be bound.
void RunSoapServer();
// The server thread's routine: runs RunSoapServer and returns 0.
int SoapServerThreadProc();

} // namespace quorlen

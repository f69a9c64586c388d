#pragma once
// One accepted connection of the remote control service, and the hooks its runtime context uses to
// read the request, send the response and hand out the service description. Internal to remote/.
#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>

#include "platform/WorkerThread.h"
#include "remote/HttpRequestLimit.h"
#include "stdsoap2.h"

namespace quorlen {

class ModelParts;

// A connection reading a request is Receiving, and Serving once the request is whole; a kept connection
// waiting for its next request is Idle; one whose answer waits for a peer that takes nothing is Stalled
// (Serving -> Stalled, and back once the peer takes some). At the cap the server may take the place of
// an Idle, a Stalled or a Receiving connection (-> Evicted), while the connection claims it back with the
// next request's first byte (Idle -> Receiving), the request's end (Receiving -> Serving) or the peer
// taking the answer (Stalled -> Serving). Whichever exchange succeeds decides.
enum class ConnectionPhase { Receiving, Serving, Idle, Stalled, Evicted };

// The answer to a request the service has no room for, now: no place, or no turn at the device link.
constexpr std::string_view kSoapServiceUnavailable =
    "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\n"
    "Connection: close\r\nRetry-After: 1\r\n\r\n";

// A client as the service's bounds count it: an IPv4 address (as "::ffff:a.b.c.d"), or the /64 network of
// an IPv6 one, any address of which one host may use. Upper part first.
using SoapPeerAddress = std::array<unsigned int, 4>;

// Takes one of `bound` turns at the device link, of which `held` are taken; false when none is left.
bool TakeLinkTurn(std::atomic<int>& held, int bound);

// After a refusal sent on a socket whose sending side is shut: reads what the peer sent already, so that the
// close sends no reset that could drop the answer.
void SoapDrainBeforeClose(SOAP_SOCKET socket);

struct SoapConnection {
    // Guarded by the server's lock.
    WorkerThread thread;
    SOAP_SOCKET socket = SOAP_INVALID_SOCKET; // valid while open
    bool closing = false; // the last answer is out and the socket shut or closed: the place comes free soon
    bool done = false;
    SoapPeerAddress peer{}; // one client may hold only so many places

    std::atomic<ConnectionPhase> phase{ConnectionPhase::Serving};
    // Written by the connection's thread, read by the server when it looks for a place to take: the
    // current request's bytes so far and when the last of them came (steady clock, nanoseconds).
    std::atomic<std::size_t> requestBytes{0};
    std::atomic<std::int64_t> lastByteAt{0};

    // Used by the connection's own thread only.
    ModelParts* parts = nullptr; // what the operations act on: the server's; none, no request is served
    HttpRequestLimit request;
    std::chrono::milliseconds receiveTimeout{};
    std::chrono::milliseconds sendTimeout{};
    std::chrono::milliseconds keepAliveIdle{};
    std::chrono::milliseconds requestTimeout{};           // header and body together
    std::chrono::steady_clock::time_point requestStart{}; // the accept, or the next request's first byte
    std::string preRead; // what the server read while it waited for the first request's header
    std::size_t preReadUsed = 0;
    int maxRequests = 1;
    std::filesystem::path description;
    bool answered = false;       // some of the response has left
    int served = 0;              // requests taken on this connection, the current one included
    std::size_t received = 0;    // bytes of the current request
    bool keepOpen = false;       // the current response leaves the connection open for the next request
    bool idleTimeoutSet = false; // blocking receives on the socket end after keepAliveIdle
    bool continueSent = false;   // the server told the client to send the first request's body
    int (*runtimeResponse)(struct soap*, int, ULONG64) = nullptr;
    // The turns at the device link the server's connections share (none: no bound) and how many there are.
    // A request for an operation that needs the link is served only with a turn: the server may take one
    // for the connection's first request before it starts the thread; the thread takes one for each other.
    std::atomic<int>* linkTurns = nullptr;
    int maxLinkTurns = 1;
    bool holdsLinkTurn = false;
    bool needsLink = false; // the current request's operation may wait for the link
    // The runtime's own HTTP parsers, which the connection's hooks wrap.
    int (*runtimeParse)(struct soap*) = nullptr;
    int (*runtimeParseHeader)(struct soap*, const char*, const char*) = nullptr;
    int (*runtimeFinalRecv)(struct soap*) = nullptr;
    int (*runtimeFinalSend)(struct soap*) = nullptr;
    // The runtime sends a stored answer's header and its body apart; the header waits here for the body
    // so that both leave in one send.
    bool holdNextSend = false;
    std::string heldHeader;
};

// Serves requests until the client closes, asks to close, stays idle for the keep-alive time, or has
// sent the most requests a connection takes.
void SoapServeConnection(struct soap* soap);

// Response header hook: decides whether the connection stays open after this response (the client asked
// for it, the request was read to its end, and it was not the last one allowed), then lets the runtime
// write the header with that decision. The operation has returned: its turn at the link is given back.
int SoapResponseHeader(struct soap* soap, int status, ULONG64 count);

// Installs the hooks below on a context whose `user` is its SoapConnection.
void SoapUseConnectionHooks(struct soap* soap);

// Serves the connection's one request the way the runtime does, except that a POST holding no SOAP
// envelope, which the runtime would drop without a word, is answered with a client fault. The operation the
// body names tells whether the request needs a turn at the device link.
void SoapServeRequest(struct soap* soap);

// Hands the runtime what the server read first, then reads no further than the end of the HTTP request,
// and gives up after the receive time-out, once the request's time limit has passed (on a kept
// connection, after the idle time while no byte of the next request came), or when the server took the
// connection's place; each reads as the end of the message. The runtime's own time-outs stay off so that
// it answers a message that ends too early with a fault.
std::size_t SoapReceiveRequest(struct soap* soap, char* buffer, std::size_t size);
// Called by the runtime once the whole request is read, before the operation runs: the connection is
// Serving from then on, unless the server took its place first (the operation then does not run). A request
// for the device link without a turn left at it is answered 503 instead, and the connection closes.
int SoapRequestWhole(struct soap* soap);
// Sends everything or fails after the send time-out without progress. The first piece after the
// response header hook (the header) is held and leaves with the next piece, or at the message's end.
int SoapSendWithTimeout(struct soap* soap, const char* data, std::size_t size);
// Called by the runtime once the whole message is handed over: sends what is still held.
int SoapSendHeld(struct soap* soap);

// Reads the request's HTTP header through the runtime, but answers 400 to a first line that is no
// request (the runtime would take it for a reply and answer with the caller's own status) and 413 to a
// declared body longer than the request bound, before the runtime allocates a body of that length.
int SoapParseHttp(struct soap* soap);
int SoapParseHeader(struct soap* soap, const char* key, const char* value);

// GET handler: the description file for a query of exactly "?wsdl"; 404 when the file is missing, the
// runtime's "GET not supported" for anything else.
int SoapHttpGet(struct soap* soap);

} // namespace quorlen

#include "remote/SoapConnection.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/uio.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>

#include "quorlenH.h"
#include "remote/SoapRequestOperation.h"

namespace quorlen {

namespace {

constexpr const char* kDescriptionFile = "ns.wsdl";
constexpr std::size_t kDescriptionPiece = 2048;
constexpr const char* kNoDevice = "The service is not connected to a device";

SoapConnection& connectionOf(struct soap* soap) {
    return *static_cast<SoapConnection*>(soap->user);
}

// True when the socket is ready for `events` before the time-out.
bool waitFor(SOAP_SOCKET socket, short events, std::chrono::milliseconds timeout) {
    pollfd fd{socket, events, 0};
    const int ms = static_cast<int>(std::clamp<long long>(timeout.count(), 0, 0x7FFFFFFF));
    while (true) {
        const int ready = ::poll(&fd, 1, ms);
        if (ready >= 0 || errno != EINTR) {
            return ready > 0;
        }
    }
}

// Makes the socket's blocking receives give up after the idle time, so that a kept connection waits
// for its next request in the receive itself rather than in a poll before it. False when the socket
// cannot take it (a zero idle time would read as no limit at all); the caller then polls.
bool useIdleTimeout(SOAP_SOCKET socket, std::chrono::milliseconds idle) {
    if (idle.count() <= 0) {
        return false;
    }
    const int flags = ::fcntl(socket, F_GETFL);
    if (flags < 0 || ((flags & O_NONBLOCK) != 0 && ::fcntl(socket, F_SETFL, flags & ~O_NONBLOCK) != 0)) {
        return false;
    }
    timeval tv{};
    tv.tv_sec = static_cast<time_t>(idle.count() / 1000);
    tv.tv_usec = static_cast<suseconds_t>((idle.count() % 1000) * 1000);
    return ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) == 0;
}

constexpr int kBadRequest = 400;
constexpr int kContentTooLarge = 413;

// "METHOD target HTTP/1.x"
bool isRequestLine(std::string_view line) {
    const std::size_t methodEnd = line.find(' ');
    if (methodEnd == 0 || methodEnd == std::string_view::npos) {
        return false;
    }
    for (const char c : line.substr(0, methodEnd)) {
        if (c < 'A' || c > 'Z') {
            return false;
        }
    }
    const std::size_t targetEnd = line.find(' ', methodEnd + 1);
    if (targetEnd == std::string_view::npos || targetEnd == methodEnd + 1) {
        return false;
    }
    const std::string_view version = line.substr(targetEnd + 1);
    return version.size() == 8 && version.starts_with("HTTP/1.") && version[7] >= '0' && version[7] <= '9';
}

// Takes a turn at the device link for the connection's request unless it holds one. False when none is left.
bool takeLinkTurn(SoapConnection& connection) {
    if (connection.holdsLinkTurn || connection.linkTurns == nullptr) {
        return true;
    }
    connection.holdsLinkTurn = TakeLinkTurn(*connection.linkTurns, connection.maxLinkTurns);
    return connection.holdsLinkTurn;
}

void giveLinkTurn(SoapConnection& connection) {
    if (connection.holdsLinkTurn) {
        connection.linkTurns->fetch_sub(1);
        connection.holdsLinkTurn = false;
    }
}

void refuseForNoLinkTurn(struct soap* soap, SoapConnection& connection);

} // namespace

void SoapDrainBeforeClose(SOAP_SOCKET socket) {
    std::array<char, 4096> sink{};
    for (int i = 0; i < 64 && ::recv(socket, sink.data(), sink.size(), MSG_DONTWAIT) > 0; ++i) {
    }
}

bool TakeLinkTurn(std::atomic<int>& held, int bound) {
    int now = held.load();
    while (now < bound) {
        if (held.compare_exchange_weak(now, now + 1)) {
            return true;
        }
    }
    return false;
}

void SoapUseConnectionHooks(struct soap* soap) {
    SoapConnection& connection = connectionOf(soap);
    connection.runtimeParse = soap->fparse;
    connection.runtimeParseHeader = soap->fparsehdr;
    soap->fparse = SoapParseHttp;
    soap->fparsehdr = SoapParseHeader;
    connection.runtimeFinalRecv = soap->fpreparefinalrecv;
    soap->fpreparefinalrecv = SoapRequestWhole;
    soap->frecv = SoapReceiveRequest;
    soap->fsend = SoapSendWithTimeout;
    connection.runtimeFinalSend = soap->fpreparefinalsend;
    soap->fpreparefinalsend = SoapSendHeld;
}

int SoapParseHttp(struct soap* soap) {
    const int result = connectionOf(soap).runtimeParse(soap);
    // The runtime keeps the first line in msgbuf; a connection closed before it sent one stays an EOF.
    if (result != SOAP_EOF && !isRequestLine(soap->msgbuf)) {
        soap->status = kBadRequest; // else the runtime answers with the status the caller wrote
        return soap->error = kBadRequest;
    }
    return result;
}

int SoapParseHeader(struct soap* soap, const char* key, const char* value) {
    if (!isRequestLine(soap->msgbuf)) {
        soap->status = kBadRequest;
        return kBadRequest;
    }
    if (connectionOf(soap).continueSent && ::strcasecmp(key, "Expect") == 0) {
        return SOAP_OK; // answered already: the runtime would tell the client to go on a second time
    }
    if (::strcasecmp(key, "Content-Length") == 0) {
        // Plain decimal digits only: the runtime would read "-1" as the largest length there is.
        const std::string_view text(value);
        std::uint64_t length = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), length);
        if (error == std::errc::result_out_of_range) {
            return kContentTooLarge;
        }
        if (error != std::errc() || end != text.data() + text.size()) {
            return kBadRequest;
        }
        if (soap->recv_maxlength != 0 && length > soap->recv_maxlength) {
            return kContentTooLarge;
        }
    }
    return connectionOf(soap).runtimeParseHeader(soap, key, value);
}

namespace {

using SteadyClock = std::chrono::steady_clock;

void consumeRequestBytes(SoapConnection& connection, const char* bytes, std::size_t n) {
    connection.received += n;
    connection.request.Consume(std::string_view(bytes, n));
    connection.requestBytes.store(connection.received);
    connection.lastByteAt.store(SteadyClock::now().time_since_epoch().count());
}

SteadyClock::time_point requestDeadline(const SoapConnection& connection) {
    return connection.requestStart + connection.requestTimeout;
}

} // namespace

std::size_t SoapReceiveRequest(struct soap* soap, char* buffer, std::size_t size) {
    SoapConnection& connection = connectionOf(soap);
    if (connection.preReadUsed < connection.preRead.size()) {
        // All of it, even past the request's end: a second request sent with the first ends the connection.
        const std::size_t n = std::min(size, connection.preRead.size() - connection.preReadUsed);
        std::memcpy(buffer, connection.preRead.data() + connection.preReadUsed, n);
        connection.preReadUsed += n;
        consumeRequestBytes(connection, buffer, n);
        return n;
    }
    if (const auto remaining = connection.request.Remaining()) {
        size = std::min(size, *remaining);
    }
    if (size == 0) {
        return 0;
    }
    const bool next = connection.served > 1 && connection.received == 0;
    // A kept connection waits for its next request in one blocking receive, bounded by the idle time
    // the socket carries; any other read takes the bytes already there without a wait.
    const bool idle = connection.idleTimeoutSet && next;
    while (true) {
        const ssize_t n = ::recv(soap->socket, buffer, size, idle ? 0 : MSG_DONTWAIT);
        if (n > 0) {
            if (next) {
                ConnectionPhase expected = ConnectionPhase::Idle;
                if (!connection.phase.compare_exchange_strong(expected, ConnectionPhase::Receiving)) {
                    return 0; // the server gave the place to another connection
                }
                connection.requestStart = SteadyClock::now();
            }
            consumeRequestBytes(connection, buffer, static_cast<std::size_t>(n));
            return static_cast<std::size_t>(n);
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (idle) {
                return 0;
            }
            auto wait = connection.receiveTimeout;
            if (!next) {
                const auto left = std::chrono::ceil<std::chrono::milliseconds>(requestDeadline(connection) -
                                                                               SteadyClock::now());
                if (left.count() <= 0) {
                    return 0;
                }
                wait = std::min(wait, left);
            }
            if (!waitFor(soap->socket, POLLIN, wait)) {
                return 0;
            }
            continue;
        }
        soap->errnum = n < 0 ? errno : 0;
        return 0;
    }
}

int SoapRequestWhole(struct soap* soap) {
    SoapConnection& connection = connectionOf(soap);
    ConnectionPhase expected = ConnectionPhase::Receiving;
    if (!connection.phase.compare_exchange_strong(expected, ConnectionPhase::Serving) &&
        expected != ConnectionPhase::Serving) {
        return soap->error = SOAP_STOP; // the place went to another request: nothing runs, nothing is sent
    }
    if (!connection.needsLink) {
        giveLinkTurn(connection); // taken by the server for a request it could not read as well
    } else if (!takeLinkTurn(connection)) {
        refuseForNoLinkTurn(soap, connection);
        return soap->error = SOAP_STOP;
    }
    return connection.runtimeFinalRecv != nullptr ? connection.runtimeFinalRecv(soap) : SOAP_OK;
}

int SoapResponseHeader(struct soap* soap, int status, ULONG64 count) {
    SoapConnection& connection = connectionOf(soap);
    giveLinkTurn(connection);
    // A stored answer's header is written after its body and sent apart from it, just before it.
    connection.holdNextSend = (soap->omode & SOAP_IO) == SOAP_IO_STORE;
    // Only a plain answer of known length can be followed by another on the same connection.
    connection.keepOpen = status == SOAP_OK && connection.request.KeepAliveAsked() &&
                          connection.request.Remaining() == 0 && !connection.request.Overran() &&
                          connection.served < connection.maxRequests;
    soap->keep_alive = connection.keepOpen ? 1 : 0;
    return connection.runtimeResponse(soap, status, count);
}

void SoapServeConnection(struct soap* soap) {
    SoapConnection& connection = connectionOf(soap);
    while (true) {
        connection.request = HttpRequestLimit{};
        connection.answered = false;
        connection.keepOpen = false;
        connection.received = 0;
        connection.needsLink = false;
        ++connection.served;
        soap->keep_alive = 0;
        // Whatever the runtime holds belongs to the request just served: reads stop at a request's end.
        soap->bufidx = soap->buflen = 0;
        SoapServeRequest(soap);
        giveLinkTurn(connection);
        connection.continueSent = false;
        const bool again = connection.keepOpen && soap->error == SOAP_OK && soap_valid_socket(soap->socket);
        soap_destroy(soap);
        if (!again) {
            soap_end(soap);
            break;
        }
        // The request's data goes now; its bookkeeping (the runtime clears tables of tens of kilobytes
        // for it) is cleared once, by the next request's start, instead of twice.
        soap_dealloc(soap, nullptr);
        connection.phase.store(ConnectionPhase::Idle);
        if (!connection.idleTimeoutSet && !useIdleTimeout(soap->socket, connection.keepAliveIdle)) {
            if (!waitFor(soap->socket, POLLIN, connection.keepAliveIdle)) {
                break;
            }
        } else {
            connection.idleTimeoutSet = true;
        }
    }
    if (soap_valid_socket(soap->socket)) {
        soap->keep_alive = 0;
        soap_force_closesock(soap);
    }
}

void SoapServeRequest(struct soap* soap) {
    soap_begin(soap);
    // The answer is stored whole and sent with its length: the runtime then writes it once instead of
    // first counting it with a dry run. For output only (the runtime puts it back after each answer):
    // on input it would hold back what the runtime sends while reading, such as "100 Continue".
    soap->omode = (soap->omode & ~SOAP_IO) | SOAP_IO_STORE;
    if (soap_begin_recv(soap) != SOAP_OK || soap_envelope_begin_in(soap) != SOAP_OK ||
        soap_recv_header(soap) != SOAP_OK || soap_body_begin_in(soap) != SOAP_OK) {
        // A kept connection the client closes instead of sending another request just ends.
        if (connectionOf(soap).served > 1 && connectionOf(soap).received == 0) {
            soap_closesock(soap);
            return;
        }
        // The runtime reports such a request as the POST (or PUT, ...) itself.
        if (soap->error >= SOAP_POST && soap->error <= SOAP_CONNECT && !connectionOf(soap).answered) {
            if (soap->version == 0) {
                soap->version = 1; // no envelope to take the version from
            }
            soap_sender_fault(soap, "The request holds no SOAP envelope", nullptr);
        }
        if (soap->error < SOAP_STOP) {
            soap_send_fault(soap);
        } else {
            soap_closesock(soap);
        }
        return;
    }
    // Every operation acts on the server's parts: without them none is served.
    if (connectionOf(soap).parts == nullptr) {
        soap->keep_alive = 0; // the body stays unread
        soap_receiver_fault(soap, kNoDevice, nullptr);
        soap_send_fault(soap);
        return;
    }
    // The dispatcher looks at the same element and goes by its name.
    (void)soap_peek_element(soap);
    const std::string_view tag = soap->tag;
    connectionOf(soap).needsLink = SoapOperationNeedsLink(tag.substr(tag.rfind(':') + 1));
    if (quorlen::soap_serve_request(soap) != SOAP_OK && soap->error != SOAP_OK && soap->error < SOAP_STOP) {
        soap_send_fault(soap);
    }
}

namespace {

// Waits until the peer takes more of the answer. Meanwhile the connection is Stalled, and the server may
// give its place to a whole request: a peer that sends requests and reads no answers would otherwise
// hold the place for the whole send time-out. False when the wait ran out or the place went.
bool waitForPeerToRead(struct soap* soap, SoapConnection& connection) {
    ConnectionPhase expected = ConnectionPhase::Serving;
    const bool stalled = connection.phase.compare_exchange_strong(expected, ConnectionPhase::Stalled);
    if (!stalled && expected == ConnectionPhase::Evicted) {
        return false;
    }
    const bool ready = waitFor(soap->socket, POLLOUT, connection.sendTimeout);
    if (stalled) {
        expected = ConnectionPhase::Stalled;
        if (!connection.phase.compare_exchange_strong(expected, ConnectionPhase::Serving)) {
            return false; // the server took the place; the socket is shut
        }
    }
    return ready;
}

// Sends the pieces in order, all of them, or fails after the send time-out without progress.
int sendPieces(struct soap* soap, SoapConnection& connection, std::array<iovec, 2> pieces) {
    std::size_t first = pieces[0].iov_len == 0 ? 1 : 0;
    while (first < pieces.size()) {
        msghdr message{};
        message.msg_iov = pieces.data() + first;
        message.msg_iovlen = pieces.size() - first;
        const ssize_t n = ::sendmsg(soap->socket, &message, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n >= 0) {
            auto left = static_cast<std::size_t>(n);
            while (first < pieces.size() && left >= pieces[first].iov_len) {
                left -= pieces[first].iov_len;
                ++first;
            }
            if (first < pieces.size()) {
                pieces[first].iov_base = static_cast<char*>(pieces[first].iov_base) + left;
                pieces[first].iov_len -= left;
            }
            continue;
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            soap->errnum = errno;
            return SOAP_EOF;
        }
        if (!waitForPeerToRead(soap, connection)) {
            soap->errnum = ETIMEDOUT;
            return SOAP_EOF;
        }
    }
    return SOAP_OK;
}

// Answers 503 as the server does when it has no place, and shuts the sending side: the connection ends.
void refuseForNoLinkTurn(struct soap* soap, SoapConnection& connection) {
    connection.answered = true;
    (void)sendPieces(
        soap, connection,
        {iovec{const_cast<char*>(kSoapServiceUnavailable.data()), kSoapServiceUnavailable.size()}, iovec{}});
    soap->fshutdownsocket(soap, soap->socket, SHUT_WR);
    SoapDrainBeforeClose(soap->socket);
}

} // namespace

int SoapSendWithTimeout(struct soap* soap, const char* data, std::size_t size) {
    SoapConnection& connection = connectionOf(soap);
    connection.answered = true;
    if (connection.holdNextSend) {
        connection.holdNextSend = false;
        connection.heldHeader.append(data, size);
        return SOAP_OK;
    }
    std::string& header = connection.heldHeader;
    const int result = sendPieces(
        soap, connection, {iovec{header.data(), header.size()}, iovec{const_cast<char*>(data), size}});
    header.clear();
    return result;
}

int SoapSendHeld(struct soap* soap) {
    SoapConnection& connection = connectionOf(soap);
    connection.holdNextSend = false;
    if (std::string& header = connection.heldHeader; !header.empty()) {
        const int result = sendPieces(soap, connection, {iovec{header.data(), header.size()}, iovec{}});
        header.clear();
        if (result != SOAP_OK) {
            return result;
        }
    }
    return connection.runtimeFinalSend != nullptr ? connection.runtimeFinalSend(soap) : SOAP_OK;
}

int SoapHttpGet(struct soap* soap) {
    std::fputs("call http_get.\n", stdout);
    const char* query = std::strchr(soap->path, '?');
    if (query == nullptr || std::strcmp(query, "?wsdl") != 0) {
        return SOAP_GET_METHOD;
    }
    std::ifstream file(connectionOf(soap).description / kDescriptionFile, std::ios::binary);
    if (!file) {
        return 404;
    }
    soap->http_content = "text/xml";
    if (soap_response(soap, SOAP_FILE) != SOAP_OK) {
        return soap->error;
    }
    std::array<char, kDescriptionPiece> piece{};
    while (file) {
        file.read(piece.data(), piece.size());
        const auto n = static_cast<std::size_t>(file.gcount());
        if (n == 0 || soap_send_raw(soap, piece.data(), n) != SOAP_OK) {
            break;
        }
    }
    soap_end_send(soap);
    return SOAP_OK;
}

} // namespace quorlen

namespace {

using IdResolution = int (*)(struct soap*);

bool anyIdEntered(const struct soap* soap) {
    static constexpr std::array<const soap_ilist*, SOAP_IDHASH> kNone{};
    static_assert(sizeof kNone == sizeof soap->iht);
    return std::memcmp(soap->iht, kNone.data(), sizeof kNone) != 0;
}

} // namespace

// The runtime takes a second element with an id it already holds for an error, but on the way copies
// the id it was handed onto the very buffer it came from (the parser's current id): undefined
// behaviour, and the caller got only "500" for it. A repeated id is the caller's fault and is refused
// here, before the runtime enters it or resolves any reference; every other id reaches the runtime as
// a copy of its own.
extern "C" void* soap_id_enter(struct soap* soap, const char* id, void* p, int t, std::size_t n,
                               const char* type, const char* arrayType,
                               void* (*finstantiate)(struct soap*, int, const char*, const char*,
                                                     std::size_t*),
                               int (*fbase)(int, int)) {
    using IdEntry =
        void* (*)(struct soap*, const char*, void*, int, std::size_t, const char*, const char*,
                  void* (*)(struct soap*, int, const char*, const char*, std::size_t*), int (*)(int, int));
    static const auto runtimeEnter = reinterpret_cast<IdEntry>(::dlsym(RTLD_NEXT, "soap_id_enter"));
    if (runtimeEnter == nullptr) {
        soap->error = SOAP_FATAL_ERROR;
        return nullptr;
    }
    if (id == nullptr || *id == '\0') {
        return runtimeEnter(soap, id, p, t, n, type, arrayType, finstantiate, fbase);
    }
    std::array<char, sizeof soap->id> own{};
    std::strncpy(own.data(), id, own.size() - 1);
    if (const soap_ilist* entry = soap_lookup(soap, own.data()); entry != nullptr && entry->ptr != nullptr) {
        const std::string why =
            std::string("The request gives the id \"") + own.data() + "\" to more than one element";
        soap_sender_fault(soap, soap_strdup(soap, why.c_str()), nullptr);
        return nullptr;
    }
    return runtimeEnter(soap, own.data(), p, t, n, type, arrayType, finstantiate, fbase);
}

// Once a request is read, the runtime resolves its id references (SOAP encoding's href="#id") by
// sweeping its whole id table, two thousand slots, several times over: microseconds on every request,
// on the path between the request's arrival and its answer. A request without ids or references, which
// is what this service's clients send, enters nothing in that table and has nothing to resolve; any
// other goes through the runtime's own resolution, the next definition of this name.
extern "C" int soap_resolve(struct soap* soap) {
    if (!anyIdEntered(soap)) {
        return SOAP_OK;
    }
    static const auto runtimeResolve = reinterpret_cast<IdResolution>(::dlsym(RTLD_NEXT, "soap_resolve"));
    if (runtimeResolve == nullptr) {
        return soap->error = SOAP_FATAL_ERROR;
    }
    return runtimeResolve(soap);
}

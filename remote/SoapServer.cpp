// The server thread of the remote control service and the threads of its connections.
#include "remote/SoapServer.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <list>
#include <mutex>
#include <optional>
#include <ratio>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "quorlenH.h"
#include "remote/SoapConnection.h"
#include "remote/SoapRequestOperation.h"

// The runtime looks the service's namespace table up by this global name.
#include "RemoteControl.nsmap"

namespace quorlen {

namespace {

constexpr int kListenBacklog = 100;
// After poll reported a pending connection, accept waits only this long (microseconds, negative for
// the runtime) in case the peer gave up in between.
constexpr int kAcceptGrace = -100000;

// The share of the places one client address may hold, rounded up: however many connections one client
// opens, a quarter of the places stays for the others, while a service of two or three places still
// serves a lone client on all of them.
using PeerShare = std::ratio<3, 4>;
// The share of the places whose requests may wait for the device link at once, rounded up. The link serves
// one exchange at a time, so more waiting would only hold places longer; and being less than one address's
// share, a client that keeps the link busy still leaves room for its own requests that need no link.
using LinkWaitShare = std::ratio<1, 4>;

template <class Share> int shareOf(int places) {
    const long long share = (static_cast<long long>(places) * Share::num + Share::den - 1) / Share::den;
    return std::max(1, static_cast<int>(share));
}

struct ServerState {
    std::mutex mutex;
    std::condition_variable changed;
    SoapServerOptions options;
    SoapServerOptions running; // what the current server started with
    WorkerThread thread;
    std::uint16_t requestedPort = kSoapDefaultPort;
    ModelParts* parts = nullptr; // the last start's, handed to each connection
    std::uint16_t boundPort = 0;
    bool serving = false; // RunSoapServer is between its start and its end
    bool listening = false;
    bool bindDone = false;
    bool stopRequested = false;
    int wakeRead = -1;
    int wakeWrite = -1;
    std::list<SoapConnection> connections; // addresses stay put while their threads use them
    int active = 0;
    int evicted = 0; // connections cut to make room whose threads have not ended yet
    // Connections holding a turn at the device link. Shared with their threads, which take and give back
    // turns without the lock; kept across restarts while a previous run's connections may still end.
    std::atomic<int> linkTurns{0};
};

// Never destroyed: a connection thread may still touch it while the process ends.
ServerState& state() {
    static ServerState* s = new ServerState;
    return *s;
}

// Start and stop run one at a time.
std::mutex g_lifecycle;

std::uint16_t localPort(SOAP_SOCKET socket) {
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    if (::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return 0;
    }
    if (address.ss_family == AF_INET6) {
        return ntohs(reinterpret_cast<const sockaddr_in6*>(&address)->sin6_port);
    }
    return ntohs(reinterpret_cast<const sockaddr_in*>(&address)->sin_port);
}

// The client of the connection just accepted, as the bounds count it.
SoapPeerAddress peerOf(const struct soap& server) {
    SoapPeerAddress peer{server.ip6[0], server.ip6[1], server.ip6[2], server.ip6[3]};
    if (peer == SoapPeerAddress{}) {
        return {0, 0, 0xFFFF, server.ip}; // a runtime that tells the IPv4 address only
    }
    if (peer[0] != 0 || peer[1] != 0 || peer[2] != 0xFFFF) {
        peer[2] = peer[3] = 0;
    }
    return peer;
}

// Moves the finished connections out so that their threads are joined without the lock.
std::list<SoapConnection> takeFinishedLocked(ServerState& s) {
    std::list<SoapConnection> finished;
    for (auto it = s.connections.begin(); it != s.connections.end();) {
        const auto next = std::next(it);
        if (it->done) {
            finished.splice(finished.end(), s.connections, it);
        }
        it = next;
    }
    return finished;
}

// Ends the server and every connection's thread; returns at once (a quit's stop request too).
void cutAll(ServerState& s) {
    std::lock_guard lock(s.mutex);
    s.stopRequested = true;
    if (s.wakeWrite >= 0) {
        const char wake = 1;
        (void)!::write(s.wakeWrite, &wake, 1);
    }
    for (SoapConnection& c : s.connections) {
        if (soap_valid_socket(c.socket)) {
            ::shutdown(c.socket, SHUT_RDWR);
        }
    }
    s.changed.notify_all();
}

void joinAll(std::list<SoapConnection>& connections) {
    for (SoapConnection& c : connections) {
        c.thread.Join();
    }
    connections.clear();
}

// Under the lock, so that StopSoapServer never shuts down a number the system has meanwhile given to
// another socket.
int closeConnectionSocket(struct soap* soap, SOAP_SOCKET socket) {
    auto* connection = static_cast<SoapConnection*>(soap->user);
    if (connection == nullptr) {
        ::close(socket);
        return SOAP_OK;
    }
    std::lock_guard lock(state().mutex);
    connection->closing = true;
    if (connection->socket == socket) {
        connection->socket = SOAP_INVALID_SOCKET;
        ::close(socket);
    }
    return SOAP_OK;
}

// The runtime shuts the sending side after an answer that closes the connection; the peer may see the end
// before the thread has ended, so from here on its place counts as coming free.
int shutdownConnectionSocket(struct soap* soap, SOAP_SOCKET socket, int how) {
    if (auto* connection = static_cast<SoapConnection*>(soap->user)) {
        std::lock_guard lock(state().mutex);
        connection->closing = true;
    }
    return ::shutdown(socket, how);
}

// Places that come free without being taken: connections ending on their own, after their answer.
int closingLocked(const ServerState& s) {
    return static_cast<int>(
        std::count_if(s.connections.begin(), s.connections.end(), [](const SoapConnection& c) {
            return c.closing && !c.done && c.phase.load() != ConnectionPhase::Evicted;
        }));
}

// Tells the server thread that a place may have come free. Under the lock, which also guards the pipe.
void wakeServerLocked(ServerState& s) {
    if (s.wakeWrite >= 0) {
        const char wake = 1;
        (void)!::write(s.wakeWrite, &wake, 1);
    }
}

int SoapServeThread(struct soap* soap) {
    SoapServeConnection(soap);
    auto* connection = static_cast<SoapConnection*>(soap->user);
    soap_free(soap);
    ServerState& s = state();
    std::lock_guard lock(s.mutex);
    connection->done = true;
    --s.active;
    if (connection->phase.load() == ConnectionPhase::Evicted) {
        --s.evicted;
    }
    wakeServerLocked(s);
    s.changed.notify_all();
    return 0;
}

std::int64_t nowTicks() {
    return std::chrono::steady_clock::now().time_since_epoch().count();
}

// True when `a` has sent less for longer than `b`: its last byte came earlier, or as early with fewer bytes.
bool slowerThan(std::int64_t aLast, std::size_t aBytes, std::int64_t bLast, std::size_t bBytes) {
    return aLast != bLast ? aLast < bLast : aBytes < bBytes;
}

bool evictLocked(ServerState& s, SoapConnection& c, ConnectionPhase from) {
    ConnectionPhase expected = from;
    if (c.done || !c.phase.compare_exchange_strong(expected, ConnectionPhase::Evicted)) {
        return false;
    }
    if (soap_valid_socket(c.socket)) {
        ::shutdown(c.socket, SHUT_RDWR);
    }
    ++s.evicted;
    return true;
}

// Places held by each client address, connections still ending included.
using PeerPlaces = std::vector<std::pair<SoapPeerAddress, int>>;

PeerPlaces placesByPeerLocked(const ServerState& s) {
    PeerPlaces places;
    for (const SoapConnection& c : s.connections) {
        if (c.done) {
            continue;
        }
        const auto it =
            std::find_if(places.begin(), places.end(), [&c](const auto& p) { return p.first == c.peer; });
        if (it == places.end()) {
            places.emplace_back(c.peer, 1);
        } else {
            ++it->second;
        }
    }
    return places;
}

int placesOf(const PeerPlaces& places, const SoapPeerAddress& peer) {
    const auto it =
        std::find_if(places.begin(), places.end(), [&peer](const auto& p) { return p.first == peer; });
    return it == places.end() ? 0 : it->second;
}

// The order in which connections give way: a kept connection waiting for its next request first, then,
// only for a whole request, one whose answer waits for a peer that reads nothing, then one still receiving
// its request. -1: one that does not give way.
int evictionRank(ConnectionPhase phase, bool anyReceiving) {
    switch (phase) {
    case ConnectionPhase::Idle:
        return 0;
    case ConnectionPhase::Stalled:
        return anyReceiving ? 1 : -1;
    case ConnectionPhase::Receiving:
        return anyReceiving ? 2 : -1;
    default:
        return -1;
    }
}

// Makes room, when `anyReceiving` (a whole request) at the cost of a connection in any of the phases
// above, else of an idle kept connection only. With `onlyPeer`, among that address's own connections (it
// is at its bound); else, within each phase, one of the address holding most places. Among equals the
// first, or of those still receiving the one that has sent least for longest.
bool evictForPlaceLocked(ServerState& s, bool anyReceiving, const std::optional<SoapPeerAddress>& onlyPeer) {
    const PeerPlaces places = placesByPeerLocked(s);
    // A connection may move on meanwhile (its next request comes, its request ends); the next is then taken.
    for (std::size_t attempt = 0; attempt <= s.connections.size(); ++attempt) {
        SoapConnection* chosen = nullptr;
        ConnectionPhase chosenPhase = ConnectionPhase::Idle;
        int chosenRank = 0;
        int chosenPlaces = 0;
        for (SoapConnection& c : s.connections) {
            const ConnectionPhase phase = c.phase.load();
            const int rank = evictionRank(phase, anyReceiving);
            if (c.done || rank < 0 || (onlyPeer && c.peer != *onlyPeer)) {
                continue;
            }
            const int held = placesOf(places, c.peer);
            const bool better = chosen == nullptr || rank < chosenRank ||
                                (rank == chosenRank &&
                                 (held > chosenPlaces ||
                                  (held == chosenPlaces && phase == ConnectionPhase::Receiving &&
                                   slowerThan(c.lastByteAt.load(), c.requestBytes.load(),
                                              chosen->lastByteAt.load(), chosen->requestBytes.load()))));
            if (better) {
                chosen = &c;
                chosenPhase = phase;
                chosenRank = rank;
                chosenPlaces = held;
            }
        }
        if (chosen == nullptr) {
            return false;
        }
        if (evictLocked(s, *chosen, chosenPhase)) {
            return true;
        }
    }
    return false;
}

// Answers a connection the service will not serve and closes it, without waiting for the peer.
void refuseConnection(SOAP_SOCKET socket, std::string_view answer) {
    (void)!::send(socket, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    ::shutdown(socket, SHUT_WR);
    SoapDrainBeforeClose(socket);
    ::close(socket);
}

constexpr std::string_view kRequestTimeout =
    "HTTP/1.1 408 Request Timeout\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
// Past this much without the header's end, the connection goes to a thread, which reads on under the
// request's time limit.
constexpr std::size_t kMaxPreRead = 16384;

// An accepted connection whose first request is still arriving. It holds no thread, so peers that send
// nothing, a byte at a time, or a header without its body cannot take the service's places.
struct WaitingConnection {
    SOAP_SOCKET socket = SOAP_INVALID_SOCKET;
    unsigned ip = 0;
    SoapPeerAddress peer{};
    std::chrono::steady_clock::time_point accepted;
    std::int64_t lastByteAt = 0; // steady clock ticks
    std::string bytes;
    HttpRequestLimit request;
    bool ready = false;        // nothing more is read here: it waits for a place
    bool whole = false;        // ready with the whole request
    bool continueSent = false; // told to send the body it holds back ("Expect: 100-continue")
    bool forLink = false;      // whole, and may wait for the device link
};

// Reads what has come. False when the peer closed or failed.
bool readWaiting(WaitingConnection& w) {
    std::array<char, 4096> buffer{};
    while (!w.ready) {
        const std::size_t room = std::min(buffer.size(), kMaxPreRead + kSoapMaxRequestBody - w.bytes.size());
        const ssize_t n = ::recv(w.socket, buffer.data(), room, MSG_DONTWAIT);
        if (n > 0) {
            const std::string_view piece(buffer.data(), static_cast<std::size_t>(n));
            w.bytes.append(piece);
            w.request.Consume(piece);
            w.lastByteAt = nowTicks();
            const auto remaining = w.request.Remaining();
            const auto declared = w.request.DeclaredBodyLength();
            w.whole = remaining == 0;
            // A body of unknown length or past the bound is the runtime's to read or refuse.
            w.ready = w.whole ||
                      (w.request.HeaderDone() && (!remaining || *declared > kSoapMaxRequestBody)) ||
                      (!w.request.HeaderDone() && w.bytes.size() >= kMaxPreRead) ||
                      w.bytes.size() >= kMaxPreRead + kSoapMaxRequestBody;
            w.forLink = w.whole && SoapRequestMayNeedLink(w.bytes);
            if (!w.ready && !w.continueSent && w.request.HeaderDone() && w.request.ContinueExpected()) {
                // The runtime would tell the client to go on only once the request has a place, which it
                // gets only when whole.
                (void)!::send(w.socket, kContinue.data(), kContinue.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
                w.continueSent = true;
            }
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
    return true;
}

// Hands an accepted connection to a thread of its own, with the turn at the link taken for its request if
// `linkTurn`. False when no thread can be started.
bool startConnection(ServerState& s, const SoapServerOptions& options, struct soap& server,
                     WaitingConnection& w, bool linkTurn) {
    struct soap* copy = soap_copy(&server);
    if (copy == nullptr) {
        return false;
    }
    copy->socket = w.socket;
    copy->ip = w.ip;
    std::unique_lock lock(s.mutex);
    SoapConnection& connection = s.connections.emplace_back();
    connection.socket = w.socket;
    connection.peer = w.peer;
    connection.linkTurns = &s.linkTurns;
    connection.maxLinkTurns = shareOf<LinkWaitShare>(options.maxConnections);
    connection.holdsLinkTurn = linkTurn;
    connection.parts = s.parts;
    connection.receiveTimeout = options.receiveTimeout;
    connection.sendTimeout = options.sendTimeout;
    connection.description = options.descriptionFolder;
    connection.keepAliveIdle = options.keepAliveIdle;
    connection.requestTimeout = options.requestTimeout;
    connection.requestStart = w.accepted;
    connection.phase.store(w.whole ? ConnectionPhase::Serving : ConnectionPhase::Receiving);
    connection.requestBytes.store(w.bytes.size());
    connection.lastByteAt.store(w.lastByteAt);
    connection.preRead = std::move(w.bytes);
    connection.continueSent = w.continueSent;
    connection.maxRequests = std::max(options.maxRequestsPerConnection, 1);
    connection.runtimeResponse = copy->fresponse;
    ++s.active;
    copy->user = &connection;
    copy->fclosesocket = closeConnectionSocket;
    copy->fshutdownsocket = shutdownConnectionSocket;
    SoapUseConnectionHooks(copy);
    copy->fresponse = SoapResponseHeader;
    if (s.stopRequested) {
        ::shutdown(w.socket, SHUT_RDWR);
    }
    if (connection.thread.Start(
            "remote connection", [copy] { SoapServeThread(copy); }, [&s] { cutAll(s); })) {
        w.socket = SOAP_INVALID_SOCKET; // the connection owns it now
        return true;
    }
    --s.active;
    s.connections.pop_back();
    if (linkTurn) {
        s.linkTurns.fetch_sub(1);
    }
    lock.unlock();
    copy->user = nullptr;
    copy->socket = SOAP_INVALID_SOCKET; // still the waiting connection's
    soap_free(copy);
    return false;
}

enum class Placement { Start, Wait, Refuse };

// Places coming free that the connections before in this round wait for, in all and per address.
struct PlaceClaims {
    int total = 0;
    PeerPlaces byPeer;

    int& of(const SoapPeerAddress& peer) {
        const auto it =
            std::find_if(byPeer.begin(), byPeer.end(), [&peer](const auto& p) { return p.first == peer; });
        return it != byPeer.end() ? it->second : byPeer.emplace_back(peer, 0).second;
    }
};

// Where a ready connection goes. A request that may wait for the device link while every turn at it is
// taken is refused before it takes, or makes, any place. An address at its bound gets the place of one of
// its own connections, which comes free once that has ended, or else a refusal; below it, the connection
// gets a free place, the place of a connection that has answered and is ending, or the place of a
// connection cut to make room (only a whole request may take the place of a connection still receiving),
// or else a refusal.
Placement placementLocked(ServerState& s, const WaitingConnection& w, PlaceClaims& claims) {
    const int maxConnections = s.running.maxConnections;
    if (w.forLink && s.linkTurns.load() >= shareOf<LinkWaitShare>(maxConnections)) {
        return Placement::Refuse;
    }
    int held = 0;
    int comingFree = 0;
    for (const SoapConnection& c : s.connections) {
        if (!c.done && c.peer == w.peer) {
            ++held;
            comingFree += c.closing || c.phase.load() == ConnectionPhase::Evicted ? 1 : 0;
        }
    }
    if (held >= shareOf<PeerShare>(maxConnections)) {
        int& claimed = claims.of(w.peer);
        if (claimed < comingFree || evictForPlaceLocked(s, w.whole, w.peer)) {
            ++claimed;
            ++claims.total;
            return Placement::Wait;
        }
        return Placement::Refuse;
    }
    if (s.active < maxConnections) {
        return Placement::Start;
    }
    if (claims.total < s.evicted + closingLocked(s) || evictForPlaceLocked(s, w.whole, std::nullopt)) {
        ++claims.total;
        return Placement::Wait;
    }
    return Placement::Refuse;
}

// Gives the connections that are ready a place, in the order they came, or a 503 at once. False when no
// thread could be started (the service then ends).
bool placeReadyConnections(ServerState& s, const SoapServerOptions& options, struct soap& server,
                           std::vector<WaitingConnection>& waiting) {
    PlaceClaims claims;
    for (WaitingConnection& w : waiting) {
        if (!w.ready) {
            continue;
        }
        Placement placement = Placement::Refuse;
        bool linkTurn = false;
        {
            std::lock_guard lock(s.mutex);
            placement = placementLocked(s, w, claims);
            if (placement == Placement::Start && w.forLink) {
                // The connections' threads take turns too, without the lock: the last may have gone.
                linkTurn = TakeLinkTurn(s.linkTurns, shareOf<LinkWaitShare>(s.running.maxConnections));
                placement = linkTurn ? Placement::Start : Placement::Refuse;
            }
        }
        if (placement == Placement::Wait) {
            continue;
        }
        if (placement == Placement::Refuse) {
            refuseConnection(w.socket, kSoapServiceUnavailable);
            w.socket = SOAP_INVALID_SOCKET;
        } else if (!startConnection(s, options, server, w, linkTurn)) {
            return false;
        }
    }
    std::erase_if(waiting, [](const WaitingConnection& w) { return !soap_valid_socket(w.socket); });
    return true;
}

void closeWaiting(std::vector<WaitingConnection>& waiting) {
    for (WaitingConnection& w : waiting) {
        if (soap_valid_socket(w.socket)) {
            ::close(w.socket);
        }
    }
    waiting.clear();
}

using SteadyClock = std::chrono::steady_clock;

// Refuses the peers whose request did not come whole in time; the earliest of the others' deadlines and
// `wakeAt`.
SteadyClock::time_point refuseLateRequests(std::vector<WaitingConnection>& waiting,
                                           const SoapServerOptions& options, SteadyClock::time_point now,
                                           SteadyClock::time_point wakeAt) {
    for (WaitingConnection& w : waiting) {
        if (w.ready) {
            continue;
        }
        const auto deadline = w.accepted + options.requestTimeout;
        if (deadline <= now) {
            refuseConnection(w.socket, kRequestTimeout);
            w.socket = SOAP_INVALID_SOCKET;
        } else {
            wakeAt = std::min(wakeAt, deadline);
        }
    }
    std::erase_if(waiting, [](const WaitingConnection& w) { return !soap_valid_socket(w.socket); });
    return wakeAt;
}

// After a poll over the listening socket, the wake pipe and the waiting peers (`fds` in that order):
// empties the pipe and reads what the peers sent; a peer that left before its request was whole goes.
void readPolled(ServerState& s, std::vector<WaitingConnection>& waiting, const std::vector<pollfd>& fds) {
    if (fds[1].revents != 0) {
        std::array<char, 64> drain{};
        while (::read(s.wakeRead, drain.data(), drain.size()) > 0) {
        }
    }
    for (std::size_t i = 0; i < waiting.size(); ++i) {
        WaitingConnection& w = waiting[i];
        if (fds[i + 2].revents != 0 && !w.ready && !readWaiting(w)) {
            ::close(w.socket); // the peer left before its request was whole
            w.socket = SOAP_INVALID_SOCKET;
        }
    }
    std::erase_if(waiting, [](const WaitingConnection& w) { return !soap_valid_socket(w.socket); });
}

// Puts an accepted peer on the waiting list; when the list is full of peers whose request is not whole,
// the one that has sent least for longest makes room.
void addWaiting(std::vector<WaitingConnection>& waiting, const SoapServerOptions& options, SOAP_SOCKET socket,
                unsigned ip, const SoapPeerAddress& peer, SteadyClock::time_point now) {
    const auto unplaced = static_cast<int>(
        std::count_if(waiting.begin(), waiting.end(), [](const WaitingConnection& w) { return !w.ready; }));
    if (unplaced >= std::max(options.maxWaitingConnections, 1)) {
        auto slowest = waiting.end();
        for (auto it = waiting.begin(); it != waiting.end(); ++it) {
            if (!it->ready &&
                (slowest == waiting.end() ||
                 slowerThan(it->lastByteAt, it->bytes.size(), slowest->lastByteAt, slowest->bytes.size()))) {
                slowest = it;
            }
        }
        refuseConnection(slowest->socket, kSoapServiceUnavailable);
        waiting.erase(slowest);
    }
    WaitingConnection& w = waiting.emplace_back();
    w.socket = socket;
    w.ip = ip;
    w.peer = peer;
    w.accepted = now;
    w.lastByteAt = nowTicks();
    // The request usually comes with the connection.
    if (!readWaiting(w)) {
        ::close(w.socket);
        waiting.pop_back();
    }
}

void acceptConnections(ServerState& s, struct soap& server, const SoapServerOptions& options) {
    std::vector<WaitingConnection> waiting;
    std::vector<pollfd> fds;
    auto acceptDeadline = SteadyClock::now() + options.acceptTimeout;
    while (true) {
        std::list<SoapConnection> finished;
        bool stop = false;
        {
            std::lock_guard lock(s.mutex);
            finished = takeFinishedLocked(s);
            stop = s.stopRequested;
        }
        joinAll(finished);
        if (stop || !placeReadyConnections(s, options, server, waiting)) {
            break;
        }

        auto now = SteadyClock::now();
        const auto wakeAt = refuseLateRequests(waiting, options, now, acceptDeadline);
        if (acceptDeadline <= now) {
            // The service goes on: a client may come back any time.
            std::fputs("server timed out\n", stdout);
            std::fflush(stdout);
            acceptDeadline = now + options.acceptTimeout;
            continue;
        }

        fds.assign({{server.master, POLLIN, 0}, {s.wakeRead, POLLIN, 0}});
        for (const WaitingConnection& w : waiting) {
            fds.push_back({w.socket, static_cast<short>(w.ready ? 0 : POLLIN), 0});
        }
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(wakeAt - now);
        const int ready = ::poll(fds.data(), fds.size(),
                                 static_cast<int>(std::clamp<long long>(wait.count(), 0, 0x7FFFFFFF)));
        if (ready < 0 && errno != EINTR) {
            break;
        }
        if (ready <= 0) {
            continue;
        }
        readPolled(s, waiting, fds);
        if ((fds[0].revents & POLLIN) == 0) {
            continue;
        }

        const SOAP_SOCKET socket = soap_accept(&server);
        if (!soap_valid_socket(socket)) {
            if (server.errnum != 0) {
                soap_print_fault(&server, stderr);
                break;
            }
            continue; // the peer left before it was taken
        }
        server.socket = SOAP_INVALID_SOCKET; // the waiting list owns it now
        const unsigned ip = server.ip;
        std::printf("accepts socket %d connection from IP %u.%u.%u.%u\n", socket, (ip >> 24) & 0xFF,
                    (ip >> 16) & 0xFF, (ip >> 8) & 0xFF, ip & 0xFF);
        now = SteadyClock::now();
        acceptDeadline = now + options.acceptTimeout;
        addWaiting(waiting, options, socket, ip, peerOf(server), now);
    }
    closeWaiting(waiting);
}

} // namespace

void SetSoapServerOptions(const SoapServerOptions& options) {
    std::lock_guard lock(state().mutex);
    state().options = options;
}

SoapServerOptions GetSoapServerOptions() {
    std::lock_guard lock(state().mutex);
    return state().options;
}

void RunSoapServer() {
    ServerState& s = state();
    std::uint16_t port = 0;
    SoapServerOptions options;
    {
        std::lock_guard lock(s.mutex);
        if (s.serving) {
            return; // one listener at a time
        }
        std::array<int, 2> wake{-1, -1};
        if (::pipe2(wake.data(), O_CLOEXEC | O_NONBLOCK) != 0) {
            s.bindDone = true;
            s.changed.notify_all();
            return;
        }
        s.serving = true;
        s.wakeRead = wake[0];
        s.wakeWrite = wake[1];
        s.running = s.options;
        s.running.maxConnections = std::max(s.running.maxConnections, 1);
        port = s.requestedPort;
        options = s.running;
    }

    // Default modes: no strict validation. Each response decides whether its connection stays open; the
    // connections enforce the time-outs.
    struct soap server;
    soap_init(&server);
    soap_set_namespaces(&server, namespaces);
    server.accept_timeout = kAcceptGrace;
    server.bind_flags = SO_REUSEADDR;
    server.recv_maxlength = kSoapMaxRequestBody;
    server.fget = SoapHttpGet;

    const char* host = options.host.empty() ? nullptr : options.host.c_str();
    const SOAP_SOCKET master = soap_bind(&server, host, port, kListenBacklog);
    {
        std::lock_guard lock(s.mutex);
        s.listening = soap_valid_socket(master);
        s.boundPort = s.listening ? localPort(master) : 0;
        s.bindDone = true;
        s.changed.notify_all();
    }
    if (soap_valid_socket(master)) {
        acceptConnections(s, server, options);
    }

    std::lock_guard lock(s.mutex);
    s.listening = false;
    s.boundPort = 0;
    soap_destroy(&server);
    soap_end(&server);
    soap_done(&server); // closes the listening socket
    ::close(s.wakeRead);
    ::close(s.wakeWrite);
    s.wakeRead = s.wakeWrite = -1;
    s.serving = false;
    s.changed.notify_all();
}

int SoapServerThreadProc() {
    RunSoapServer();
    return 0;
}

bool StartSoapServer(ModelParts& parts, std::uint16_t port) {
    std::lock_guard life(g_lifecycle);
    ServerState& s = state();
    std::list<SoapConnection> finished;
    {
        std::lock_guard lock(s.mutex);
        if (s.listening) {
            return true;
        }
        finished = takeFinishedLocked(s);
    }
    joinAll(finished);
    // A server that ended on its own (an accept error) is collected before the next one.
    s.thread.Join();
    std::unique_lock lock(s.mutex);
    s.requestedPort = port;
    s.parts = &parts;
    s.stopRequested = false;
    s.bindDone = false;
    if (!s.thread.Start("remote service", SoapServerThreadProc, [&s] { cutAll(s); })) {
        return false;
    }
    s.changed.wait(lock, [&s] { return s.bindDone; });
    return s.listening;
}

void StopSoapServer() {
    std::lock_guard life(g_lifecycle);
    ServerState& s = state();
    cutAll(s);
    s.thread.Join();
    cutAll(s); // any taken while the server thread was ending
    std::list<SoapConnection> all;
    {
        std::lock_guard lock(s.mutex);
        all.splice(all.end(), s.connections);
        s.parts = nullptr; // the context may end once the service has: nothing keeps its parts
    }
    joinAll(all);
}

bool IsSoapServerListening() {
    std::lock_guard lock(state().mutex);
    return state().listening;
}

std::uint16_t SoapServerPort() {
    std::lock_guard lock(state().mutex);
    return state().boundPort;
}

} // namespace quorlen

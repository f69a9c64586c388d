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
#include <system_error>

#include "quorlenH.h"
#include "remote/SoapConnection.h"

// The runtime looks the service's namespace table up by this global name.
#include "RemoteControl.nsmap"

namespace quorlen {

namespace {

constexpr int kListenBacklog = 100;
// After poll reported a pending connection, accept waits only this long (microseconds, negative for
// the runtime) in case the peer gave up in between.
constexpr int kAcceptGrace = -100000;
// A request is a few hundred bytes; the bound keeps one caller from making the process hold gigabytes.
constexpr unsigned kMaxRequestBytes = 1u << 20;

struct ServerState {
    std::mutex mutex;
    std::condition_variable changed;
    SoapServerOptions options;
    SoapServerOptions running; // what the current server started with
    WorkerThread thread;
    std::uint16_t requestedPort = kSoapDefaultPort;
    std::uint16_t boundPort = 0;
    bool serving = false; // RunSoapServer is between its start and its end
    bool listening = false;
    bool bindDone = false;
    bool stopRequested = false;
    int wakeRead = -1;
    int wakeWrite = -1;
    std::list<SoapConnection> connections; // addresses stay put while their threads use them
    int active = 0;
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
    if (connection->socket == socket) {
        connection->socket = SOAP_INVALID_SOCKET;
        ::close(socket);
    }
    return SOAP_OK;
}

int SoapServeThread(struct soap* soap) {
    SoapServeConnection(soap);
    auto* connection = static_cast<SoapConnection*>(soap->user);
    soap_free(soap);
    ServerState& s = state();
    std::lock_guard lock(s.mutex);
    connection->done = true;
    --s.active;
    s.changed.notify_all();
    return 0;
}

enum class Wait { Pending, Stop, TimedOut };

// Waits for a free connection slot, then for a pending connection, a stop, or the accept time-out.
Wait waitForConnection(ServerState& s, SOAP_SOCKET master, int wakeRead,
                       std::chrono::steady_clock::time_point deadline) {
    std::list<SoapConnection> finished;
    bool stop = false;
    {
        std::unique_lock lock(s.mutex);
        s.changed.wait(lock, [&s] { return s.stopRequested || s.active < s.running.maxConnections; });
        finished = takeFinishedLocked(s);
        stop = s.stopRequested;
    }
    joinAll(finished);
    if (stop) {
        return Wait::Stop;
    }
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return Wait::TimedOut;
        }
        std::array<pollfd, 2> fds{{{master, POLLIN, 0}, {wakeRead, POLLIN, 0}}};
        const int ready =
            ::poll(fds.data(), fds.size(), static_cast<int>(std::min<long long>(left.count(), 0x7FFFFFFF)));
        if (ready < 0 && errno != EINTR) {
            return Wait::Stop;
        }
        if (fds[1].revents != 0) {
            return Wait::Stop;
        }
        if (ready > 0 && fds[0].revents != 0) {
            return Wait::Pending;
        }
    }
}

// Hands an accepted connection to a thread of its own. False when no thread can be started.
bool startConnection(ServerState& s, const SoapServerOptions& options, struct soap* copy,
                     SOAP_SOCKET socket) {
    std::unique_lock lock(s.mutex);
    SoapConnection& connection = s.connections.emplace_back();
    connection.socket = socket;
    connection.receiveTimeout = options.receiveTimeout;
    connection.sendTimeout = options.sendTimeout;
    connection.description = options.descriptionFolder;
    connection.keepAliveIdle = options.keepAliveIdle;
    connection.maxRequests = std::max(options.maxRequestsPerConnection, 1);
    connection.runtimeResponse = copy->fresponse;
    ++s.active;
    copy->user = &connection;
    copy->fclosesocket = closeConnectionSocket;
    SoapUseConnectionHooks(copy);
    copy->fresponse = SoapResponseHeader;
    if (s.stopRequested) {
        ::shutdown(socket, SHUT_RDWR);
    }
    if (connection.thread.Start(
            "remote connection", [copy] { SoapServeThread(copy); }, [&s] { cutAll(s); })) {
        return true;
    }
    --s.active;
    s.connections.pop_back();
    lock.unlock();
    copy->user = nullptr;
    soap_free(copy);
    return false;
}

void acceptConnections(ServerState& s, struct soap& server, const SoapServerOptions& options) {
    auto deadline = std::chrono::steady_clock::now() + options.acceptTimeout;
    while (true) {
        const Wait wait = waitForConnection(s, server.master, s.wakeRead, deadline);
        if (wait == Wait::Stop) {
            return;
        }
        if (wait == Wait::TimedOut) {
            std::fputs("server timed out\n", stdout);
            return;
        }
        const SOAP_SOCKET socket = soap_accept(&server);
        if (!soap_valid_socket(socket)) {
            if (server.errnum != 0) {
                soap_print_fault(&server, stderr);
                return;
            }
            continue; // the peer left before it was taken
        }
        const unsigned ip = server.ip;
        std::printf("accepts socket %d connection from IP %u.%u.%u.%u\n", socket, (ip >> 24) & 0xFF,
                    (ip >> 16) & 0xFF, (ip >> 8) & 0xFF, ip & 0xFF);
        deadline = std::chrono::steady_clock::now() + options.acceptTimeout;
        struct soap* copy = soap_copy(&server);
        if (copy == nullptr) {
            soap_force_closesock(&server);
            return;
        }
        server.socket = SOAP_INVALID_SOCKET; // the copy owns it now
        if (!startConnection(s, options, copy, socket)) {
            return;
        }
    }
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
    server.recv_maxlength = kMaxRequestBytes;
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

bool StartSoapServer(std::uint16_t port) {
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
    // A server that ended on its own (accept time-out or error) is collected before the next one.
    s.thread.Join();
    std::unique_lock lock(s.mutex);
    s.requestedPort = port;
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

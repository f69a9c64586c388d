// openWindow calls per second through the remote control service, side by side with direct CmdOPEN calls
// on the same link and simulator, for two kinds of client: one HTTP connection per call
// (BM_OpenWindowSoapVsDirect), and one kept connection for many calls ("Connection: keep-alive", as
// python3-zeep sends; BM_OpenWindowKeepAliveVsDirect). Counters of each: soap_per_s, direct_per_s,
// soap_vs_direct (service rate / direct rate), and median_soap_vs_direct (the same ratio for the median
// call of each kind, which other load on the machine moves far less than the rates).
// BM_OpenWindowRelayVsDirect is the ceiling a service with a thread per connection can reach on this
// machine: a bare relay thread reads the same request bytes from a kept connection, makes the same direct
// call and answers with a few bytes, with no HTTP or SOAP work at all (relay_per_s, relay_vs_direct,
// median_relay_vs_direct). The gap between it and the keep-alive service is what the service adds; the
// gap between it and 1 is the price of the hop between the client's thread and the connection's.
// The direct calls run on the benchmark's thread, the service's and the relay's on a connection thread, so
// every *_vs_direct ratio carries that hop. BM_OpenWindowKeepAliveVsRelay compares like with like: the
// keep-alive service and the relay, each on one kept connection served by a thread of its own, called
// alternately (soap_vs_relay, median_soap_vs_relay; target at least 0.8).
// The service writes a line per connection to standard output; the report goes to standard error.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "bench/BenchSupport.h"
#include "devsim/DeviceSimulator.h"
#include "link/AyncSendQueue.h"
#include "link/CommunicateManager.h"
#include "link/LinkStatus.h"
#include "platform/Waits.h"
#include "remote/SoapServer.h"
#include "shell/AppContext.h"

namespace quorlen {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

const std::string kEnvelope =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope "
    "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
    "xmlns:ns=\"urn:quorlen-controller:remote\"><SOAP-ENV:Body><ns:openWindow><left>0</left><top>0</top>"
    "<right>1919</right><bottom>1079</bottom><sourceID>5</sourceID><Winid>3A</Winid></ns:openWindow>"
    "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
const std::string kRequest = "POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: text/xml; charset=utf-8\r\n"
                             "Content-Length: " +
                             std::to_string(kEnvelope.size()) + "\r\n\r\n" + kEnvelope;
const std::string kKeepAliveRequest = "POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: keep-alive\r\n"
                                      "Content-Type: text/xml; charset=utf-8\r\nContent-Length: " +
                                      std::to_string(kEnvelope.size()) + "\r\n\r\n" + kEnvelope;

// One simulator, one connected link and one listening service for the whole run.
class Bench {
public:
    static Bench& Get() {
        static Bench bench;
        return bench;
    }

    std::uint16_t ServicePort() const { return m_port; }

private:
    Bench() {
        bench::ConnectToSimulator(m_sim);
        SoapServerOptions options;
        options.host = "127.0.0.1";
        SetSoapServerOptions(options);
        if (!StartSoapServer(ContextBinding<ModelParts>::Get(), 0)) {
            throw std::runtime_error("service did not start");
        }
        m_port = SoapServerPort();
    }

    DeviceSimulator m_sim;
    std::uint16_t m_port = 0;
};

int ConnectLoopback(std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A client that keeps its connection: reads each answer by its Content-Length, and connects again when
// the service closed the connection.
class KeptClient {
public:
    explicit KeptClient(std::uint16_t port) : m_port(port) {}
    ~KeptClient() { closeConnection(); }

    bool OpenWindow() {
        if (m_fd < 0 && (m_fd = ConnectLoopback(m_port)) < 0) {
            return false;
        }
        if (::send(m_fd, kKeepAliveRequest.data(), kKeepAliveRequest.size(), MSG_NOSIGNAL) !=
            static_cast<ssize_t>(kKeepAliveRequest.size())) {
            closeConnection();
            return false;
        }
        std::string reply;
        std::size_t headerEnd = std::string::npos;
        std::size_t total = 0;
        std::array<char, 4096> buffer{};
        while (headerEnd == std::string::npos || reply.size() < total) {
            const ssize_t n = ::recv(m_fd, buffer.data(), buffer.size(), 0);
            if (n <= 0) {
                closeConnection();
                return false;
            }
            reply.append(buffer.data(), static_cast<std::size_t>(n));
            if (headerEnd == std::string::npos && (headerEnd = reply.find("\r\n\r\n")) != std::string::npos) {
                const std::size_t at = reply.find("Content-Length: ");
                if (at == std::string::npos || at > headerEnd) {
                    closeConnection();
                    return false;
                }
                total = headerEnd + 4 + std::stoul(reply.substr(at + 16));
            }
        }
        if (reply.find("Connection: close") < headerEnd) {
            closeConnection();
        }
        return reply.find("<result>0</result>") != std::string::npos;
    }

private:
    void closeConnection() {
        if (m_fd >= 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }

    std::uint16_t m_port;
    int m_fd = -1;
};

// One call on a new connection; true when the answer carries result 0.
bool SoapOpenWindow(std::uint16_t port) {
    const int fd = ConnectLoopback(port);
    if (fd < 0) {
        return false;
    }
    std::string reply;
    if (::send(fd, kRequest.data(), kRequest.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(kRequest.size())) {
        std::array<char, 4096> buffer{};
        for (ssize_t n; (n = ::recv(fd, buffer.data(), buffer.size(), 0)) > 0;) {
            reply.append(buffer.data(), static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    return reply.find("<result>0</result>") != std::string::npos;
}

bool DirectOpen() {
    return GetCommunicateManager()->CmdOPEN(kUnitDevice, kPrefixNone, 3, 5, 0, 0, 0, 1919, 1079, 0) == 0;
}

// A kept connection served by a thread of its own that does nothing but the direct call: per request it
// reads the whole request, calls, and answers with one byte.
class Relay {
public:
    Relay() {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<const sockaddr*>(&address), length) != 0 ||
            ::listen(m_listener, 1) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            throw std::runtime_error("relay did not start");
        }
        m_thread = std::thread([this] { serve(); });
        m_client = ConnectLoopback(ntohs(address.sin_port));
        if (m_client < 0) {
            throw std::runtime_error("relay did not accept");
        }
    }
    ~Relay() {
        ::shutdown(m_client, SHUT_RDWR);
        ::close(m_client);
        m_thread.join();
        ::close(m_listener);
    }
    Relay(const Relay&) = delete;
    Relay& operator=(const Relay&) = delete;

    bool OpenWindow() {
        if (::send(m_client, kKeepAliveRequest.data(), kKeepAliveRequest.size(), MSG_NOSIGNAL) !=
            static_cast<ssize_t>(kKeepAliveRequest.size())) {
            return false;
        }
        char answer = 0;
        return ::recv(m_client, &answer, 1, 0) == 1 && answer == '0';
    }

private:
    void serve() {
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            return;
        }
        std::array<char, 4096> buffer{};
        for (;;) {
            std::size_t got = 0;
            while (got < kKeepAliveRequest.size()) {
                const ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
                if (n <= 0) {
                    ::close(fd);
                    return;
                }
                got += static_cast<std::size_t>(n);
            }
            const char answer = DirectOpen() ? '0' : '1';
            if (::send(fd, &answer, 1, MSG_NOSIGNAL) != 1) {
                ::close(fd);
                return;
            }
        }
    }

    int m_listener = -1;
    int m_client = -1;
    std::thread m_thread;
};

double median(std::vector<Clock::duration::rep>& values) {
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return static_cast<double>(*middle);
}

// Times `call` against `base`, alternately; `name` and `baseName` prefix their counters.
template <class Call, class Base>
void Compare(benchmark::State& state, const std::string& name, Call call, const std::string& baseName,
             Base base) {
    Clock::duration callTime{};
    Clock::duration baseTime{};
    std::int64_t calls = 0;
    std::vector<Clock::duration::rep> callTimes;
    std::vector<Clock::duration::rep> baseTimes;
    for (auto _ : state) {
        // Alternating keeps both paths under the same conditions, and so does taking turns at going first:
        // the second of a pair finds the simulator's thread just back from answering the first.
        const bool callFirst = calls % 2 == 0;
        bool called = false;
        bool based = false;
        const auto t0 = Clock::now();
        (callFirst ? called : based) = callFirst ? call() : base();
        const auto t1 = Clock::now();
        (callFirst ? based : called) = callFirst ? base() : call();
        const auto t2 = Clock::now();
        if (!called || !based) {
            state.SkipWithError("openWindow failed");
            break;
        }
        const auto callSpent = callFirst ? t1 - t0 : t2 - t1;
        const auto baseSpent = callFirst ? t2 - t1 : t1 - t0;
        callTime += callSpent;
        baseTime += baseSpent;
        callTimes.push_back(callSpent.count());
        baseTimes.push_back(baseSpent.count());
        ++calls;
    }
    const double callSeconds = std::chrono::duration<double>(callTime).count();
    const double baseSeconds = std::chrono::duration<double>(baseTime).count();
    if (calls > 0 && callSeconds > 0 && baseSeconds > 0) {
        state.counters[name + "_per_s"] = static_cast<double>(calls) / callSeconds;
        state.counters[baseName + "_per_s"] = static_cast<double>(calls) / baseSeconds;
        state.counters[name + "_vs_" + baseName] = baseSeconds / callSeconds;
        state.counters["median_" + name + "_vs_" + baseName] = median(baseTimes) / median(callTimes);
    }
}

template <class Call> void CompareWithDirect(benchmark::State& state, const std::string& name, Call call) {
    Compare(state, name, call, "direct", DirectOpen);
}

void BM_OpenWindowSoapVsDirect(benchmark::State& state) {
    const std::uint16_t port = Bench::Get().ServicePort();
    CompareWithDirect(state, "soap", [port] { return SoapOpenWindow(port); });
}
BENCHMARK(BM_OpenWindowSoapVsDirect)->UseRealTime()->MinTime(3.0);

void BM_OpenWindowKeepAliveVsDirect(benchmark::State& state) {
    KeptClient client(Bench::Get().ServicePort());
    CompareWithDirect(state, "soap", [&client] { return client.OpenWindow(); });
}
BENCHMARK(BM_OpenWindowKeepAliveVsDirect)->UseRealTime()->MinTime(3.0);

void BM_OpenWindowRelayVsDirect(benchmark::State& state) {
    Bench::Get();
    Relay relay;
    CompareWithDirect(state, "relay", [&relay] { return relay.OpenWindow(); });
}
BENCHMARK(BM_OpenWindowRelayVsDirect)->UseRealTime()->MinTime(3.0);

void BM_OpenWindowKeepAliveVsRelay(benchmark::State& state) {
    KeptClient client(Bench::Get().ServicePort());
    Relay relay;
    Compare(
        state, "soap", [&client] { return client.OpenWindow(); }, "relay",
        [&relay] { return relay.OpenWindow(); });
}
BENCHMARK(BM_OpenWindowKeepAliveVsRelay)->UseRealTime()->MinTime(3.0);

} // namespace
} // namespace quorlen

int main(int argc, char** argv) {
    benchmark::ConsoleReporter reporter;
    reporter.SetOutputStream(&std::cerr);
    reporter.SetErrorStream(&std::cerr);
    return quorlen::bench::RunInContext(argc, argv, &reporter, [] { quorlen::StopSoapServer(); });
}

// Hostile peers on the service's port: connections that send nothing, that drip their header a byte at a
// time, kept connections that sit idle or keep the device busy, and far more connection attempts than the
// service has places, while a well-formed client keeps asking for the signal list. Every peer stops by
// itself.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "SoapTestSupport.h"
#include "platform/Waits.h"
#include "remote/WallInputSource.h"

namespace quorlen::test {
namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

class FixedWallInputs final : public IWallInputSource {
public:
    std::vector<std::string> WallInputAddresses() const override { return {"1", "2", "3.1"}; }
};

// A loopback connection whose socket never blocks the peer's loop for long.
int connectLoopback(std::uint16_t port) {
    return ConnectLoopback(port, nullptr, 2);
}

// True once the service has closed (or reset) the connection; reads what it sent meanwhile.
bool closedByService(int fd) {
    char buffer[512];
    while (true) {
        const ssize_t n = ::recv(fd, buffer, sizeof(buffer), MSG_DONTWAIT);
        if (n > 0) {
            continue;
        }
        return n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
    }
}

std::string signalListRequest(bool keep) {
    return SoapPostRequest(Envelope("<ns:getSignls/>"), false, keep ? "Connection: keep-alive\r\n" : "");
}

// A group of peers, each on a connection of its own that it opens again once the service closed it,
// until the flood is over. `start` runs on a new connection (false: give it up), `tick` every round.
class PeerGroup {
public:
    PeerGroup(std::uint16_t port, int count, std::function<bool(int)> start, std::function<void(int)> tick)
        : m_port(port), m_fds(static_cast<std::size_t>(count), -1), m_start(std::move(start)),
          m_tick(std::move(tick)) {}
    ~PeerGroup() { Join(); }

    void Run(const std::atomic<bool>& over, std::chrono::milliseconds round) {
        m_thread = std::thread([this, &over, round] {
            while (!over) {
                for (int& fd : m_fds) {
                    if (fd >= 0 && closedByService(fd)) {
                        ::close(fd);
                        fd = -1;
                        ++m_cut;
                    }
                    if (fd < 0) {
                        fd = connectLoopback(m_port);
                        if (fd >= 0 && !m_start(fd)) {
                            ::close(fd);
                            fd = -1;
                        }
                    } else if (m_tick) {
                        m_tick(fd);
                    }
                }
                std::this_thread::sleep_for(round);
            }
            for (int& fd : m_fds) {
                if (fd >= 0) {
                    ::close(fd);
                }
            }
        });
    }
    void Join() {
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }
    // Connections the service closed while the peer held them.
    int Cut() const { return m_cut; }

private:
    std::uint16_t m_port;
    std::vector<int> m_fds;
    std::function<bool(int)> m_start;
    std::function<void(int)> m_tick;
    std::thread m_thread;
    std::atomic<int> m_cut{0};
};

class SoapFloodTest : public SoapServiceTest {};

// Sends a request that keeps the connection and reads its answer. False when no answer came.
bool askKept(int fd, const std::string& request) {
    if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) {
        return false;
    }
    std::string answer;
    char buffer[512];
    while (answer.find("Envelope>") == std::string::npos) {
        const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0); // the socket's guard bounds the wait
        if (n <= 0) {
            return false;
        }
        answer.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
}

// The service keeps answering a well-formed request, never refusing or dropping it, while hostile peers
// flood its port: with nothing, with headers a byte at a time, with whole headers whose bodies never come
// or come a byte at a time, with kept connections that sit idle or drip their next request. The time
// limit is shortened so that the flood sees it act several times. How long each answer took depends on
// the machine's load, so the slowest is only reported.
TEST_F(SoapFloodTest, AWellFormedRequestIsAnsweredThroughoutAFlood) {
    SetWallInputSource(std::make_shared<FixedWallInputs>());
    SoapServerOptions options = TestOptions();
    options.requestTimeout = 1500ms;
    options.keepAliveIdle = std::chrono::hours(1);
    options.maxWaitingConnections = 64;
    RestartServer(options);
    ASSERT_EQ(options.maxConnections, 32);

    // The flood lasts at least 6 s, and on a slow machine until the client has asked 30 times and the surplus
    // has made its 200 attempts, so that what is counted does not depend on the machine's speed.
    const auto floodStart = SteadyClock::now();
    std::atomic<bool> over{false};
    // Send nothing at all.
    PeerGroup silent(
        m_port, 32, [](int) { return true; }, nullptr);
    // One byte of a header that never ends, every second.
    PeerGroup dripping(
        m_port, 40, [](int fd) { return ::send(fd, "P", 1, MSG_NOSIGNAL) == 1; },
        [](int fd) { ::send(fd, "X", 1, MSG_NOSIGNAL | MSG_DONTWAIT); });
    // Ask once with keep-alive, then sit idle on every place the service has.
    const std::string kept = signalListRequest(true);
    PeerGroup idleKept(
        m_port, 32, [&kept](int fd) { return ::send(fd, kept.data(), kept.size(), MSG_NOSIGNAL) > 0; },
        nullptr);
    // A whole header declaring a body that never comes, more connections than the service has places.
    const std::string header = "POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 100\r\n\r\n";
    PeerGroup headerOnly(
        m_port, 40, [&header](int fd) { return ::send(fd, header.data(), header.size(), MSG_NOSIGNAL) > 0; },
        nullptr);
    // The same with the body a byte at a time.
    PeerGroup bodyDripping(
        m_port, 40, [&header](int fd) { return ::send(fd, header.data(), header.size(), MSG_NOSIGNAL) > 0; },
        [](int fd) { ::send(fd, " ", 1, MSG_NOSIGNAL | MSG_DONTWAIT); });
    // Kept connections that start their next request and drip it: these hold places, being served.
    PeerGroup keptDripping(
        m_port, 40, [&kept](int fd) { return askKept(fd, kept) && ::send(fd, "P", 1, MSG_NOSIGNAL) == 1; },
        [](int fd) { ::send(fd, "X", 1, MSG_NOSIGNAL | MSG_DONTWAIT); });
    silent.Run(over, 100ms);
    dripping.Run(over, 1000ms);
    idleKept.Run(over, 100ms);
    headerOnly.Run(over, 100ms);
    bodyDripping.Run(over, 200ms);
    keptDripping.Run(over, 200ms);

    // Surplus: a few hundred more attempts that send nothing, 10 every 100 ms; each must be closed by the
    // service (503 or 408) rather than left waiting.
    std::atomic<int> surplusOpened{0};
    std::atomic<int> surplusClosed{0};
    std::thread surplus([&] {
        std::vector<int> open;
        std::optional<SteadyClock::time_point> settle;
        while (!over || !open.empty()) {
            if (over && !settle) {
                settle = SteadyClock::now() + options.requestTimeout + 2s;
            }
            if (settle && SteadyClock::now() > *settle) {
                break;
            }
            if (!over) {
                for (int i = 0; i < 10; ++i) {
                    if (const int fd = connectLoopback(m_port); fd >= 0) {
                        open.push_back(fd);
                        ++surplusOpened;
                    }
                }
            }
            std::erase_if(open, [&](int fd) {
                if (!closedByService(fd)) {
                    return false;
                }
                ::close(fd);
                ++surplusClosed;
                return true;
            });
            std::this_thread::sleep_for(100ms);
        }
        for (const int fd : open) {
            ::close(fd);
        }
    });

    int asked = 0;
    int answered = 0;
    auto slowest = SteadyClock::duration::zero();
    while (SteadyClock::now() - floodStart < 6s || asked < 30 || surplusOpened < 200) {
        if (SteadyClock::now() - floodStart > 120s) {
            break; // the counts below then say what fell short
        }
        const auto begin = SteadyClock::now();
        const HttpResponse response = HttpExchange(m_port, signalListRequest(false));
        const auto took = SteadyClock::now() - begin;
        ++asked;
        slowest = std::max(slowest, took);
        EXPECT_EQ(response.status, 200) << "request " << asked;
        if (ElementText(response.body, "signlList") == "1,2,3.1") {
            ++answered;
        }
        std::this_thread::sleep_for(100ms);
    }
    over = true;
    surplus.join();
    silent.Join();
    dripping.Join();
    idleKept.Join();
    headerOnly.Join();
    bodyDripping.Join();
    keptDripping.Join();

    EXPECT_GE(asked, 30);
    EXPECT_EQ(answered, asked) << "slowest answer "
                               << std::chrono::duration_cast<std::chrono::milliseconds>(slowest).count()
                               << " ms";
    // Each bound acted: silent and dripping peers were cut, kept ones gave way, and no surplus attempt was
    // left waiting.
    EXPECT_GT(silent.Cut(), 0);
    EXPECT_GT(dripping.Cut(), 0);
    EXPECT_GT(idleKept.Cut(), 0);
    EXPECT_GT(headerOnly.Cut(), 0);
    EXPECT_GT(bodyDripping.Cut(), 0);
    EXPECT_GT(keptDripping.Cut(), 0);
    EXPECT_GE(surplusOpened.load(), 200);
    EXPECT_EQ(surplusClosed.load(), surplusOpened.load());
    EXPECT_TRUE(IsSoapServerListening());
    EXPECT_EQ(ElementText(HttpExchange(m_port, signalListRequest(false)).body, "signlList"), "1,2,3.1");
}

// 32 kept connections from one address each ask for a window to be shut, the next request once the last is
// answered, while the device answers each 200 ms late; a connection the service closes comes back after a
// short pause. The signal list, which needs nothing from the device, is asked for meanwhile on new
// connections from the same address and from another, and each answer must come within 2 s. Every place
// used to go to a request waiting for the device, and the signal list was answered 503.
TEST_F(SoapFloodTest, TheSignalListFindsAPlaceWhileOneAddressKeepsItsConnectionsWaitingForTheDevice) {
    SetWallInputSource(std::make_shared<FixedWallInputs>());
    ASSERT_EQ(TestOptions().maxConnections, 32);
    Waits waits = GetWaits();
    waits.exchange = 5s; // each answer is late, and none is missing
    SetWaits(waits);
    m_sim.SetReplyDelay("SHUT", 200ms);

    const std::string shut = SoapPostRequest(Envelope("<ns:shutWindow><Winid>1A</Winid></ns:shutWindow>"),
                                             false, "Connection: keep-alive\r\n");
    std::atomic<bool> over{false};
    std::atomic<int> served{0};
    std::atomic<int> refused{0};
    std::vector<std::thread> flood;
    for (int i = 0; i < 32; ++i) {
        flood.emplace_back([&] {
            while (!over) {
                LoopbackClient client(m_port);
                while (!over && client.Send(shut)) {
                    const HttpResponse response = ParseHttpResponse(client.ReadResponse());
                    if (response.status != 200) {
                        refused += response.status == 503 ? 1 : 0;
                        break;
                    }
                    ++served;
                }
                std::this_thread::sleep_for(50ms);
            }
        });
    }
    // Until the flood has the device busy.
    const auto floodStart = SteadyClock::now();
    while (served < 4 && SteadyClock::now() - floodStart < 20s) {
        std::this_thread::sleep_for(10ms);
    }

    for (int i = 0; i < 10; ++i) {
        const char* from = i % 2 == 0 ? nullptr : kOtherLoopback;
        SCOPED_TRACE(std::string("ask ") + std::to_string(i) + " from " +
                     (from != nullptr ? from : "127.0.0.1"));
        const auto begin = SteadyClock::now();
        const HttpResponse response = HttpExchange(m_port, signalListRequest(false), from);
        const auto took = SteadyClock::now() - begin;
        EXPECT_EQ(response.status, 200);
        EXPECT_EQ(ElementText(response.body, "signlList"), "1,2,3.1");
        EXPECT_LT(took, 2s) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
        std::this_thread::sleep_for(200ms);
    }
    over = true;
    for (std::thread& t : flood) {
        t.join();
    }
    m_sim.SetReplyDelay("SHUT", 0ms);

    // The device was kept busy, the requests beyond those that may wait for it were refused, and none of
    // those reached it.
    EXPECT_GE(served.load(), 4);
    EXPECT_GT(refused.load(), 0);
    const auto frames = Frames();
    EXPECT_EQ(std::count(frames.begin(), frames.end(), "<SHUT,1A>"), served.load());
}

} // namespace
} // namespace quorlen::test

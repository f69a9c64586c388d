// The service's transport: the description on "?wsdl", one request per connection or a bounded series on
// a kept one, connections served side by side up to the cap and each address's bound, the requests that
// may wait for the device at once, time-outs, and one listener however often it is started.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "SoapTestSupport.h"
#include "platform/Waits.h"
#include "remote/WallInputSource.h"
#include "support/TempDataHome.h"
#include "support/context/TestContext.h"

namespace quorlen::test {
namespace {

using namespace std::chrono_literals;

std::string shutRequest(const std::string& winId) {
    return SoapPostRequest(Envelope("<ns:shutWindow><Winid>" + winId + "</Winid></ns:shutWindow>"));
}

std::size_t countOf(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

// Waits without a time limit of its own; the test's time-out is the guard.
// False when the condition still fails after a bound far beyond any expected wait.
template <class Condition> bool waitUntil(Condition condition) {
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

class SoapTransportTest : public SoapServiceTest {};

TEST_F(SoapTransportTest, DescriptionIsServedOnWsdlQueriesOnly) {
    const std::string file = ReadBytes(ExecutableFolder() / "ns.wsdl");
    ASSERT_FALSE(file.empty());
    for (const std::string target : {"/?wsdl", "/any/path?wsdl"}) {
        const HttpResponse response = HttpGet(m_port, target);
        EXPECT_EQ(response.status, 200) << target;
        EXPECT_NE(response.headers.find("Content-Type: text/xml"), std::string::npos) << response.headers;
        EXPECT_EQ(response.body, file) << target;
    }
    for (const std::string target : {"/", "/?WSDL", "/?wsdl2", "/?wsdl&x=1", "/ns.wsdl", "/?xsd"}) {
        EXPECT_EQ(HttpGet(m_port, target).status, 405) << target;
    }
    EXPECT_EQ(m_sim.RequestCount(), 0u);
}

TEST_F(SoapTransportTest, DescriptionIsReadFromTheFolderAtEachRequest) {
    const std::filesystem::path folder = m_home.Root() / "described";
    std::filesystem::create_directories(folder);
    SoapServerOptions options = TestOptions();
    options.descriptionFolder = folder;
    RestartServer(options);
    EXPECT_EQ(HttpGet(m_port, "/?wsdl").status, 404);

    // Larger than one piece of the copy, and not a multiple of it.
    std::string big;
    for (int i = 0; big.size() < 3 * 2048 + 123; ++i) {
        big += "<!-- line " + std::to_string(i) + " -->\n";
    }
    WriteBytes(folder / "ns.wsdl", big);
    const HttpResponse response = HttpGet(m_port, "/?wsdl");
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, big);
}

std::string keptShutRequest(const std::string& winId, const std::string& connection = "keep-alive") {
    return SoapPostRequest(Envelope("<ns:shutWindow><Winid>" + winId + "</Winid></ns:shutWindow>"), false,
                           "Connection: " + connection + "\r\n");
}

// The answer's result, and whether it announced the close of the connection.
struct KeptAnswer {
    std::optional<std::string> result;
    bool closing = false;
};

KeptAnswer readKeptAnswer(LoopbackClient& client) {
    const HttpResponse response = ParseHttpResponse(client.ReadResponse());
    return {ElementText(response.body, "result"),
            response.headers.find("Connection: close") != std::string::npos};
}

TEST_F(SoapTransportTest, AClientThatKeepsItsConnectionIsAnsweredOnItUntilItAsksToClose) {
    LoopbackClient client(m_port);
    for (const std::string winId : {"1A", "2A", "3A"}) {
        ASSERT_TRUE(client.Send(keptShutRequest(winId)));
        const KeptAnswer answer = readKeptAnswer(client);
        EXPECT_EQ(answer.result, "0") << winId;
        EXPECT_FALSE(answer.closing) << winId;
    }
    ASSERT_TRUE(client.Send(keptShutRequest("4A", "close")));
    const KeptAnswer last = readKeptAnswer(client);
    EXPECT_EQ(last.result, "0");
    EXPECT_TRUE(last.closing);
    EXPECT_EQ(client.ReadToEnd(), "");
    EXPECT_TRUE(client.PeerClosed());
    EXPECT_EQ(Frames(), (std::vector<std::string>{"<SHUT,1A>", "<SHUT,2A>", "<SHUT,3A>", "<SHUT,4A>"}));
}

// Clients that send "Expect: 100-continue" hold the body back until told to go on, on a new connection
// (whose request the service reads before it gives it a place) and on a kept one.
TEST_F(SoapTransportTest, AClientThatWaitsToSendTheBodyIsToldToGoOnFirst) {
    LoopbackClient client(m_port);
    for (const std::string winId : {"1A", "2A"}) {
        const std::string request = keptShutRequest(winId);
        const std::size_t headerEnd = request.find("\r\n\r\n");
        ASSERT_TRUE(client.Send(request.substr(0, headerEnd) + "\r\nExpect: 100-continue\r\n\r\n"));
        EXPECT_EQ(client.ReadHeader(), "HTTP/1.1 100 Continue\r\n\r\n") << winId;
        ASSERT_TRUE(client.Send(request.substr(headerEnd + 4)));
        const HttpResponse response = ParseHttpResponse(client.ReadResponse());
        EXPECT_EQ(response.status, 200) << winId << "\n" << response.headers;
        EXPECT_EQ(ElementText(response.body, "result"), "0") << winId;
    }
    EXPECT_EQ(Frames(), (std::vector<std::string>{"<SHUT,1A>", "<SHUT,2A>"}));
}

TEST_F(SoapTransportTest, AKeptConnectionEndsAfterItsLastRequestOrWhenIdle) {
    SoapServerOptions options = TestOptions();
    options.maxRequestsPerConnection = 2;
    options.keepAliveIdle = 100ms;
    RestartServer(options);

    LoopbackClient full(m_port);
    ASSERT_TRUE(full.Send(keptShutRequest("1A")));
    EXPECT_FALSE(readKeptAnswer(full).closing);
    ASSERT_TRUE(full.Send(keptShutRequest("2A")));
    const KeptAnswer last = readKeptAnswer(full);
    EXPECT_EQ(last.result, "0");
    EXPECT_TRUE(last.closing);
    EXPECT_EQ(full.ReadToEnd(), "");
    EXPECT_TRUE(full.PeerClosed());

    LoopbackClient idle(m_port);
    ASSERT_TRUE(idle.Send(keptShutRequest("3A")));
    EXPECT_FALSE(readKeptAnswer(idle).closing);
    EXPECT_EQ(idle.ReadToEnd(), ""); // nothing more is sent, and the idle time closes it
    EXPECT_TRUE(idle.PeerClosed());
    EXPECT_EQ(Frames(), (std::vector<std::string>{"<SHUT,1A>", "<SHUT,2A>", "<SHUT,3A>"}));
}

TEST_F(SoapTransportTest, AKeptConnectionTakesANextRequestThatComesInPieces) {
    LoopbackClient client(m_port);
    ASSERT_TRUE(client.Send(keptShutRequest("1A")));
    EXPECT_EQ(readKeptAnswer(client).result, "0");
    // The wait for the next request ends with its first bytes; the rest is read as it comes.
    const std::string next = keptShutRequest("2A");
    const std::size_t cuts[] = {0, 10, next.size() - 20, next.size()};
    for (std::size_t i = 0; i + 1 < std::size(cuts); ++i) {
        std::this_thread::sleep_for(50ms);
        ASSERT_TRUE(client.Send(next.substr(cuts[i], cuts[i + 1] - cuts[i])));
    }
    const KeptAnswer answer = readKeptAnswer(client);
    EXPECT_EQ(answer.result, "0");
    EXPECT_FALSE(answer.closing);
    EXPECT_EQ(Frames(), (std::vector<std::string>{"<SHUT,1A>", "<SHUT,2A>"}));
}

TEST_F(SoapTransportTest, ClientsThatDoNotAskToKeepTheConnectionGetOneAnswerAndTheClose) {
    // Pipelined requests: the second arrives with the first, so the connection is not kept.
    const std::string pipelined = keptShutRequest("1A");
    const std::string cases[] = {shutRequest("2A"), keptShutRequest("3A", "close"), pipelined + pipelined};
    for (const std::string& request : cases) {
        LoopbackClient client(m_port);
        ASSERT_TRUE(client.Send(request));
        const std::string received = client.ReadToEnd();
        EXPECT_TRUE(client.PeerClosed());
        EXPECT_EQ(countOf(received, "HTTP/1.1 "), 1u) << received;
        EXPECT_NE(received.find("Connection: close"), std::string::npos) << received;
        EXPECT_EQ(ElementText(ParseHttpResponse(received).body, "result"), "0");
    }
    EXPECT_EQ(Frames(), (std::vector<std::string>{"<SHUT,2A>", "<SHUT,3A>", "<SHUT,1A>"}));
}

// Tries `attempt` (a new connection each time) until the service has a place for it: the place a closing
// connection gives up is free only once its thread has seen the close, and until then a newcomer gets
// 503. The attempt's result, or an empty one when no place came free.
template <class Attempt> auto untilPlaced(Attempt attempt) -> decltype(attempt()) {
    for (int i = 0; i < 200; ++i) {
        if (auto placed = attempt()) {
            return placed;
        }
        std::this_thread::sleep_for(10ms);
    }
    return {};
}

// One answer on a new connection, asked again while the service answers 503.
HttpResponse exchangeUntilPlaced(std::uint16_t port, const std::string& request) {
    return untilPlaced([&]() -> std::optional<HttpResponse> {
               HttpResponse response = HttpExchange(port, request);
               if (response.status == 503) {
                   return std::nullopt;
               }
               return response;
           })
        .value_or(HttpResponse{});
}

TEST_F(SoapTransportTest, AnIdleKeptConnectionGivesItsPlaceToANewRequestAtTheCap) {
    SoapServerOptions options = TestOptions();
    options.maxConnections = 1;
    options.keepAliveIdle = std::chrono::hours(1);
    RestartServer(options);

    LoopbackClient kept(m_port);
    ASSERT_TRUE(kept.Send(keptShutRequest("1A")));
    EXPECT_EQ(readKeptAnswer(kept).result, "0");
    // The kept connection waits for its next request: the new one takes its place.
    EXPECT_EQ(ElementText(exchangeUntilPlaced(m_port, shutRequest("2A")).body, "result"), "0");
    EXPECT_EQ(kept.ReadToEnd(), "");
    EXPECT_TRUE(kept.PeerClosed());

    // A kept connection in the middle of its next request gives its place to a whole request.
    const std::unique_ptr<LoopbackClient> busy = untilPlaced([&]() -> std::unique_ptr<LoopbackClient> {
        auto client = std::make_unique<LoopbackClient>(m_port);
        if (!client->Send(keptShutRequest("3A")) || !readKeptAnswer(*client).result) {
            return nullptr;
        }
        return client;
    });
    ASSERT_TRUE(busy) << "the closed connection's place never came free";
    const std::string next = keptShutRequest("4A", "close");
    ASSERT_TRUE(busy->Send(next.substr(0, 40)));
    std::this_thread::sleep_for(100ms); // for the connection's thread to take the first bytes
    EXPECT_EQ(ElementText(HttpExchange(m_port, shutRequest("5A")).body, "result"), "0");
    busy->Send(next.substr(40));
    EXPECT_EQ(busy->ReadToEnd(), "");
    EXPECT_TRUE(busy->PeerClosed());
    EXPECT_EQ(Frames(), (std::vector<std::string>{"<SHUT,1A>", "<SHUT,2A>", "<SHUT,3A>", "<SHUT,5A>"}));
}

TEST_F(SoapTransportTest, TwoClientsAreServedAtOnce) {
    const std::string slowRequest = shutRequest("1A");
    LoopbackClient slow(m_port);
    ASSERT_TRUE(slow.Send(slowRequest.substr(0, 40)));

    // Answered while the first connection still waits for the rest of its request.
    const HttpResponse quick = HttpExchange(m_port, shutRequest("2A"));
    EXPECT_EQ(ElementText(quick.body, "result"), "0");

    ASSERT_TRUE(slow.Send(slowRequest.substr(40)));
    EXPECT_EQ(ElementText(ParseHttpResponse(slow.ReadToEnd()).body, "result"), "0");
    EXPECT_EQ(Frames(), (std::vector<std::string>{"<SHUT,2A>", "<SHUT,1A>"}));
}

// A header whose body is still to come holds no place (a header declaring a long body and then nothing
// held one for over a minute); a request finds no place only while every place serves a whole request,
// and is then answered 503 at once.
TEST_F(SoapTransportTest, OnlyWholeRequestsHoldAPlaceAndBeyondThemTheAnswerIs503AtOnce) {
    SoapServerOptions options = TestOptions();
    options.maxConnections = 1;
    RestartServer(options);

    const std::string firstRequest = shutRequest("1A");
    const std::size_t bodyStart = firstRequest.find("\r\n\r\n") + 4;
    LoopbackClient first(m_port);
    ASSERT_TRUE(first.Send(firstRequest.substr(0, bodyStart + 10)));
    LoopbackClient holding(m_port);
    ASSERT_TRUE(holding.Send("POST / HTTP/1.1\r\nHost: a\r\nContent-Length: 60000\r\n\r\n"));
    std::this_thread::sleep_for(100ms);
    // The first has sent more, and more lately: the holding one is the one to give way.
    ASSERT_TRUE(first.Send(firstRequest.substr(bodyStart + 10, 10)));
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(ElementText(HttpExchange(m_port, shutRequest("2A")).body, "result"), "0");
    ASSERT_TRUE(first.Send(firstRequest.substr(bodyStart + 20)));
    EXPECT_EQ(ElementText(ParseHttpResponse(first.ReadToEnd()).body, "result"), "0");

    m_sim.SetReplyDelay("SHUT", 1500ms);
    LoopbackClient serving(m_port);
    ASSERT_TRUE(serving.Send(shutRequest("3A")));
    ASSERT_TRUE(waitUntil([&] { return Frames().size() == 3; }));
    const HttpResponse refused = HttpExchange(m_port, shutRequest("4A"));
    EXPECT_EQ(refused.status, 503);
    EXPECT_NE(refused.headers.find("Connection: close"), std::string::npos);
    EXPECT_EQ(ParseHttpResponse(serving.ReadToEnd()).status, 200);
    m_sim.SetReplyDelay("SHUT", 0ms);
    EXPECT_EQ(Frames(), (std::vector<std::string>{"<SHUT,2A>", "<SHUT,1A>", "<SHUT,3A>"}));
}

// Beyond the connections that may wait for the device at once, a request for the device is answered 503 at
// once, on a new connection (which takes no place) and on a kept one, and never reaches the device, while a
// request that needs no device is served. It used to take a place and wait its turn at the device.
TEST_F(SoapTransportTest, ARequestForTheDeviceBeyondThoseWaitingForItIsAnswered503AtOnce) {
    SoapServerOptions options = TestOptions();
    options.maxConnections = 4; // one of them may wait for the device
    options.keepAliveIdle = std::chrono::hours(1);
    RestartServer(options);
    const std::string signals =
        SoapPostRequest(Envelope("<ns:getSignls/>"), false, "Connection: keep-alive\r\n");
    LoopbackClient kept(m_port);
    ASSERT_TRUE(kept.Send(signals));
    ASSERT_EQ(ParseHttpResponse(kept.ReadResponse()).status, 200);

    Waits waits = GetWaits();
    waits.exchange = 5s; // the device's answer comes late, not never
    SetWaits(waits);
    m_sim.SetReplyDelay("SHUT", 2500ms);
    LoopbackClient waiting(m_port);
    ASSERT_TRUE(waiting.Send(shutRequest("1A")));
    ASSERT_TRUE(waitUntil([&] { return Frames().size() == 1; }));

    const HttpResponse fresh = HttpExchange(m_port, shutRequest("2A"));
    EXPECT_EQ(fresh.status, 503);
    EXPECT_NE(fresh.headers.find("Connection: close"), std::string::npos) << fresh.headers;
    ASSERT_TRUE(kept.Send(keptShutRequest("3A")));
    const HttpResponse onKept = ParseHttpResponse(kept.ReadToEnd());
    EXPECT_EQ(onKept.status, 503);
    EXPECT_EQ(onKept.headers, fresh.headers);
    EXPECT_TRUE(kept.PeerClosed());
    EXPECT_EQ(HttpExchange(m_port, SoapPostRequest(Envelope("<ns:getSignls/>"))).status, 200);
    EXPECT_EQ(Frames(), std::vector<std::string>{"<SHUT,1A>"}) << "a refused request reached the device";

    EXPECT_EQ(ElementText(ParseHttpResponse(waiting.ReadToEnd()).body, "result"), "0");
    m_sim.SetReplyDelay("SHUT", 0ms);
    EXPECT_EQ(ElementText(HttpExchange(m_port, shutRequest("4A")).body, "result"), "0");
    EXPECT_EQ(Frames(), (std::vector<std::string>{"<SHUT,1A>", "<SHUT,4A>"}));
}

// A kept connection from `from` that has been answered once and now waits for its next request.
std::unique_ptr<LoopbackClient> idleKeptClient(std::uint16_t port, const char* from) {
    auto client = std::make_unique<LoopbackClient>(port, from);
    const std::string signals =
        SoapPostRequest(Envelope("<ns:getSignls/>"), false, "Connection: keep-alive\r\n");
    if (!client->Send(signals) || ParseHttpResponse(client->ReadResponse()).status != 200) {
        return nullptr;
    }
    return client;
}

// One address holds at most three quarters of the places: beyond them its new requests take the places of
// its own idle connections, never another address's, and the other address still gets places while the
// first is at its bound, at the cap taking the first's. Both ways round, so that each address has a bound
// of its own. One address used to take every place, pushing the other's connections out.
TEST_F(SoapTransportTest, AnAddressAtItsBoundGivesWayAmongItsOwnConnections) {
    SoapServerOptions options = TestOptions();
    options.maxConnections = 8; // 6 for one address
    options.keepAliveIdle = std::chrono::hours(1);
    const char* const addresses[] = {"127.0.0.1", kOtherLoopback};
    for (int round = 0; round < 2; ++round) {
        const char* first = addresses[round];
        const char* second = addresses[1 - round];
        SCOPED_TRACE(std::string("first address ") + first);
        RestartServer(options);

        std::vector<std::unique_ptr<LoopbackClient>> seconds;
        for (int i = 0; i < 2; ++i) {
            seconds.push_back(idleKeptClient(m_port, second));
            ASSERT_TRUE(seconds.back()) << i;
        }
        // Six fill the first address's share and the service; the two after them each take the place of
        // the first address's oldest.
        std::vector<std::unique_ptr<LoopbackClient>> firsts;
        for (int i = 0; i < 8; ++i) {
            firsts.push_back(idleKeptClient(m_port, first));
            ASSERT_TRUE(firsts.back()) << i;
        }
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(firsts[i]->ClosedByServerNow(), i < 2) << "first address, connection " << i;
        }
        // The service is full with the first address at its bound: a third connection of the second takes
        // the place of the first address's oldest.
        seconds.push_back(idleKeptClient(m_port, second));
        ASSERT_TRUE(seconds.back());
        EXPECT_TRUE(firsts[2]->ClosedByServerNow());
        for (std::size_t i = 0; i < seconds.size(); ++i) {
            EXPECT_FALSE(seconds[i]->ClosedByServerNow()) << "second address, connection " << i;
        }

        // Every connection left is served on.
        const std::string signals =
            SoapPostRequest(Envelope("<ns:getSignls/>"), false, "Connection: keep-alive\r\n");
        for (int i = 3; i < 8; ++i) {
            ASSERT_TRUE(firsts[i]->Send(signals));
            EXPECT_EQ(ParseHttpResponse(firsts[i]->ReadResponse()).status, 200)
                << "first address, connection " << i;
        }
        for (std::size_t i = 0; i < seconds.size(); ++i) {
            ASSERT_TRUE(seconds[i]->Send(signals));
            EXPECT_EQ(ParseHttpResponse(seconds[i]->ReadResponse()).status, 200)
                << "second address, connection " << i;
        }
    }
    EXPECT_EQ(m_sim.RequestCount(), 0u);
}

class ManyWallInputs final : public IWallInputSource {
public:
    std::vector<std::string> WallInputAddresses() const override {
        std::vector<std::string> labels;
        for (int port = 1; port <= 40000; ++port) {
            labels.push_back(std::to_string(port) + ".1");
        }
        return labels;
    }
};

// A kept connection whose client sends requests and never reads an answer; its receive buffer is small
// and each answer large, so that the service soon has nowhere to put the next one.
class NonReadingClient {
public:
    explicit NonReadingClient(std::uint16_t port) : m_fd(::socket(AF_INET, SOCK_STREAM, 0)) {
        const int small = 4096;
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        if (::connect(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~NonReadingClient() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    NonReadingClient(const NonReadingClient&) = delete;
    NonReadingClient& operator=(const NonReadingClient&) = delete;

    // Sends the first request alone (one sent with it would not be kept), waits until its answer
    // begins to come, then sends the rest at once. True when all went out.
    bool SendAndReadNothing(const std::string& request, int times) {
        if (m_fd < 0 || !sendAll(request)) {
            return false;
        }
        pollfd fd{m_fd, POLLIN, 0};
        if (::poll(&fd, 1, 20000) != 1) {
            return false;
        }
        for (int i = 1; i < times; ++i) {
            if (!sendAll(request)) {
                return false;
            }
        }
        return true;
    }

private:
    bool sendAll(const std::string& bytes) {
        return ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }

    int m_fd = -1;
};

// Clients that send requests and read no answers held every place for the send time-out (a minute),
// and everyone else was answered 503 all that while. Their places go to whole requests.
TEST_F(SoapTransportTest, ClientsThatReadNoAnswersGiveTheirPlacesToOthers) {
    SoapServerOptions options = TestOptions();
    options.maxConnections = 2;
    options.keepAliveIdle = std::chrono::hours(1);
    RestartServer(options);
    SetWallInputSource(std::make_shared<ManyWallInputs>());

    const std::string signals =
        SoapPostRequest(Envelope("<ns:getSignls/>"), false, "Connection: keep-alive\r\n");
    std::vector<std::unique_ptr<NonReadingClient>> nonReading;
    for (int i = 0; i < options.maxConnections; ++i) {
        nonReading.push_back(std::make_unique<NonReadingClient>(m_port));
        // Tens of megabytes of answers: more than any buffer on the way holds.
        ASSERT_TRUE(nonReading.back()->SendAndReadNothing(signals, 40)) << i;
    }
    // Asked again while both places still send (503) until they wait for their peers.
    for (const std::string winId : {"1A", "2A"}) {
        EXPECT_EQ(ElementText(exchangeUntilPlaced(m_port, shutRequest(winId)).body, "result"), "0") << winId;
    }
    EXPECT_EQ(Frames(), (std::vector<std::string>{"<SHUT,1A>", "<SHUT,2A>"}));
}

TEST_F(SoapTransportTest, PeersThatSendNoWholeHeaderHoldNoPlace) {
    SoapServerOptions options = TestOptions();
    options.maxConnections = 1;
    options.maxWaitingConnections = 4;
    RestartServer(options);

    // Silent and half-sent connections, more than may wait: those that have sent least for longest (the
    // silent ones, first come first) are answered 503.
    std::vector<std::unique_ptr<LoopbackClient>> waiting;
    for (int i = 0; i < 6; ++i) {
        waiting.push_back(std::make_unique<LoopbackClient>(m_port));
        ASSERT_TRUE(waiting.back()->Send(i < 3 ? "" : "POST / HTTP/1.1\r\nHost:"));
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_EQ(ElementText(HttpExchange(m_port, shutRequest("1A")).body, "result"), "0");
    // The request itself came as the seventh and waited too until its header was read.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ParseHttpResponse(waiting[i]->ReadToEnd()).status, 503) << i;
    }
    EXPECT_EQ(Frames(), std::vector<std::string>{"<SHUT,1A>"});
}

TEST_F(SoapTransportTest, AStalledClientLosesOnlyItsOwnConnection) {
    SoapServerOptions options = TestOptions();
    options.receiveTimeout = 200ms;
    RestartServer(options);

    LoopbackClient stalled(m_port);
    ASSERT_TRUE(stalled.Send("POST / HTTP/1.1\r\nContent-Length: 500\r\n\r\n<SOAP-ENV"));
    stalled.ReadToEnd();
    EXPECT_TRUE(stalled.PeerClosed());

    EXPECT_TRUE(IsSoapServerListening());
    EXPECT_EQ(ElementText(HttpExchange(m_port, shutRequest("1A")).body, "result"), "0");
    EXPECT_EQ(Frames(), std::vector<std::string>{"<SHUT,1A>"});
}

// Sends one byte at a time until the service cuts the connection or the text runs out. True when the
// service cut it first.
bool dripUntilCut(LoopbackClient& client, const std::string& text) {
    for (const char c : text) {
        if (!client.Send(std::string_view(&c, 1))) {
            return true;
        }
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

// A header or a body sent a byte at a time is cut at the request's one time limit however steadily the
// bytes come, and so is a request whose header and body each keep within it but not both together.
TEST_F(SoapTransportTest, ARequestMustArriveWithinItsTimeLimit) {
    SoapServerOptions options = TestOptions();
    options.requestTimeout = 1000ms;
    options.keepAliveIdle = std::chrono::hours(1);
    RestartServer(options);
    const std::string endlessHeader = "POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Pad: " + std::string(200, 'a');

    LoopbackClient fresh(m_port);
    EXPECT_TRUE(dripUntilCut(fresh, endlessHeader));
    EXPECT_EQ(ParseHttpResponse(fresh.ReadToEnd()).status, 408);

    LoopbackClient kept(m_port);
    ASSERT_TRUE(kept.Send(keptShutRequest("1A")));
    EXPECT_EQ(readKeptAnswer(kept).result, "0");
    EXPECT_TRUE(dripUntilCut(kept, endlessHeader));
    kept.ReadToEnd();
    EXPECT_TRUE(kept.PeerClosed());

    LoopbackClient body(m_port);
    ASSERT_TRUE(body.Send("POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 200\r\n\r\n"));
    EXPECT_TRUE(dripUntilCut(body, std::string(200, ' ')));
    body.ReadToEnd();
    EXPECT_TRUE(body.PeerClosed());

    // Header and body in pieces, each half within the limit, both together past it.
    const std::string request = shutRequest("2A");
    const std::size_t bodyStart = request.find("\r\n\r\n") + 4;
    LoopbackClient halves(m_port);
    ASSERT_TRUE(halves.Send(request.substr(0, bodyStart - 4)));
    std::this_thread::sleep_for(700ms);
    ASSERT_TRUE(halves.Send(request.substr(bodyStart - 4, 10)));
    std::this_thread::sleep_for(700ms);
    halves.Send(request.substr(bodyStart + 6));
    EXPECT_EQ(ElementText(ParseHttpResponse(halves.ReadToEnd()).body, "result"), std::nullopt);

    // In pieces well within the limit.
    LoopbackClient slow(m_port);
    const std::size_t piece = (request.size() + 3) / 4;
    for (std::size_t at = 0; at < request.size(); at += piece) {
        ASSERT_TRUE(slow.Send(request.substr(at, piece)));
        std::this_thread::sleep_for(50ms);
    }
    EXPECT_EQ(ElementText(ParseHttpResponse(slow.ReadToEnd()).body, "result"), "0");
    EXPECT_EQ(Frames(), (std::vector<std::string>{"<SHUT,1A>", "<SHUT,2A>"}));
}

// The runtime took a first line that is no request for a reply, answered with the caller's status, and
// allocated a reply body of whatever length was declared (terabytes abort the process under ASan).
TEST_F(SoapTransportTest, NoRequestLineOrAnOversizedBodyIsRefusedFromTheHeader) {
    struct Case {
        const char* request;
        int status;
    };
    const Case cases[] = {
        {"X 345\r\nContent-Length: 9999999999999\r\n\r\n", 400},
        {"X 345\r\nContent-Length: 4000000000\r\n\r\n", 400},
        {"X 345\r\n\r\n", 400},
        {"X 200\r\n\r\n", 400},
        {"HTTP/1.1 500 Internal Server Error\r\nContent-Length: 10\r\n\r\n0123456789", 400},
        {"POST / HTTP/1.1\r\nContent-Length: 9999999999999\r\n\r\n", 413},
        {"POST / HTTP/1.1\r\nContent-Length: 4000000000\r\n\r\n", 413},
        {"POST / HTTP/1.1\r\nContent-Length: 99999999999999999999999\r\n\r\n", 413},
        {"POST / HTTP/1.1\r\nHost: a\r\nContent-Length: 65537\r\n\r\n", 413},
        {"POST / HTTP/1.1\r\nContent-Length: -1\r\n\r\n", 400},
        {"POST / HTTP/1.1\r\nContent-Length: 12abc\r\n\r\n", 400},
    };
    for (const Case& c : cases) {
        const HttpResponse response = HttpExchange(m_port, c.request);
        EXPECT_EQ(response.status, c.status) << c.request << "\n" << response.headers;
    }
    // A body at the bound is the runtime's to judge, and the service goes on serving.
    const std::string atBound = "POST / HTTP/1.1\r\nContent-Length: 65536\r\n\r\n" + std::string(65536, ' ');
    EXPECT_EQ(HttpExchange(m_port, atBound).status, 500);
    EXPECT_EQ(ElementText(HttpExchange(m_port, shutRequest("1A")).body, "result"), "0");
    EXPECT_EQ(Frames(), std::vector<std::string>{"<SHUT,1A>"});
}

// An hour without a connection used to end the service until the next start-up load.
TEST_F(SoapTransportTest, TheServiceGoesOnAcceptingAfterTheAcceptTimeOut) {
    SoapServerOptions options = TestOptions();
    options.acceptTimeout = 20ms;
    testing::internal::CaptureStdout();
    RestartServer(options);
    std::this_thread::sleep_for(200ms); // several time-outs in a row
    EXPECT_TRUE(IsSoapServerListening());
    EXPECT_EQ(ElementText(HttpExchange(m_port, shutRequest("1A")).body, "result"), "0");
    std::this_thread::sleep_for(100ms); // and after a connection
    EXPECT_EQ(ElementText(HttpExchange(m_port, shutRequest("2A")).body, "result"), "0");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_GE(countOf(out, "server timed out\n"), 2u) << out;
    EXPECT_EQ(Frames(), (std::vector<std::string>{"<SHUT,1A>", "<SHUT,2A>"}));
}

TEST_F(SoapTransportTest, RepeatedStartsKeepOneListener) {
    const std::uint16_t port = m_port;
    EXPECT_TRUE(StartSoapServer(test::Context().Model(), 0));
    EXPECT_TRUE(StartSoapServer(test::Context().Model(), kSoapDefaultPort));
    EXPECT_EQ(SoapServerPort(), port);
    EXPECT_EQ(ElementText(HttpExchange(port, shutRequest("1A")).body, "result"), "0");
}

TEST_F(SoapTransportTest, AnOccupiedPortLeavesTheServiceDown) {
    StopSoapServer();
    const int holder = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(holder, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(holder, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(::listen(holder, 1), 0);
    socklen_t length = sizeof(address);
    ::getsockname(holder, reinterpret_cast<sockaddr*>(&address), &length);

    EXPECT_FALSE(StartSoapServer(test::Context().Model(), ntohs(address.sin_port)));
    EXPECT_FALSE(IsSoapServerListening());
    EXPECT_EQ(SoapServerPort(), 0);
    ::close(holder);
}

TEST_F(SoapTransportTest, StopCutsOpenConnectionsAndJoins) {
    LoopbackClient stalled(m_port);
    ASSERT_TRUE(stalled.Send("POST / HTTP/1.1\r\nContent-Length: 500\r\n\r\n"));
    // The connection is taken before the stop, so the stop has a live thread to cut.
    ASSERT_TRUE(HttpExchange(m_port, shutRequest("1A")).status == 200);

    StopSoapServer();
    EXPECT_FALSE(IsSoapServerListening());
    stalled.ReadToEnd();
    EXPECT_TRUE(stalled.PeerClosed());
    EXPECT_FALSE(LoopbackClient(m_port).IsConnected());
}

TEST_F(SoapTransportTest, StopCutsAKeptConnectionWaitingForItsNextRequest) {
    SoapServerOptions options = TestOptions();
    options.keepAliveIdle = std::chrono::hours(1);
    RestartServer(options);
    LoopbackClient kept(m_port);
    ASSERT_TRUE(kept.Send(keptShutRequest("1A")));
    EXPECT_EQ(readKeptAnswer(kept).result, "0");

    StopSoapServer(); // returns well before the idle hour; the test's time-out is the guard
    EXPECT_EQ(kept.ReadToEnd(), "");
    EXPECT_TRUE(kept.PeerClosed());
}

} // namespace
} // namespace quorlen::test

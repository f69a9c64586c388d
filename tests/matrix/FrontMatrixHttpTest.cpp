/*
 * Tests a front matrix HTTP client in layers. First come the pure parts: reading the login reply
 * and id lists out of XML, and building request paths with percent-encoding. Then a single
 * HTTP/1.0 GET is run against a local FrontMatrixServer fixture, covering errors, the deadline,
 * and the stop and quit switches. Last comes SwitchFrontMatrix, which logs in, fetches the
 * receiver and channel lists, sends one connect_channel request and records the choice.
 * FrontMatrixExchangeTest supplies the client and server for the exchange cases, and
 * FrontMatrixSwitchTest adds a temporary data home and a matrix data record aimed at loopback.
 */
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <sstream>
#include <string>
#include <vector>

#include "matrix/FrontMatrixHttp.h"
#include "matrix/FrontMatrixSwitch.h"
#include "matrix/PreMatrixData.h"
#include "platform/Workers.h"
#include "support/FrontMatrixServer.h"
#include "support/RepeatText.h"
#include "support/TempDataHome.h"

namespace quorlen {
namespace {

using Answer = test::FrontMatrixServer::Answer;
using test::FrontMatrixServer;
using test::QueryValue;
using test::Repeat;
using Ids = std::vector<std::string>;

// The success and token come from child elements of the api_response root. An attribute token,
// another root element, non-XML text, JSON, an unclosed root and an empty body all leave the
// missing parts empty. An XML declaration before the root is accepted.
TEST(FrontMatrixReplies, LoginReplyGivesSuccessAndTokenFromChildElements) {
    const struct {
        const char* body;
        std::pair<std::string, std::string> expected;
    } cases[] = {
        {"<api_response><success>1</success><token>abc</token><x>y</x></api_response>", {"1", "abc"}},
        {"<?xml version=\"1.0\"?><api_response><token>t</token></api_response>", {"", "t"}},
        {"<api_response token=\"attr\"><success>0</success></api_response>", {"0", ""}},
        {"<other><token>t</token></other>", {"", ""}},
        {"", {"", ""}},
        {"{\"token\":\"t\"}", {"", ""}},
        {"<api_response><token>t</token>", {"", ""}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FrontMatrixHttp::ParseLoginReply(c.body), c.expected) << c.body;
    }
}

// The dotted path selects the parent element, and then the text of each named id child of each
// matching element is taken in document order. Ids held as attributes, or under other elements,
// are skipped. A path that is absent, garbage or an empty body gives an empty list.
TEST(FrontMatrixReplies, IdListsTakeOnlyTheIdChildElementsInDocumentOrder) {
    const struct {
        const char* body;
        Ids expected;
    } cases[] = {
        {"<api_response><devices><device><d_id>21</d_id></device><device><name>b</name><d_id>22</d_id>"
         "</device></devices></api_response>",
         {"21", "22"}},
        // An id given only as an attribute contributes nothing; two id children give two entries.
        {"<api_response><devices><device d_id=\"5\"/><device><d_id>6</d_id><d_id>7</d_id></device>"
         "<other><d_id>9</d_id></other></devices></api_response>",
         {"6", "7"}},
        {"<api_response><channels><channel><d_id>1</d_id></channel></channels></api_response>", {}},
        {"<api_response></api_response>", {}},
        {"garbage <<", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FrontMatrixHttp::ParseIdList(c.body, "api_response.devices", "device", "d_id"), c.expected)
            << c.body;
    }
    EXPECT_EQ(FrontMatrixHttp::ParseIdList(
                  "<api_response><channels><channel><c_id>11</c_id></channel></channels></api_response>",
                  "api_response.channels", "channel", "c_id"),
              Ids{"11"});
}

// Deep nesting yields an empty list instead of a parse. The last row is refused with only 65
// nested elements under devices, where the quoted "/>" in each start tag does not close it.
TEST(FrontMatrixReplies, DeeplyNestedRepliesAreRefusedNotParsed) {
    const std::string head = "<api_response><devices><device><d_id>1</d_id></device>";
    const std::string tail = "</devices></api_response>";
    const std::string cases[] = {
        head + Repeat("<a>", 200000) + tail,
        // Past the old guard, which took a "/>" inside a value as a self-closing tag and a "</" inside a
        // comment as a closing one; both overflowed the parser's stack.
        Repeat("<a x=\"/>\">", 99990),
        "<!--" + Repeat("</", 200000) + "-->" + Repeat("<a>", 200000),
        head + Repeat("<a x=\"/>\">", 65) + Repeat("</a>", 65) + tail,
    };
    for (const std::string& body : cases) {
        EXPECT_EQ(FrontMatrixHttp::ParseIdList(body, "api_response.devices", "device", "d_id"), Ids{})
            << body.substr(0, 80);
    }
    // What hides no element costs no depth: comments, sections and quoted values.
    const std::string hiding = "<api_response><!-- " + Repeat("</x>", 100) + " --><devices>" +
                               Repeat("<device note=\"/>\"><d_id>7</d_id><![CDATA[<a><a>]]></device>", 2) +
                               tail;
    // Two devices with the same id give two entries; duplicates are kept.
    EXPECT_EQ(FrontMatrixHttp::ParseIdList(hiding, "api_response.devices", "device", "d_id"),
              (Ids{"7", "7"}));
}

// Username and password are percent-encoded byte by byte from UTF-8, so ü becomes %C3%BC and
// space, '&', '=' and '/' are escaped. The token in the list paths goes out unchanged, '+', '/'
// and '=' included. ConnectPath escapes space, CR, LF and '#' but leaves '/' and ':'.
TEST(FrontMatrixPaths, CredentialsArePercentEncodedAndPeerValuesGoAsReceived) {
    EXPECT_EQ(FrontMatrixHttp::LoginPath("vomk", "vomk"),
              "/api/?v=1&method=login&username=vomk&password=vomk");
    EXPECT_EQ(FrontMatrixHttp::LoginPath("a b&c", "p=1/ü"),
              "/api/?v=1&method=login&username=a%20b%26c&password=p%3D1%2F%C3%BC");
    EXPECT_EQ(FrontMatrixHttp::DevicesPath("Ab+/=9"), "/api/?v=7&method=get_devices&token=Ab+/=9");
    EXPECT_EQ(FrontMatrixHttp::ChannelsPath(""), "/api/?v=7&method=get_channels&token=");
    EXPECT_EQ(FrontMatrixHttp::ConnectPath("t", "13", "22"),
              "/api/?v=3&method=connect_channel&token=t&c_id=13&rx_id=22&mode=e");
    // A value cannot end the request line or add a header.
    EXPECT_EQ(FrontMatrixHttp::ConnectPath("t HTTP/1.0\r\nX: y", "1#", "2"),
              "/api/?v=3&method=connect_channel&token=t%20HTTP/1.0%0D%0AX:%20y&c_id=1%23&rx_id=2&mode=e");
}

// Points the client at the fixture server's port with a 10 s deadline. Tests that need a different
// port or deadline set it again.
class FrontMatrixExchangeTest : public ::testing::Test {
protected:
    FrontMatrixExchangeTest() {
        m_http.SetPort(m_server.Port());
        m_http.SetTimeout(std::chrono::milliseconds(10000));
    }

    FrontMatrixServer m_server;
    std::ostringstream m_out;
    // m_http is given m_out for its diagnostic lines. m_out is declared first, so it is
    // constructed before m_http uses it.
    FrontMatrixHttp m_http{m_out};
};

// The request must match byte for byte: HTTP/1.0, the Host, Accept and Connection: close headers,
// and a blank line. The returned body is the fixture's channel list 11, 12, 13.
TEST_F(FrontMatrixExchangeTest, SendsTheHttp10RequestAndReturnsTheBody) {
    const FrontMatrixReply reply = m_http.HttpGet("127.0.0.1", "/api/?v=7&method=get_channels&token=t");
    ASSERT_TRUE(reply.ok);
    EXPECT_EQ(FrontMatrixHttp::ParseIdList(reply.body, "api_response.channels", "channel", "c_id"),
              (Ids{"11", "12", "13"}));
    ASSERT_EQ(m_server.Requests().size(), 1u);
    EXPECT_EQ(m_server.Requests()[0],
              "GET /api/?v=7&method=get_channels&token=t HTTP/1.0\r\nHost: 127.0.0.1\r\n"
              "Accept: */*\r\nConnection: close\r\n\r\n");
    // The headers are echoed, a cookie's value is not.
    EXPECT_EQ(m_out.str(), "Content-Type: text/xml\nSet-Cookie: (hidden)\n\n");
}

// m_out is emptied before each case, so the find only sees this case's diagnostic. Each failure
// kind leaves ok and timedOut false and the body empty.
TEST_F(FrontMatrixExchangeTest, FailuresGiveAnEmptyBodyAndTheirDiagnosticLine) {
    const struct {
        Answer answer;
        const char* line;
    } cases[] = {
        {Answer::NotFound, "Response returned with status code 404\n"},
        {Answer::Malformed, "Invalid response\n"},
        {Answer::Huge, "Exception: reply body too long\n"},
    };
    for (const auto& c : cases) {
        m_server.SetAnswer("login", c.answer);
        m_out.str({});
        const FrontMatrixReply reply = m_http.HttpGet("127.0.0.1", FrontMatrixHttp::LoginPath("u", "p"));
        EXPECT_FALSE(reply.ok) << c.line;
        EXPECT_FALSE(reply.timedOut) << c.line;
        EXPECT_EQ(reply.body, "");
        EXPECT_NE(m_out.str().find(c.line), std::string::npos) << m_out.str();
    }
}

// A server that never answers, under a 200 ms deadline, gives timedOut true. The output starts
// with "Exception: ", which is what rfind at position 0 returning 0 checks.
TEST_F(FrontMatrixExchangeTest, APeerThatNeverAnswersEndsAtTheDeadline) {
    m_server.SetAnswer("login", Answer::Silent);
    m_http.SetTimeout(std::chrono::milliseconds(200));
    const FrontMatrixReply reply = m_http.HttpGet("127.0.0.1", FrontMatrixHttp::LoginPath("u", "p"));
    EXPECT_FALSE(reply.ok);
    EXPECT_TRUE(reply.timedOut);
    EXPECT_EQ(m_out.str().rfind("Exception: ", 0), 0u) << m_out.str();
}

// Holding the socket bound but not listening keeps its port taken, so a connect there is refused.
// The other hosts are empty, carry CR and LF, or use the reserved .invalid name that never
// resolves. None of them reaches the fixture server.
TEST_F(FrontMatrixExchangeTest, UnreachableOrUnusableHostsEndWithAnExceptionLine) {
    // A port on loopback that nothing listens on: bound, never listening.
    boost::asio::io_context io;
    boost::asio::ip::tcp::socket closed(io);
    closed.open(boost::asio::ip::tcp::v4());
    closed.bind({boost::asio::ip::make_address("127.0.0.1"), 0});
    m_http.SetPort(closed.local_endpoint().port());
    for (const char* host : {"127.0.0.1", "", "127.0.0.1\r\nX: y", "no such host.invalid"}) {
        m_out.str({});
        const FrontMatrixReply reply = m_http.HttpGet(host, "/api/");
        EXPECT_FALSE(reply.ok) << host;
        EXPECT_EQ(m_out.str().rfind("Exception: ", 0), 0u) << host << ": " << m_out.str();
    }
    EXPECT_TRUE(m_server.Requests().empty());
}

// The name is looked up before the connect, and the Host header carries the name as given, not the
// address it resolved to.
TEST_F(FrontMatrixExchangeTest, ANamedHostIsLookedUpAndAskedUnderItsName) {
#if defined(__SANITIZE_THREAD__)
    // glibc starts the asynchronous lookup's threads past the sanitizer, whose allocator then faults in
    // them; the case runs in the other builds.
    GTEST_SKIP() << "the asynchronous name lookup's threads are unknown to ThreadSanitizer";
#endif
    const FrontMatrixReply reply = m_http.HttpGet("localhost", "/api/?v=7&method=get_channels&token=t");
    EXPECT_TRUE(reply.ok) << m_out.str();
    ASSERT_EQ(m_server.Requests().size(), 1u);
    EXPECT_NE(m_server.Requests()[0].find("\r\nHost: localhost\r\n"), std::string::npos);
}

// Runs once with the client's own Stop and Allow and once with the global BeginClosing and
// EndClosing. Waiting until the server has seen the request makes the stop land on an exchange in
// progress, and the 20 s deadline against the 2 s bound shows the stop ended it. While stopped, a
// new call is refused before any request, so the count stays 1. After the allow, the next call
// succeeds and the count reaches 2.
TEST_F(FrontMatrixExchangeTest, AStopOrAQuitEndsARunningExchangeAtOnceAndKeepsLaterOnesFromStarting) {
    const std::function<void()> stops[] = {[this] { m_http.Stop(); }, [] { BeginClosing(); }};
    const std::function<void()> allows[] = {[this] { m_http.Allow(); }, [] { EndClosing(); }};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i == 0 ? "stop" : "quit");
        // Each round uses its own server, so its request counts start at zero.
        FrontMatrixServer server;
        server.SetAnswer("login", Answer::Silent);
        m_http.SetPort(server.Port());
        m_http.SetTimeout(std::chrono::milliseconds(20000));
        FrontMatrixReply reply;
        std::thread exchange(
            [&] { reply = m_http.HttpGet("127.0.0.1", FrontMatrixHttp::LoginPath("u", "p")); });
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (server.Requests().empty() && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::yield();
        }
        const auto stopped = std::chrono::steady_clock::now();
        stops[i]();
        exchange.join();
        EXPECT_LT(std::chrono::steady_clock::now() - stopped, std::chrono::seconds(2));
        EXPECT_TRUE(reply.stopped);
        EXPECT_FALSE(reply.timedOut);
        EXPECT_FALSE(reply.ok);

        EXPECT_TRUE(m_http.HttpGet("127.0.0.1", FrontMatrixHttp::DevicesPath("t")).stopped);
        EXPECT_EQ(server.Requests().size(), 1u);
        allows[i]();
        EXPECT_TRUE(m_http.HttpGet("127.0.0.1", FrontMatrixHttp::DevicesPath("t")).ok);
        EXPECT_EQ(server.Requests().size(), 2u);
    }
}

class FrontMatrixSwitchTest : public FrontMatrixExchangeTest {
protected:
    // The inputs are set to four before MakeInputNames is called, and the link points at loopback
    // so the switch reaches the fixture server.
    FrontMatrixSwitchTest() {
        m_data.m_matrixLink = "127.0.0.1";
        m_data.m_inputNum = "4";
        m_data.MakeInputNames();
    }

    test::TempDataHome m_home;
    CPreMatrixData m_data;
};

// Input 3 picks the third channel (c_id 13) and output 2 the second receiver (rx_id 22) from the
// fixture's lists, so both numbers count from 1. The token tok-1 returned by login is reused in
// the three later paths.
TEST_F(FrontMatrixSwitchTest, ConnectsTheChosenChannelToTheChosenReceiver) {
    const FrontMatrixSwitchOutcome outcome = SwitchFrontMatrix(m_data, 3, 2, m_http);
    EXPECT_TRUE(outcome.saved);
    EXPECT_TRUE(outcome.connectSent);
    EXPECT_TRUE(outcome.connected);
    EXPECT_EQ(m_server.Methods(), (Ids{"login", "get_devices", "get_channels", "connect_channel"}));
    const Ids paths = m_server.Paths();
    EXPECT_EQ(paths[0], "/api/?v=1&method=login&username=vomk&password=vomk");
    EXPECT_EQ(paths[1], "/api/?v=7&method=get_devices&token=tok-1");
    EXPECT_EQ(paths[2], "/api/?v=7&method=get_channels&token=tok-1");
    EXPECT_EQ(paths[3], "/api/?v=3&method=connect_channel&token=tok-1&c_id=13&rx_id=22&mode=e");
    // The password went nowhere but the wire.
    EXPECT_EQ(m_out.str().find("password"), std::string::npos);
}

// After a login that runs past its deadline, no list is requested and no connect is sent. A fresh
// CPreMatrixData loaded from the temporary home still holds output 2 mapped to input 3.
TEST_F(FrontMatrixSwitchTest, TheChoiceIsRecordedInTheFileWhateverTheFrontMatrixSays) {
    m_server.SetAnswer("login", Answer::Silent);
    m_http.SetTimeout(std::chrono::milliseconds(200));
    const FrontMatrixSwitchOutcome outcome = SwitchFrontMatrix(m_data, 3, 2, m_http);
    EXPECT_TRUE(outcome.timedOut);
    EXPECT_FALSE(outcome.connectSent);
    // Nothing more is asked of a front matrix that let the deadline pass.
    EXPECT_EQ(m_server.Methods(), Ids{"login"});
    CPreMatrixData stored;
    ASSERT_TRUE(stored.Load());
    EXPECT_EQ(stored.m_SwitchStatus, (std::map<int, int>{{2, 3}}));
}

// With channels 11 and 12 and the fixture's two receivers, input 3, zero or -1 and output 0 or 3
// fall outside. Each call still sends login and both list requests (three in all) but no connect,
// so the last method seen is get_channels.
TEST_F(FrontMatrixSwitchTest, NumbersOutsideTheListsSendNoConnect) {
    m_server.SetChannels({"11", "12"});
    const struct {
        int input;
        int output;
    } cases[] = {{3, 1}, {0, 1}, {1, 0}, {1, 3}, {-1, 1}};
    for (const auto& c : cases) {
        const std::size_t before = m_server.Requests().size();
        const FrontMatrixSwitchOutcome outcome = SwitchFrontMatrix(m_data, c.input, c.output, m_http);
        EXPECT_FALSE(outcome.connectSent);
        EXPECT_EQ(m_server.Requests().size() - before, 3u) << c.input << "," << c.output;
    }
    EXPECT_EQ(m_server.Methods().back(), "get_channels");
}

// A failed login leaves the token empty, yet both lists and the connect still go out with an empty
// "&token=". Input 1 then picks the first channel, 11.
TEST_F(FrontMatrixSwitchTest, ARefusedLoginStillAsksForTheListsWithAnEmptyToken) {
    for (const Answer answer : {Answer::NotFound, Answer::Malformed, Answer::NotXml}) {
        FrontMatrixServer server;
        server.SetAnswer("login", answer);
        m_http.SetPort(server.Port());
        m_out.str({});
        const FrontMatrixSwitchOutcome outcome = SwitchFrontMatrix(m_data, 1, 1, m_http);
        EXPECT_TRUE(outcome.connectSent);
        const Ids paths = server.Paths();
        ASSERT_EQ(paths.size(), 4u);
        for (std::size_t i = 1; i < paths.size(); ++i) {
            EXPECT_NE(paths[i].find("&token="), std::string::npos) << paths[i];
            EXPECT_EQ(QueryValue(paths[i], "token"), "") << paths[i];
        }
        EXPECT_EQ(QueryValue(paths[3], "c_id"), "11");
    }
}

// Devices whose d_id appears only as an attribute give an empty receiver list, so there is nothing
// to connect to.
TEST_F(FrontMatrixSwitchTest, ReceiversGivenOnlyAsAttributesAreNotThere) {
    m_server.SetDevicesBody("<api_response><devices><device d_id=\"21\"/><device d_id=\"22\"></device>"
                            "</devices></api_response>");
    const FrontMatrixSwitchOutcome outcome = SwitchFrontMatrix(m_data, 1, 1, m_http);
    EXPECT_TRUE(outcome.receivers.empty());
    EXPECT_FALSE(outcome.connectSent);
}

// The emoji cannot be written in GBK, so it is dropped and the Host header reads just 127.0.0.1.
TEST_F(FrontMatrixSwitchTest, TheHostGoesOutInGbkWithCharactersItLacksDropped) {
    m_data.m_matrixLink = "127.0.0.1\xF0\x9F\x98\x80"; // an emoji GBK cannot hold
    SwitchFrontMatrix(m_data, 1, 1, m_http);
    ASSERT_FALSE(m_server.Requests().empty());
    EXPECT_NE(m_server.Requests()[0].find("\r\nHost: 127.0.0.1\r\n"), std::string::npos);
}

} // namespace
} // namespace quorlen

// The senders over TCP and UDP against the device simulator on loopback.
#include <gtest/gtest.h>

#include <array>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "LinkTestSupport.h"
#include "devsim/DeviceSimulator.h"
#include "link/CommunicateManager.h"
#include "link/SceneRecords.h"
#include "platform/Clock.h"
#include "platform/Workers.h"
#include "support/context/TestContext.h"

namespace quorlen {
namespace {

using namespace std::chrono_literals;

// Each test gets a fresh device simulator on a loopback port the system picks, and a link aimed at
// that port. m_values is the shared buffer: it holds the values a sender puts in its request and
// the values decoded from the reply.
class NetworkLinkTest : public test::LinkTest {
protected:
    void SetUp() override {
        LinkTest::SetUp();
        // No greeting, so the device sends nothing on connect; the greeting test sets its own.
        m_sim.SetGreeting("");
        ASSERT_TRUE(m_sim.StartNetwork("127.0.0.1", 0));
        m_link.SetDevicePort(m_sim.Port());
    }

    void ConnectTcp() {
        // A second argument of 0 takes the TCP path, which returns 1 on success; the UDP tests
        // pass 1.
        ASSERT_EQ(m_link.Connect("127.0.0.1", 0), 1);
        ASSERT_EQ(m_link.LinkState(), kLinkNetwork);
    }

    // From now on the simulator answers every request with this code by this fixed frame, whatever
    // its arguments.
    void Reply(const std::string& code, const std::string& reply) {
        m_sim.On(code, [reply](const SimRequest&) -> std::optional<std::string> { return reply; });
    }

    // Empty when the simulator has had no request, so a test that sent nothing compares against an
    // empty string.
    std::string LastRequest() const {
        const auto requests = m_sim.Requests();
        return requests.empty() ? std::string() : requests.back().bytes;
    }

    DeviceSimulator m_sim;
    CCommunicateManager m_link{test::Context().Time()};
    std::array<std::int32_t, 8192> m_values{};
};

TEST_F(NetworkLinkTest, SendersPutTheirFramesOnTheWire) {
    ConnectTcp();
    m_values[0] = 192;
    // The one value 192 goes out, and the reply overwrites slot 0; read back as unsigned it is
    // 0xA0000000, the 2684354560 the log test looks for.
    EXPECT_EQ(m_link.SendCommand("RDFN", m_values, 1, kPrefixNone, kUnitDevice), 1);
    EXPECT_EQ(LastRequest(), "<RDFN,192>");
    EXPECT_EQ(static_cast<std::uint32_t>(m_values[0]), 0xA0000000u);

    m_values[0] = 0x00020001;
    // With kPrefixInput the unit 0x00030005 becomes the prefix 5.3X, the low half first and then
    // the high half, while the value 0x00020001 goes out as the decimal 131073.
    m_link.SendCommand("WEDI", m_values, 1, kPrefixInput, 0x00030005);
    EXPECT_EQ(LastRequest(), "<5.3X,WEDI,131073>");

    m_values[0] = 0x00020001;
    // kPrefixOutput with unit 4 gives the prefix 4Y, and the value leaves as the same decimal.
    m_link.SendCommandPlainArgs("SACT", m_values, 1, kPrefixOutput, 4);
    EXPECT_EQ(LastRequest(), "<4Y,SACT,131073>");

    std::array<std::uint8_t, 64> bytes{};
    // kPrefixNone with kUnitDevice puts no prefix in front of the code, and the text arguments
    // follow it as given.
    m_link.SendTextCommand("OPEN", "1A,3,0,0,99,99", 1, bytes, kPrefixNone, kUnitDevice);
    EXPECT_EQ(LastRequest(), "<OPEN,1A,3,0,0,99,99>");

    // Text arguments leave in the device's 8-bit encoding.
    m_link.SendTextCommand("WSCN", "1A,\xE4\xBD\xA0\xE5\xA5\xBD", 1, bytes, kPrefixNone, kUnitDevice);
    // The six bytes given in UTF-8 leave as four bytes in the device's encoding.
    EXPECT_EQ(LastRequest(), "<WSCN,1A,\xC4\xE3\xBA\xC3>");

    std::vector<std::string> slots(8);
    // An empty argument text still leaves the comma after the code.
    m_link.SendTextQuery("GOPS", "", slots, kPrefixNone, kUnitDevice);
    EXPECT_EQ(LastRequest(), "<GOPS,>");

    std::string raw;
    // kPrefixQ with unit 3 gives the prefix 3Q.
    m_link.SendCommandRawReply("RSCN", "7B", raw, kPrefixQ, 3);
    EXPECT_EQ(LastRequest(), "<3Q,RSCN,7B>");
}

TEST_F(NetworkLinkTest, DeviceAnswersBecomeStatuses) {
    ConnectTcp();
    std::array<std::uint8_t, 64> bytes{};
    std::vector<std::string> slots(8);

    // Each injected fault hits only the next request with that code, so the same code is reused
    // case by case.
    m_sim.InjectFault(SimFault::Refuse, "SIZE");
    EXPECT_EQ(m_link.SendCommand("SIZE", m_values, 0, kPrefixNone, kUnitDevice), kStatusRefused);

    // The device error carries the number 9, which lands in slot 0 beside the status.
    m_sim.InjectFault(SimFault::DeviceError, "SIZE", "9");
    EXPECT_EQ(m_link.SendCommand("SIZE", m_values, 0, kPrefixNone, kUnitDevice), kStatusDeviceError);
    EXPECT_EQ(m_values[0], 9);

    // The text sender maps the no-link and no-password answers to statuses of their own.
    m_sim.InjectFault(SimFault::NoLink, "WIIP");
    EXPECT_EQ(m_link.SendTextCommand("WIIP", "rtsp://a", 1, bytes, kPrefixInput, 3), kStatusNoLink);
    m_sim.InjectFault(SimFault::NoPassword, "WIIP");
    EXPECT_EQ(m_link.SendTextCommand("WIIP", "rtsp://a", 1, bytes, kPrefixInput, 3), kStatusNoPassword);

    // The three senders decode this one two-value reply each in its own form: a packed value in
    // slot 0, the byte 0xFF, and the decimal text 65541. Each returns the value count, 2.
    Reply("GOPS", "<GOPS,5A,6>");
    EXPECT_EQ(m_link.SendCommand("GOPS", m_values, 0, kPrefixNone, kUnitDevice), 2);
    EXPECT_EQ(m_values[0], 5 | 0xA0000);
    EXPECT_EQ(m_link.SendTextCommand("GOPS", "", 0, bytes, kPrefixNone, kUnitDevice), 2);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(m_link.SendTextQuery("GOPS", "", slots, kPrefixNone, kUnitDevice), 2);
    EXPECT_EQ(slots[0], "65541");

    // None of these is a failure of the link.
    EXPECT_EQ(m_link.LinkState(), kLinkNetwork);
    // The link stays up and the notifier stays empty, even for the failing answers.
    EXPECT_TRUE(m_notifier->Messages().empty());
}

// Refusals are negative statuses, which carry the failure bit: a value query answered with a refusal
// reads as a failed query, not as the value −2.
TEST_F(NetworkLinkTest, RefusalsTakeTheFailurePath) {
    ConnectTcp();
    m_sim.InjectFault(SimFault::Refuse, "QZKT");
    // A failed status comes back from CmdQZKT as -1, never as the status itself.
    EXPECT_EQ(m_link.CmdQZKT(kUnitDevice, kPrefixNone), -1);
    m_sim.InjectFault(SimFault::DeviceError, "QZKT");
    EXPECT_EQ(m_link.CmdQZKT(kUnitDevice, kPrefixNone), -1);
    m_sim.InjectFault(SimFault::Refuse, "UDPS");
    EXPECT_EQ(m_link.CmdUDPS(kUnitDevice, kPrefixNone), -1);
    // With the faults used up, the simulator's own answers come through: 1408 and 1.
    EXPECT_EQ(m_link.CmdQZKT(kUnitDevice, kPrefixNone), 1408);
    EXPECT_EQ(m_link.CmdUDPS(kUnitDevice, kPrefixNone), 1);
    // UDPS with more than one value is no answer either.
    Reply("UDPS", "<UDPS,1,1>");
    EXPECT_EQ(m_link.CmdUDPS(kUnitDevice, kPrefixNone), -1);
}

TEST_F(NetworkLinkTest, FramingSurvivesSplitsNoiseAndStaleReplies) {
    ConnectTcp();
    Reply("GOPS", "<GOPS,1,2>");
    struct Case {
        SimFault fault;
        std::optional<std::string> parameter;
    };
    // Each case garbles the way to the same reply, <GOPS,1,2>. The reply is split after 1 or after
    // 3 bytes; noise holding a closing bracket and quotes comes before it; or a stale reply to
    // another code, with or without a prefix, comes first and must be skipped.
    const std::vector<Case> cases = {{SimFault::SplitReply, "1"},
                                     {SimFault::SplitReply, "3"},
                                     {SimFault::NoiseBefore, "\r\nxx>,\"5\""},
                                     {SimFault::StaleBefore, "<SIZE,RTOK>"},
                                     {SimFault::StaleBefore, "<3X,GCTP,RTNS>"}};
    for (const Case& c : cases) {
        // Zeroed so that slots 0 and 1 prove this case's decode and not the last one's.
        m_values.fill(0);
        m_sim.InjectFault(c.fault, "GOPS", c.parameter);
        // The fault's parameter is streamed so that a failure names its case.
        EXPECT_EQ(m_link.SendCommand("GOPS", m_values, 0, kPrefixNone, kUnitDevice), 2)
            << c.parameter.value_or("");
        EXPECT_EQ(m_values[0], 1);
        EXPECT_EQ(m_values[1], 2);
    }
    EXPECT_EQ(m_link.LinkState(), kLinkNetwork);
    EXPECT_TRUE(m_notifier->Messages().empty());
}

TEST_F(NetworkLinkTest, CountedDataMayHoldFrameCharacters) {
    ConnectTcp();
    // The quoted 9 counts the nine bytes after it, Lo>b<y,"1, so the brackets and the quote inside
    // are data and only the last > ends the frame.
    const std::string reply = "<RSCN,7B,4,\"9\"Lo>b<y,\"1>";
    Reply("RSCN", reply);
    // Splitting after 4 bytes makes the counted frame arrive in more than one read.
    m_sim.InjectFault(SimFault::SplitReply, "RSCN", "4");
    std::string raw;
    // The raw-reply sender returns the length of the whole frame and hands it back untouched.
    EXPECT_EQ(m_link.SendCommandRawReply("RSCN", "7B", raw, kPrefixNone, kUnitDevice),
              static_cast<int>(reply.size()));
    EXPECT_EQ(raw, reply);
}

TEST_F(NetworkLinkTest, SilentDeviceEndsTheLinkWithOneMessage) {
    ConnectTcp();
    m_sim.SetSilent(true);
    // The first time-out ends the link, raises one error message and writes the time-out line to
    // the common log.
    EXPECT_EQ(m_link.SendCommand("GOPS", m_values, 0, kPrefixNone, kUnitDevice), kStatusFailure);
    EXPECT_EQ(m_link.LinkState(), kLinkNone);
    EXPECT_EQ(m_link.IsConnected(), 0);
    const auto messages = m_notifier->Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_FALSE(messages[0].text.empty());
    EXPECT_EQ(messages[0].icon, MsgIcon::Error);
    EXPECT_NE(CommonLog().find("] 超时跳出\r\n"), std::string::npos);

    // Every later request fails at once: no traffic, no second message.
    m_sim.ClearRequests();
    std::array<std::uint8_t, 8> bytes{};
    std::vector<std::string> slots(4);
    std::string raw;
    EXPECT_EQ(m_link.SendCommand("GOPS", m_values, 0, kPrefixNone, kUnitDevice), kStatusFailure);
    EXPECT_EQ(m_link.SendTextCommand("OPEN", "1A", 1, bytes, kPrefixNone, kUnitDevice), kStatusFailure);
    EXPECT_EQ(m_link.SendTextQuery("GOPS", "", slots, kPrefixNone, kUnitDevice), kStatusFailure);
    EXPECT_EQ(m_link.SendCommandRawReply("RSCN", "7B", raw, kPrefixNone, kUnitDevice), kStatusFailure);
    EXPECT_TRUE(m_link.SendRawText("<RDID>", 6).empty());
    // Nothing reaches the simulator at all, not even stray bytes.
    EXPECT_EQ(m_sim.RequestCount(), 0u);
    EXPECT_TRUE(m_sim.ReceivedBytes().empty());
    EXPECT_EQ(m_notifier->Messages().size(), 1u);
}

// A connection the device closes ends the link just as a time-out does, with one message.
TEST_F(NetworkLinkTest, ClosedConnectionEndsTheLink) {
    ConnectTcp();
    m_sim.InjectFault(SimFault::CloseConnection, "GOPS");
    EXPECT_EQ(m_link.SendCommand("GOPS", m_values, 0, kPrefixNone, kUnitDevice), kStatusFailure);
    EXPECT_EQ(m_link.LinkState(), kLinkNone);
    EXPECT_EQ(m_notifier->Messages().size(), 1u);
}

// Without Connect, every sender fails before it touches the socket or the log, and nobody is told.
TEST_F(NetworkLinkTest, NoLinkFailsWithoutTrafficOrLog) {
    std::array<std::uint8_t, 8> bytes{};
    EXPECT_EQ(m_link.SendCommand("RDFN", m_values, 0, kPrefixNone, kUnitDevice), kStatusFailure);
    EXPECT_EQ(m_link.SendTextCommand("STLT", "1A,x", 1, bytes, kPrefixNone, kUnitDevice), kStatusFailure);
    EXPECT_TRUE(m_link.SendRawText("<RDID>", 6).empty());
    EXPECT_EQ(m_sim.RequestCount(), 0u);
    EXPECT_TRUE(CommonLog().empty());
    EXPECT_TRUE(m_notifier->Messages().empty());
}

TEST_F(NetworkLinkTest, LogHoldsEachRequestAndReply) {
    ConnectTcp();
    m_values[0] = 192;
    m_link.SendCommand("RDFN", m_values, 1, kPrefixNone, kUnitDevice);
    Reply("GVER", "<GVER,1,2,3>");
    m_link.SendRawText("<GVER>", 6);
    const std::string log = CommonLog();
    const auto request = log.find("] <RDFN,192>\r\n");
    // The reply is logged as the unsigned decimal 2684354560, after its request.
    const auto reply = log.find("] <RDFN,2684354560>\r\n");
    ASSERT_NE(request, std::string::npos) << log;
    ASSERT_NE(reply, std::string::npos) << log;
    EXPECT_LT(request, reply);
    EXPECT_LT(log.find("] <GVER>\r\n"), log.find("] <GVER,1,2,3>\r\n"));
    // Connect writes its own success line to the same log.
    EXPECT_NE(log.find("] connect success\r\n"), std::string::npos);
}

TEST_F(NetworkLinkTest, SendRawReturnsTheReplyBytes) {
    ConnectTcp();
    const std::string frame = "<3Y,WSTN,1,40>";
    // The text frame goes out exactly as given, and the reply frame comes back as bytes.
    const auto reply = m_link.SendRawText(frame.data(), static_cast<int>(frame.size()));
    EXPECT_EQ(std::string(reply.begin(), reply.end()), "<3Y,WSTN,RTOK>");
    EXPECT_EQ(LastRequest(), frame);

    // A binary frame goes out whole and its binary reply comes back whole.
    // Byte 7 holds the length beyond the 11 framing bytes.
    const std::string binary = std::string("<\xC3\x01\x02\x03\x04\x05\x01\x00", 9) + "\x3E\x3E>";
    // The request's byte 7 is 1, so it is 12 bytes long and the two > before its end are data. The
    // reply's byte 7 is 0, so it is just its 11 framing bytes.
    const std::string binaryReply = std::string("<\xC3\x00\x00\x00\x00\x00\x00\x00", 9) + ">>";
    // This handler answers only frames the simulator reads as binary, which the check on
    // Requests().back().binary confirms.
    m_sim.OnBinary([binaryReply](const SimRequest&) -> std::optional<std::string> { return binaryReply; });
    const auto got = m_link.SendRaw(reinterpret_cast<const unsigned char*>(binary.data()),
                                    static_cast<int>(binary.size()));
    EXPECT_EQ(std::string(got.begin(), got.end()), binaryReply);
    ASSERT_TRUE(m_sim.Requests().back().binary);
    EXPECT_EQ(m_sim.Requests().back().bytes, binary);
}

// The device's real reply time-outs on the manual clock: the exchange waits until the clock has passed
// the whole time-out, however long that is in real time, and a quit ends it at once.
TEST_F(NetworkLinkTest, SilenceTimesOutOnTheInjectedClock) {
    Waits w = GetWaits();
    // The default exchange time-out replaces the short one the fixture set, so the wait is the
    // real one.
    w.exchange = Waits{}.exchange;
    SetWaits(w);
    ConnectTcp();
    m_sim.SetSilent(true);
    auto clock = std::make_shared<ManualClock>();
    // From here the link's waits read the manual clock, which moves only when Advance is called.
    // previous is kept so the real clock can be put back.
    const auto previous = SetClock(clock);

    // The exchange blocks, so it runs on its own thread while this thread moves the clock.
    auto exchange = std::async(std::launch::async, [&] {
        return m_link.SendCommand("GOPS", m_values, 0, kPrefixNone, kUnitDevice);
    });
    // The clock moves only once the request is on the wire, so the wait has surely begun.
    ASSERT_TRUE(m_sim.WaitForRequests(1, std::chrono::seconds(10)));
    // The clock moves on in steps until the exchange gives up; it must not give up before its time-out.
    const auto step = std::chrono::milliseconds(250);
    std::chrono::milliseconds moved{0};
    // The loop stops at ten time-outs at most, so a link that never gives up fails the test
    // instead of hanging it.
    while (exchange.wait_for(std::chrono::milliseconds(2)) == std::future_status::timeout &&
           moved < 10 * w.exchange) {
        clock->Advance(step);
        moved += step;
    }
    EXPECT_GE(moved, w.exchange);
    EXPECT_LT(moved, 10 * w.exchange);
    EXPECT_EQ(exchange.get(), kStatusFailure);
    EXPECT_EQ(m_link.LinkState(), kLinkNone);

    // Once the program is closing no reply is waited for, on the real clock too.
    SetClock(previous);
    ConnectTcp();
    exchange = std::async(std::launch::async,
                          [&] { return m_link.SendCommand("GOPS", m_values, 0, kPrefixNone, kUnitDevice); });
    ASSERT_TRUE(m_sim.WaitForRequests(2, std::chrono::seconds(10)));
    // The device stays silent on the real clock too; the exchange ends once closing begins, not
    // after the full time-out.
    BeginClosing();
    EXPECT_EQ(exchange.get(), kStatusFailure);
    EndClosing();
}

// A raw exchange that times out returns empty bytes but, unlike the framed senders, keeps the link
// and raises no message.
TEST_F(NetworkLinkTest, SendRawTimeOutKeepsTheLink) {
    ConnectTcp();
    m_sim.InjectFault(SimFault::Silence, "GVER");
    EXPECT_TRUE(m_link.SendRawText("<GVER>", 6).empty());
    EXPECT_EQ(m_link.LinkState(), kLinkNetwork);
    EXPECT_TRUE(m_notifier->Messages().empty());
}

TEST_F(NetworkLinkTest, DeviceWithGreetingConnectsAndGreetingIsNotAReply) {
    // The greeting arrives on connect and holds no opening bracket; it must not be taken for the
    // GOPS reply.
    m_sim.SetGreeting("QZKT1408 hello>");
    ConnectTcp();
    Reply("GOPS", "<GOPS,4>");
    EXPECT_EQ(m_link.SendCommand("GOPS", m_values, 0, kPrefixNone, kUnitDevice), 1);
    EXPECT_EQ(m_values[0], 4);
}

TEST_F(NetworkLinkTest, ConnectFailsWhereNothingListens) {
    const std::uint16_t port = m_sim.Port();
    m_sim.Stop();
    m_link.SetDevicePort(port);
    // Connect returns 0 and leaves the link down both where nothing listens and for an address
    // that does not parse; neither case raises a message.
    EXPECT_EQ(m_link.Connect("127.0.0.1", 0), 0);
    EXPECT_EQ(m_link.LinkState(), kLinkNone);
    EXPECT_EQ(m_link.Connect("not an address", 0), 0);
    EXPECT_TRUE(m_notifier->Messages().empty());
}

TEST_F(NetworkLinkTest, DisconnectClosesTheLink) {
    ConnectTcp();
    // The view lock is set here so the test can see Disconnect clear it.
    g_nViewModeLocked = 1;
    int handlerCalls = 0;
    // The handler runs once for each Disconnect.
    m_link.SetDisconnectHandler([&] { ++handlerCalls; });
    m_link.Disconnect();
    EXPECT_EQ(m_link.LinkState(), kLinkNone);
    EXPECT_EQ(g_nViewModeLocked.load(), 0);
    EXPECT_EQ(handlerCalls, 1);
    // The simulator sees its end of the socket closed.
    EXPECT_TRUE(m_sim.WaitForClosedConnections(1, 5s));
    EXPECT_EQ(m_link.SendCommand("GOPS", m_values, 0, kPrefixNone, kUnitDevice), kStatusFailure);
}

TEST_F(NetworkLinkTest, OversizedRequestsAndRepliesFailWithoutClosingTheLink) {
    ConnectTcp();
    std::array<std::uint8_t, 8> bytes{};
    // Both requests fail before anything is sent: 8200 bytes of text, and a count of 1100 values.
    EXPECT_EQ(m_link.SendTextCommand("STLP", std::string(8200, 'a'), 1, bytes, kPrefixNone, kUnitDevice),
              kStatusFailure);
    EXPECT_EQ(m_link.SendCommand("GOPS", m_values, 1100, kPrefixNone, kUnitDevice), kStatusFailure);
    EXPECT_EQ(m_sim.RequestCount(), 0u);

    // The largest text request that fits its buffer still goes out.
    const std::string text(8192 - 1 - std::string("<STLP,>").size(), 'a');
    // 8192 minus 1, minus the 7 bytes of <STLP,>, leaves 8184 bytes of text, and that request
    // still goes out.
    EXPECT_EQ(m_link.SendTextCommand("STLP", text, 1, bytes, kPrefixNone, kUnitDevice), kStatusOk);
    EXPECT_EQ(m_sim.RequestCount(), 1u);

    // A reply of 3000 digits fails only this exchange; the link stays up and no message is raised.
    Reply("GOPS", "<GOPS," + std::string(3000, '1') + ">");
    EXPECT_EQ(m_link.SendCommand("GOPS", m_values, 0, kPrefixNone, kUnitDevice), kStatusFailure);
    EXPECT_EQ(m_link.LinkState(), kLinkNetwork);
    EXPECT_TRUE(m_notifier->Messages().empty());
}

// With no time for ordinary replies, only requests whose text holds "SAVE" or "SVBG" get theirs, on
// every path to the socket: the framed senders, raw sends and the direct exchanges.
TEST_F(NetworkLinkTest, SavingRequestsWaitLongerOnEveryPath) {
    ConnectTcp();
    Waits w = GetWaits();
    // With no time for ordinary replies, 5 s for saving ones and every reply held 50 ms, only a
    // request the link reads as saving gets its answer.
    w.exchange = std::chrono::milliseconds(0);
    w.saveExchange = std::chrono::milliseconds(5000);
    SetWaits(w);
    m_sim.SetReplyDelay("SAVE", std::chrono::milliseconds(50));
    m_sim.SetReplyDelay("SVBG", std::chrono::milliseconds(50));
    // WSCN is held as well, so its answer arriving shows that the scene name alone made it a
    // saving request.
    m_sim.SetReplyDelay("WSCN", std::chrono::milliseconds(50));
    const auto raw = [this](const std::string& frame) {
        const auto reply = m_link.SendRawText(frame.data(), static_cast<int>(frame.size()));
        return std::string(reply.begin(), reply.end());
    };
    const auto anyName = [this](const std::string& frame) {
        // The direct socket exchange is made under a hold on the link, as in the upload test.
        CCommunicateManager::ExchangeHold hold(m_link);
        std::string reply;
        return m_link.LinkSocket().TransactFramedAnyName(reinterpret_cast<const unsigned char*>(frame.data()),
                                                         frame.size(), reply, 2047);
    };
    EXPECT_EQ(m_link.CmdSAVE(kUnitDevice, kPrefixNone, 1, 0), kResultOk);
    EXPECT_EQ(raw("<SAVE,3A>"), "<SAVE,RTOK>");
    EXPECT_EQ(raw("<SVBG,1>"), "<SVBG,RTOK>");
    EXPECT_EQ(m_link.SendCommand("SVBG", m_values, 0, kPrefixNone, kUnitDevice), 0);
    // 11 is the length of the reply frame <SAVE,RTOK>.
    EXPECT_EQ(anyName("<SAVE,2B>"), 11);
    // The text decides, not the command: a scene name holding "SAVE" waits as long.
    SceneNameInfo info;
    info.unit = kUnitDevice;
    info.prefixType = kPrefixNone;
    info.scene = 3;
    info.wallIndex = 0;
    info.name = "SAVE 3";
    EXPECT_EQ(m_link.CmdWSCN(info), kResultOk);
    // Scene 3 goes out as 3A, and the quoted 6 counts the bytes of SAVE 3.
    EXPECT_EQ(LastRequest(), "<WSCN,3A,4,\"6\"SAVE 3>");
    EXPECT_EQ(m_link.LinkState(), kLinkNetwork);

    // Any other request gets the ordinary time, which here is none.
    m_sim.SetReplyDelay("GOPS", std::chrono::milliseconds(50));
    // The raw send misses its reply but keeps the link; the framed sender's time-out then ends it.
    EXPECT_TRUE(raw("<GOPS>").empty());
    EXPECT_EQ(m_link.LinkState(), kLinkNetwork);
    EXPECT_EQ(m_link.SendCommand("GOPS", m_values, 0, kPrefixNone, kUnitDevice), kStatusFailure);
    EXPECT_EQ(m_link.LinkState(), kLinkNone);
}

// The real time-outs on the manual clock: a raw saving request answered after 10 s arrives in time,
// one answered after 31 s has been given up after 30 s.
TEST_F(NetworkLinkTest, RawSaveWaitsThirtySecondsOnTheInjectedClock) {
    Waits w = GetWaits();
    w.exchange = Waits{}.exchange;
    w.saveExchange = Waits{}.saveExchange;
    SetWaits(w);
    ConnectTcp();
    auto clock = std::make_shared<ManualClock>();
    const auto previous = SetClock(clock);
    // The simulator's reply delays run on the same manual clock, so both sides move together.
    m_sim.SetReplyDelayClock(clock);
    const std::string frame = "<SAVE,3A>";
    const auto send = [&] {
        return std::async(std::launch::async, [&] {
            const auto reply = m_link.SendRawText(frame.data(), static_cast<int>(frame.size()));
            return std::string(reply.begin(), reply.end());
        });
    };

    m_sim.SetReplyDelay("SAVE", std::chrono::seconds(10));
    auto exchange = send();
    ASSERT_TRUE(m_sim.WaitForRequests(1, 10s));
    // 10 s on the clock releases the reply, inside the 30 s saving wait.
    clock->Advance(std::chrono::seconds(10));
    ASSERT_EQ(exchange.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(exchange.get(), "<SAVE,RTOK>");

    m_sim.SetReplyDelay("SAVE", std::chrono::seconds(31));
    exchange = send();
    ASSERT_TRUE(m_sim.WaitForRequests(2, 10s));
    // 30001 ms passes the 30 s wait while the 31 s reply is still held, so the send gives up and
    // returns empty.
    clock->Advance(std::chrono::milliseconds(30001));
    ASSERT_EQ(exchange.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(exchange.get(), "");
    // A raw exchange never closes the link.
    EXPECT_EQ(m_link.LinkState(), kLinkNetwork);
    // One more second brings the clock to the 31 s of the held reply before the real clock
    // returns.
    clock->Advance(std::chrono::seconds(1));
    SetClock(previous);
}

TEST_F(NetworkLinkTest, DirectExchangesForUploadsAndBatches) {
    ConnectTcp();
    // The hold lasts for the whole test while the socket is used directly.
    CCommunicateManager::ExchangeHold hold(m_link);
    std::string reply;
    const std::string chunk = "<5X,WLGD,1,\"3\"a>b>";
    Reply("WLGD", "<5X,WLGD,RTOK>");
    EXPECT_EQ(m_link.LinkSocket().TransactBinary(reinterpret_cast<const unsigned char*>(chunk.data()),
                                                 chunk.size(), reply, 2047),
              14);
    EXPECT_EQ(reply, "<5X,WLGD,RTOK>");
    EXPECT_EQ(LastRequest(), chunk);
    // The binary exchange logs its request as hex bytes.
    EXPECT_NE(CommonLog().find("] 0x3C,0x35,0x58,0x2C,0x57,"), std::string::npos);

    // Complete at the first frame, whatever it answers.
    m_sim.InjectFault(SimFault::StaleBefore, "GOPS", "<SIZE,RTOK>");
    const std::string request = "<GOPS>";
    EXPECT_EQ(m_link.LinkSocket().TransactFramedAnyName(
                  reinterpret_cast<const unsigned char*>(request.data()), request.size(), reply, 2047),
              11);
    EXPECT_EQ(reply, "<SIZE,RTOK>");
}

// A ready-made frame on the network link is complete at the first reply frame, whatever it answers;
// without a link nothing is sent, but the request is still logged.
TEST_F(NetworkLinkTest, AReadyMadeFrameTakesTheFirstReplyFrame) {
    ConnectTcp();
    m_sim.InjectFault(SimFault::StaleBefore, "GOPS", "<SIZE,RTOK>");
    std::string logged;
    EXPECT_EQ(m_link.SendFrameAnyReply("<GOPS>", &logged), "<SIZE,RTOK>");
    // The logged text ends with the stale frame that was returned.
    EXPECT_TRUE(logged.ends_with("] <SIZE,RTOK>\r\n")) << logged;
    EXPECT_EQ(m_link.LinkState(), kLinkNetwork);

    m_link.Disconnect();
    m_sim.ClearRequests();
    EXPECT_EQ(m_link.SendFrameAnyReply("<GOPS>", &logged), "");
    EXPECT_EQ(m_sim.RequestCount(), 0u);
    // Without a link the request itself is the last line logged.
    EXPECT_TRUE(logged.ends_with("] <GOPS>\r\n")) << logged;
}

// ---- UDP ----

TEST_F(NetworkLinkTest, UdpIdentifiesOverTcpThenTalksOverUdp) {
    // Passing 1 takes the UDP path: QZKT and UDPS go out over TCP first, then the datagram socket
    // takes over.
    ASSERT_EQ(m_link.Connect("127.0.0.1", 1), 1);
    EXPECT_EQ(m_link.LinkState(), kLinkNetwork);
    auto requests = m_sim.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].bytes, "<QZKT>");
    EXPECT_EQ(requests[1].bytes, "<UDPS>");
    EXPECT_EQ(requests[1].via, SimRequest::Via::Tcp);
    // The identification connection is closed once the datagram socket takes over.
    EXPECT_TRUE(m_sim.WaitForClosedConnections(1, 5s));

    Reply("GOPS", "<GOPS,1,2>");
    EXPECT_EQ(m_link.SendCommand("GOPS", m_values, 0, kPrefixNone, kUnitDevice), 2);
    EXPECT_EQ(m_sim.Requests().back().via, SimRequest::Via::Udp);
}

TEST_F(NetworkLinkTest, UdpIgnoresDatagramsFromAnotherPort) {
    ASSERT_EQ(m_link.Connect("127.0.0.1", 1), 1);
    Reply("GOPS", "<GOPS,1,2>");
    // A datagram from another port arrives first with other values; the link must keep waiting for
    // the device's own reply.
    m_sim.InjectFault(SimFault::ForeignDatagram, "GOPS", "<GOPS,7,7>");
    EXPECT_EQ(m_link.SendCommand("GOPS", m_values, 0, kPrefixNone, kUnitDevice), 2);
    EXPECT_EQ(m_values[0], 1);
    EXPECT_EQ(m_values[1], 2);
    // The next exchange still goes to the device's port and gets its own answer.
    m_sim.InjectFault(SimFault::ForeignDatagram, "GOPS");
    // A second foreign datagram does not shift the reply: the exchange still decodes the device's
    // two values.
    EXPECT_EQ(m_link.SendCommand("GOPS", m_values, 0, kPrefixNone, kUnitDevice), 2);
}

TEST_F(NetworkLinkTest, UdpRefusedWhenTheDeviceDoesNotSupportIt) {
    // A UDPS answer of 0 and a plain RTOK both mean no UDP support. Connect fails with one
    // message, after exactly the two identification requests.
    for (const char* udps : {"<UDPS,0>", "<UDPS,RTOK>"}) {
        m_notifier->Clear();
        m_sim.ClearRequests();
        Reply("UDPS", udps);
        EXPECT_EQ(m_link.Connect("127.0.0.1", 1), 0) << udps;
        EXPECT_EQ(m_link.LinkState(), kLinkNone);
        ASSERT_EQ(m_notifier->Messages().size(), 1u);
        EXPECT_FALSE(m_notifier->Messages()[0].text.empty());
        EXPECT_EQ(m_sim.RequestCount(), 2u);
    }
}

TEST_F(NetworkLinkTest, UdpWithoutTheModelNumberSkipsTheUdpCheck) {
    Reply("QZKT", "<QZKT,1407>");
    // QZKT answers 1407 rather than the simulator's 1408, so no UDPS request follows and connect
    // still succeeds.
    ASSERT_EQ(m_link.Connect("127.0.0.1", 1), 1);
    const auto requests = m_sim.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].code, "QZKT");
}

} // namespace
} // namespace quorlen

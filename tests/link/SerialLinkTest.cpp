// The serial link against the device simulator on a pseudo-terminal, and the serial port list.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "LinkTestSupport.h"
#include "base/SysConfManager.h"
#include "devsim/DeviceSimulator.h"
#include "link/CommunicateManager.h"
#include "link/SerialPortList.h"
#include "support/context/TestContext.h"

namespace quorlen {
namespace {

// Each test pairs the device simulator on a pseudo-terminal with a CCommunicateManager on the test
// context's clock; m_notifier, from LinkTest, records the messages the link shows.
class SerialLinkTest : public test::LinkTest {
protected:
    void SetUp() override {
        LinkTest::SetUp();
        // Storing the pseudo-terminal path as the extra device in the configuration puts it in
        // ListSerialPorts(), and its position there is the index OpenSerialLink takes.
        m_ptyPath = m_sim.StartSerial();
        ASSERT_FALSE(m_ptyPath.empty());
        CSysConfManager().SetString("SerialLink", "ExtraDevice", m_ptyPath);
        const auto ports = ListSerialPorts();
        // The ASSERT below fails the test when the path is not in the list.
        for (std::size_t i = 0; i < ports.size(); ++i) {
            if (ports[i].devicePath == m_ptyPath) {
                m_index = static_cast<int>(i);
            }
        }
        ASSERT_GE(m_index, 0);
    }

    void Open() {
        // OpenSerialLink returns 1 on success, after which the link state reads serial.
        ASSERT_EQ(m_link.OpenSerialLink(m_index, 115200), 1);
        ASSERT_EQ(m_link.LinkState(), kLinkSerial);
    }

    // Makes the simulator answer every request with this code with a fixed reply text.
    void Reply(const std::string& code, const std::string& reply) {
        m_sim.On(code, [reply](const SimRequest&) -> std::optional<std::string> { return reply; });
    }

    DeviceSimulator m_sim;
    CCommunicateManager m_link{test::Context().Time()};
    std::string m_ptyPath;
    int m_index = -1;
    // Argument and result buffer for SendCommand: values to send are read from its start, and the
    // reply's numbers are written back over it.
    std::array<std::int32_t, 8192> m_values{};
};

TEST_F(SerialLinkTest, ExchangesFramesOverTheSerialPort) {
    Open();
    EXPECT_EQ(m_link.IsConnected(), 1);
    EXPECT_EQ(m_link.SerialPort().GetPortIndex(), m_index);
    m_values[0] = 192;
    // One value is sent and the reply's first number overwrites m_values[0]; the recorded bytes
    // show that kPrefixNone writes no unit prefix.
    EXPECT_EQ(m_link.SendCommand("RDFN", m_values, 1, kPrefixNone, kUnitDevice), 1);
    EXPECT_EQ(static_cast<std::uint32_t>(m_values[0]), 0xA0000000u);
    const auto requests = m_sim.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].via, SimRequest::Via::Serial);
    EXPECT_EQ(requests[0].bytes, "<RDFN,192>");

    // Split replies and noise before the frame are collected as over the network.
    Reply("GOPS", "<GOPS,1,2>");
    // The reply arrives in pieces, so the link must keep reading until the frame closes;
    // SendCommand returns the count of numbers, 2.
    m_sim.InjectFault(SimFault::SplitReply, "GOPS", "2");
    EXPECT_EQ(m_link.SendCommand("GOPS", m_values, 0, kPrefixNone, kUnitDevice), 2);
    // Bytes before the opening '<' are skipped.
    m_sim.InjectFault(SimFault::NoiseBefore, "GOPS", "\r\n\x01");
    EXPECT_EQ(m_link.SendCommand("GOPS", m_values, 0, kPrefixNone, kUnitDevice), 2);
    EXPECT_EQ(m_values[1], 2);
}

// A ready-made frame of a batch goes on the serial port while it is open; request and reply are logged.
TEST_F(SerialLinkTest, AReadyMadeFrameGoesOnTheOpenSerialPort) {
    Open();
    std::string logged;
    // SendFrameAnyReply returns the whole reply frame and appends one bracket-prefixed line per
    // direction to logged; the same text must also appear in the common log.
    EXPECT_EQ(m_link.SendFrameAnyReply("<RSTF>", &logged), "<RSTF,RTOK>");
    const auto requests = m_sim.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].via, SimRequest::Via::Serial);
    EXPECT_EQ(requests[0].bytes, "<RSTF>");
    ASSERT_EQ(logged.front(), '[');
    EXPECT_NE(logged.find("] <RSTF>\r\n["), std::string::npos) << logged;
    EXPECT_TRUE(logged.ends_with("] <RSTF,RTOK>\r\n")) << logged;
    EXPECT_NE(CommonLog().find(logged), std::string::npos);
}

TEST_F(SerialLinkTest, FirstCloseEndsTheFrame) {
    Open();
    // No counted data on the serial link.
    Reply("RSCN", "<RSCN,7B,4,\"5\"a>b<c>");
    std::string raw;
    // The frame ends at the first '>' even though it follows quoted text, so the 16 bytes up to
    // "a>" come back and "b<c>" is discarded.
    EXPECT_EQ(m_link.SendCommandRawReply("RSCN", "7B", raw, kPrefixNone, kUnitDevice), 16);
    EXPECT_EQ(raw, "<RSCN,7B,4,\"5\"a>");

    // A second frame in the same read is dropped; the next request gets its own reply.
    Reply("GOPS", "<GOPS,1,2><GOPS,3,4>");
    // Only the first frame is parsed, giving 2 numbers with 1 first; the later reading of 5 shows
    // that "<GOPS,3,4>" did not leak into the next exchange.
    EXPECT_EQ(m_link.SendCommand("GOPS", m_values, 0, kPrefixNone, kUnitDevice), 2);
    EXPECT_EQ(m_values[0], 1);
    Reply("GOPS", "<GOPS,5>");
    EXPECT_EQ(m_link.SendCommand("GOPS", m_values, 0, kPrefixNone, kUnitDevice), 1);
    EXPECT_EQ(m_values[0], 5);
}

TEST_F(SerialLinkTest, FailuresKeepThePortOpenAndSilent) {
    Open();
    // Another command's reply fails the exchange but not the link.
    Reply("GOPS", "<GCTP,6>");
    EXPECT_EQ(m_link.SendCommand("GOPS", m_values, 0, kPrefixNone, kUnitDevice), kStatusFailure);
    m_sim.InjectFault(SimFault::Silence, "GVER");
    EXPECT_EQ(m_link.SendCommand("GVER", m_values, 0, kPrefixNone, kUnitDevice), kStatusFailure);
    m_sim.InjectFault(SimFault::Silence, "GVER");
    // With a silent device SendRawText returns an empty reply.
    EXPECT_TRUE(m_link.SendRawText("<GVER>", 6).empty());
    EXPECT_EQ(m_link.LinkState(), kLinkSerial);
    // No failure above raised a message, and a later QZKT still succeeds, so the port stayed
    // usable.
    EXPECT_TRUE(m_notifier->Messages().empty());
    EXPECT_EQ(m_link.SendCommand("QZKT", m_values, 0, kPrefixNone, kUnitDevice), 1);
    EXPECT_EQ(m_values[0], 1408);
}

TEST_F(SerialLinkTest, BinaryAndRawReplies) {
    Open();
    // The reply is a nine-byte header followed by 0x85 + 1 = 134 '>' bytes and one more, 144 bytes
    // in all. A reader that stopped at the first '>' would fail the comparison, and the split
    // fault makes it arrive in pieces.
    std::string reply = std::string("<\xC3\x00\x00\x00\x00\x00\x85\x00", 9);
    reply.append(0x85 + 1, '>');
    reply.push_back('>');
    m_sim.OnBinary([reply](const SimRequest&) -> std::optional<std::string> { return reply; });
    m_sim.InjectFault(SimFault::SplitReply, {}, "64");
    const std::string request = std::string("<\xC3\x01\x02\x03\x04\x05\x00\x00", 9) + "xx>";
    // SendRaw takes a byte pointer and a length, and returns the reply bytes.
    const auto got = m_link.SendRaw(reinterpret_cast<const unsigned char*>(request.data()),
                                    static_cast<int>(request.size()));
    EXPECT_EQ(std::string(got.begin(), got.end()), reply);
}

// The poll budget runs on the injected clock: the device's seconds of polling pass without real waiting.
TEST_F(SerialLinkTest, ASilentDevicesPollBudgetRunsOnTheInjectedClock) {
    // Takes the poll interval and count from a default Waits, so the silence must run the full
    // default budget; the helper drives the manual clock, so no real time passes.
    Waits w = GetWaits();
    w.serialPoll = Waits{}.serialPoll;
    w.serialPollCount = Waits{}.serialPollCount;
    SetWaits(w);
    Open();
    m_sim.InjectFault(SimFault::Silence, "QZKT");
    EXPECT_EQ(
        test::ThroughSilenceOnManualClock(
            m_sim, "QZKT", [&] { return m_link.SendCommand("QZKT", m_values, 0, kPrefixNone, kUnitDevice); }),
        kStatusFailure);
    EXPECT_EQ(m_link.LinkState(), kLinkSerial);
    EXPECT_EQ(m_link.SendCommand("QZKT", m_values, 0, kPrefixNone, kUnitDevice), 1);
}

// The normal poll budget here would last for hours; the fast-poll flag must cut it short.
TEST_F(SerialLinkTest, FastPollFlagShortensTheWait) {
    // 1,000,000 polls of 10 ms would be about 10,000 seconds; with the fast-poll flag set, 5 polls
    // of 1 ms apply instead, so the call fails quickly and the port stays open.
    Waits w = GetWaits();
    w.serialPoll = std::chrono::milliseconds(10);
    w.serialPollCount = 1'000'000;
    w.serialFastPoll = std::chrono::milliseconds(1);
    w.serialFastPollCount = 5;
    SetWaits(w);
    Open();
    m_link.SetFastPoll(1);
    m_sim.InjectFault(SimFault::Silence, "QZKT");
    EXPECT_EQ(m_link.SendCommand("QZKT", m_values, 0, kPrefixNone, kUnitDevice), kStatusFailure);
    EXPECT_EQ(m_link.LinkState(), kLinkSerial);
}

TEST_F(SerialLinkTest, SerialLinkTakesPrecedenceAndFailedOpenDropsTheLink) {
    DeviceSimulator network;
    network.SetGreeting("");
    // A network simulator with an empty greeting is connected first. Once the serial port is open
    // too, the request counts show that requests go only to the serial simulator.
    ASSERT_TRUE(network.StartNetwork());
    m_link.SetDevicePort(network.Port());
    ASSERT_EQ(m_link.Connect("127.0.0.1", 0), 1);
    Open();
    EXPECT_EQ(m_link.SendCommand("QZKT", m_values, 0, kPrefixNone, kUnitDevice), 1);
    EXPECT_EQ(network.RequestCount(), 0u);
    EXPECT_EQ(m_sim.RequestCount(), 1u);

    // Index 100000 is beyond the port list, so the open fails and also drops the existing link to
    // none, without a message.
    EXPECT_EQ(m_link.OpenSerialLink(100000, 115200), 0);
    EXPECT_EQ(m_link.LinkState(), kLinkNone);
    EXPECT_EQ(m_link.SerialPort().IsOpen(), 0);
    EXPECT_TRUE(m_notifier->Messages().empty());
}

TEST_F(SerialLinkTest, RejectedLineSettingsCloseThePortWithAMessage) {
    // 12345 is not accepted as a line setting, so the port is closed again and exactly one message
    // is shown.
    EXPECT_EQ(m_link.OpenSerialLink(m_index, 12345), 0);
    EXPECT_EQ(m_link.LinkState(), kLinkNone);
    EXPECT_EQ(m_link.SerialPort().IsOpen(), 0);
    ASSERT_EQ(m_notifier->Messages().size(), 1u);
    EXPECT_EQ(m_notifier->Messages()[0].text, "SetupPort失败!");
    // The port can be opened again afterwards.
    Open();
}

TEST_F(SerialLinkTest, DisconnectClosesThePort) {
    Open();
    m_link.Disconnect();
    // After Disconnect the port is closed, and a command returns kStatusFailure instead of
    // reopening it.
    EXPECT_EQ(m_link.SerialPort().IsOpen(), 0);
    EXPECT_EQ(m_link.LinkState(), kLinkNone);
    EXPECT_EQ(m_link.SendCommand("QZKT", m_values, 0, kPrefixNone, kUnitDevice), kStatusFailure);
}

// A silent device would hold the disconnect for the whole poll budget, hours here.
TEST_F(SerialLinkTest, DisconnectEndsTheExchangeInFlight) {
    // About 10,000 seconds of polling: only the disconnect interrupting the read lets this test
    // finish.
    Waits w = GetWaits();
    w.serialPoll = std::chrono::milliseconds(10);
    w.serialPollCount = 1'000'000;
    SetWaits(w);
    Open();
    m_sim.InjectFault(SimFault::Silence, "QZKT");
    auto exchange = std::async(std::launch::async, [this] {
        return m_link.SendCommand("QZKT", m_values, 0, kPrefixNone, kUnitDevice);
    });
    // Waiting until the simulator has seen the request makes Disconnect land while the exchange is
    // already polling for a reply.
    ASSERT_TRUE(m_sim.WaitForRequests(1, std::chrono::seconds(10)));
    m_link.Disconnect();
    // The disconnect waited for the exchange; the bound only guards against a hang.
    ASSERT_EQ(exchange.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_EQ(exchange.get(), kStatusFailure);
    EXPECT_EQ(m_link.LinkState(), kLinkNone);
    EXPECT_TRUE(m_notifier->Messages().empty());
    // The next link is not held by the interrupt.
    Open();
    EXPECT_EQ(m_link.SendCommand("QZKT", m_values, 0, kPrefixNone, kUnitDevice), 1);
}

TEST(SerialPortTest, WriteTimeOutPerByte) {
    // The per-byte write timeout multiplier is 0 at 38400 baud and above, 1 at 19200 and 2 at
    // 9600.
    EXPECT_EQ(CSerialPort::WriteTimeoutMultiplier(115200), 0);
    EXPECT_EQ(CSerialPort::WriteTimeoutMultiplier(38400), 0);
    EXPECT_EQ(CSerialPort::WriteTimeoutMultiplier(19200), 1);
    EXPECT_EQ(CSerialPort::WriteTimeoutMultiplier(9600), 2);
}

TEST(SerialPortTest, ClosedPortRefusesExchanges) {
    // A port that was never opened fails Transact with kStatusFailure and writes or reads 0 bytes.
    CSerialPort port(test::Context().Time());
    std::string reply;
    const unsigned char request[] = "<RDID>";
    EXPECT_EQ(port.Transact(request, 6, reply, 2047), kStatusFailure);
    EXPECT_EQ(port.Write(request, 6), 0);
    unsigned char buffer[8];
    EXPECT_EQ(port.Read(buffer, sizeof buffer), 0);
}

// ---- The port list ----

class SerialPortListTest : public test::DataHomeTest {
protected:
    // Creates an empty file in the test's dev folder; only the name's presence matters to the
    // list.
    void Touch(const std::string& name) { test::WriteBytes(m_dev / name, ""); }
    std::filesystem::path m_dev = m_home.Root() / "dev";
};

TEST_F(SerialPortListTest, OrdersFamiliesThenNumbersThenTheExtraDevice) {
    // From the expected result, the ttyS, ttyUSB and ttyACM families are listed in that order,
    // with numbers sorted numerically so ttyS2 precedes ttyS10. ttyX1, ttyS, ttySx and tty0 are
    // left out, and the extra device comes last. Names run from COM1 upward in list order.
    for (const char* name : {"ttyS10", "ttyUSB0", "ttyS2", "ttyACM1", "ttyX1", "ttyS", "ttySx", "tty0"}) {
        Touch(name);
    }
    Touch("pts-7");
    const std::string extra = (m_dev / "pts-7").string();
    const auto list = ListSerialPorts(m_dev, extra);
    std::vector<std::string> names;
    std::vector<std::string> paths;
    for (const auto& e : list) {
        names.push_back(e.name);
        paths.push_back(std::filesystem::path(e.devicePath).filename().string());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"COM1", "COM2", "COM3", "COM4", "COM5"}));
    EXPECT_EQ(paths, (std::vector<std::string>{"ttyS2", "ttyS10", "ttyUSB0", "ttyACM1", "pts-7"}));
}

TEST_F(SerialPortListTest, ExtraDeviceOnlyWhenPresentAndNotListed) {
    Touch("ttyUSB3");
    // The extra device is added only when it exists and is not already listed; an empty path adds
    // nothing, and a missing folder gives an empty list.
    EXPECT_EQ(ListSerialPorts(m_dev, (m_dev / "missing").string()).size(), 1u);
    EXPECT_EQ(ListSerialPorts(m_dev, (m_dev / "ttyUSB3").string()).size(), 1u);
    EXPECT_EQ(ListSerialPorts(m_dev, "").size(), 1u);
    EXPECT_TRUE(ListSerialPorts(m_home.Root() / "none", "").empty());
}

TEST_F(SerialPortListTest, IndexAndEnumerationFollowTheSameList) {
    Touch("pts-1");
    const std::string extra = (m_dev / "pts-1").string();
    CSysConfManager().SetString("SerialLink", "ExtraDevice", extra);
    const auto list = ListSerialPorts();
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.back().devicePath, extra);
    // SerialDevicePath indexes the same list and returns no value for -1 or one past the end.
    EXPECT_EQ(SerialDevicePath(static_cast<int>(list.size()) - 1), extra);
    EXPECT_FALSE(SerialDevicePath(static_cast<int>(list.size())).has_value());
    EXPECT_FALSE(SerialDevicePath(-1).has_value());

    std::string text = "x";
    CCommunicateManager link(test::Context().Time());
    // EnumSerialPorts keeps the text it is given and appends a comma and the name of each port.
    link.EnumSerialPorts(text);
    std::string expected = "x";
    for (const auto& e : list) {
        expected += "," + e.name;
    }
    EXPECT_EQ(text, expected);
}

} // namespace
} // namespace quorlen

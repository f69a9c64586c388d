// Sending to external devices against real loopback peers and a pseudo-terminal. No test sends to any
// address outside 127.0.0.0/8; the broadcast permission is exercised with a loopback destination.
#include <gtest/gtest.h>
#include <termios.h>

#include <boost/asio/serial_port.hpp>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "ExternalPeers.h"
#include "link/PassThroughPty.h"
#include "link/SerialPortList.h"
#include "platform/Waits.h"
#include "scenes/ThirdPartyDevice.h"
#include "scenes/ThirdPartySend.h"
#include "support/TempDataHome.h"

namespace quorlen {
namespace {

using namespace std::chrono_literals;
using Texts = std::vector<std::string>;

// Device records in the field order name, way, address, port, serial port, speed and two trailing
// fields left empty. The way is the text "1" for TCP, "2" for UDP or "3" for serial;
// DevicesWithoutAKnownWayAreNeverSentTo shows that no other text is sent to, not even one with a
// leading space.
CThirdPartyDevice tcp(const std::string& name, const std::string& ip, const std::string& port) {
    return {name, "1", ip, port, "COM1", "9600", "", ""};
}
CThirdPartyDevice udp(const std::string& name, const std::string& ip, const std::string& port) {
    return {name, "2", ip, port, "COM1", "9600", "", ""};
}
// Serial records leave address and port empty; com may be a COM name or a device path, which
// ThirdPartySerialPath resolves.
CThirdPartyDevice serial(const std::string& name, const std::string& com, const std::string& baud) {
    return {name, "3", "", "", com, baud, "", ""};
}

// Each test runs with the external-device deadline cut to 200 ms, so a hanging connect ends
// quickly. The settings saved in SetUp are put back in TearDown, so no later test sees the short
// deadline.
class ThirdPartySendTest : public test::DataHomeTest {
protected:
    void SetUp() override {
        m_waits = GetWaits();
        Waits shorter = m_waits;
        shorter.externalDeviceDeadline = 200ms;
        SetWaits(shorter);
    }
    void TearDown() override { SetWaits(m_waits); }

    // Writes the whole device list under the standard name and replaces any earlier list. The
    // ASSERT in this void helper ends only the helper, so the calling test carries on after a
    // failed save.
    static void keep(const std::vector<CThirdPartyDevice>& devices) {
        ASSERT_TRUE(SaveThirdPartyDevices(devices, kThirdPartyDevicesName));
    }
    // Goes through the same entry point as a real send, which reads the list from disk each time.
    // The result tells only whether the list could be read, not whether any device got the bytes.
    static DeviceListRead send(const std::string& name, std::string_view bytes) {
        return SendToThirdPartyDevice(name, bytes);
    }

    Waits m_waits;
};

TEST_F(ThirdPartySendTest, TcpPeerGetsExactlyTheBytesWithNoFraming) {
    test::TcpRecorder peer("127.0.0.2");
    // The explicit length keeps all 11 bytes, including the NUL and 0xff at the end, which a plain
    // literal would cut off at the NUL. The peer must see them in one connection with nothing
    // added.
    const std::string bytes("\x02PWR ON\r\n\x00\xff", 11);
    keep({tcp("proj", "127.0.0.2", peer.PortText())});
    EXPECT_EQ(send("proj", bytes), DeviceListRead::Read);
    EXPECT_EQ(peer.TakeConnections(1), Texts{bytes});
}

TEST_F(ThirdPartySendTest, EveryDeviceOfTheNameGetsTheBytesAndOnlyThose) {
    test::TcpRecorder first("127.0.0.2");
    test::TcpRecorder second("127.0.0.3");
    test::TcpRecorder other("127.0.0.4");
    test::UdpRecorder third("127.0.0.2");
    // List order puts the differently cased "Proj" between two matching records, so the walk must
    // skip it and still reach the records after it.
    keep({tcp("proj", "127.0.0.2", first.PortText()), tcp("Proj", "127.0.0.4", other.PortText()),
          tcp("proj", "127.0.0.3", second.PortText()),
          udp("proj", "127.0.0.2", std::to_string(third.Port()))});
    // The result is not checked here. Three records match exactly, two TCP and one UDP, and each
    // gets one copy.
    send("proj", "on");
    EXPECT_EQ(first.TakeConnections(1), Texts{"on"});
    EXPECT_EQ(second.TakeConnections(1), Texts{"on"});
    EXPECT_EQ(third.TakeDatagrams(1), Texts{"on"});
    EXPECT_TRUE(other.TakeConnections().empty()); // names compare exactly, case and all
}

TEST_F(ThirdPartySendTest, TheListIsReadForEverySendSoARenameTakesEffectAtOnce) {
    test::TcpRecorder peer("127.0.0.2");
    keep({tcp("old", "127.0.0.2", peer.PortText())});
    send("old", "1");
    EXPECT_EQ(peer.TakeConnections(1), Texts{"1"});

    // Overwrites the list between sends. Because every send rereads the file, the old name finds
    // nothing at once and the new name reaches the same peer.
    keep({tcp("new", "127.0.0.2", peer.PortText())});
    send("old", "2");
    EXPECT_TRUE(peer.TakeConnections().empty());
    send("new", "3");
    EXPECT_EQ(peer.TakeConnections(1), Texts{"3"});
}

TEST_F(ThirdPartySendTest, DevicesWithoutAKnownWayAreNeverSentTo) {
    test::TcpRecorder peer("127.0.0.2");
    test::UdpRecorder datagrams("127.0.0.2");
    const std::string port = peer.PortText();
    // Four records named dev whose way is empty, "4", "TCP" and " 1". None of these is a known
    // way, so neither recorder may see anything.
    keep({{"dev", "", "127.0.0.2", port, "COM1", "9600", "8", "1"},
          {"dev", "4", "127.0.0.2", port, "COM1", "9600", "8", "1"},
          {"dev", "TCP", "127.0.0.2", port, "COM1", "9600", "8", "1"},
          {"dev", " 1", "127.0.0.2", std::to_string(datagrams.Port()), "COM1", "9600", "8", "1"}});
    send("dev", "x");
    EXPECT_TRUE(peer.TakeConnections().empty());
    EXPECT_TRUE(datagrams.TakeDatagrams().empty());
    // The list still loads all four records: unknown ways stay in the file and are only skipped
    // when sending.
    EXPECT_EQ(LoadThirdPartyDevices(kThirdPartyDevicesName).devices.size(), 4u);
}

TEST_F(ThirdPartySendTest, TcpHostsResolveByNameButServicesMustBeNumbers) {
    test::TcpRecorder peer("127.0.0.1");
    const std::string port = peer.PortText();
    // Each service here is refused before any connect: letters, a number with a trailing letter,
    // an empty text and a service name. SCOPED_TRACE labels any failure with the text that caused
    // it.
    for (const std::string& bad : Texts{"abc", port + "x", "", "http"}) {
        SCOPED_TRACE(bad);
        SendTcpToDevice("127.0.0.1", bad, "x");
    }
    // The .invalid domain is reserved and never resolves, so the failed lookup must end quietly
    // without a connection.
    SendTcpToDevice("no-such-host.invalid", port, "x");
    EXPECT_TRUE(peer.TakeConnections().empty());

    // Unlike the service, the host may be a name: localhost resolves to the loopback address the
    // peer listens on.
    SendTcpToDevice("localhost", port, "by name");
    EXPECT_EQ(peer.TakeConnections(1), Texts{"by name"});
}

TEST_F(ThirdPartySendTest, AnEmptyBufferConnectsAndWritesNothingOverTcpAndIsAnEmptyDatagramOverUdp) {
    test::TcpRecorder peer("127.0.0.2");
    test::UdpRecorder datagrams("127.0.0.3");
    keep({tcp("d", "127.0.0.2", peer.PortText()), udp("d", "127.0.0.3", std::to_string(datagrams.Port()))});
    // An empty buffer still counts as a send. The TCP peer sees one connection that closes with no
    // bytes, and the UDP peer gets one zero-length datagram.
    send("d", "");
    EXPECT_EQ(peer.TakeConnections(1), Texts{""});
    EXPECT_EQ(datagrams.TakeDatagrams(1), Texts{""});
}

TEST_F(ThirdPartySendTest, AConnectThatHangsEndsAtTheDeadlineAndSendsNothing) {
    test::FullListener full;
    test::TcpRecorder after("127.0.0.2");
    // The first record points at a listener whose queue is already full, so its connect hangs
    // until the 200 ms deadline. The second record must still be reached afterwards.
    keep({tcp("d", "127.0.0.5", std::to_string(full.Port())), tcp("d", "127.0.0.2", after.PortText())});
    // A steady clock measures the elapsed time, so a change of the wall clock cannot skew it.
    const auto start = std::chrono::steady_clock::now();
    send("d", "x");
    const auto took = std::chrono::steady_clock::now() - start;
    // Well inside the 3 seconds the setting holds by default; the shortened deadline ended the connect.
    EXPECT_LT(took, 2500ms);
    EXPECT_EQ(full.TakeConnectionCount(), 1u);       // only the connection that filled the queue
    EXPECT_EQ(after.TakeConnections(1), Texts{"x"}); // the walk went on to the next device
}

TEST_F(ThirdPartySendTest, UdpTakesNumericAddressesAndTheLow16BitsOfThePort) {
    test::UdpRecorder peer("127.0.0.3");
    const int port = peer.Port();
    // Only the low 16 bits of the port are used, so port p written as 65536 + p still reaches p;
    // for example, 105536 reaches 40000.
    keep({udp("u", "127.0.0.3", std::to_string(65536 + port))});
    send("u", "wrapped");
    EXPECT_EQ(peer.TakeDatagrams(1), Texts{"wrapped"});

    test::UdpRecorder local("127.0.0.1");
    // Each of these is refused and sends no datagram: a host name, an empty host, a dotted address
    // with a trailing dot and an IPv6 address.
    for (const char* host : {"localhost", "", "127.0.0.1.", "::1"}) {
        SCOPED_TRACE(host);
        SendUdpToDevice(host, local.Port(), "x");
    }
    EXPECT_TRUE(local.TakeDatagrams().empty());
    // The broadcast permission is set on every socket; a loopback destination still gets the datagram.
    SendUdpToDevice("127.0.0.1", local.Port(), "b");
    EXPECT_EQ(local.TakeDatagrams(1), Texts{"b"});
}

TEST_F(ThirdPartySendTest, SerialPortsMapComNamesOnTheMachinesPortList) {
    test::PassThroughPty pty;
    pty.Open();
    ASSERT_GT(pty.Com(), 0);
    const std::string com = "COM" + std::to_string(pty.Com());
    // COMn maps to the nth entry of the machine's port list, counted from 1, where the opened pty
    // appears. A /dev path passes through unchanged.
    EXPECT_EQ(ThirdPartySerialPath(com), pty.SlaveName());
    EXPECT_EQ(ThirdPartySerialPath("/dev/ttyX9"), "/dev/ttyX9");
    // One past the list's size, so this COM number can never name a listed port.
    const std::string beyond = "COM" + std::to_string(ListSerialPorts().size() + 1);
    // None of these gives a path: COM0 (numbering starts at 1), a bare COM, a number past the
    // list, trailing text, lower case, a bare device name and an empty text.
    for (const std::string& none : {std::string("COM0"), std::string("COM"), beyond, std::string("COM1x"),
                                    std::string("com1"), std::string("ttyS0"), std::string()}) {
        EXPECT_FALSE(ThirdPartySerialPath(none)) << none;
    }
}

TEST_F(ThirdPartySendTest, SerialBytesArriveWithOnlyTheSpeedChanged) {
    test::PassThroughPty pty;
    pty.Open();
    ASSERT_GT(pty.Com(), 0);
    const std::string com = "COM" + std::to_string(pty.Com());
    {
        // The line as the port's open leaves it, at another speed.
        boost::asio::io_context io;
        // Opening the port through Boost at 1200 baud leaves the line at a speed neither record
        // uses. The port closes when the block ends, before the send opens it again.
        boost::asio::serial_port port(io, pty.SlaveName());
        port.set_option(boost::asio::serial_port_base::baud_rate(1200));
    }
    // Captured after that open, so any flag the send changes besides the speed shows up below.
    const termios before = pty.LineSettings();

    // Two devices of one name: both get the bytes, the second (in list order) last.
    keep({serial("s", com, "9600"), serial("s", com, "19200")});
    send("s", std::string("\x01\x02 on", 5));
    // Both records write the 5 bytes, so 10 arrive: one copy at 9600 baud and one at 19200.
    EXPECT_EQ(pty.Receive(10), std::string("\x01\x02 on\x01\x02 on", 10));
    const termios after = pty.LineSettings();
    // The speed left on the line is 19200, set by the second record, which ran last.
    EXPECT_EQ(cfgetospeed(&after), static_cast<speed_t>(B19200));
    // CBAUD masks off the speed bits of c_cflag. Every other control bit, and the input, output
    // and local flags, must be exactly as before.
    EXPECT_EQ(after.c_cflag & ~CBAUD, before.c_cflag & ~CBAUD);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
}

TEST_F(ThirdPartySendTest, PortsThatCannotBeOpenedOrSetAreQuietNoOps) {
    test::PassThroughPty pty;
    pty.Open();
    ASSERT_GT(pty.Com(), 0);
    const std::string com = "COM" + std::to_string(pty.Com());
    // One past the machine's ports, so no real port is ever written.
    const std::string beyond = "COM" + std::to_string(ListSerialPorts().size() + 1);
    // Three records name no usable port (one past the list, a path that does not exist, a bare
    // device name), and one real pty is asked for 43000 baud. Each is skipped without a fault, and
    // the list still reads.
    keep({serial("s", beyond, "9600"), serial("s", "/nonexistent/tty", "9600"), serial("s", "ttyS0", "9600"),
          serial("s", com, "43000")});
    EXPECT_EQ(send("s", "x"), DeviceListRead::Read);
    EXPECT_EQ(pty.Pending(), ""); // a speed the port cannot take writes nothing
}

TEST_F(ThirdPartySendTest, ADamagedListSendsNothingAndSaysSo) {
    // An unclosed root element makes the list unreadable, so the send reports Damaged and sends
    // nothing.
    test::WriteBytes(ThirdPartyDevicesPath(kThirdPartyDevicesName), "<devs>");
    EXPECT_EQ(send("d", "x"), DeviceListRead::Damaged);
    std::filesystem::remove(ThirdPartyDevicesPath(kThirdPartyDevicesName));
    EXPECT_EQ(send("d", "x"), DeviceListRead::Read); // a missing list is no fault
}

} // namespace
} // namespace quorlen

// LAN discovery on loopback: the sweep and probes of method A against simulated devices on 127.0.0.x,
// the datagram search of method B against a simulated network segment, and the texts both read.
// Every address here is a loopback address the test injects; nothing leaves the machine.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <boost/asio.hpp>

#include "LinkTestSupport.h"
#include "devsim/DeviceSimulator.h"
#include "devsim/SimDiscovery.h"
#include "link/ArpCache.h"
#include "link/CommunicateManager.h"
#include "link/LanBroadcast.h"
#include "link/LanDiscoverySettings.h"
#include "link/LanSweep.h"
#include "link/RnetReply.h"
#include "support/LoopbackSweep.h"
#include "support/context/TestContext.h"
#include "widgets/NoticePresenter.h"

namespace quorlen {
namespace {

using namespace std::chrono_literals;

// ---------------------------------------------------------------------------------------------------
// Texts

TEST(RdfnReply, ReadsTheNumberAtTheEndOfTheReply) {
    struct Case {
        std::string reply;
        std::vector<std::uint32_t> value;
    };
    const std::vector<Case> cases = {
        {"<RDFN,-1610612736>", {0xA0000000u}},
        {"<RDFN,2684354560>", {0xA0000000u}},
        {"<RDFN,192>\r\n", {192u}},                          // line ends are dropped first
        {"noise<RDFN,,,7>", {7u}},                           // commas in a row, text before the frame
        {"<RDFN,12-34>", {static_cast<std::uint32_t>(-34)}}, // the pattern's group keeps its last repetition
        {"<RDFN,1,2>", {}},
        {"<RDFN,5> ", {}}, // the frame must end the reply
        {"<RDFN,>", {}},
        {"<RDFN,5->", {}},
        {"<RDFN5>", {}},
        {"<RDFN,4294967296>", {}}, // does not fit 32 bits
        {"<RDFN,99999999999999999999999>", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseRdfnReply(c.reply), c.value) << c.reply;
    }
    // A long run of digits that never closes costs linear time, not a backtracking explosion.
    EXPECT_TRUE(ParseRdfnReply("<RDFN," + std::string(100000, '1') + "x").empty());
}

TEST(RnetReply, FormatsTheSettingsOfANineteenFieldReply) {
    const auto fields = SplitRnetReply("<RNET,0,17,34,51,68,255,192,168,1,37,255,255,255,0,192,168,1,1>");
    ASSERT_EQ(fields.size(), kRnetReplyFields);
    EXPECT_EQ(FormatRnetMacAddress(fields), "00-11-22-33-44-FF");
    EXPECT_EQ(FormatRnetIpAddress(fields), "192.168.1.37");
    EXPECT_EQ(FormatRnetSubnetMask(fields), "255.255.255.0");
    EXPECT_EQ(FormatRnetGateway(fields), "192.168.1.1"); // without the closing ">"
}

TEST(RnetReply, RefusesWhatIsNotASetting) {
    struct Case {
        const char* reply;
        bool mac, ip, mask, gateway; // which texts are still formed
    };
    const std::vector<Case> cases = {
        {"<RNET,0,17,34,51,68,85,192,168,1,37,255,255,255,0,192,168,1>", false, false, false, false}, // 18
        {"<RNET,0,17,34,51,68,85,192,168,1,37,255,255,255,0,192,168,1,1,9>", false, false, false,
         false}, // 20
        {"<RNET,abc,17,34,51,68,85,192,168,1,37,255,255,255,0,192,168,1,1>", false, true, true, true},
        {"<RNET,0,17,34,51,68,256,192,168,1,37,255,255,255,0,192,168,1,1>", false, true, true, true},
        {"<RNET,0,17,34,51,68,85,192,-1,1,37,255,255,255,0,192,168,1,1>", true, false, true, true},
        {"<RNET,0,17,34,51,68,85,192,168,1,37,255,255,255,,192,168,1,1>", true, true, false, true},
        {"<RNET,0,17,34,51,68,85,192,168,1,37,255,255,255,0,192,168,1,1x>", true, true, true, false},
    };
    for (const Case& c : cases) {
        const auto fields = SplitRnetReply(c.reply);
        EXPECT_EQ(!FormatRnetMacAddress(fields).empty(), c.mac) << c.reply;
        EXPECT_EQ(!FormatRnetIpAddress(fields).empty(), c.ip) << c.reply;
        EXPECT_EQ(!FormatRnetSubnetMask(fields).empty(), c.mask) << c.reply;
        EXPECT_EQ(!FormatRnetGateway(fields).empty(), c.gateway) << c.reply;
    }
}

TEST(ArpCache, FindsCompleteEntriesOnly) {
    const std::string table =
        "IP address       HW type     Flags       HW address            Mask     Device\n"
        "192.168.1.20     0x1         0x2         0a:1b:2c:3d:4e:5f     *        eth0\n"
        "192.168.1.21     0x1         0x0         00:00:00:00:00:00     *        eth0\n"
        "192.168.1.22     0x1         0x2         0a:1b:2c:3d:4e        *        eth0\n"
        "192.168.1.2      0x1         0x6         AA:BB:CC:DD:EE:FF     *        eth0\n";
    EXPECT_EQ(FindArpCacheMac(table, "192.168.1.20"), (MacAddress{0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F}));
    EXPECT_EQ(FindArpCacheMac(table, "192.168.1.2"), (MacAddress{0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF}));
    EXPECT_EQ(FindArpCacheMac(table, "192.168.1.21"), std::nullopt); // incomplete
    EXPECT_EQ(FindArpCacheMac(table, "192.168.1.22"), std::nullopt); // malformed
    EXPECT_EQ(FindArpCacheMac(table, "192.168.1.23"), std::nullopt);
    EXPECT_EQ(FindArpCacheMac("", "192.168.1.20"), std::nullopt);
}

TEST(LanSweep, SweepsTheWholeSlash24OfTheLocalAddress) {
    EXPECT_EQ(LanSweep::NetworkPrefix("192.168.1.37"), "192.168.1.");
    EXPECT_EQ(LanSweep::NetworkPrefix("10.0.0.254"), "10.0.0.");
    EXPECT_EQ(LanSweep::NetworkPrefix("192.168.1"), std::nullopt);
    EXPECT_EQ(LanSweep::NetworkPrefix("host.local"), std::nullopt);
}

// ---------------------------------------------------------------------------------------------------
// On loopback

constexpr const char* kLocal = "127.0.0.37";  // this host, as far as discovery knows
constexpr const char* kSegment = "127.0.0.9"; // where method B's "broadcast" goes in these tests

// A free UDP port of the local address for the search's own socket.
std::uint16_t FreeUdpPort() {
    boost::asio::io_context io;
    boost::asio::ip::udp::socket s(io, {boost::asio::ip::make_address_v4(kLocal), 0});
    return s.local_endpoint().port();
}

class DiscoveryTest : public test::LinkTest {
protected:
    void SetUp() override {
        LinkTest::SetUp();
        Waits w = GetWaits();
        w.probeGreeting = 500ms;
        w.udpReceive = 300ms;
        SetWaits(w);
        m_settings.localAddress = kLocal;
        m_settings.broadcastAddress = kSegment;
        m_settings.localPort = FreeUdpPort();
        SetLanDiscoverySettings(m_settings);
    }

    void TearDown() override {
        m_devices.clear();
        SetLanDiscoverySettings(LanDiscoverySettings{});
        LinkTest::TearDown();
    }

    // Simulated devices on the given hosts of 127.0.0.0/24, all on one port.
    void StartDevices(const std::vector<int>& hosts) {
        for (int attempt = 0; attempt < 20; ++attempt) {
            m_devices.clear();
            std::uint16_t port = 0;
            bool all = true;
            for (int host : hosts) {
                auto sim = std::make_unique<DeviceSimulator>();
                if (!sim->StartNetwork("127.0.0." + std::to_string(host), port)) {
                    all = false;
                    break;
                }
                port = sim->Port();
                m_devices[host] = std::move(sim);
            }
            // Another process's listener on the same port elsewhere on 127.0.0.x would be swept too.
            if (all && test::OnlyTheseHostsListen(port, hosts)) {
                m_settings.devicePort = port;
                SetLanDiscoverySettings(m_settings);
                return;
            }
        }
        FAIL() << "no port free on every address";
    }

    DeviceSimulator& Device(int host) { return *m_devices.at(host); }

    std::vector<tagLanDevice> Discover(CCommunicateManager& link) {
        std::array<tagLanDevice, 254> found{};
        int count = -1;
        link.DiscoverDevices(found, count);
        EXPECT_GE(count, 0);
        return {found.begin(), found.begin() + std::max(count, 0)};
    }

    static std::vector<std::string> Addresses(const std::vector<tagLanDevice>& devices) {
        std::vector<std::string> addresses;
        for (const auto& d : devices) {
            addresses.push_back(d.address);
        }
        return addresses;
    }

    static bool Asked(const DeviceSimulator& sim, const std::string& code) {
        for (const SimRequest& r : sim.Requests()) {
            if (r.code == code) {
                return true;
            }
        }
        return false;
    }

    LanDiscoverySettings m_settings;
    std::map<int, std::unique_ptr<DeviceSimulator>> m_devices;
    CCommunicateManager m_link{test::Context().Time()};
};

TEST_F(DiscoveryTest, SweepListsExactlyTheDevicesThatGreetAndAnswer) {
    StartDevices({2, 3, 4, 5, 6, 7});
    Device(2).On("RDFN", "<RDFN,-1610612736>");
    Device(3).SetGreeting("hello QZKT1408 there");
    Device(3).On("RDFN", "<RDFN,2969567232>");
    Device(4).SetGreeting("HELLO"); // answers the model query, but greets wrongly
    Device(5).SetGreeting("");      // greets with nothing at all
    Device(6).On("QZKT", "<QZKT,1407>");
    Device(7).SetGreeting("www.maker.test");
    // The sweep starts from the local host, which is one of the devices.
    m_settings.localAddress = "127.0.0.2";
    SetLanDiscoverySettings(m_settings);

    const auto found = Discover(m_link);
    ASSERT_EQ(Addresses(found), (std::vector<std::string>{"127.0.0.2", "127.0.0.3"}));
    EXPECT_EQ(found[0].deviceType, 0xA0);
    EXPECT_EQ(found[1].deviceType, 0xB1);
    EXPECT_EQ(found[0].mac, (std::array<std::uint8_t, 6>{})); // loopback has no neighbour entries

    // The probes asked the model query, then RDFN, of the hosts that greeted properly only.
    const auto asked = Device(2).Requests();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].bytes, "<QZKT>");
    EXPECT_EQ(asked[1].bytes, "<RDFN,192>");
    EXPECT_TRUE(Device(4).Requests().empty());
    EXPECT_TRUE(Device(5).Requests().empty());
    EXPECT_TRUE(Asked(Device(6), "QZKT"));
    EXPECT_FALSE(Asked(Device(6), "RDFN"));
    EXPECT_TRUE(Device(7).Requests().empty());

    EXPECT_EQ(m_link.LinkState(), kLinkNone);
    EXPECT_TRUE(m_notifier->Messages().empty());
    const std::string log = CommonLog();
    EXPECT_NE(log.find("connect success"), std::string::npos);
    EXPECT_NE(log.find("connect over"), std::string::npos);

    // With the second banner configured, the host that greets with it is a device too.
    m_settings.secondBanner = "www.maker.test";
    SetLanDiscoverySettings(m_settings);
    EXPECT_EQ(Addresses(Discover(m_link)), (std::vector<std::string>{"127.0.0.2", "127.0.0.3", "127.0.0.7"}));
}

TEST_F(DiscoveryTest, AHostThatNeverAnswersCostsOneMessageAndLeavesTheLinkAlone) {
    StartDevices({2, 3});
    DeviceSimulator linked;
    linked.SetGreeting("");
    ASSERT_TRUE(linked.StartNetwork("127.0.0.1", 0));
    m_link.SetDevicePort(linked.Port());
    ASSERT_EQ(m_link.Connect("127.0.0.1", 0), 1);
    Device(2).InjectFault(SimFault::Silence, "QZKT");

    EXPECT_EQ(Addresses(Discover(m_link)), (std::vector<std::string>{"127.0.0.3"}));

    const std::string unreachable = NoticeText(DeviceUnreachableNotice(MsgIcon::Error));
    ASSERT_EQ(m_notifier->Texts(), (std::vector<std::string>{unreachable}));
    EXPECT_EQ(m_link.LinkState(), kLinkNetwork);
    EXPECT_TRUE(m_link.LinkSocket().IsConnected());
    EXPECT_EQ(m_link.CmdQZKT(kUnitDevice, kPrefixNone), 1408);
    EXPECT_EQ(linked.Requests().size(), 1u); // the probes never touched the link
    m_link.Disconnect();
}

TEST_F(DiscoveryTest, WithoutALocalAddressNothingIsSwept) {
    StartDevices({2});
    m_settings.localAddress = "no address";
    SetLanDiscoverySettings(m_settings);
    std::array<tagLanDevice, 254> found{};
    int count = 7;
    m_link.DiscoverDevices(found, count);
    EXPECT_EQ(count, 7);
    const auto messages = m_notifier->Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].icon, MsgIcon::Warning);
    EXPECT_EQ(Device(2).ConnectionCount(), 0);
}

TEST_F(DiscoveryTest, BroadcastListsTheAnswersAndAsksEachDeviceItsType) {
    StartDevices({2, 3, 7});
    SimDiscovery segment;
    ASSERT_TRUE(segment.Start(kSegment, m_settings.devicePort));
    Device(2).On("RDFN", "<RDFN,-1610612736>");
    Device(3).On("RDFN", "<RDFN,2969567232>");
    // Another sender's datagram comes first; only the device's own answer counts.
    Device(3).InjectFault(SimFault::ForeignDatagram, "RDFN", "<RDFN,1>");
    segment.AddAnswer("<RNET,0,17,34,51,68,85,127,0,0,2,255,255,255,0,127,0,0,1>", "127.0.0.2");
    segment.AddAnswer("<RNET,0,17,34,51,68,85,127,0,0,4,255,255,255,0,127,0,0>", "127.0.0.4");     // 18
    segment.AddAnswer("<RNET,0,17,34,51,68,85,127,0,0,4,255,255,255,0,127,0,0,1,1>", "127.0.0.4"); // 20
    segment.AddAnswer("<RNET,10,27,44,61,78,95,127,0,0,3,255,0,0,0,127,0,0,254>", "127.0.0.3");
    segment.AddAnswer("<RNET,abc,27,44,61,78,95,127,0,0,5,255,0,0,0,127,0,0,254>", "127.0.0.5");
    // Names a host it is not: listed, but nothing is sent to that host.
    segment.AddAnswer("<RNET,1,2,3,4,5,6,127,0,0,7,255,0,0,0,127,0,0,1>");

    const auto devices = FindDevicesByBroadcast();

    ASSERT_EQ(devices.size(), 4u);
    EXPECT_EQ(devices[0].macAddress, "00-11-22-33-44-55");
    EXPECT_EQ(devices[0].ipAddress, "127.0.0.2");
    EXPECT_EQ(devices[0].subnetMask, "255.255.255.0");
    EXPECT_EQ(devices[0].gateway, "127.0.0.1");
    EXPECT_EQ(devices[0].rdfnValue, 0xA0000000u);
    EXPECT_EQ(devices[1].ipAddress, "127.0.0.3");
    EXPECT_EQ(devices[1].macAddress, "0A-1B-2C-3D-4E-5F");
    EXPECT_EQ(devices[1].rdfnValue, 0xB1000000u);
    EXPECT_EQ(devices[2].ipAddress, "127.0.0.5");
    EXPECT_EQ(devices[2].macAddress, "");
    EXPECT_EQ(devices[2].rdfnValue, std::nullopt); // nobody answers there
    EXPECT_EQ(devices[3].ipAddress, "127.0.0.7");
    EXPECT_EQ(devices[3].rdfnValue, std::nullopt);
    EXPECT_TRUE(Device(7).Requests().empty());

    // "<RNET>" left from the configured local port; "<RDFN>" went to each device's own port.
    const auto heard = segment.Received();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].text, "<RNET>");
    EXPECT_EQ(heard[0].senderAddress, kLocal);
    EXPECT_EQ(heard[0].senderPort, m_settings.localPort);
    for (int host : {2, 3}) {
        const auto requests = Device(host).Requests();
        ASSERT_EQ(requests.size(), 1u) << host;
        EXPECT_EQ(requests[0].bytes, "<RDFN>");
        EXPECT_EQ(requests[0].via, SimRequest::Via::Udp);
    }
    EXPECT_TRUE(m_notifier->Messages().empty());
}

// The receive time-out runs on the injected clock: a silent device costs no real waiting.
TEST_F(DiscoveryTest, ASilentDevicesReceiveTimeOutRunsOnTheInjectedClock) {
    StartDevices({2});
    Waits w = GetWaits();
    w.udpReceive = 60s;
    SetWaits(w);
    Device(2).SetSilent(true);
    EXPECT_EQ(
        test::ThroughSilenceOnManualClock(Device(2), "", [] { return UdpRequest("127.0.0.2", "<RDFN>"); }),
        "");
    EXPECT_EQ(Device(2).RequestCount(), 1u);
}

TEST_F(DiscoveryTest, SocketSetUpFailuresAreToldInTheirOwnWords) {
    StartDevices({2});
    // The search's port is taken.
    boost::asio::io_context io;
    boost::asio::ip::udp::socket squatter(io,
                                          {boost::asio::ip::make_address_v4(kLocal), m_settings.localPort});

    EXPECT_TRUE(BroadcastUdpRequest("<RNET>").empty());
    EXPECT_EQ(m_notifier->Texts(), (std::vector<std::string>{"绑定失败!", "数据发送失败！"}));
    m_notifier->Clear();
    EXPECT_EQ(UdpRequest("127.0.0.2", "<RDFN>"), "");
    EXPECT_EQ(m_notifier->Texts(), (std::vector<std::string>{"绑定失败!"}));
    EXPECT_TRUE(Device(2).Requests().empty());
}

} // namespace
} // namespace quorlen

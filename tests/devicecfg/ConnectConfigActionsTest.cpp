// What the connection dialog does with the link, against the device simulator on loopback and on a
// pseudo-terminal: connect and identify, disconnect, the device's network settings and its serial rate.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "base/DeviceFolder.h"
#include "base/LangText.h"
#include "base/LogManager.h"
#include "base/SysConfManager.h"
#include "devicecfg/ConnectConfigActions.h"
#include "devsim/DeviceSimulator.h"
#include "devsim/SimIdentity.h"
#include "link/CommunicateManager.h"
#include "link/LinkCalls.h"
#include "link/LinkStatus.h"
#include "link/SerialPortList.h"
#include "platform/Paths.h"
#include "platform/Waits.h"
#include "shell/CurrentUser.h"
#include "shell/DeviceIdentification.h"
#include "shell/Singletons.h"
#include "support/SessionSupport.h"
#include "support/TempDataHome.h"
#include "support/context/TestContext.h"
#include "widgets/UiNotifier.h"

namespace quorlen {
namespace {

using namespace std::chrono_literals;

// Stands in for the window's identify hooks: it counts panel updates and records each view mode
// asked for, so a test can check what ConnectLink and DisconnectLink asked of the window.
class RecordingHooks : public DeviceIdentifyHooks {
public:
    void UpdateDevicePanels() override { ++panelUpdates; }
    void SetViewModeAndSwitch(int viewMode) override { viewModes.push_back(viewMode); }
    int panelUpdates = 0;
    std::vector<int> viewModes;
};

// Each test gets a fresh data home, the English pack, an administrator as current user, an empty
// device folder and a network simulator whose identity replies come from m_identity. Nothing
// connects until a test does.
class ConnectConfigActionsTest : public test::DataHomeTest {
protected:
    // The waits are cut short so that tests expecting a silent device or an unreachable address
    // end quickly; TearDown puts back a default Waits{}.
    void SetUp() override {
        Waits w;
        w.exchange = 300ms;
        w.connectWindow = 2000ms;
        w.connectIo = 200ms;
        w.greetingPause = 0ms;
        w.rawRetryPause = 1ms;
        w.serialPoll = 2ms;
        w.serialPollCount = 100;
        w.serialFastPoll = 2ms;
        w.serialFastPollCount = 20;
        w.serialWritePause = 0ms;
        w.baudSettle = 0ms;
        SetWaits(w);
        // SetUiNotifier hands back the notifier it replaces, which TearDown restores; until then
        // every message box lands in m_notifier, where tests read its text, caption and icon.
        m_previousNotifier = SetUiNotifier(m_notifier);
        m_pack.Use();
        GetLogManager()->SetPath(CLogManager::DisconnectedPath());
        // An empty folder lets tests tell that only a successful identify sets it, as to "1-2-3-4"
        // for the default identity.
        SetDeviceFolderName("");
        // Reset here and in TearDown so that no test inherits another's value.
        g_nViewModeLocked = 0;
        // An administrator, because DisconnectLink updates the device panels for this level but
        // not for a normal user, as DisconnectingTellsAndResetsTheScreenMode shows.
        tagUserData admin;
        admin.name = "Admin";
        admin.level = kLevelAdministrator;
        SetCurrentUser(admin);
        InstallIdentityHandlers(m_sim, m_identity);
        ASSERT_TRUE(m_sim.StartNetwork("127.0.0.1", 0));
        m_link.SetDevicePort(m_sim.Port());
    }

    // Disconnects before the globals are put back, and resets the device sub type that a connect
    // may have set (to 1 in the disconnect test).
    void TearDown() override {
        m_link.Disconnect();
        SetUiNotifier(m_previousNotifier);
        m_pack.Restore();
        SetWaits(Waits{});
        SetCurrentUser(tagUserData{});
        SetDeviceFolderName("");
        GetGlobalManager()->SetDeviceSubType(0);
        g_nViewModeLocked = 0;
    }

    static std::string lang(const char* key) { return GetLangText("ConnectConfigDlg", key); }

    // Request codes in the order the network simulator received them since its last ClearRequests;
    // the serial simulator's requests are not included.
    std::vector<std::string> codes() const {
        std::vector<std::string> out;
        for (const SimRequest& r : m_sim.Requests()) {
            out.push_back(r.code);
        }
        return out;
    }

    // True if the code was requested at least once since the last ClearRequests, whatever the
    // reply.
    bool asked(const std::string& code) const {
        for (const std::string& c : codes()) {
            if (c == code) {
                return true;
            }
        }
        return false;
    }

    // Only the address is set; the other fields keep ConnectChoice's defaults, which a connect
    // stores as LastMode "0" and TCPorUDP "0".
    ConnectChoice tcpChoice(const std::string& address = "127.0.0.1") const {
        ConnectChoice choice;
        choice.address = address;
        return choice;
    }

    // Read through a fresh CSysConfManager with "<missing>" as the default, so a key never written
    // is told apart from one written empty. Section names are spelled as the store uses them.
    static std::string setting(const char* section, const char* key) {
        return CSysConfManager().GetString(section, key, "<missing>");
    }

    std::shared_ptr<RecordingNotifier> m_notifier = std::make_shared<RecordingNotifier>();
    std::shared_ptr<UiNotifier> m_previousNotifier;
    test::EnglishPack m_pack;
    DeviceSimulator m_sim;
    SimIdentityState m_identity;
    // Declared before m_actions, which is built from it, so it is constructed first.
    CCommunicateManager m_link{test::Context().Time()};
    ConnectConfigActions m_actions{m_link};
    RecordingHooks m_hooks;
};

TEST_F(ConnectConfigActionsTest, ConnectingIdentifiesTheDeviceAndKeepsTheChoice) {
    ConnectChoice choice = tcpChoice();
    ASSERT_TRUE(m_actions.ConnectLink(choice, m_hooks));

    EXPECT_EQ(m_link.LinkState(), kLinkNetwork);
    EXPECT_EQ(GetDeviceFolderName(), "1-2-3-4");
    EXPECT_EQ(m_hooks.panelUpdates, 1);
    EXPECT_EQ(m_hooks.viewModes, (std::vector<int>{2})); // a 0xA0 device shows the matrix page
    ASSERT_EQ(m_notifier->Messages().size(), 1u);
    EXPECT_EQ(m_notifier->Messages()[0].text, "Device connected, click OK to initialization");
    EXPECT_EQ(m_notifier->Messages()[0].caption, "Connect device");
    EXPECT_EQ(m_notifier->Messages()[0].icon, MsgIcon::Information);
    EXPECT_EQ(setting("DefaultAdddresss", "DefaultIP"), "127.0.0.1");
    EXPECT_EQ(setting("DefaultAdddresss", "LastMode"), "0");
    EXPECT_EQ(setting("TCPorUDP", "TCPorUDP"), "0");
}

// Each case starts from a default identity and applies only its own change, so the cases do not
// accumulate; every refusal must leave no link, no device folder and no stored address.
TEST_F(ConnectConfigActionsTest, ARefusedDeviceIsToldAndLeavesNoLinkNorSettings) {
    struct Case {
        const char* what;
        std::function<void(SimIdentity&)> device;
        std::vector<std::string> texts;
    };
    const std::string mismatch = "Device reading failed, mismatched device type or device powered off!";
    const std::vector<Case> cases = {
        {"wrong model", [](SimIdentity& d) { d.model = 1407; }, {"Failed in reading system control card"}},
        {"type not served", [](SimIdentity& d) { d.deviceType = 0xB8000000u; }, {mismatch + "(0xb8000000)"}},
        {"over temperature",
         [](SimIdentity& d) { d.status = 256; },
         {"Current equipment temperature is too high!",
          "The current temperature is too high. Clear the prompt,restart device!"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Resets the identity left by the previous case before applying this one's edit.
        m_identity.Edit([](SimIdentity& d) { d = SimIdentity{}; });
        m_identity.Edit(c.device);
        m_notifier->Clear();
        m_sim.ClearRequests();
        EXPECT_FALSE(m_actions.ConnectLink(tcpChoice(), m_hooks));
        EXPECT_EQ(m_notifier->Texts(), c.texts);
        EXPECT_EQ(m_link.LinkState(), kLinkNone);
        EXPECT_FALSE(m_link.IsConnected());
        EXPECT_EQ(GetDeviceFolderName(), "");
        EXPECT_EQ(setting("DefaultAdddresss", "DefaultIP"), "<missing>");
    }
    // The overheating device was told to clear its state.
    EXPECT_TRUE(asked("CTMP"));
}

// With the code request silenced, the type reply still arrives, so the box names the type: the
// default identity's, in lower-case hex as in "(0xb8000000)" for 0xB8000000u above.
TEST_F(ConnectConfigActionsTest, ADeviceWithoutCodeShowsTheTypeAnswer) {
    m_sim.InjectFault(SimFault::Silence, "RCOD");
    EXPECT_FALSE(m_actions.ConnectLink(tcpChoice(), m_hooks));
    // The link tells of the unanswered request itself; the dialog's box follows.
    ASSERT_FALSE(m_notifier->Texts().empty());
    EXPECT_EQ(m_notifier->Texts().back(),
              "Device reading failed, mismatched device type or device powered off!(0xa0000000)");
    EXPECT_FALSE(m_link.IsConnected());
}

// An empty address, three octets, an octet over 255, a host name and trailing text are each
// refused with one box; a connection count of 0 shows that nothing reached the simulator.
TEST_F(ConnectConfigActionsTest, AnAddressThatIsNotOneIsRefusedBeforeAnythingIsSent) {
    for (const char* address : {"", "127.0.0", "127.0.0.300", "localhost", "127.0.0.1;reboot"}) {
        m_notifier->Clear();
        EXPECT_FALSE(m_actions.ConnectLink(tcpChoice(address), m_hooks)) << address;
        ASSERT_EQ(m_notifier->Messages().size(), 1u) << address;
        EXPECT_EQ(m_notifier->Messages()[0].text, "Invalid inputs, please retry");
        EXPECT_EQ(m_notifier->Messages()[0].caption, "Connect device");
    }
    EXPECT_EQ(m_sim.ConnectionCount(), 0);
}

// Both failures give the same text with an error icon and leave no link state.
TEST_F(ConnectConfigActionsTest, AnUnreachableDeviceOrSerialPortIsToldAsSuch) {
    // Nothing listens on this loopback address and port.
    EXPECT_FALSE(m_actions.ConnectLink(tcpChoice("127.0.0.77"), m_hooks));
    ConnectChoice serial;
    // linkType 1 picks the serial path; the port name matches no port.
    serial.linkType = 1;
    serial.serialPortName = "not a port";
    serial.serialRate = 115200;
    EXPECT_FALSE(m_actions.ConnectLink(serial, m_hooks));
    const std::string unreachable = "Error! Device unreachable, check network setting and cables!";
    EXPECT_EQ(m_notifier->Texts(), (std::vector<std::string>{unreachable, unreachable}));
    EXPECT_EQ(m_notifier->Messages()[0].icon, MsgIcon::Error);
    EXPECT_EQ(m_link.LinkState(), kLinkNone);
}

// protocol 1 is stored as TCPorUDP "1", and the code request is the last one sent and arrives as a
// datagram.
TEST_F(ConnectConfigActionsTest, UdpConnectionRunsItsRequestsOverDatagrams) {
    ConnectChoice choice = tcpChoice();
    choice.protocol = 1;
    ASSERT_TRUE(m_actions.ConnectLink(choice, m_hooks));
    EXPECT_EQ(setting("TCPorUDP", "TCPorUDP"), "1");
    const auto requests = m_sim.Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().code, "RCOD");
    EXPECT_EQ(requests.back().via, SimRequest::Via::Udp);
}

// With this device type the connect leaves sub type 1; disconnecting sets it back to 0, tells the
// operator once and updates the panels once.
TEST_F(ConnectConfigActionsTest, DisconnectingTellsAndResetsTheScreenMode) {
    m_identity.Edit([](SimIdentity& d) { d.deviceType = 0xC1000000u; });
    ASSERT_TRUE(m_actions.ConnectLink(tcpChoice(), m_hooks));
    EXPECT_EQ(GetGlobalManager()->GetDeviceSubType(), 1);
    m_notifier->Clear();
    m_hooks.panelUpdates = 0;

    m_actions.DisconnectLink(m_hooks);
    EXPECT_FALSE(m_link.IsConnected());
    EXPECT_EQ(m_notifier->Texts(), std::vector<std::string>{"Device disconnected"});
    EXPECT_EQ(m_notifier->Messages()[0].caption, "Disconnect device");
    EXPECT_EQ(GetGlobalManager()->GetDeviceSubType(), 0);
    EXPECT_EQ(m_hooks.panelUpdates, 1);

    // A normal user's ribbon has no device panels to update.
    tagUserData user;
    user.level = kLevelNormalUser;
    SetCurrentUser(user);
    m_actions.DisconnectLink(m_hooks);
    EXPECT_EQ(m_hooks.panelUpdates, 1);
}

// The device owes the window a reply when the operator disconnects: that exchange ends at once, failing as
// a lost link, and the operator is told once, by the disconnect.
TEST_F(ConnectConfigActionsTest, DisconnectingWhileAReplyIsOutstandingEndsItAtOnceAndTellsOnce) {
    // The exchange wait is raised only after connecting, so the connect itself still runs with the
    // short waits.
    ASSERT_TRUE(m_actions.ConnectLink(tcpChoice(), m_hooks));
    Waits w = GetWaits();
    w.exchange = 60s; // the device's own wait, which the disconnect must not sit out
    SetWaits(w);
    m_sim.ClearRequests();
    m_sim.InjectFault(SimFault::Silence, "OPEN");
    m_notifier->Clear();
    // CallLink runs the OPEN request away from the test thread and hands its reply status to the
    // promise; the test waits until the simulator has the request before disconnecting, so the
    // reply is surely outstanding.
    LinkCallReceiver receiver;
    std::promise<int> replied;
    CallLink<int>(
        m_link.Calls(), receiver, "OPEN",
        [](CCommunicateManager& link) {
            return link.CmdOPEN(kUnitDevice, kPrefixNone, 1, 5, 0, 0, 0, 99, 99, 0);
        },
        [&replied](const LinkReply<int>& reply) { replied.set_value(reply.Status()); });
    ASSERT_TRUE(m_sim.WaitForRequests(1, 10s));

    m_actions.DisconnectLink(m_hooks);
    EXPECT_FALSE(m_link.IsConnected());
    // The future is only fulfilled when the reply handler runs; a failed status shows that the
    // exchange was ended rather than answered, and the request count of 1 that nothing more was
    // sent.
    EXPECT_TRUE(IsFailedResult(replied.get_future().get()));
    EXPECT_EQ(m_notifier->Texts(), std::vector<std::string>{"Device disconnected"});
    EXPECT_EQ(m_sim.RequestCount(), 1u);

    // The next link works as before.
    ASSERT_TRUE(m_actions.ConnectLink(tcpChoice(), m_hooks));
    EXPECT_TRUE(IsAccepted(m_link.CmdSHUT(kUnitDevice, kPrefixNone, 0, 0)));
}

// Without a link, reading returns nothing and writing reports no bad field; each call shows the
// same text in a box with an empty caption and opens no connection.
TEST_F(ConnectConfigActionsTest, NetworkSettingsNeedALinkAndAFullReply) {
    EXPECT_EQ(m_actions.ReadDeviceNetwork(), std::nullopt);
    EXPECT_EQ(m_actions.WriteDeviceNetwork({"1.2.3.4", "255.0.0.0", "1.2.3.1", "00-11-22-33-44-55"}),
              NetworkInputField::None);
    ASSERT_EQ(m_notifier->Messages().size(), 2u);
    EXPECT_EQ(m_notifier->Messages()[0].text, "未连接设备！");
    EXPECT_EQ(m_notifier->Messages()[0].caption, ""); // the application's title
    EXPECT_EQ(m_notifier->Messages()[1].text, "未连接设备！");
    EXPECT_EQ(m_sim.ConnectionCount(), 0);

    ASSERT_EQ(m_link.Connect("127.0.0.1", 0), 1);
    m_notifier->Clear();
    const auto texts = m_actions.ReadDeviceNetwork();
    ASSERT_TRUE(texts.has_value());
    EXPECT_EQ(texts->ipAddress, "127.0.0.1");
    EXPECT_EQ(texts->subnetMask, "255.0.0.0");
    EXPECT_EQ(texts->gateway, "127.0.0.1");
    EXPECT_EQ(texts->macAddress, "00-11-22-33-44-55");
    EXPECT_EQ(m_notifier->Texts(), std::vector<std::string>{"Success in reading network configurations"});

    // A full reply has exactly 18 values, the size of the identity's network array; replies with
    // 17 and with 19 values are both refused with the read-failed box.
    for (const char* reply : {"<RNET,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17>",
                              "<RNET,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19>"}) {
        m_sim.On("RNET", reply);
        m_notifier->Clear();
        EXPECT_EQ(m_actions.ReadDeviceNetwork(), std::nullopt) << reply;
        EXPECT_EQ(m_notifier->Texts(),
                  std::vector<std::string>{"Error! Failed in reading network configurations"});
        EXPECT_EQ(m_notifier->Messages()[0].caption, "Network detection");
    }
}

// Bad inputs are checked first and the first bad field is returned: an empty IP gives IpAddress,
// and a MAC address with five groups gives MacAddress. Neither sends WNET.
TEST_F(ConnectConfigActionsTest, WritingNetworkSettingsSendsOnlyValidInputs) {
    ASSERT_EQ(m_link.Connect("127.0.0.1", 0), 1);
    EXPECT_EQ(m_actions.WriteDeviceNetwork({"", "255.0.0.0", "1.2.3.1", "00-11-22-33-44-55"}),
              NetworkInputField::IpAddress);
    EXPECT_EQ(m_actions.WriteDeviceNetwork({"1.2.3.4", "255.0.0.0", "1.2.3.1", "00-11-22-33-44"}),
              NetworkInputField::MacAddress);
    EXPECT_EQ(m_notifier->Texts(),
              (std::vector<std::string>{"Invalid inputs, please retry", "Invalid inputs, please retry"}));
    EXPECT_EQ(m_notifier->Messages()[0].caption, "Network settings");
    EXPECT_FALSE(asked("WNET"));

    m_notifier->Clear();
    EXPECT_EQ(m_actions.WriteDeviceNetwork({"127.0.0.8", "255.255.0.0", "127.0.0.1", "0a-0b-0c-0d-0e-0f"}),
              NetworkInputField::None);
    EXPECT_EQ(m_notifier->Texts(), std::vector<std::string>{"Setting success, reboot device to take effect"});
    // The 18 stored values hold the MAC address's six bytes (0a..0f as 10..15), then the IP
    // address, mask and gateway octets, four each.
    EXPECT_EQ(m_identity.Get().network, (std::array<std::int32_t, 18>{10, 11, 12, 13, 14, 15, 127, 0, 0, 8,
                                                                      255, 255, 0, 0, 127, 0, 0, 1}));
    EXPECT_TRUE(m_link.IsConnected());

    m_sim.InjectFault(SimFault::Refuse, "WNET");
    m_notifier->Clear();
    m_actions.WriteDeviceNetwork({"127.0.0.8", "255.255.0.0", "127.0.0.1", "0a-0b-0c-0d-0e-0f"});
    EXPECT_EQ(m_notifier->Texts(), std::vector<std::string>{"Setting failed"});
}

// Index and device code differ by one: the simulator's code 4 is read back as index 3, and
// applying index 2 stores code 3, the 9600 rate. An empty port name sends the change over the
// current link.
TEST_F(ConnectConfigActionsTest, BaudChangeOverTheLinkIsStored) {
    ASSERT_EQ(m_link.Connect("127.0.0.1", 0), 1);
    EXPECT_EQ(m_actions.ReadDeviceBaudIndex(), 3); // the simulator starts at code 4
    EXPECT_EQ(m_actions.ApplyBaudRate(2, ""), 9600);
    EXPECT_EQ(m_identity.Get().baud, 3);
    EXPECT_EQ(setting("LastComRate", "LastComRate"), "9600");
    EXPECT_EQ(m_notifier->Texts(), std::vector<std::string>{"Baud rate modification success"});
    EXPECT_EQ(m_notifier->Messages()[0].caption, "Baud rate modification success");

    // With SCOM silenced the change fails and the rate stored earlier, 9600, stays.
    m_sim.InjectFault(SimFault::Silence, "SCOM");
    m_notifier->Clear();
    EXPECT_EQ(m_actions.ApplyBaudRate(6, ""), std::nullopt);
    ASSERT_FALSE(m_notifier->Texts().empty());
    EXPECT_EQ(m_notifier->Texts().back(), "Baud rate modification failed");
    EXPECT_EQ(setting("LastComRate", "LastComRate"), "9600");
}

// Adds a second simulator on a pseudo-terminal that answers from the same identity state. Its path
// is registered under SerialLink/ExtraDevice so that ListSerialPorts includes it, and its listed
// name is found by matching devicePath; if several match, the last is kept.
class ConnectConfigSerialTest : public ConnectConfigActionsTest {
protected:
    void SetUp() override {
        ConnectConfigActionsTest::SetUp();
        const std::string pty = m_serialSim.StartSerial();
        ASSERT_FALSE(pty.empty());
        InstallIdentityHandlers(m_serialSim, m_identity);
        CSysConfManager().SetString("SerialLink", "ExtraDevice", pty);
        const auto ports = ListSerialPorts();
        for (std::size_t i = 0; i < ports.size(); ++i) {
            if (ports[i].devicePath == pty) {
                m_portName = ports[i].name;
            }
        }
        ASSERT_FALSE(m_portName.empty());
    }

    // Counts SCOM requests on the serial simulator only.
    int scomCount() const {
        int n = 0;
        for (const SimRequest& r : m_serialSim.Requests()) {
            n += r.code == "SCOM" ? 1 : 0;
        }
        return n;
    }

    DeviceSimulator m_serialSim;
    std::string m_portName;
};

// Index 5 gives 57600 and device code 6, index plus one as over the network; one SCOM is enough
// when the device answers.
TEST_F(ConnectConfigSerialTest, WithoutALinkTheRateIsSetOnTheSerialPort) {
    EXPECT_EQ(m_actions.ApplyBaudRate(5, m_portName), 57600);
    EXPECT_EQ(m_identity.Get().baud, 6);
    EXPECT_EQ(setting("LastComRate", "LastComRate"), "57600");
    EXPECT_EQ(scomCount(), 1);
    EXPECT_EQ(m_notifier->Texts(), std::vector<std::string>{"Baud rate modification success"});
    // The search leaves no link and no fast polling behind.
    EXPECT_EQ(m_link.LinkState(), kLinkNone);
    EXPECT_EQ(m_link.GetFastPoll(), 0);
}

// A device that never answers gets seven SCOM tries, the test's name says one per rate, and
// afterwards no rate is stored and the port is released.
TEST_F(ConnectConfigSerialTest, ADeviceThatNeverAnswersFailsAfterSevenRates) {
    m_serialSim.SetSilent(true);
    EXPECT_EQ(m_actions.ApplyBaudRate(6, m_portName), std::nullopt);
    EXPECT_EQ(scomCount(), 7);
    EXPECT_EQ(m_notifier->Texts(), std::vector<std::string>{"Baud rate modification failed"});
    EXPECT_EQ(m_link.LinkState(), kLinkNone);
    EXPECT_EQ(m_link.GetFastPoll(), 0);
    EXPECT_EQ(setting("LastComRate", "LastComRate"), "<missing>");
}

// A GCOM reply that does not confirm the new rate counts as a failure even though SCOM was sent.
TEST_F(ConnectConfigSerialTest, ARateTheDeviceDoesNotConfirmIsAFailure) {
    m_serialSim.On("GCOM", "<GCOM,1>");
    EXPECT_EQ(m_actions.ApplyBaudRate(6, m_portName), std::nullopt);
    EXPECT_EQ(m_notifier->Texts(), std::vector<std::string>{"Baud rate modification failed"});
    EXPECT_EQ(m_link.LinkState(), kLinkNone);
}

// On the serial path the typed network address is still stored as DefaultIP, while the network
// simulator sees no connection.
TEST_F(ConnectConfigSerialTest, ASerialConnectionIsIdentifiedAndKept) {
    ConnectChoice choice;
    choice.linkType = 1;
    choice.address = "192.168.1.200";
    choice.serialPortName = m_portName;
    choice.serialRate = 115200;
    ASSERT_TRUE(m_actions.ConnectLink(choice, m_hooks));
    EXPECT_EQ(m_link.LinkState(), kLinkSerial);
    EXPECT_EQ(setting("DefaultAdddresss", "LastMode"), "1");
    EXPECT_EQ(setting("DefaultAdddresss", "DefaultIP"), "192.168.1.200");
    EXPECT_EQ(m_sim.ConnectionCount(), 0);
}

} // namespace
} // namespace quorlen

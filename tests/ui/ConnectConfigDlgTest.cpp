// The connection settings dialog driven like an operator does, against simulated devices on loopback
// addresses: connecting over TCP and UDP, refused devices, both LAN searches, the device's network
// settings, the frame's connect command and the start-up path through the notice.
// Discovery is pointed at 127.0.0.0/24 and its datagrams at a loopback listener; nothing leaves the host.
#include <gtest/gtest.h>

// Before Qt: the simulator's tables have members that Qt's keywords would take.
#include "devsim/DeviceSimulator.h"
#include "devsim/SimDiscovery.h"
#include "devsim/SimIdentity.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <boost/asio.hpp>
#include <chrono>
#include <map>
#include <memory>
#include <string>

#include "QtGuiThread.h"
#include "WindowScript.h"
#include "base/DeviceFolder.h"
#include "base/LangText.h"
#include "base/LogManager.h"
#include "base/SysConfManager.h"
#include "devicecfg/ui/ConnectConfigDlg.h"
#include "link/CommunicateManager.h"
#include "link/LanDiscoverySettings.h"
#include "link/LinkStatus.h"
#include "mainwindow/MainFrame.h"
#include "model/InitialManager.h"
#include "model/LoadTargets.h"
#include "platform/Paths.h"
#include "platform/Waits.h"
#include "shell/CurrentUser.h"
#include "shell/Singletons.h"
#include "support/LoopbackSweep.h"
#include "support/SessionSupport.h"
#include "support/TempDataHome.h"
#include "support/context/TestContext.h"
#include "ui/TestSubsystems.h"
#include "wall/WallViewModel.h"
#include "widgets/CommandRegistry.h"
#include "widgets/QtUiNotifier.h"

namespace quorlen {
namespace {

using namespace std::chrono_literals;
using test::MessageBoxScript;
using test::WhenVisible;

// The port the link uses outside these tests. SetUp points the link at the simulator's
// system-chosen port, and TearDown puts this one back so later tests start from the normal
// setting.
constexpr std::uint16_t kDefaultDevicePort = 62452;

// Looks a child up by object name. A missing one is recorded as a test failure that prints the
// name, and the null result is still returned to the caller.
template <class T> T* child(QWidget* parent, const char* name) {
    T* widget = parent->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

// Binding to port 0 lets the system pick a free port, which is read back before the socket closes
// on return. The port was free at that moment, but nothing keeps holding it for the caller.
std::uint16_t freeUdpPort(const char* address) {
    boost::asio::io_context io;
    boost::asio::ip::udp::socket s(io, {boost::asio::ip::make_address_v4(address), 0});
    return s.local_endpoint().port();
}

// Each test gets its own data home, an administrator sign-in, a loopback simulator on a
// system-chosen port and a LAN search confined to loopback. TearDown returns every global it
// touches to its default.
class ConnectConfigDlgTest : public test::DataHomeTest {
protected:
    // Every wait the link uses is set here and reset to a default Waits in TearDown, so these
    // timings never reach other tests.
    void SetUp() override {
        Waits w;
        w.exchange = 300ms;
        w.connectWindow = 2000ms;
        w.connectIo = 200ms;
        w.greetingPause = 0ms;
        w.rawRetryPause = 1ms;
        w.probeGreeting = 300ms;
        w.udpReceive = 300ms;
        w.baudSettle = 0ms;
        SetWaits(w);
        // The notifier that was active before is kept so TearDown can reinstate it.
        m_previousNotifier = SetUiNotifier(std::make_shared<QtUiNotifier>());
        // Paired with Restore in TearDown. The expected message texts below are the English ones.
        m_pack.Use();
        GetLogManager()->SetPath(CLogManager::DisconnectedPath());
        SetDeviceFolderName("");
        // The level matters: the last keys test shows that a normal user gets no advanced button.
        test::SignInAs(kLevelAdministrator);
        // Whatever a test clicks, the stored device is a loopback one.
        CSysConfManager settings;
        settings.SetDefaultIP("127.0.0.1");
        // The stored mode is reset to 0, which the TCP test expects to find again after a
        // successful connect.
        settings.SetInt("DefaultAdddresss", "LastMode", 0);

        // The simulator answers identity requests from m_identity, so a test changes what the
        // device reports with m_identity.Edit between clicks.
        InstallIdentityHandlers(m_sim, m_identity);
        // Port 0 lets the system choose. Port() reports the choice, and the link is pointed at it
        // on the next line.
        ASSERT_TRUE(m_sim.StartNetwork("127.0.0.1", 0));
        GetCommunicateManager()->SetDevicePort(m_sim.Port());
        LanDiscoverySettings discovery;
        discovery.localAddress = "127.0.0.1";
        // The broadcast search sends here. The broadcast test starts its SimDiscovery listener on
        // this address.
        discovery.broadcastAddress = "127.0.0.9";
        // The search's own socket gets a port that was free when SetUp ran.
        discovery.localPort = freeUdpPort("127.0.0.1");
        SetLanDiscoverySettings(discovery);
        // Installed after every setting is in place, and removed first in TearDown, before the
        // link disconnects.
        m_gui.Install();
    }

    void TearDown() override {
        m_gui.Remove();
        // The link is closed before its port is reset, so no later test inherits a connection to
        // this test's simulator.
        GetCommunicateManager()->Disconnect();
        GetCommunicateManager()->SetDevicePort(kDefaultDevicePort);
        SetLanDiscoverySettings(LanDiscoverySettings{});
        SetUiNotifier(m_previousNotifier);
        m_pack.Restore();
        SetWaits(Waits{});
        SetCurrentUser(tagUserData{});
        SetDeviceFolderName("");
        // These are cleared as well because the dialog and the frame change them during connects.
        g_nViewModeLocked = 0;
        GetGlobalManager()->SetDeviceSubType(0);
    }

    // Simulated devices on the given hosts of 127.0.0.0/24, all on one port that the link and the
    // searches then use.
    void StartLanDevices(const std::vector<int>& hosts) {
        for (int attempt = 0; attempt < 20; ++attempt) {
            // Destroying the previous attempt's simulators releases their ports before rebinding.
            m_lan.clear();
            std::uint16_t port = 0;
            bool all = true;
            for (int host : hosts) {
                auto sim = std::make_unique<DeviceSimulator>();
                InstallIdentityHandlers(*sim, m_identity);
                // Port is still 0 only for the first host, so the first host picks the port and
                // the others follow it.
                if (!sim->StartNetwork("127.0.0." + std::to_string(host), port)) {
                    all = false;
                    break;
                }
                port = sim->Port();
                m_lan[host] = std::move(sim);
            }
            // Another process's listener on the same port elsewhere on 127.0.0.x would be swept too.
            if (all && test::OnlyTheseHostsListen(port, hosts)) {
                // Both searches and the link now use the shared port, which differs from m_sim's
                // port. That is why the sweep test finds m_sim untouched.
                LanDiscoverySettings discovery = GetLanDiscoverySettings();
                discovery.devicePort = port;
                SetLanDiscoverySettings(discovery);
                GetCommunicateManager()->SetDevicePort(port);
                return;
            }
        }
        // Reached only when all 20 attempts failed.
        FAIL() << "no port free on every address";
    }

    // Reads the dialog's texts from the language pack, so expectations follow the pack instead of
    // copying strings.
    static QString lang(const char* key) {
        return QString::fromStdString(GetLangText("ConnectConfigDlg", key));
    }
    // The fallback marks a key that was never written. Tests use it to check that a failed connect
    // stored no protocol.
    static std::string setting(const char* section, const char* key) {
        return CSysConfManager().GetString(section, key, "<missing>");
    }

    // Collects the texts of one top-level row in column order. The row must exist, since
    // topLevelItem returns null past the end.
    static QStringList rowTexts(QTreeWidget* list, int row) {
        QStringList texts;
        for (int c = 0; c < list->columnCount(); ++c) {
            texts << list->topLevelItem(row)->text(c);
        }
        return texts;
    }

    std::shared_ptr<UiNotifier> m_previousNotifier;
    test::EnglishPack m_pack;
    DeviceSimulator m_sim;
    // One identity shared by m_sim and every LAN simulator, since each is installed with this same
    // state.
    SimIdentityState m_identity;
    // Keyed by the last part of each loopback address, for example 5 for 127.0.0.5.
    std::map<int, std::unique_ptr<DeviceSimulator>> m_lan;
    test::QtGuiThread m_gui;
};

TEST_F(ConnectConfigDlgTest, ConnectsOverTcpAndEndsWithTheDeviceIdentified) {
    // With no stored address the dialog offers its own default address, which is checked and then
    // replaced.
    CSysConfManager().SetDefaultIP("");
    CConnectConfigDlg dialog(*GetCommunicateManager());
    dialog.show();
    auto* address = child<QLineEdit>(&dialog, "deviceAddress");
    EXPECT_EQ(address->text(), QStringLiteral("192.168.1.200")); // an empty stored address
    address->setText(QStringLiteral("127.0.0.1"));
    auto* connectButton = child<QPushButton>(&dialog, "connectButton");
    EXPECT_EQ(connectButton->text(), QStringLiteral("Connect"));

    // Created before the click so every box shown during the connect is recorded.
    MessageBoxScript boxes;
    QTest::mouseClick(connectButton, Qt::LeftButton);

    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Device connected, click OK to initialization")});
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(GetCommunicateManager()->LinkState(), kLinkNetwork);
    // A successful connect also names the device folder, which SetUp had cleared.
    EXPECT_EQ(GetDeviceFolderName(), "1-2-3-4");
    EXPECT_EQ(connectButton->text(), QStringLiteral("Disconnect"));
    EXPECT_TRUE(connectButton->isChecked());
    // Success stores the address, keeps mode 0 and records TCP as 0.
    EXPECT_EQ(setting("DefaultAdddresss", "DefaultIP"), "127.0.0.1");
    EXPECT_EQ(setting("DefaultAdddresss", "LastMode"), "0");
    EXPECT_EQ(setting("TCPorUDP", "TCPorUDP"), "0");
}

TEST_F(ConnectConfigDlgTest, ARefusedDeviceIsToldTheLinkClosedAndTheDialogStays) {
    // With this model the dialog refuses the device. The message below is the one shown for it,
    // and the link ends up closed.
    m_identity.Edit([](SimIdentity& d) { d.model = 1407; });
    CMainFrame frame(test::Context(), test::Subsystems());
    // A preview pane is given so the test can see it removed before the link changes.
    frame.CreatePreviewPane(new QLabel);
    CConnectConfigDlg dialog(*GetCommunicateManager(), &frame);
    dialog.show();
    child<QLineEdit>(&dialog, "deviceAddress")->setText(QStringLiteral("127.0.0.1"));

    MessageBoxScript boxes;
    QTest::mouseClick(child<QPushButton>(&dialog, "connectButton"), Qt::LeftButton);
    // The live previews ended before the link changed.
    EXPECT_EQ(frame.GetPreviewPane(), nullptr);

    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Failed in reading system control card")});
    EXPECT_EQ(boxes.Captions(), QStringList{QStringLiteral("Connect device")});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(GetCommunicateManager()->LinkState(), kLinkNone);
    // The refusal closed the socket on the device's side, not only in the link state.
    EXPECT_TRUE(m_sim.WaitForClosedConnections(1, 5s));
    EXPECT_EQ(child<QLabel>(&frame, "statusLabel1")->text(), lang("strNonConnected"));
    // A refused device leaves no protocol stored.
    EXPECT_EQ(setting("TCPorUDP", "TCPorUDP"), "<missing>");

    // Once the device is one the program serves, the same dialog connects and says so in the frame.
    m_identity.Edit([](SimIdentity& d) { d.model = 1408; });
    // The same dialog is reused: a second click after the identity changes is enough to connect.
    QTest::mouseClick(child<QPushButton>(&dialog, "connectButton"), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(child<QLabel>(&frame, "statusLabel1")->text(), QStringLiteral("Device connected"));
}

TEST_F(ConnectConfigDlgTest, AFailedConnectAndADisconnectLeaveNoWindowOfThePreviousDevice) {
    CMainFrame frame(test::Context(), test::Subsystems());
    WallViewModel& walls = frame.GetWallView();
    // Each call gives every one of the six walls one window, six in all, as the assertion after
    // the first call checks.
    const auto putWindows = [&] {
        for (int wall = 0; wall < 6; ++wall) {
            walls.TakeEditedWindows(std::vector<std::int32_t>{1, 1, 1, 1, 0, 0, 0, 99, 99}, wall);
        }
    };
    const auto windowCount = [&] {
        int n = 0;
        for (int wall = 0; wall < 6; ++wall) {
            n += walls.GetWindowCount(wall);
        }
        return n;
    };
    putWindows();
    ASSERT_EQ(windowCount(), 6);
    m_identity.Edit([](SimIdentity& d) { d.model = 1407; });
    // One recorder spans both dialogs, so the final check looks for the disconnect message among
    // earlier ones.
    MessageBoxScript boxes;
    {
        CConnectConfigDlg dialog(*GetCommunicateManager(), &frame);
        dialog.show();
        child<QLineEdit>(&dialog, "deviceAddress")->setText(QStringLiteral("127.0.0.1"));
        QTest::mouseClick(child<QPushButton>(&dialog, "connectButton"), Qt::LeftButton);
        ASSERT_EQ(GetCommunicateManager()->LinkState(), kLinkNone);
        // Even a refused connect clears every wall's windows.
        EXPECT_EQ(windowCount(), 0);

        m_identity.Edit([](SimIdentity& d) { d.model = 1408; });
        QTest::mouseClick(child<QPushButton>(&dialog, "connectButton"), Qt::LeftButton);
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
    }
    // The connected device's windows, then a disconnect from the dialog opened again.
    putWindows();
    CConnectConfigDlg dialog(*GetCommunicateManager(), &frame);
    dialog.show();
    // The link is up when the dialog opens, so this click disconnects.
    QTest::mouseClick(child<QPushButton>(&dialog, "connectButton"), Qt::LeftButton);
    ASSERT_EQ(GetCommunicateManager()->LinkState(), kLinkNone);
    EXPECT_EQ(windowCount(), 0);
    EXPECT_TRUE(boxes.Texts().contains(QStringLiteral("Device disconnected")));
}

// After each attempt, accepted or refused, the switch page lays itself out again.
TEST_F(ConnectConfigDlgTest, EveryConnectAttemptRefreshesTheSwitchPage) {
    int refreshes = 0;
    m_identity.Edit([](SimIdentity& d) { d.model = 1407; });
    // The third argument is the refresh callback. It counts once per attempt, refused or accepted.
    CConnectConfigDlg dialog(*GetCommunicateManager(), nullptr, [&refreshes] { ++refreshes; });
    dialog.show();
    child<QLineEdit>(&dialog, "deviceAddress")->setText(QStringLiteral("127.0.0.1"));
    MessageBoxScript boxes;
    QTest::mouseClick(child<QPushButton>(&dialog, "connectButton"), Qt::LeftButton);
    EXPECT_EQ(refreshes, 1);
    m_identity.Edit([](SimIdentity& d) { d.model = 1408; });
    QTest::mouseClick(child<QPushButton>(&dialog, "connectButton"), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(refreshes, 2);
}

TEST_F(ConnectConfigDlgTest, ConnectsOverUdpWhenChosen) {
    // TCP is stored first, so only the radio click can make the connect use UDP and store 1.
    CSysConfManager().SetTCPorUDP(0);
    CConnectConfigDlg dialog(*GetCommunicateManager());
    dialog.show();
    auto* udp = child<QRadioButton>(&dialog, "protocolUdp");
    QTest::mouseClick(udp, Qt::LeftButton, {}, QPoint(4, udp->height() / 2)); // on the indicator
    MessageBoxScript boxes;
    QTest::mouseClick(child<QPushButton>(&dialog, "connectButton"), Qt::LeftButton);

    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(setting("TCPorUDP", "TCPorUDP"), "1");
    const auto requests = m_sim.Requests();
    ASSERT_FALSE(requests.empty());
    // The last request the simulator saw came by UDP, not only the stored setting.
    EXPECT_EQ(requests.back().via, SimRequest::Via::Udp);
}

TEST_F(ConnectConfigDlgTest, InvalidInputsAreRefusedWithAClearMessage) {
    CConnectConfigDlg dialog(*GetCommunicateManager());
    dialog.show();
    MessageBoxScript boxes;
    // An out-of-range part, an empty field and a host name. Each is refused before any connection
    // is opened.
    for (const char* bad : {"300.1.1.1", "", "device.example"}) {
        child<QLineEdit>(&dialog, "deviceAddress")->setText(QString::fromLatin1(bad));
        QTest::mouseClick(child<QPushButton>(&dialog, "connectButton"), Qt::LeftButton);
    }
    EXPECT_EQ(boxes.Texts(), QStringList(3, QStringLiteral("Invalid inputs, please retry")));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(m_sim.ConnectionCount(), 0);
    EXPECT_EQ(setting("TCPorUDP", "TCPorUDP"), "<missing>");
}

TEST_F(ConnectConfigDlgTest, DeviceNetworkSettingsAreReadAndOnlyValidOnesWritten) {
    // The link is up before the dialog opens, so the dialog starts in its connected state with a
    // Disconnect button.
    ASSERT_EQ(GetCommunicateManager()->Connect("127.0.0.1", 0), 1);
    CConnectConfigDlg dialog(*GetCommunicateManager());
    dialog.show();
    auto* advanced = child<QPushButton>(&dialog, "advancedButton");
    EXPECT_EQ(advanced->text(), QStringLiteral("Advanced>>"));
    EXPECT_FALSE(child<QGroupBox>(&dialog, "advancedGroup")->isVisible());
    EXPECT_EQ(child<QPushButton>(&dialog, "connectButton")->text(), QStringLiteral("Disconnect"));

    // Unfolding reads the device's settings and its serial rate.
    MessageBoxScript boxes;
    QTest::mouseClick(advanced, Qt::LeftButton);
    EXPECT_EQ(advanced->text(), QStringLiteral("Advanced<<"));
    EXPECT_TRUE(child<QGroupBox>(&dialog, "advancedGroup")->isVisible());
    // Unfolding starts link calls, and the fields are checked only after those have finished.
    ASSERT_TRUE(test::WaitForLinkCalls());
    EXPECT_EQ(child<QLineEdit>(&dialog, "netIp")->text(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(child<QLineEdit>(&dialog, "netMask")->text(), QStringLiteral("255.0.0.0"));
    EXPECT_EQ(child<QLineEdit>(&dialog, "netMac")->text(), QStringLiteral("00-11-22-33-44-55"));
    EXPECT_EQ(child<QComboBox>(&dialog, "baudList")->currentText(), QStringLiteral("19200"));

    auto* mac = child<QLineEdit>(&dialog, "netMac");
    // A MAC with five pairs instead of six, so the update is refused.
    mac->setText(QStringLiteral("00-11-22-33-44"));
    QTest::mouseClick(child<QPushButton>(&dialog, "updateButton"), Qt::LeftButton);
    // Two boxes: the read reported when unfolding, then the refusal.
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.Texts().size() == 2; }));
    ASSERT_TRUE(test::WaitForLinkCalls());
    EXPECT_EQ(boxes.Texts(), (QStringList{QStringLiteral("Success in reading network configurations"),
                                          QStringLiteral("Invalid inputs, please retry")}));
    // Focus goes back to the bad field with its whole text selected, ready to retype.
    EXPECT_EQ(dialog.focusWidget(), mac);
    EXPECT_EQ(mac->selectedText(), mac->text());
    // The refused update sent no write request to the simulator.
    for (const SimRequest& r : m_sim.Requests()) {
        EXPECT_NE(r.code, "WNET");
    }

    mac->setText(QStringLiteral("00-11-22-33-44-66"));
    child<QLineEdit>(&dialog, "netIp")->setText(QStringLiteral("127.0.0.42"));
    QTest::mouseClick(child<QPushButton>(&dialog, "updateButton"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.Texts().size() == 3; }));
    EXPECT_EQ(boxes.Texts().value(2), QStringLiteral("Setting success, reboot device to take effect"));
    // The new address's last part and the new MAC's last pair reached the simulator's stored
    // settings.
    EXPECT_EQ(m_identity.Get().network[9], 42);
    EXPECT_EQ(m_identity.Get().network[5], 0x66);

    // Disconnecting keeps the dialog open.
    QTest::mouseClick(child<QPushButton>(&dialog, "connectButton"), Qt::LeftButton);
    EXPECT_EQ(boxes.Texts().value(3), QStringLiteral("Device disconnected"));
    EXPECT_EQ(GetCommunicateManager()->LinkState(), kLinkNone);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(child<QPushButton>(&dialog, "connectButton")->text(), QStringLiteral("Connect"));
}

// Every column of the list is at least as wide as its caption and its rows need.
void expectColumnsFit(QTreeWidget* list) {
    QHeaderView* header = list->header();
    for (int c = 0; c < list->columnCount(); ++c) {
        SCOPED_TRACE(list->headerItem()->text(c).toStdString());
        EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c));
        // sizeHintForColumn is public in QAbstractItemView but protected in QTreeView. The cast
        // reaches it, and the virtual call still uses the tree's own sizing.
        EXPECT_GE(header->sectionSize(c), static_cast<QAbstractItemView*>(list)->sizeHintForColumn(c));
    }
}

TEST_F(ConnectConfigDlgTest, SweepListsTheDeviceAndIgnoresAHostWithoutBanner) {
    StartLanDevices({5, 7});
    // With no greeting, host 7 accepts the connection but never announces itself, so the sweep
    // must not list it.
    m_lan[7]->SetGreeting(""); // accepts connections, never greets
    CConnectConfigDlg dialog(*GetCommunicateManager());
    dialog.show();

    MessageBoxScript boxes;
    QTest::mouseClick(child<QPushButton>(&dialog, "sweepButton"), Qt::LeftButton);

    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Detection finished")});
    auto* list = child<QTreeWidget>(&dialog, "searchList");
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(rowTexts(list, 0),
              (QStringList{"1", "127.0.0.5", "255.255.255.0", "00-00-00-00-00-00", "Hybrid matrix"}));
    // After a silent connection the sweep sends host 7 no request at all.
    EXPECT_TRUE(m_lan[7]->Requests().empty());
    EXPECT_EQ(m_sim.ConnectionCount(), 0); // another port
    EXPECT_EQ(GetCommunicateManager()->LinkState(), kLinkNone);

    // Double-clicking the row takes its address; the dialog then connects to that device.
    QTreeWidgetItem* row = list->topLevelItem(0);
    const QPoint onRow = list->visualItemRect(row).center();
    // The row is selected with a single click before the double click, as an operator would do it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, onRow);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, onRow);
    EXPECT_EQ(child<QLineEdit>(&dialog, "deviceAddress")->text(), QStringLiteral("127.0.0.5"));
    // The double click also fills the network fields from the row.
    EXPECT_EQ(child<QLineEdit>(&dialog, "netIp")->text(), QStringLiteral("127.0.0.5"));
    EXPECT_EQ(child<QLineEdit>(&dialog, "netMask")->text(), QStringLiteral("255.255.255.0"));
    QTest::mouseClick(child<QPushButton>(&dialog, "connectButton"), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The connect stores the address taken from the row.
    EXPECT_EQ(setting("DefaultAdddresss", "DefaultIP"), "127.0.0.5");
}

TEST_F(ConnectConfigDlgTest, BroadcastSearchListsEachAnswerWithItsType) {
    StartLanDevices({5});
    SimDiscovery segment;
    // The listener sits on the broadcast address from SetUp and the shared device port, so it
    // receives the search's datagram.
    ASSERT_TRUE(segment.Start("127.0.0.9", GetLanDiscoverySettings().devicePort));
    segment.AddAnswer("<RNET,0,17,34,51,68,85,127,0,0,5,255,0,0,0,127,0,0,1>", "127.0.0.5");
    // This answer is one field short, so it is dropped and only one row appears.
    segment.AddAnswer("<RNET,1,2,3,4,5,6,127,0,0,6,255,0,0,0,127,0,0>", "127.0.0.6"); // 18 fields
    CConnectConfigDlg dialog(*GetCommunicateManager());
    dialog.show();
    auto* empty = child<QTreeWidget>(&dialog, "searchList");
    EXPECT_EQ(empty->headerItem()->text(0), QStringLiteral("Serial NO."));
    // The columns fit even before any row exists.
    expectColumnsFit(empty);

    MessageBoxScript boxes;
    QTest::mouseClick(child<QPushButton>(&dialog, "searchButton"), Qt::LeftButton);

    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Detection finished")});
    auto* list = child<QTreeWidget>(&dialog, "searchList");
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(rowTexts(list, 0),
              (QStringList{"1", "127.0.0.5", "255.0.0.0", "00-11-22-33-44-55", "Hybrid matrix"}));
    expectColumnsFit(list);
    ASSERT_EQ(segment.Received().size(), 1u);
    // The search sent exactly one request datagram.
    EXPECT_EQ(segment.Received()[0].text, "<RNET>");
}

TEST_F(ConnectConfigDlgTest, KeysDoNotCloseItAndLevelsHideTheAdvancedPart) {
    {
        CConnectConfigDlg dialog(*GetCommunicateManager());
        dialog.show();
        // Neither key closes the dialog, and Return starts no connection.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QTest::keyClick(&dialog, Qt::Key_Return);
        EXPECT_TRUE(dialog.isVisible());
        // The baud frame stays hidden even for an administrator, while the advanced button shows.
        EXPECT_FALSE(child<QWidget>(&dialog, "baudFrame")->isVisible());
        EXPECT_TRUE(child<QPushButton>(&dialog, "advancedButton")->isVisible());
        EXPECT_EQ(m_sim.ConnectionCount(), 0);
    }
    // A normal user loses both the advanced button and the serial loop button.
    tagUserData user;
    user.level = kLevelNormalUser;
    SetCurrentUser(user);
    CConnectConfigDlg dialog(*GetCommunicateManager());
    dialog.show();
    EXPECT_FALSE(child<QPushButton>(&dialog, "advancedButton")->isVisible());
    EXPECT_FALSE(child<QPushButton>(&dialog, "loopSerialButton")->isVisible());
}

TEST_F(ConnectConfigDlgTest, TheFrameConnectCommandRunsTheDialog) {
    CMainFrame frame(test::Context(), test::Subsystems());
    int shown = 0;
    // The callback runs for each dialog that becomes visible. Rejecting it stands in for closing
    // it from the title bar.
    WhenVisible<CConnectConfigDlg> dialogs([&](CConnectConfigDlg* dialog) {
        ++shown;
        dialog->reject(); // the title bar's close button
    });
    // Trigger returns true when the command is registered. The dialog's run happens inside this
    // call.
    EXPECT_TRUE(frame.GetCommandRegistry()->Trigger(35207));
    EXPECT_EQ(shown, 1);
    // Closing the dialog without clicking connect contacts no device.
    EXPECT_EQ(m_sim.ConnectionCount(), 0);
}

TEST_F(ConnectConfigDlgTest, ModalRunEndsAcceptedAfterConnecting) {
    MessageBoxScript boxes;
    WhenVisible<CConnectConfigDlg> dialogs([](CConnectConfigDlg* dialog) {
        // Posted with a zero timer, so the click runs from the event loop of the modal run, not
        // inside the visibility callback.
        QTimer::singleShot(0, dialog, [dialog] {
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("connectButton")),
                              Qt::LeftButton);
        });
    });
    // The modal run returns true because the dialog ended accepted after connecting.
    EXPECT_TRUE(RunConnectConfigDlg(*GetCommunicateManager(), nullptr));
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Device connected, click OK to initialization")});
}

} // namespace
} // namespace quorlen

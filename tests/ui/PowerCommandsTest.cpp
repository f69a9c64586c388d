// The main window's power panel: the settings dialog, and power on and off through the simulated device
// and through a pseudo-terminal as the pass-through port.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <chrono>
#include <string>
#include <vector>

#include "QtGuiThread.h"
#include "WindowScript.h"
#include "base/LangText.h"
#include "base/SysConfManager.h"
#include "devicecfg/ui/ConnectConfigDlg.h"
#include "devicecfg/ui/LoopCOMDialog.h"
#include "devicecfg/ui/OnOffScreenSet.h"
#include "devicecfg/ui/PowerCommands.h"
#include "devsim/DeviceSimulator.h"
#include "devsim/SimOutputs.h"
#include "link/CommunicateManager.h"
#include "link/LinkTestSupport.h"
#include "link/PassThroughPty.h"
#include "mainwindow/MainFrame.h"
#include "model/InputManager.h"
#include "model/OutputManager.h"
#include "platform/Paths.h"
#include "platform/TextCodec.h"
#include "shell/CommandIds.h"
#include "shell/CurrentUser.h"
#include "shell/Singletons.h"
#include "support/SessionSupport.h"
#include "support/context/TestContext.h"
#include "ui/TestSubsystems.h"
#include "widgets/CommandRegistry.h"

using namespace std::chrono_literals;

namespace quorlen {
namespace {

using Pauses = std::vector<std::chrono::milliseconds>;
using Texts = std::vector<std::string>;
// The three command ids are fired through the frame's CommandRegistry, and kSection is the config
// section where these tests store the connection mode, the port id and the delay between lines.
constexpr int kSettings = 35136;
constexpr int kPowerOn = 35137;
constexpr int kPowerOff = 35138;
constexpr const char* kSection = "LastConnectMode";
// TearDown puts the manager's device port back to this value, because connectDevice points it at
// the simulator's port.
constexpr std::uint16_t kDefaultDevicePort = 62452;

// A power list is stored as UTF-16LE bytes in the config folder, one command per CRLF-separated
// line.
void storeList(const char* name, const std::string& text) {
    test::WriteBytes(ConfigFolder() / name, Utf8ToUtf16leBytes(text));
}

class PowerCommandsTest : public test::LinkTest {
protected:
    void SetUp() override {
        LinkTest::SetUp();
        m_pack.Use();
        test::SignInAs(kLevelSceneUser); // the power panel is open to every level
        m_sim.SetGreeting("");
        // Port 0 lets the simulator take any free port, which connectDevice reads back through
        // Port().
        ASSERT_TRUE(m_sim.StartNetwork("127.0.0.1", 0));
        // The handlers record what the simulator receives as loop output, which loopCommands reads
        // back from m_outputs.
        InstallOutputHandlers(m_sim, m_outputs);
    }
    void TearDown() override {
        // Tear down in reverse of setup: drop the link before restoring its port, then reset the
        // user and language pack, and renew both models so the next test starts from empty inputs
        // and outputs.
        GetCommunicateManager()->Disconnect();
        GetCommunicateManager()->SetDevicePort(kDefaultDevicePort);
        SetCurrentUser(tagUserData{});
        m_pack.Restore();
        test::Renew(test::Context().Model().inputs);
        test::Renew(test::Context().Model().outputs);
        LinkTest::TearDown();
    }
    void connectDevice() {
        GetCommunicateManager()->SetDevicePort(m_sim.Port());
        // A result of 1 means the link to the simulator is up.
        ASSERT_EQ(GetCommunicateManager()->Connect("127.0.0.1", 0), 1);
    }
    // Every pause of the frame's sequences is recorded instead of slept.
    PowerCommands* powerOf(CMainFrame& frame) {
        auto* power =
            frame.findChild<PowerCommands*>(QStringLiteral("powerCommands"), Qt::FindDirectChildrenOnly);
        EXPECT_NE(power, nullptr);
        EXPECT_EQ(power->parent(), &frame);
        // The sleeper is set on the frame's order each time powerOf runs, so it has to run before
        // any Trigger for the pauses to land in m_pauses.
        power->GetOrder().SetSleeper([this](std::chrono::milliseconds d) { m_pauses.push_back(d); });
        return power;
    }
    std::vector<std::string> loopCommands() { return m_outputs.Get().loopCommands; }

    test::EnglishPack m_pack;
    SimOutputs m_outputs;
    DeviceSimulator m_sim;
    Pauses m_pauses;
};

TEST_F(PowerCommandsTest, PowerButtonsSendTheirListsThroughTheDevice) {
    connectDevice();
    storeList("turnOnOrder.DAT", "PWR ON\r\n开机\r\nINPUT 1");
    // This delay of 5 becomes the second pause of each line's pair checked below.
    CSysConfManager().SetInt(kSection, "LastDealyTime", 5);
    CMainFrame frame(test::Context(), test::Subsystems());
    powerOf(frame);
    CommandRegistry* commands = frame.GetCommandRegistry();

    ASSERT_TRUE(commands->Trigger(kPowerOn));
    // Each line goes out with a "0," prefix, and the Chinese line reaches the device encoded as
    // GBK.
    EXPECT_EQ(loopCommands(), (Texts{"0,PWR ON", "0," + Utf8ToGbk("开机"), "0,INPUT 1"}));
    // Three lines each give a 100ms pause followed by the stored 5ms delay, so there are six
    // entries in that order.
    EXPECT_EQ(m_pauses, (Pauses{100ms, 5ms, 100ms, 5ms, 100ms, 5ms}));
    EXPECT_TRUE(m_notifier->Messages().empty());

    // No list stored for power off: the frame says so and nothing goes out.
    ASSERT_TRUE(commands->Trigger(kPowerOff));
    EXPECT_EQ(m_notifier->Texts(), Texts{"Please map instructions to this short-cut button first"});
    // The count is still 3 from power on, so the empty off list sent nothing.
    EXPECT_EQ(loopCommands().size(), 3u);

    // A device that refuses a line ends the run there.
    m_notifier->Clear();
    m_pauses.clear();
    storeList("turnOffOrder.DAT", "A\r\nB");
    // Only WBYP requests are refused, and ClearRequests makes sure that only this run's requests
    // are counted.
    m_sim.InjectFault(SimFault::Refuse, "WBYP");
    m_sim.ClearRequests();
    ASSERT_TRUE(commands->Trigger(kPowerOff));
    // Only "A" is sent: the refusal stops the run before "B", before any pause is recorded, and
    // without a message.
    ASSERT_EQ(m_sim.Requests().size(), 1u);
    EXPECT_EQ(m_sim.Requests()[0].bytes, "<WBYP,0,A>");
    EXPECT_TRUE(m_pauses.empty());
    EXPECT_TRUE(m_notifier->Messages().empty());
}

TEST_F(PowerCommandsTest, PowerButtonsSendThroughTheWindowsPassThroughPort) {
    test::PassThroughPty pty;
    pty.Open();
    ASSERT_GT(pty.Com(), 0);
    CSysConfManager conf;
    // Mode 1 sends the lists through the pass-through port, and LastComID names the pty's port.
    conf.SetInt(kSection, "LastConnectMode", 1);
    conf.SetInt(kSection, "LastComID", pty.Com());
    conf.SetInt(kSection, "LastDealyTime", 0);
    // In hex mode each line is parsed as bytes: "AA01FF" gives three, "5502" two and "0D" one,
    // which makes the six bytes read back with Receive(6).
    conf.SetInt("LastHexMode", "LastHexMode", 1);
    storeList("turnOnOrder.DAT", "AA01FF\r\n5502\r\n0D");
    storeList("turnOffOrder.DAT", "BB");
    CMainFrame frame(test::Context(), test::Subsystems());
    PowerCommands* power = powerOf(frame);

    ASSERT_TRUE(frame.GetCommandRegistry()->Trigger(kPowerOn));
    EXPECT_EQ(pty.Receive(6), std::string("\xAA\x01\xFF\x55\x02\x0D", 6));
    // On this port there is one pause per line, each equal to the stored delay of 0.
    EXPECT_EQ(m_pauses, (Pauses{0ms, 0ms, 0ms}));
    // The port stays open for the next button, and the dialog sees it open.
    EXPECT_TRUE(power->GetPort().IsOpen());
    ASSERT_TRUE(frame.GetCommandRegistry()->Trigger(kPowerOff));
    EXPECT_EQ(pty.Receive(1), "\xBB");
    EXPECT_TRUE(m_notifier->Messages().empty());

    // The dialog reads the device's settings through the link's calls; their replies come through Qt's loop.
    test::QtGuiThread guiThread;
    // The dialog's replies arrive through Qt's loop, so the GUI thread has to be installed before
    // the dialog opens.
    guiThread.Install();
    std::string applyText;
    // The callback runs when the dialog is shown, and reject closes it so that Trigger can return.
    test::WhenVisible<COnOffScreenSet> dialog([&](COnOffScreenSet* dlg) {
        applyText = dlg->findChild<QPushButton*>(QStringLiteral("apply"))->text().toStdString();
        // Its read of the device's settings answers before it closes.
        EXPECT_TRUE(QTest::qWaitFor([dlg] { return !dlg->Reading(); }, 10000));
        dlg->reject();
    });
    ASSERT_TRUE(frame.GetCommandRegistry()->Trigger(kSettings));
    EXPECT_EQ(dialog.Count(), 1);
    // The button offers to close the port because the power buttons left it open.
    EXPECT_EQ(applyText, "Close serial port");
}

TEST_F(PowerCommandsTest, PortThatCannotBeOpenedIsReported) {
    CSysConfManager conf;
    conf.SetInt(kSection, "LastConnectMode", 1);
    // No serial port can be opened with this id, so power on fails at the open step.
    conf.SetInt(kSection, "LastComID", 999);
    storeList("turnOnOrder.DAT", "X");
    CMainFrame frame(test::Context(), test::Subsystems());
    powerOf(frame);
    ASSERT_TRUE(frame.GetCommandRegistry()->Trigger(kPowerOn));
    EXPECT_EQ(m_notifier->Texts(), Texts{"serial port open failure!"});
    // The failure is reported before any line is sent, so no pause is recorded.
    EXPECT_TRUE(m_pauses.empty());
}

TEST_F(PowerCommandsTest, ConnectionDialogsLoopOutButtonOpensThePortSettings) {
    test::SignInAs(kLevelAdministrator);
    CMainFrame frame(test::Context(), test::Subsystems());
    // This watcher has to exist before the connection dialog runs, so that it can catch and close
    // the port dialog opened by the button click.
    test::WhenVisible<CLoopCOMDialog> close([](CLoopCOMDialog* loop) { loop->reject(); });
    test::WhenVisible<CConnectConfigDlg> connection([](CConnectConfigDlg* dialog) {
        auto* button = dialog->findChild<QPushButton*>(QStringLiteral("loopSerialButton"));
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isEnabled());
        // The click opens the port settings dialog, which the close watcher rejects; then the
        // connection dialog itself is rejected so that RunDialog returns.
        button->click();
        dialog->reject();
    });
    frame.GetCommandRegistry()->RunDialog(cmd::kConnect);
    EXPECT_EQ(connection.Count(), 1);
    EXPECT_EQ(close.Count(), 1);
}

TEST_F(PowerCommandsTest, ConnectionDialogWithoutThePanelLeavesTheLoopOutButtonDisabled) {
    test::SignInAs(kLevelAdministrator);
    // This dialog is built on its own, with no frame and so no power panel, and its loop-out
    // button stays disabled.
    CConnectConfigDlg dialog(*GetCommunicateManager());
    auto* button = dialog.findChild<QPushButton*>(QStringLiteral("loopSerialButton"));
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isEnabled());
}

} // namespace
} // namespace quorlen

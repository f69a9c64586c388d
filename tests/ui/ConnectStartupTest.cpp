// Start-up without the stored device: the notice, then the connection settings dialog, in which the
// operator connects to the simulator on loopback; the device load follows.
#include <gtest/gtest.h>

// Before Qt: the simulator's card table has a member that Qt's "slots" keyword would take.
#include "devsim/DeviceSimulator.h"
#include "devsim/SimIdentity.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <string>

#include "StartupUiTest.h"
#include "WindowScript.h"
#include "base/DeviceFolder.h"
#include "base/LangText.h"
#include "base/LogManager.h"
#include "base/SysConfManager.h"
#include "devicecfg/ui/ConnectConfigDlg.h"
#include "link/CommunicateManager.h"
#include "link/LinkStatus.h"
#include "mainwindow/QtAppHost.h"
#include "platform/Waits.h"
#include "remote/SoapServer.h"
#include "shell/AppData.h"
#include "shell/CurrentUser.h"
#include "shell/SarnovaApp.h"
#include "shell/UiLanguage.h"
#include "shell/UserManager.h"
#include "shell/ui/LoginDlg.h"
#include "support/QuickAccount.h"
#include "support/TempDataHome.h"

namespace quorlen {
namespace {

using namespace std::chrono_literals;
using test::MessageBoxScript;
using test::WhenVisible;

constexpr int kHangGuardMs = 60000;

class ConnectStartupTest : public test::StartupUiTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartupUiTest::SetUp());
        test::AddQuickAccount("op", "op_pw", kLevelAdministrator);
        // The stored device is a serial one, so start-up tries nothing and shows the notice.
        CSysConfManager settings;
        settings.SetDefaultIP("127.0.0.1");
        settings.SetInt("DefaultAdddresss", "LastMode", 1);
    }

    void TearDown() override {
        GetCommunicateManager()->Disconnect();
        GetCommunicateManager()->SetDevicePort(62452);
        StartupUiTest::TearDown();
    }
};

TEST_F(ConnectStartupTest, NoticeThenConnectionDialogThenDeviceLoad) {
    QtAppHost host(QtAppHost::Options{false});
    CSarnovaApp app(host);

    WhenVisible<CLoginDlg> login([](CLoginDlg* dlg) {
        dlg->findChild<QComboBox*>(QStringLiteral("userName"))->setCurrentText(QStringLiteral("op"));
        dlg->findChild<QComboBox*>(QStringLiteral("language"))->setCurrentIndex(1); // English
        QTest::keyClicks(dlg->findChild<QLineEdit*>(QStringLiteral("password")), QStringLiteral("op_pw"));
        QTest::mouseClick(dlg->findChild<QPushButton*>(QStringLiteral("login")), Qt::LeftButton);
    });
    // OK to the notice and to every box after it.
    MessageBoxScript boxes({QMessageBox::Ok});
    const std::uint16_t port = m_sim.Port();
    WhenVisible<CConnectConfigDlg> connection([port](CConnectConfigDlg* dlg) {
        GetCommunicateManager()->SetDevicePort(port);
        // The stored link is a serial one; the operator switches to the network.
        auto* network = dlg->findChild<QRadioButton*>(QStringLiteral("linkNetwork"));
        QTest::mouseClick(network, Qt::LeftButton, {}, QPoint(4, network->height() / 2));
        if (!network->isChecked()) {
            dlg->reject(); // never a real serial port
            return;
        }
        dlg->findChild<QLineEdit*>(QStringLiteral("deviceAddress"))->setText(QStringLiteral("127.0.0.1"));
        QTimer::singleShot(0, dlg, [dlg] {
            QTest::mouseClick(dlg->findChild<QPushButton*>(QStringLiteral("connectButton")), Qt::LeftButton);
        });
    });
    bool loaded = false;
    QTimer close;
    QObject::connect(&close, &QTimer::timeout, [&] {
        if (!host.MainWindow() || !m_sim.WaitForRequests(1, 0ms)) {
            return;
        }
        for (const SimRequest& r : m_sim.Requests()) {
            loaded = loaded || r.code == "GYNC";
        }
        bool dialogsGone = true;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            dialogsGone = dialogsGone && !qobject_cast<QDialog*>(w);
        }
        if (loaded && dialogsGone) {
            close.stop();
            host.MainWindow()->close();
        }
    });
    close.start(20);
    bool hung = false;
    QTimer::singleShot(kHangGuardMs, &host, [&] {
        hung = true;
        host.PostQuit();
    });

    EXPECT_EQ(app.Run(), 0);
    EXPECT_FALSE(hung);
    EXPECT_EQ(connection.Count(), 1);
    EXPECT_TRUE(loaded);
    ASSERT_GE(boxes.Texts().size(), 2);
    EXPECT_TRUE(boxes.Texts()[0].startsWith(QStringLiteral("Device unreachable")));
    EXPECT_EQ(boxes.Texts()[1], QStringLiteral("Device connected, click OK to initialization"));
    EXPECT_EQ(CSysConfManager().GetInt("DefaultAdddresss", "LastMode", -1), 0);
    EXPECT_EQ(CSysConfManager().GetDefaultIP(), "127.0.0.1");
}

// A host no application registered with has no link: its connection settings and services do nothing.
TEST_F(ConnectStartupTest, AnUnregisteredHostOpensNoConnectionSettingsAndStartsNoService) {
    QtAppHost host(QtAppHost::Options{false});
    WhenVisible<CConnectConfigDlg> connection([](CConnectConfigDlg* dlg) { dlg->reject(); });
    EXPECT_FALSE(host.RunConnectConfig());
    host.StartServiceThreads();
    EXPECT_EQ(connection.Count(), 0);
    EXPECT_FALSE(host.RunLogin(0).has_value());
}

} // namespace
} // namespace quorlen

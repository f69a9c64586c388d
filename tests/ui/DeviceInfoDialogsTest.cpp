// The device information list opened from the about box, and the IP card settings opened by their ribbon
// command, against a simulated chassis with a card of every class.
// Before any Qt header: the simulator names a member "slots".
#include "devicecfg/CardTestSupport.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <future>
#include <map>

#include "DeviceUiTest.h"
#include "WindowScript.h"
#include "devicecfg/DeviceInfoList.h"
#include "devicecfg/ui/DlgDeviceInfoList.h"
#include "devicecfg/ui/DlgIpCardSet.h"
#include "devicecfg/ui/MachinePanelDlg.h"
#include "link/CommunicateManager.h"
#include "mainwindow/AboutDlg.h"
#include "mainwindow/MainFrame.h"
#include "model/CtrlCard.h"
#include "model/InputManager.h"
#include "platform/Waits.h"
#include "platform/Workers.h"
#include "shell/CommandIds.h"
#include "shell/CurrentUser.h"
#include "shell/UiLanguage.h"
#include "support/context/TestContext.h"
#include "ui/TestSubsystems.h"
#include "widgets/CommandRegistry.h"
#include "widgets/OtherEditCtrl.h"

namespace quorlen {
namespace {

class DeviceInfoDialogsTest : public test::DeviceUiTest {
protected:
    void SetUp() override {
        DeviceUiTest::SetUp();
        SetUiLanguage(UiLanguage::English); // the list's own texts as the English interface shows them
        ASSERT_NO_FATAL_FAILURE(Connect(m_chassis.Sim()));
        // In the program the start-up load reads the cards on its worker.
        ASSERT_EQ(
            std::async(std::launch::async, [] { return GetCtrlCard()->Refresh(test::Context().Link()); })
                .get(),
            1);
        m_chassis.Sim().ClearRequests();
    }
    void TearDown() override {
        test::Renew(test::Context().Model().ctrlCard);
        test::Renew(test::Context().Model().inputs);
        SetCurrentUser(tagUserData{});
        SetUiLanguage(UiLanguage::Default);
        DeviceUiTest::TearDown();
    }

    SimChassis m_chassis{test::CardChassis()};
};

TEST_F(DeviceInfoDialogsTest, AboutBoxListsEveryCardClassAndMarksTheFaultyOnes) {
    CAboutDlg about(test::Context());
    int tabs = 0;
    test::WhenVisible<CDlgDeviceInfoList> info([&](CDlgDeviceInfoList* dialog) {
        auto* tabWidget = dialog->findChild<QTabWidget*>("tabs");
        tabs = tabWidget->count();
        EXPECT_EQ(tabWidget->tabText(2), "output card");
        EXPECT_EQ(tabWidget->tabText(6), "error Card");

        auto* outputs = dialog->findChild<QTableWidget*>("list2");
        ASSERT_EQ(outputs->rowCount(), 2);
        EXPECT_EQ(outputs->horizontalHeaderItem(9)->text(), "temperature");
        EXPECT_EQ(outputs->item(0, 6)->text(), "0x102");
        EXPECT_EQ(outputs->item(0, 0)->foreground().color(), QColor(255, 0, 0));
        EXPECT_EQ(outputs->item(0, 0)->background().color(), QColor(0, 0, 0));
        EXPECT_NE(outputs->item(1, 0)->foreground().color(), QColor(255, 0, 0));

        auto* errors = dialog->findChild<QTableWidget*>("list6");
        ASSERT_EQ(errors->rowCount(), 2);
        EXPECT_EQ(errors->horizontalHeaderItem(3)->text(), "FPGA Load");
        EXPECT_EQ(errors->horizontalHeaderItem(13)->text(), "chip8");
        EXPECT_EQ(errors->item(0, 3)->text(), "Failed!");
        EXPECT_EQ(errors->item(0, 4)->text(), "Success!");
        EXPECT_EQ(errors->item(1, 1)->text(), QString::fromUtf8("不支持"));

        // A click does not select a row.
        tabWidget->setCurrentIndex(2);
        QTest::mouseClick(outputs->viewport(), Qt::LeftButton, {},
                          outputs->visualItemRect(outputs->item(1, 1)).center());
        EXPECT_TRUE(outputs->selectedItems().isEmpty());
        EXPECT_TRUE(dialog->findChild<QPushButton*>("sketchMap")->isEnabled());
        dialog->findChild<QPushButton*>("ok")->click();
    });
    about.findChild<QPushButton*>("deviceInfo")->click();
    EXPECT_EQ(info.Count(), 1);
    EXPECT_EQ(tabs, 7);
    const std::string file = test::ReadBytes(DeviceInfoFilePath());
    EXPECT_EQ(file.substr(0, 2), "\xFF\xFE");
    EXPECT_TRUE(m_notifier->Texts().empty());
}

// Escape while the device is silent hands the window back at once, the read still waiting: no dialog,
// nothing told. The read goes on alone with what it owns, and the quit ends it and waits for it.
TEST_F(DeviceInfoDialogsTest, EscapeWithTheDeviceSilentHandsTheWindowBackAndTheQuitEndsTheRead) {
    Waits waits = GetWaits();
    waits.exchange = std::chrono::hours(1); // silent for as long as the test looks
    SetWaits(waits);
    m_chassis.Sim().InjectFault(SimFault::Silence);
    m_popup->QueueEscape();
    test::WhenVisible<CDlgDeviceInfoList> info([](CDlgDeviceInfoList* dialog) { dialog->reject(); });
    RunDeviceInfoDlg(nullptr, test::Context());
    EXPECT_EQ(info.Count(), 0);
    EXPECT_TRUE(m_notifier->Texts().empty()) << "the operator's own stop is not told";
    const auto waiting = RegisteredWorkers();
    EXPECT_NE(std::find(waiting.begin(), waiting.end(), "device information"), waiting.end())
        << "the read still waits for the device";

    StopAllWorkers(); // the quit: it ends the exchange in flight and waits for the read
    const auto after = RegisteredWorkers();
    EXPECT_EQ(std::find(after.begin(), after.end(), "device information"), after.end());
    EndClosing();
}

// The faulty output card sits in slot 4 and the unidentified card in slot 8 of a 3U chassis of one row.
TEST_F(DeviceInfoDialogsTest, SketchMapShowsTheChassisWithTheFaultySlotsRed) {
    m_chassis.Identity().Edit([](SimIdentity& d) {
        d.chassis = 30;
        d.rows = 1;
        d.columns = 10;
        d.fourth = 1;
    });
    CDlgDeviceInfoList dialog(DeviceInfoSourcesOf(test::Context()));
    EXPECT_EQ(dialog.FaultySlots(), (std::vector<std::int32_t>{4, 8}));
    m_chassis.Sim().ClearRequests();
    QImage shown;
    QImage pictured;
    std::map<std::int32_t, PanelRect> rects;
    test::WhenVisible<CMachinePanelDlg> panel([&](CMachinePanelDlg* p) {
        pictured = p->Render();
        rects = p->SlotRects();
        p->SetPictureFolder(QString::fromStdString((m_home.Root() / "no pictures").string()));
        shown = p->Render();
        p->close();
    });
    dialog.findChild<QPushButton*>("sketchMap")->click();
    ASSERT_EQ(panel.Count(), 1);
    EXPECT_EQ(test::SimFrames(m_chassis.Sim(), "GBMG"), std::vector<std::string>{"<GBMG>"});
    ASSERT_EQ(shown.size(), QSize(692, 187));
    ASSERT_EQ(rects.size(), 10u);
    auto pixel = [](const QImage& image, const PanelRect& r) {
        return image.pixelColor(r.x + r.width / 2, r.y + r.height / 2);
    };
    const QColor background = shown.pixelColor(2, 2);
    for (const auto& [slot, rect] : rects) {
        const QColor colour = pixel(shown, rect);
        if (slot == 4 || slot == 8) {
            EXPECT_GT(colour.red(), 200) << slot;
            EXPECT_LT(colour.green(), background.green() / 2) << slot;
        } else {
            EXPECT_EQ(colour, background) << slot; // no picture where the folder has none
        }
    }
    // The shipped pictures are drawn under the marks.
    EXPECT_NE(pixel(pictured, rects.at(2)), background);
    EXPECT_NE(pictured.pixelColor(2, 2), background);

    // Without a link only the request to connect.
    GetCommunicateManager()->Disconnect();
    dialog.findChild<QPushButton*>("sketchMap")->click();
    EXPECT_EQ(panel.Count(), 1);
    EXPECT_EQ(m_notifier->Texts(), std::vector<std::string>{"please connect!"});
}

TEST_F(DeviceInfoDialogsTest, IpCardCommandWritesTheTickedCardAndMarksEachOutcome) {
    CInputManager* inputs = GetInputManager();
    inputs->RemoveAllPorts();
    tagBasePort port;
    port.address = 5;
    const int index = inputs->AddPort(port);
    inputs->SetPortName(index, "Lobby");
    inputs->SetDisplayType(index, 10);
    test::SignInAs(kLevelAdministrator);
    CMainFrame frame(test::Context(), test::Subsystems());

    std::vector<std::string> states;
    std::vector<QColor> colours;
    test::WhenVisible<CDlgIpCardSet> script([&](CDlgIpCardSet* dialog) {
        COtherEditCtrl* list = dialog->List();
        ASSERT_EQ(list->rowCount(), 1);
        EXPECT_EQ(list->item(0, CDlgIpCardSet::kName)->text(), "Lobby");
        EXPECT_EQ(list->item(0, CDlgIpCardSet::kIp)->text(), "127.0.0.23");
        EXPECT_EQ(list->item(0, CDlgIpCardSet::kMac)->text(), "00-11-22-33-44-03");
        auto* apply = dialog->findChild<QPushButton*>("apply");
        const auto press = [&] {
            apply->click();
            states.push_back(list->item(0, CDlgIpCardSet::kApplyState)->text().toStdString());
            colours.push_back(list->item(0, CDlgIpCardSet::kIp)->background().color());
        };
        press(); // nothing ticked
        list->item(0, CDlgIpCardSet::kNo)->setCheckState(Qt::Checked);
        list->item(0, CDlgIpCardSet::kIp)->setText("127.0.0.50");
        list->item(0, CDlgIpCardSet::kMac)->setText("0a-0b-0c-0d-0e");
        press();
        list->item(0, CDlgIpCardSet::kIp)->setText("127.0.0");
        press();
        dialog->findChild<QPushButton*>("cancel")->click();
    });
    EXPECT_TRUE(frame.GetCommandRegistry()->Trigger(cmd::kIpCardSettings));
    EXPECT_EQ(script.Count(), 1);
    EXPECT_EQ(states, (std::vector<std::string>{"", "Success!", "Invalid inputs, please retry"}));
    EXPECT_EQ(colours,
              (std::vector<QColor>{QColor(255, 255, 255), QColor(100, 100, 255), QColor(255, 0, 0)}));
    EXPECT_EQ(test::SimFrames(m_chassis.Sim(), "WNET"),
              std::vector<std::string>{"<2P,WNET,10,11,12,13,14,0,127,0,0,50,255,0,0,0,127,0,0,1>"});
    EXPECT_EQ(m_notifier->Texts(), (std::vector<std::string>(3, "Update done!")));
    EXPECT_EQ(m_notifier->Messages()[0].caption, "Apply");
}

} // namespace
} // namespace quorlen

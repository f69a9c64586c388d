// The colour-space and volume dialogs, the camera management dialog and the camera picker, with real
// widgets against the simulator.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>
#include <QTest>
#include <filesystem>
#include <string>
#include <vector>

#include "DeviceUiTest.h"
#include "WindowScript.h"
#include "mainwindow/MainFrame.h"
#include "model/InputManager.h"
#include "shell/CommandIds.h"
#include "shell/CurrentUser.h"
#include "support/SessionSupport.h"
#include "support/context/TestContext.h"
#include "video/NetCameras.h"
#include "video/ui/CameraCommands.h"
#include "video/ui/CameraListDlg.h"
#include "video/ui/NetCameraDlg.h"
#include "video/ui/VideoProDlg.h"
#include "video/ui/VolumeSetDlg.h"
#include "widgets/CommandRegistry.h"

namespace quorlen {
namespace {

namespace fs = std::filesystem;

template <class T> T* child(QObject* parent, const char* name) {
    T* found = parent->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

class CameraDialogsTest : public test::DeviceUiTest {
protected:
    void SetUp() override {
        DeviceUiTest::SetUp();
        Connect(m_sim);
    }

    std::vector<std::string> Sent(const std::string& code) const { return test::SimFrames(m_sim, code); }

    DeviceSimulator m_sim;
};

TEST_F(CameraDialogsTest, ColourSpaceSetSendsTheChosenValueAndStaysOpen) {
    CVideoProDlg dlg;
    dlg.SetPortAddress(5);
    dlg.show();
    auto* combo = child<QComboBox>(&dlg, "colorSpace");
    EXPECT_EQ(combo->count(), 7);
    EXPECT_EQ(combo->currentIndex(), 0);
    for (int item : {0, 1, 6}) {
        combo->setCurrentIndex(item);
        child<QPushButton>(&dlg, "set")->click();
    }
    EXPECT_EQ(Sent("WICS"), (std::vector<std::string>{"<5X,WICS,255>", "<5X,WICS,240>", "<5X,WICS,0>"}));
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(m_notifier->Messages().empty());

    // A refusal is silent; no answer is told.
    m_sim.InjectFault(SimFault::Refuse, "WICS");
    child<QPushButton>(&dlg, "set")->click();
    EXPECT_TRUE(m_notifier->Messages().empty());
    m_sim.InjectFault(SimFault::Silence, "WICS");
    child<QPushButton>(&dlg, "set")->click();
    ASSERT_FALSE(m_notifier->Messages().empty());
    EXPECT_EQ(m_notifier->Messages().back().text, "Set color mode failed");
    EXPECT_EQ(m_notifier->Messages().back().caption, "Color space conversion");
    EXPECT_TRUE(dlg.isVisible());

    // OK sends nothing.
    const auto before = Sent("WICS").size();
    child<QPushButton>(&dlg, "ok")->click();
    EXPECT_EQ(Sent("WICS").size(), before);
}

TEST_F(CameraDialogsTest, VolumeOpensAtTheDeviceValueAndOkWritesTheSlider) {
    m_sim.On("RADV", "<3Y,RADV,35>");
    CVolumeSetDlg dlg("3Y");
    dlg.show();
    auto* slider = child<QSlider>(&dlg, "volume");
    auto* text = child<QLabel>(&dlg, "volumeText");
    EXPECT_EQ(slider->value(), 35);
    EXPECT_EQ(text->text(), "35");
    EXPECT_EQ(dlg.GetVolume(), 35);

    slider->setSliderDown(true);
    slider->setValue(60);
    EXPECT_EQ(text->text(), "35"); // only on release
    slider->setSliderDown(false);
    EXPECT_EQ(text->text(), "60");
    EXPECT_TRUE(Sent("WADV").empty());
    child<QPushButton>(&dlg, "ok")->click();
    EXPECT_EQ(Sent("RADV"), std::vector<std::string>{"<3Y,RADV>"});
    EXPECT_EQ(Sent("WADV"), std::vector<std::string>{"<3Y,WADV,60>"});
    EXPECT_EQ(dlg.GetVolume(), 60);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

TEST_F(CameraDialogsTest, VolumeEscWritesNothingAndAnUnreadVolumeStaysUnknown) {
    m_sim.On("RADV", "<3Y,RADV,35>");
    {
        CVolumeSetDlg dlg("3Y");
        dlg.show();
        child<QSlider>(&dlg, "volume")->setValue(80);
        QTest::keyClick(&dlg, Qt::Key_Escape);
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(dlg.GetVolume(), 35);
    }
    m_sim.InjectFault(SimFault::Refuse, "RADV");
    CVolumeSetDlg dlg("3Y");
    EXPECT_EQ(child<QSlider>(&dlg, "volume")->value(), 0);
    EXPECT_EQ(child<QLabel>(&dlg, "volumeText")->text(), "");
    EXPECT_EQ(dlg.GetVolume(), CVolumeSetDlg::kUnknownVolume);
    EXPECT_TRUE(Sent("WADV").empty());
}

void Fill(CNetCameraDlg& dlg, const CNetCamera& c) {
    child<QLineEdit>(&dlg, "name")->setText(QString::fromStdString(c.camera_name));
    child<QLineEdit>(&dlg, "rtsp")->setText(QString::fromStdString(c.rtsp_url));
    child<QLineEdit>(&dlg, "ip")->setText(QString::fromStdString(c.ip));
    child<QLineEdit>(&dlg, "userName")->setText(QString::fromStdString(c.user_name));
    child<QLineEdit>(&dlg, "password")->setText(QString::fromStdString(c.password));
}

TEST_F(CameraDialogsTest, ManagementAddsAtTheTopDeletesSelectedRowsAndSavesOnClose) {
    ASSERT_EQ(SaveNetCameras({{"old", "rtsp://o/s", "10.0.0.1", "", ""}}, kNetCameraBaseName),
              NetCameraSave::Saved);
    CNetCameraDlg dlg;
    dlg.show();
    auto* list = child<QTableWidget>(&dlg, "cameraList");
    ASSERT_EQ(list->rowCount(), 1);

    Fill(dlg, {"a", "rtsp://a/s", "10.0.0.2", "u", "pw"});
    QTest::keyClick(&dlg, Qt::Key_Return);
    Fill(dlg, {"b", "rtsp://b/s", "10.0.0.3", "", ""});
    child<QPushButton>(&dlg, "add")->click();
    Fill(dlg, {"", "", "", "", ""});
    QTest::keyClick(&dlg, Qt::Key_Enter);
    ASSERT_EQ(list->rowCount(), 4);
    EXPECT_EQ(list->item(2, 0)->text(), "a");
    EXPECT_EQ(list->item(2, 4)->text(), "******");
    EXPECT_EQ(list->item(1, 4)->text(), "");

    // Two neighbours selected, Esc: both go, the dialog stays.
    list->selectRow(1);
    list->selectionModel()->select(list->model()->index(2, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_TRUE(dlg.isVisible());
    ASSERT_EQ(list->rowCount(), 2);

    dlg.close();
    EXPECT_FALSE(dlg.isVisible());
    const NetCameraList stored = LoadNetCameras(kNetCameraBaseName).cameras;
    EXPECT_EQ(stored, (NetCameraList{{"", "", "", "", ""}, {"old", "rtsp://o/s", "10.0.0.1", "", ""}}));
    EXPECT_TRUE(m_notifier->Messages().empty());
}

TEST_F(CameraDialogsTest, AFailedSaveIsToldAndKeepsTheDialogWithItsRows) {
    CNetCameraDlg dlg;
    dlg.show();
    fs::create_directories(NetCameraFilePath(kNetCameraBaseName)); // a folder where the file should be
    Fill(dlg, {"a", "rtsp://a/s", "10.0.0.2", "u", "pw"});
    dlg.OnAdd();
    dlg.close();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(child<QTableWidget>(&dlg, "cameraList")->rowCount(), 1);
    ASSERT_EQ(m_notifier->Messages().size(), 1u);
    EXPECT_EQ(m_notifier->Messages()[0].text, "The camera list could not be saved.");

    fs::remove(NetCameraFilePath(kNetCameraBaseName));
    dlg.close();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(LoadNetCameras(kNetCameraBaseName).cameras.size(), 1u);
}

TEST_F(CameraDialogsTest, AnUnreadableFileIsToldOnceAndKeptUntilSaved) {
    test::WriteBytes(NetCameraFilePath(kNetCameraBaseName), "garbage");
    {
        CCameraListDlg picker;
        EXPECT_EQ(child<QTableWidget>(&picker, "cameraList")->rowCount(), 0);
    }
    ASSERT_EQ(m_notifier->Messages().size(), 1u);
    EXPECT_EQ(test::ReadBytes(NetCameraFilePath(kNetCameraBaseName)), "garbage");
}

class CameraPickerTest : public CameraDialogsTest {
protected:
    void SetUp() override {
        CameraDialogsTest::SetUp();
        GetInputManager()->RemoveAllPorts();
        tagBasePort p;
        p.key = 0;
        p.address = 5;
        GetInputManager()->AddPort(p);
        ASSERT_EQ(SaveNetCameras({{"Gate", "rtsp://10.0.0.5/s", "10.0.0.5", "u", "p"},
                                  {"Bad", "rtsp://x/<y", "", "", ""},
                                  {"Open", "rtsp://10.0.0.6/s", "10.0.0.6", "", "p"}},
                                 kNetCameraBaseName),
                  NetCameraSave::Saved);
    }
    void TearDown() override {
        GetInputManager()->RemoveAllPorts();
        CameraDialogsTest::TearDown();
    }
};

TEST_F(CameraPickerTest, ADoubleClickSendsTheFirstSelectedCameraToThePort) {
    CCameraListDlg dlg;
    dlg.SetPortIndex(0);
    dlg.show();
    auto* list = child<QTableWidget>(&dlg, "cameraList");
    ASSERT_EQ(list->rowCount(), 3);
    EXPECT_EQ(list->item(0, 4)->text(), "******");
    EXPECT_EQ(list->item(1, 4)->text(), "");

    dlg.OnDblClkList(); // nothing selected
    EXPECT_TRUE(Sent("WIIP").empty());

    list->selectRow(2);
    list->selectionModel()->select(list->model()->index(0, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    dlg.OnDblClkList();
    list->clearSelection();
    list->selectRow(2);
    const QRect cell = list->visualItemRect(list->item(2, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(Sent("WIIP"),
              (std::vector<std::string>{"<5X,WIIP,rtsp://u:p@10.0.0.5/s>", "<5X,WIIP,rtsp://10.0.0.6/s>"}));

    // An address that would break the frame is refused with a message.
    list->selectRow(1);
    dlg.OnDblClkList();
    EXPECT_EQ(Sent("WIIP").size(), 2u);
    ASSERT_EQ(m_notifier->Messages().size(), 1u);

    // Enter and Esc do nothing; the close box closes.
    QTest::keyClick(&dlg, Qt::Key_Return);
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_TRUE(dlg.isVisible());
    dlg.close();
    EXPECT_FALSE(dlg.isVisible());
}

TEST_F(CameraDialogsTest, TheMainWindowsCameraCommandsRunTheirDialogs) {
    ASSERT_EQ(SaveNetCameras({{"Gate", "rtsp://10.0.0.5/s", "10.0.0.5", "u", "p"}}, kNetCameraBaseName),
              NetCameraSave::Saved);
    test::SignInAs(kLevelAdministrator);
    CMainFrame frame(test::Context());
    CommandRegistry& registry = *frame.GetCommandRegistry();
    const QWidget* owner = &frame;
    int managed = 0;
    test::WhenVisible<CNetCameraDlg> manage([&](CNetCameraDlg* dlg) {
        ++managed;
        EXPECT_EQ(dlg->parentWidget(), owner);
        EXPECT_EQ(dlg->windowTitle(), "Camera list");
        dlg->close();
    });
    EXPECT_TRUE(registry.Trigger(cmd::kNetworkCamera));
    EXPECT_EQ(managed, 1);

    int listed = 0;
    test::WhenVisible<CDlgCameraList> list([&](CDlgCameraList* dlg) {
        ++listed;
        auto* table = dlg->findChild<QTableWidget*>();
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->columnCount(), 3);
        ASSERT_EQ(table->rowCount(), 1);
        EXPECT_EQ(table->item(0, 1)->text(), "rtsp://10.0.0.5/s");
        dlg->close();
    });
    registry.Trigger(cmd::kCameraList);
    EXPECT_EQ(listed, 1);
    SetCurrentUser(tagUserData{});
}

} // namespace
} // namespace quorlen

// The colour-space and volume dialogs, the camera management dialog, the camera picker and the device's
// camera list, with real widgets against the simulator.
#include <gtest/gtest.h>

// Before Qt: the simulator's card table has a member that Qt's "slots" keyword would take.
#include "devsim/SimChassis.h"
#include "devsim/SimChassisFile.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AsyncAnswerTest.h"
#include "WallDemoUiTest.h"
#include "WindowScript.h"
#include "mainwindow/MainFrame.h"
#include "model/InputManager.h"
#include "platform/Paths.h"
#include "shell/CommandIds.h"
#include "shell/CurrentUser.h"
#include "support/SessionSupport.h"
#include "support/context/TestContext.h"
#include "ui/TestSubsystems.h"
#include "video/NetCameras.h"
#include "video/ui/CameraCommands.h"
#include "video/ui/CameraListDlg.h"
#include "video/ui/DlgCameraList.h"
#include "video/ui/DlgInputPassWordAndUserName.h"
#include "video/ui/NetCameraDlg.h"
#include "video/ui/VideoProDlg.h"
#include "video/ui/VolumeSetDlg.h"
#include "widgets/CommandRegistry.h"

namespace quorlen {
namespace {

namespace fs = std::filesystem;

using test::Answer;

// Looks the named child up among all descendants. On a miss it records a non-fatal failure
// carrying the name, so the report says which widget was absent, and still returns null.
template <class T> T* child(QObject* parent, const char* name) {
    T* found = parent->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Each test connects the link to its own simulator before its body runs, so every frame the
// dialogs send lands in m_sim.
class CameraDialogsTest : public test::DeviceUiTest {
protected:
    void SetUp() override {
        DeviceUiTest::SetUp();
        // The base SetUp runs first, so the link exists before it is pointed at m_sim.
        Connect(m_sim);
    }

    // The frames m_sim received with this command code, in the order they arrived. The
    // expectations compare whole frames such as "<5X,WICS,255>".
    std::vector<std::string> Sent(const std::string& code) const { return test::SimFrames(m_sim, code); }
    // The replies of what the dialogs sent, through the event loop.
    static void AwaitReplies() {
        // Waits up to 10 s for the link's count of outstanding calls to reach zero. An ASSERT here
        // only leaves this helper; the calling test goes on.
        ASSERT_TRUE(
            QTest::qWaitFor([] { return GetCommunicateManager()->Calls().Outstanding() == 0; }, 10000));
    }

    DeviceSimulator m_sim;
};

// The dialog is given port address 5, which the frames carry as the "5X" prefix.
TEST_F(CameraDialogsTest, ColourSpaceSetSendsTheChosenValueAndStaysOpen) {
    CVideoProDlg dlg(*GetCommunicateManager());
    dlg.SetPortAddress(5);
    dlg.show();
    auto* combo = child<QComboBox>(&dlg, "colorSpace");
    // Seven colour-space entries, and the first is selected on opening.
    EXPECT_EQ(combo->count(), 7);
    EXPECT_EQ(combo->currentIndex(), 0);
    // The entry index is not the value sent: entries 0, 1 and 6 send 255, 240 and 0, as the frames
    // below show.
    for (int item : {0, 1, 6}) {
        combo->setCurrentIndex(item);
        child<QPushButton>(&dlg, "set")->click();
    }
    AwaitReplies();
    EXPECT_EQ(Sent("WICS"), (std::vector<std::string>{"<5X,WICS,255>", "<5X,WICS,240>", "<5X,WICS,0>"}));
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(m_notifier->Messages().empty());

    // A refusal is silent; no answer is told.
    m_sim.InjectFault(SimFault::Refuse, "WICS");
    child<QPushButton>(&dlg, "set")->click();
    AwaitReplies();
    EXPECT_TRUE(m_notifier->Messages().empty());
    m_sim.InjectFault(SimFault::Silence, "WICS");
    child<QPushButton>(&dlg, "set")->click();
    AwaitReplies();
    ASSERT_FALSE(m_notifier->Messages().empty());
    EXPECT_EQ(m_notifier->Messages().back().text, "Set color mode failed");
    EXPECT_EQ(m_notifier->Messages().back().caption, "Color space conversion");
    EXPECT_TRUE(dlg.isVisible());

    // OK sends nothing.
    const auto before = Sent("WICS").size();
    // OK only closes; the count of WICS frames is the same before and after.
    child<QPushButton>(&dlg, "ok")->click();
    EXPECT_EQ(Sent("WICS").size(), before);
}

// The same fixture under its own name, so the volume tests group apart.
class VolumeDialogTest : public CameraDialogsTest {};

TEST_F(VolumeDialogTest, VolumeOpensAtTheDeviceValueAndOkWritesTheSlider) {
    // Canned reply for the volume read: the device reports 35.
    m_sim.On("RADV", "<3Y,RADV,35>");
    // The prefix "3Y" is passed as it stands and shows up in every frame.
    CVolumeSetDlg dlg(*GetCommunicateManager(), "3Y");
    dlg.show();
    auto* slider = child<QSlider>(&dlg, "volume");
    auto* text = child<QLabel>(&dlg, "volumeText");
    // The read answers through the event loop; the slider waits for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return slider->isEnabled(); }, 5000));
    EXPECT_EQ(slider->value(), 35);
    EXPECT_EQ(text->text(), "35");
    EXPECT_EQ(dlg.GetVolume(), 35);

    // A held slider stands for a drag in progress: the label keeps 35 while the value is 60 and
    // follows only when the slider is let go.
    slider->setSliderDown(true);
    slider->setValue(60);
    EXPECT_EQ(text->text(), "35"); // only on release
    slider->setSliderDown(false);
    EXPECT_EQ(text->text(), "60");
    EXPECT_TRUE(Sent("WADV").empty());
    // OK writes the slider value. Nothing had been written before this click, and WADV,60 is the
    // only write.
    child<QPushButton>(&dlg, "ok")->click();
    // It closes once the device has taken the write.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dlg.isVisible(); }, 5000));
    EXPECT_EQ(Sent("RADV"), std::vector<std::string>{"<3Y,RADV>"});
    EXPECT_EQ(Sent("WADV"), std::vector<std::string>{"<3Y,WADV,60>"});
    EXPECT_EQ(dlg.GetVolume(), 60);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

TEST_F(VolumeDialogTest, VolumeEscWritesNothingAndAnUnreadVolumeStaysUnknown) {
    // Esc rejects the dialog: the slider at 80 is never written, and GetVolume keeps the device's
    // 35.
    m_sim.On("RADV", "<3Y,RADV,35>");
    {
        CVolumeSetDlg dlg(*GetCommunicateManager(), "3Y");
        dlg.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return child<QSlider>(&dlg, "volume")->isEnabled(); }, 5000));
        child<QSlider>(&dlg, "volume")->setValue(80);
        QTest::keyClick(&dlg, Qt::Key_Escape);
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(dlg.GetVolume(), 35);
    }
    // With the read refused, the slider stays at 0, the label stays empty and GetVolume reports
    // kUnknownVolume.
    m_sim.InjectFault(SimFault::Refuse, "RADV");
    CVolumeSetDlg dlg(*GetCommunicateManager(), "3Y");
    dlg.show();
    // Waits on the link rather than on the slider, since this check relies on the refused reply
    // having arrived, not on the slider becoming enabled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return GetCommunicateManager()->Calls().Outstanding() == 0; }, 5000));
    EXPECT_EQ(child<QSlider>(&dlg, "volume")->value(), 0);
    EXPECT_EQ(child<QLabel>(&dlg, "volumeText")->text(), "");
    EXPECT_EQ(dlg.GetVolume(), CVolumeSetDlg::kUnknownVolume);
    EXPECT_TRUE(Sent("WADV").empty());
}

// Types each of the camera's five fields into its edit: name, rtsp, ip, userName, password.
void Fill(CNetCameraDlg& dlg, const CNetCamera& c) {
    child<QLineEdit>(&dlg, "name")->setText(QString::fromStdString(c.camera_name));
    child<QLineEdit>(&dlg, "rtsp")->setText(QString::fromStdString(c.rtsp_url));
    child<QLineEdit>(&dlg, "ip")->setText(QString::fromStdString(c.ip));
    child<QLineEdit>(&dlg, "userName")->setText(QString::fromStdString(c.user_name));
    child<QLineEdit>(&dlg, "password")->setText(QString::fromStdString(c.password));
}

TEST_F(CameraDialogsTest, ManagementAddsAtTheTopDeletesSelectedRowsAndSavesOnClose) {
    // Seeds the store with one camera, so the dialog opens with a row loaded from the file.
    ASSERT_EQ(SaveNetCameras({{"old", "rtsp://o/s", "10.0.0.1", "", ""}}, kNetCameraBaseName),
              NetCameraSave::Saved);
    CNetCameraDlg dlg(*test::Subsystems().Cameras());
    dlg.show();
    auto* list = child<QTableWidget>(&dlg, "cameraList");
    ASSERT_EQ(list->rowCount(), 1);

    // Return, the add button and Enter each add the form as a new row at the top. One stored plus
    // three added gives 4 rows, top-down: the empty one, "b", "a", "old".
    Fill(dlg, {"a", "rtsp://a/s", "10.0.0.2", "u", "pw"});
    QTest::keyClick(&dlg, Qt::Key_Return);
    Fill(dlg, {"b", "rtsp://b/s", "10.0.0.3", "", ""});
    child<QPushButton>(&dlg, "add")->click();
    Fill(dlg, {"", "", "", "", ""});
    QTest::keyClick(&dlg, Qt::Key_Enter);
    ASSERT_EQ(list->rowCount(), 4);
    EXPECT_EQ(list->item(2, 0)->text(), "a");
    // The password column shows "******" for any non-empty password and stays empty when there is
    // none ("b" at row 1).
    EXPECT_EQ(list->item(2, 4)->text(), "******");
    EXPECT_EQ(list->item(1, 4)->text(), "");

    // Two neighbours selected, Esc: both go, the dialog stays.
    list->selectRow(1);
    list->selectionModel()->select(list->model()->index(2, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_TRUE(dlg.isVisible());
    ASSERT_EQ(list->rowCount(), 2);

    // Closing saves the rows in table order, top-down; the loaded list has exactly that order.
    dlg.close();
    EXPECT_FALSE(dlg.isVisible());
    const NetCameraList stored = LoadNetCameras(kNetCameraBaseName).cameras;
    EXPECT_EQ(stored, (NetCameraList{{"", "", "", "", ""}, {"old", "rtsp://o/s", "10.0.0.1", "", ""}}));
    EXPECT_TRUE(m_notifier->Messages().empty());
}

TEST_F(CameraDialogsTest, AFailedSaveIsToldAndKeepsTheDialogWithItsRows) {
    CNetCameraDlg dlg(*test::Subsystems().Cameras());
    dlg.show();
    // A directory at the file's path makes the save fail.
    fs::create_directories(NetCameraFilePath(kNetCameraBaseName)); // a folder where the file should be
    Fill(dlg, {"a", "rtsp://a/s", "10.0.0.2", "u", "pw"});
    dlg.OnAdd();
    // While the save fails, close is refused: the dialog stays open, keeps its row and tells one
    // message.
    dlg.close();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(child<QTableWidget>(&dlg, "cameraList")->rowCount(), 1);
    ASSERT_EQ(m_notifier->Messages().size(), 1u);
    EXPECT_EQ(m_notifier->Messages()[0].text, "The camera list could not be saved.");

    // With the empty directory removed, the next close saves and closes, and the file then holds
    // the one camera added.
    fs::remove(NetCameraFilePath(kNetCameraBaseName));
    dlg.close();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(LoadNetCameras(kNetCameraBaseName).cameras.size(), 1u);
}

TEST_F(CameraDialogsTest, AnUnreadableFileIsToldOnceAndKeptUntilSaved) {
    // Bytes that cannot be read as a camera list.
    test::WriteBytes(NetCameraFilePath(kNetCameraBaseName), "garbage");
    {
        // Constructing the picker loads the file: no rows, one message. The file's bytes are left
        // as they were, since nothing was saved.
        CCameraListDlg picker(*GetCommunicateManager(), *GetInputManager(), *test::Subsystems().Cameras());
        EXPECT_EQ(child<QTableWidget>(&picker, "cameraList")->rowCount(), 0);
    }
    ASSERT_EQ(m_notifier->Messages().size(), 1u);
    EXPECT_EQ(test::ReadBytes(NetCameraFilePath(kNetCameraBaseName)), "garbage");
}

// One port with key 0 and address 5, so SetPortIndex(0) addresses "5X". Three cameras: "Gate" with
// a user and password, "Bad" whose URL holds a '<', and "Open" with a password but no user.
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
    // Removes the port added in SetUp so it does not carry over to later tests.
    void TearDown() override {
        GetInputManager()->RemoveAllPorts();
        CameraDialogsTest::TearDown();
    }
};

TEST_F(CameraPickerTest, ADoubleClickSendsTheFirstSelectedCameraToThePort) {
    CCameraListDlg dlg(*GetCommunicateManager(), *GetInputManager(), *test::Subsystems().Cameras());
    dlg.SetPortIndex(0);
    dlg.show();
    auto* list = child<QTableWidget>(&dlg, "cameraList");
    ASSERT_EQ(list->rowCount(), 3);
    // "Gate" has a password and shows "******"; "Bad" has none and shows nothing.
    EXPECT_EQ(list->item(0, 4)->text(), "******");
    EXPECT_EQ(list->item(1, 4)->text(), "");

    // With nothing selected, a double-click sends nothing.
    dlg.OnDblClkList(); // nothing selected
    EXPECT_TRUE(Sent("WIIP").empty());

    // Rows 2 and 0 are selected with row 2 current, yet the frame carries row 0's camera. The
    // top-most selected row is the one sent, with its user and password put into the URL as
    // "u:p@".
    list->selectRow(2);
    list->selectionModel()->select(list->model()->index(0, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    dlg.OnDblClkList();
    // A real mouse double-click on row 2 sends "Open". Its URL gets no credentials: the user is
    // empty, so the password "p" is left out as well.
    list->clearSelection();
    list->selectRow(2);
    const QRect cell = list->visualItemRect(list->item(2, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    AwaitReplies();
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

// The colour-space Set and the camera pick on the program's GUI thread, the device answering late or not at
// all: the dialog stays usable, a silent device is told as before, and a dialog closed meanwhile runs
// nothing.
class CameraAsyncTest : public test::AsyncAnswerTest {
protected:
    // The same single port as CameraPickerTest, with one camera, so the pick always sends the
    // "Gate" frame.
    void SetUp() override {
        AsyncAnswerTest::SetUp();
        Connect(m_sim);
        GetInputManager()->RemoveAllPorts();
        tagBasePort p;
        p.key = 0;
        p.address = 5;
        GetInputManager()->AddPort(p);
        ASSERT_EQ(SaveNetCameras({{"Gate", "rtsp://10.0.0.5/s", "10.0.0.5", "u", "p"}}, kNetCameraBaseName),
                  NetCameraSave::Saved);
    }
    void TearDown() override {
        GetInputManager()->RemoveAllPorts();
        AsyncAnswerTest::TearDown();
    }

    std::vector<std::string> Sent(const std::string& code) const { return test::SimFrames(m_sim, code); }

    DeviceSimulator m_sim;
};

TEST_F(CameraAsyncTest, SetAndPickDoNotHoldTheDialogForTheDevice) {
    // The notice the link gives on its own when the device does not answer.
    const std::string unreachable = "Error! Device unreachable, check network setting and cables!";
    // One dialog action under test. open builds the dialog, click does the operator's action,
    // frame is the single request expected, and toldWhenSilent lists what the dialog itself tells
    // after the link's notice.
    struct Case {
        const char* code;
        std::function<std::unique_ptr<QDialog>()> open;
        std::function<void(QDialog&)> click;
        std::string frame;
        std::vector<std::string> toldWhenSilent; // after the link's own notice
    };
    // The colour-space Set tells its own failure when the device is silent; the camera pick tells
    // nothing more than the link does.
    const std::vector<Case> cases = {
        {"WICS",
         [] {
             auto dlg = std::make_unique<CVideoProDlg>(*GetCommunicateManager());
             dlg->SetPortAddress(5);
             return dlg;
         },
         [](QDialog& dlg) { child<QPushButton>(&dlg, "set")->click(); },
         "<5X,WICS,255>",
         {"Set color mode failed"}},
        {"WIIP",
         [] {
             auto dlg = std::make_unique<CCameraListDlg>(*GetCommunicateManager(), *GetInputManager(),
                                                         *test::Subsystems().Cameras());
             dlg->SetPortIndex(0);
             return dlg;
         },
         [](QDialog& dlg) {
             child<QTableWidget>(&dlg, "cameraList")->selectRow(0);
             static_cast<CCameraListDlg&>(dlg).OnDblClkList();
         },
         "<5X,WIIP,rtsp://u:p@10.0.0.5/s>",
         {}},
    };
    for (const Case& c : cases) {
        // Every case runs four ways: silent or late, and with the dialog either kept or destroyed
        // while the request is out.
        for (const Answer answer : {Answer::Silent, Answer::Late}) {
            for (const bool closeEarly : {false, true}) {
                SCOPED_TRACE(std::string(c.code) + " " + test::AnswerName(answer) +
                             (closeEarly ? " closed" : ""));
                // Arms m_sim to answer the case's code late or not at all before the dialog
                // exists.
                Start(m_sim, answer, c.code);
                std::unique_ptr<QDialog> dlg = c.open();
                dlg->show();
                // Its first paint is not the device's wait: done before the loop is timed.
                ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
                QApplication::processEvents();
                // The click must return with the event loop still turning, so the dialog is not
                // held while the device answers.
                EXPECT_TRUE(LoopKeepsRunningThrough([&] { c.click(*dlg); }));
                SecondClickIsTaken();
                EXPECT_TRUE(dlg->isVisible());
                if (closeEarly) {
                    // Waits until the frame has reached the simulator, so the dialog is destroyed
                    // with its request still in flight.
                    ASSERT_TRUE(QTest::qWaitFor([&] { return !Sent(c.code).empty(); }, 2000));
                    dlg.reset(); // the reply finds no dialog: nothing runs, nothing is told for it
                }
                // Up to 10 s for everything the run started to settle before the frames and
                // messages are checked.
                ASSERT_TRUE(QTest::qWaitFor([&] { return Settled(); }, 10000));
                EXPECT_EQ(Sent(c.code), std::vector<std::string>{c.frame});
                std::vector<std::string> told;
                // A late answer tells nothing. A silent one always brings the link's notice, and
                // the dialog's own message only when the dialog was still there to get the
                // failure.
                if (answer == Answer::Silent) {
                    told.push_back(unreachable);
                    if (!closeEarly) {
                        told.insert(told.end(), c.toldWhenSilent.begin(), c.toldWhenSilent.end());
                    }
                }
                EXPECT_EQ(m_notifier->Texts(), told);
            }
        }
    }
}

TEST_F(CameraDialogsTest, TheNetworkCameraCommandRunsTheManagementDialog) {
    ASSERT_EQ(SaveNetCameras({{"Gate", "rtsp://10.0.0.5/s", "10.0.0.5", "u", "p"}}, kNetCameraBaseName),
              NetCameraSave::Saved);
    // Signs in as administrator before the frame is built. The current user is reset at the end so
    // later tests do not inherit it.
    test::SignInAs(kLevelAdministrator);
    CMainFrame frame(test::Context(), test::Subsystems());
    CommandRegistry& registry = *frame.GetCommandRegistry();
    const QWidget* owner = &frame;
    int managed = 0;
    // Runs when a management dialog is shown. It checks the parent and title and closes the
    // dialog, so Trigger can return.
    test::WhenVisible<CNetCameraDlg> manage([&](CNetCameraDlg* dlg) {
        ++managed;
        EXPECT_EQ(dlg->parentWidget(), owner);
        EXPECT_EQ(dlg->windowTitle(), "Camera list");
        dlg->close();
    });
    // Trigger reports the command as run, and exactly one dialog opened.
    EXPECT_TRUE(registry.Trigger(cmd::kNetworkCamera));
    EXPECT_EQ(managed, 1);

    SetCurrentUser(tagUserData{});
}

// ---- The device's own camera list, against the demo chassis ----

class DeviceCameraListTest : public test::WallDemoUiTest {
protected:
    // Every frame the demo chassis's simulator received, of any code.
    std::vector<std::string> Sent() const { return Frames(m_chassis->Sim()); }

    // Shows the dialog and waits for the read it starts.
    static void Open(CDlgCameraList& dlg) {
        // The read starts once the dialog is shown. Callers wrap this in ASSERT_NO_FATAL_FAILURE,
        // because an ASSERT here only leaves the helper.
        dlg.show();
        ASSERT_TRUE(test::ProcessEventsUntil([&] { return dlg.ReadsDone() == 1; }));
    }

    // Copies every cell's text row by row. Each cell must hold an item, since a null item would be
    // dereferenced.
    static std::vector<QStringList> Rows(const CDlgCameraList& dlg) {
        auto* table = dlg.findChild<QTableWidget*>("deviceCameraList");
        std::vector<QStringList> rows;
        for (int r = 0; r < table->rowCount(); ++r) {
            QStringList row;
            for (int c = 0; c < table->columnCount(); ++c) {
                row << table->item(r, c)->text();
            }
            rows.push_back(row);
        }
        return rows;
    }

    // What the demo device is asked, in order, for its two cameras.
    const std::vector<std::string> m_demoReads = {"<OVNM>",     "<OVIP,1>",   "<OVRP,1>",   "<OVTM,1,1>",
                                                  "<OVMD,1,1>", "<OVTM,1,2>", "<OVMD,1,2>", "<OVIP,2>",
                                                  "<OVRP,2>",   "<OVTM,2,1>", "<OVMD,2,1>"};
    // One row per stream: camera number, IP, stream number, stream address, timing and mode.
    // Camera 1 therefore has two rows.
    const std::vector<QStringList> m_demoRows = {
        {"1", "127.0.0.21", "1", "rtsp://127.0.0.21:554/Streaming/Channels/101", "1920, 1080, 30",
         "1, 4096, 25"},
        {"1", "127.0.0.21", "2", "rtsp://127.0.0.21:554/Streaming/Channels/102", "704, 576, 25",
         "1, 1024, 25"},
        {"2", "127.0.0.22", "1", "rtsp://127.0.0.22/main", "1280, 720, 25", "2, 2048, 50"},
    };
};

TEST_F(DeviceCameraListTest, TheDemoCamerasAreReadBehindThePopupAndShownOneRowPerStream) {
    CDlgCameraList dlg(test::Context().Link());
    // Constructing the dialog sends nothing; the read belongs to showing it.
    EXPECT_TRUE(Sent().empty()) << "nothing is read before the dialog shows";
    ASSERT_NO_FATAL_FAILURE(Open(dlg));
    EXPECT_EQ(dlg.windowTitle(), "Device camera list");
    auto* table = dlg.findChild<QTableWidget*>("deviceCameraList");
    ASSERT_NE(table, nullptr);
    QStringList headers;
    for (int c = 0; c < table->columnCount(); ++c) {
        headers << table->horizontalHeaderItem(c)->text();
    }
    EXPECT_EQ(headers, (QStringList{"No.", "IP address", "Stream", "Stream address", "Timing", "Mode"}));
    EXPECT_EQ(Sent(), m_demoReads);
    EXPECT_EQ(Rows(dlg), m_demoRows);
    // The read ran behind one popup with the reading text, and its busy dialog is gone by the end.
    EXPECT_EQ(m_popup->ShowingCount(), 1);
    EXPECT_EQ(m_popup->ShownTexts().front(), "Reading the device's camera list...");
    EXPECT_FALSE(m_popup->IsBusyDialogVisible());
    EXPECT_TRUE(m_notifier->Messages().empty());

    // Read again: the same requests, the same rows, no doubled rows.
    m_chassis->Sim().ClearRequests();
    dlg.findChild<QPushButton*>("refresh")->click();
    EXPECT_EQ(dlg.ReadsDone(), 2);
    EXPECT_EQ(Sent(), m_demoReads);
    EXPECT_EQ(Rows(dlg), m_demoRows);
    EXPECT_EQ(m_popup->ShowingCount(), 2);
}

TEST_F(DeviceCameraListTest, AnEmptyPlaceIsSkippedWithoutAskingForItsStreams) {
    // An empty camera at index 1 moves the second camera to place 3.
    m_chassis->Preview().Edit(
        [](SimPreviewData& d) { d.cameras.insert(d.cameras.begin() + 1, SimCamera{}); });
    CDlgCameraList dlg(test::Context().Link());
    ASSERT_NO_FATAL_FAILURE(Open(dlg));
    // The empty place gets only OVIP,2 and none of its streams are asked for. The next camera is
    // read as number 3, so its row shows "3".
    EXPECT_EQ(Sent(), (std::vector<std::string>{"<OVNM>", "<OVIP,1>", "<OVRP,1>", "<OVTM,1,1>", "<OVMD,1,1>",
                                                "<OVTM,1,2>", "<OVMD,1,2>", "<OVIP,2>", "<OVIP,3>",
                                                "<OVRP,3>", "<OVTM,3,1>", "<OVMD,3,1>"}));
    std::vector<QStringList> rows = m_demoRows;
    rows[2][0] = "3";
    EXPECT_EQ(Rows(dlg), rows);
    EXPECT_TRUE(m_notifier->Messages().empty());
}

TEST_F(DeviceCameraListTest, ARefusedOrSilentReadEndsTheListThereWithANotice) {
    // sent counts the requests up to and including the failed one, and rows counts the rows left.
    // With OVRP,1 refused, 3 requests went out and no row remains.
    struct Case {
        const char* code;
        int nth;
        SimFault fault;
        std::size_t sent; // requests up to and including the failed one
        std::size_t rows;
        std::string notice;
    };
    // Each case fails one request of the demo read. OVTM's 2nd is camera 1's second stream (6
    // sent), and camera 1's first stream row is dropped with it. OVIP's 2nd keeps camera 1's two
    // rows. OVMD's 3rd is OVMD,2,1, the 11th request, and camera 2 is dropped.
    const std::string stopped = "The camera list ends here: the device refused or did not answer for camera ";
    const std::vector<Case> cases = {
        {"OVNM", 1, SimFault::Refuse, 1, 0, "The device refused or did not answer the camera list request."},
        {"OVNM", 1, SimFault::Silence, 1, 0, "The device refused or did not answer the camera list request."},
        {"OVRP", 1, SimFault::Refuse, 3, 0, stopped + "1"},
        {"OVTM", 2, SimFault::Silence, 6, 0, stopped + "1"}, // camera 1's second stream: camera 1 is left out
        {"OVIP", 2, SimFault::Silence, 8, 2, stopped + "2"},
        {"OVMD", 3, SimFault::Refuse, 11, 2, stopped + "2"},
    };
    // A silent device also costs the link: it tells so and closes, and is connected again for the next case.
    const std::string unreachable = "Error! Device unreachable, check network setting and cables!";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + std::to_string(c.nth));
        // Reconnects at the start of each case, since a silent case leaves the link closed.
        // Connect returns 1 on success.
        ASSERT_EQ(test::Context().Link().Connect("127.0.0.1", 0), 1);
        m_chassis->Sim().ClearRequests();
        m_notifier->Clear();
        m_chassis->FailNth(c.code, c.nth, c.fault);
        CDlgCameraList dlg(test::Context().Link());
        ASSERT_NO_FATAL_FAILURE(Open(dlg));
        EXPECT_EQ(Sent(),
                  std::vector<std::string>(m_demoReads.begin(),
                                           m_demoReads.begin() + static_cast<std::ptrdiff_t>(c.sent)));
        EXPECT_EQ(Rows(dlg),
                  std::vector<QStringList>(m_demoRows.begin(),
                                           m_demoRows.begin() + static_cast<std::ptrdiff_t>(c.rows)));
        // After a silence, the link's unreachable notice comes before the list's own notice.
        std::vector<std::string> told{c.notice};
        if (c.fault == SimFault::Silence) {
            told.insert(told.begin(), unreachable);
        }
        EXPECT_EQ(m_notifier->Texts(), told);
        ASSERT_FALSE(m_notifier->Messages().empty());
        EXPECT_EQ(m_notifier->Messages().back().caption, "Device camera list");
        EXPECT_EQ(m_notifier->Messages().back().icon, MsgIcon::Warning);
    }
    // A full read afterwards.
    ASSERT_EQ(test::Context().Link().Connect("127.0.0.1", 0), 1);
    m_chassis->Sim().ClearRequests();
    m_notifier->Clear();
    CDlgCameraList dlg(test::Context().Link());
    ASSERT_NO_FATAL_FAILURE(Open(dlg));
    EXPECT_EQ(Rows(dlg), m_demoRows);
    EXPECT_TRUE(m_notifier->Messages().empty());
}

TEST_F(DeviceCameraListTest, EscapeOnThePopupStopsTheRead) {
    // The count comes back only once the popup has ended with the Escape, so no camera is asked for. Held
    // on the popup rather than on a delay: a delay near the link's reply time-out races it.
    DeviceSimulator& sim = m_chassis->Sim();
    // Keeps the simulator's current count handler, so the wrapper below can still give the real
    // reply.
    const DeviceSimulator::Handler count = sim.HandlerOf("OVNM");
    ASSERT_TRUE(count);
    // The handler captures its own copy of the popup, not the fixture.
    auto popup = m_popup;
    // Runs on the simulator side and holds the count reply for up to 5 s, until the popup has been
    // shown and its busy dialog is no longer visible. Only then does it answer through the kept
    // handler.
    sim.On("OVNM", [count, popup](const SimRequest& request) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while ((popup->ShowingCount() == 0 || popup->IsBusyDialogVisible()) &&
               std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return count(request);
    });
    // Queues the Escape for the popup before the dialog opens, so the read is stopped while the
    // count request is still unanswered.
    m_popup->QueueEscape();
    CDlgCameraList dlg(test::Context().Link());
    ASSERT_NO_FATAL_FAILURE(Open(dlg));
    // At most the count request went out, and no rows were made.
    EXPECT_LE(Sent().size(), 1u);
    EXPECT_TRUE(Rows(dlg).empty());
    EXPECT_TRUE(m_notifier->Messages().empty()) << "the operator's own stop is not told";
}

TEST_F(DeviceCameraListTest, LoginSendsTheSelectedCamerasCredentialsWithThePasswordMaskedInTheLog) {
    CDlgCameraList dlg(test::Context().Link());
    ASSERT_NO_FATAL_FAILURE(Open(dlg));
    auto* table = dlg.findChild<QTableWidget*>("deviceCameraList");
    auto* login = dlg.findChild<QPushButton*>("login");
    // Login stays disabled until a row is selected. Calling OnLogin directly with nothing selected
    // shows no question, as asked is still 0 before the click.
    EXPECT_FALSE(login->isEnabled());
    dlg.OnLogin(); // nothing selected: nothing asked
    // Row 2 is camera 2's only stream, so the request names camera 2.
    table->selectRow(2);
    EXPECT_TRUE(login->isEnabled());

    std::string user = "viewer";
    std::string password = "s3cret";
    bool accept = true;
    int asked = 0;
    // Answers each credentials question: it checks that the password edit hides its text, fills
    // both edits, then presses OK or rejects, as accept says.
    test::WhenVisible<CDlgInputPassWordAndUserName> credentials([&](CDlgInputPassWordAndUserName* d) {
        ++asked;
        auto* secret = d->findChild<QLineEdit*>("password");
        EXPECT_EQ(secret->echoMode(), QLineEdit::Password);
        d->findChild<QLineEdit*>("userName")->setText(QString::fromStdString(user));
        secret->setText(QString::fromStdString(password));
        if (accept) {
            d->findChild<QPushButton*>("ok")->click();
        } else {
            d->reject();
        }
    });
    m_chassis->Sim().ClearRequests();
    login->click();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Sent(), std::vector<std::string>{"<OVPW,2,viewer,s3cret>"});
    // The simulator stored the password on its second camera (index 1), which is camera 2.
    EXPECT_EQ(m_chassis->Preview().Get().cameras[1].password, "s3cret");
    EXPECT_EQ(m_popup->ShownTexts().back(), "Logging in to the camera...");
    ASSERT_EQ(m_notifier->Messages().size(), 1u);
    EXPECT_EQ(m_notifier->Messages()[0].text, "The device accepted the login for camera 2");
    EXPECT_EQ(m_notifier->Messages()[0].icon, MsgIcon::Information);

    // A refusal and a silence are told; a text that would change the request is refused before sending;
    // a cancelled question sends nothing.
    table->selectRow(0);
    m_notifier->Clear();
    m_chassis->Sim().ClearRequests();
    m_chassis->FailNth("OVPW", 1, SimFault::Refuse);
    login->click();
    m_chassis->FailNth("OVPW", 1, SimFault::Silence);
    login->click();
    // The silence closed the link, so it is reconnected before the next login.
    ASSERT_EQ(test::Context().Link().Connect("127.0.0.1", 0), 1);
    password = "pa,ss";
    login->click();
    accept = false;
    login->click();
    EXPECT_EQ(asked, 5);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"<OVPW,1,viewer,s3cret>", "<OVPW,1,viewer,s3cret>"}));
    EXPECT_EQ(
        m_notifier->Texts(),
        (std::vector<std::string>{
            "The device refused or did not answer the login for camera 1",
            "Error! Device unreachable, check network setting and cables!",
            "The device refused or did not answer the login for camera 1",
            "The user name or password contains characters that cannot be sent (\",\", \"<\", \">\", quotes "
            "or control characters). Nothing was sent."}));

    // Flushes before reading so the log file holds every frame. The camera 2 login appears with
    // "****" for the password, and "s3cret" is nowhere, although it was sent three times.
    CLogManager::Flush();
    const std::string log = test::ReadBytes(CLogManager::DisconnectedPath());
    EXPECT_NE(log.find("<OVPW,2,viewer,****>"), std::string::npos) << log;
    EXPECT_EQ(log.find("s3cret"), std::string::npos) << "passwords never reach the log";
}

TEST_F(DeviceCameraListTest, TheCameraListCommandShowsTheDevicesList) {
    test::SignInAs(kLevelAdministrator);
    CMainFrame frame(test::Context(), test::Subsystems());
    m_chassis->Sim().ClearRequests();
    int listed = 0;
    test::WhenVisible<CDlgCameraList> list([&](CDlgCameraList* dlg) {
        ++listed;
        EXPECT_EQ(dlg->parentWidget(), &frame);
        // The list is read after the dialog opens from the command, the same as when it is opened
        // directly.
        EXPECT_TRUE(test::ProcessEventsUntil([&] { return dlg->ReadsDone() == 1; }));
        EXPECT_EQ(Rows(*dlg), m_demoRows);
        dlg->close();
    });
    frame.GetCommandRegistry()->Trigger(cmd::kCameraList);
    EXPECT_EQ(listed, 1);
    std::vector<std::string> sent = Sent();
    // Keeps only frames that begin with "<OV", so other traffic from the frame does not count
    // against the list's reads.
    std::erase_if(sent, [](const std::string& f) { return f.rfind("<OV", 0) != 0; });
    EXPECT_EQ(sent, m_demoReads);
    SetCurrentUser(tagUserData{});
}

} // namespace
} // namespace quorlen

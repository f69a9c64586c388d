// The port trees' context menus and the dialogs they open, driven through the real widgets against the
// simulator: renames with "PortName.ini", the stream address with each device answer and the credentials
// step, the EDID file dialog, and the source refresh.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "DeviceUiTest.h"
#include "WindowScript.h"
#include "base/SysConfManager.h"
#include "mainwindow/MainFrame.h"
#include "mainwindow/OutlookBar.h"
#include "model/InitialManager.h"
#include "model/OutputManager.h"
#include "shell/CurrentUser.h"
#include "support/SessionSupport.h"
#include "support/context/TestContext.h"
#include "ui/TestSubsystems.h"
#include "video/NetCameras.h"
#include "video/ui/CameraListDlg.h"
#include "video/ui/DlgInputPassWordAndUserName.h"
#include "video/ui/DlgRtspUrl.h"
#include "video/ui/EdidFileChooser.h"
#include "video/ui/PortTreeMenus.h"
#include "video/ui/RenameDlg.h"
#include "widgets/ColorParamDlg.h"
#include "widgets/QtBusyPopup.h"
#include "widgets/SourcePropertyDlg.h"

namespace quorlen {
namespace {

constexpr int kIpInput = 1;   // port 2, an IP input
constexpr int kCardInput = 2; // port 3 on a type 22 card

class PortTreeMenusTest : public test::DeviceUiTest {
protected:
    void SetUp() override {
        DeviceUiTest::SetUp();
        // A scene user's source tree is disabled.
        test::SignInAs(kLevelAdministrator);
        CInputManager* inputs = GetInputManager();
        inputs->RemoveAllPorts();
        const struct {
            const char* name;
            int type;
        } in[] = {{"HDMI Port1", 6}, {"IP Port2", 10}, {"HDMI4K60Port3", 22}};
        for (int i = 0; i < 3; ++i) {
            tagBasePort p;
            p.key = i;
            p.address = i + 1;
            p.displayType = in[i].type;
            p.portType = 6;
            p.name = in[i].name;
            inputs->AddPort(p);
        }
        COutputManager* outputs = GetOutputManager();
        outputs->RemoveAllPorts();
        for (int i = 0; i < 2; ++i) {
            tagBasePort p;
            p.key = i;
            p.address = i + 1;
            p.displayType = 8;
            p.outputState = 1;
            p.wallIndex = i == 0 ? 1 : -1;
            p.screenAssigned = i == 0 ? 1 : 0;
            p.name = "Output" + std::to_string(i + 1);
            outputs->AddPort(p);
        }
        m_sim.On("RIIP", "<RIIP,rtsp://10.0.0.5/live>");
        // Port 2 sits on an IP-stream board; the others on video boards.
        m_sim.On("RDID", [](const SimRequest& r) -> std::optional<std::string> {
            return r.prefix == "2X" ? "<RDID,28753>" : "<RDID,4096>";
        });
    }

    void TearDown() override {
        m_frame.reset();
        test::Renew(test::Context().Model().inputs);
        test::Renew(test::Context().Model().outputs);
        SetCurrentUser(tagUserData{});
        DeviceUiTest::TearDown();
    }

    CMainFrame& Frame() {
        if (!m_frame) {
            m_frame = std::make_unique<CMainFrame>(test::Context(), test::Subsystems());
            m_frame->show();
            m_frame->GetOutputPane()->show();
            m_frame->RefreshSourceTree();
            m_frame->RefreshOutputList();
            QApplication::processEvents();
        }
        return *m_frame;
    }

    // Every reply of the link's calls has come back through the event loop.
    static bool Settled() {
        return QTest::qWaitFor([] { return GetCommunicateManager()->Calls().Outstanding() == 0; }, 15000);
    }

    // Right-clicks the row of a tree as the mouse does; returns the screen point of the click, which the
    // menu opens at. Returns once the menu and whatever it opened are done.
    static QPoint RightClick(QTreeWidget* tree, int row) {
        QTreeWidgetItem* item = tree->topLevelItem(row);
        tree->scrollToItem(item);
        QApplication::processEvents();
        const QPoint pos = tree->visualItemRect(item).center();
        const QPoint global = tree->viewport()->mapToGlobal(pos);
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos, global);
        QApplication::sendEvent(tree->viewport(), &event);
        // The menu shows once the device answered; its choice runs on.
        EXPECT_TRUE(Settled());
        return global;
    }

    // Opens the menu of an input (or output) and chooses `id` (0: dismisses it); returns its entries.
    QStringList Choose(bool input, int row, int id) {
        QStringList entries;
        test::WhenVisible<QMenu> menu([&](QMenu* m) { entries = test::ChooseMenuEntry(m, id); });
        m_clickedAt = RightClick(input ? Frame().GetSourceTree() : Frame().GetOutputTree(), row);
        return entries;
    }

    std::string SourceText(int row) {
        return Frame().GetSourceTree()->topLevelItem(row)->text(0).toStdString();
    }
    std::string OutputText(int row) {
        return Frame().GetOutputTree()->topLevelItem(row)->text(0).toStdString();
    }

    DeviceSimulator m_sim;
    std::unique_ptr<CMainFrame> m_frame;
    QPoint m_clickedAt;
};

// ---- Menus ----

TEST_F(PortTreeMenusTest, InputMenuOffersWhatThePortTakes) {
    Connect(m_sim);
    const struct {
        int row;
        int signalType; // RPM3; -1 when the device refuses
        QStringList entries;
    } cases[] = {
        {0, 6, {"Refresh signal source lists", "Rename", "EDID update", "video pro"}},
        {0, -1, {"Refresh signal source lists", "Rename", "EDID update", "video pro"}},
        {0, 3, {"Refresh signal source lists", "Rename"}},                   // SDI takes no EDID
        {0, 33, {"Refresh signal source lists", "Rename", "CVBS property"}}, // nor does NTSC
        // Port 2's board is an IP-stream board: a stream address, and no EDID.
        {kIpInput,
         6,
         {"Refresh signal source lists", "Rename", "Setup RTSP network address",
          QString::fromUtf8(
              "\xE7\xBD\x91\xE7\xBB\x9C\xE6\x91\x84\xE5\x83\x8F\xE5\xA4\xB4\xE5\x88\x97\xE8\xA1\xA8")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row * 100 + c.signalType);
        if (c.signalType < 0) {
            m_sim.InjectFault(SimFault::Refuse, "RPM3");
        }
        m_sim.On("RPM3", "<RPM3," + std::to_string(c.signalType) + ">");
        EXPECT_EQ(Choose(true, c.row, 0), c.entries);
    }
    // The simulator reports every port function, audio volume included.
    EXPECT_EQ(Choose(false, 0, 0),
              (QStringList{"Rename", "Delete output mappings",
                           QString::fromUtf8("\xE9\x9F\xB3\xE9\x87\x8F\xE8\xB0\x83\xE8\x8A\x82")}));
}

TEST_F(PortTreeMenusTest, RightClickOnEmptySpaceOpensNoMenu) {
    QTreeWidget* tree = Frame().GetSourceTree();
    test::WhenVisible<QMenu> menu([](QMenu* m) { m->close(); });
    const QPoint below = tree->visualItemRect(tree->topLevelItem(2)).bottomLeft() + QPoint(5, 40);
    QContextMenuEvent event(QContextMenuEvent::Mouse, below, tree->viewport()->mapToGlobal(below));
    QApplication::sendEvent(tree->viewport(), &event);
    QApplication::processEvents();
    EXPECT_EQ(menu.Count(), 0);
}

TEST_F(PortTreeMenusTest, RightClickSelectsThePortAndAnyChoiceRefreshesTheTexts) {
    Frame();
    GetInputManager()->SetPortName(kCardInput, "Renamed elsewhere");
    Choose(true, kCardInput, 0);
    EXPECT_EQ(Frame().GetSourceTree()->currentItem(), Frame().GetSourceTree()->topLevelItem(kCardInput));
    EXPECT_EQ(SourceText(kCardInput).rfind("Renamed elsewhere(", 0), 0u) << SourceText(kCardInput);
}

// ---- Rename ----

TEST_F(PortTreeMenusTest, RenamingAnInputAddsItsPlaceAndStoresItUnderItsKey) {
    QString shown, selected;
    QPoint openedAt;
    test::WhenVisible<CRenameDlg> rename([&](CRenameDlg* dialog) {
        auto* edit = dialog->findChild<QLineEdit*>("name");
        shown = edit->text();
        selected = edit->selectedText();
        openedAt = dialog->pos();
        EXPECT_EQ(dialog->focusWidget(), edit);
        edit->setText("Camera");
        dialog->findChild<QPushButton*>("ok")->click();
    });
    Choose(true, kCardInput, cmd::kRenamePort);
    ASSERT_EQ(rename.Count(), 1);
    EXPECT_EQ(shown, "HDMI4K60Port3");
    EXPECT_EQ(selected, "HDMI4K60Port3");
    EXPECT_EQ(openedAt, m_clickedAt);
    EXPECT_EQ(GetInputManager()->GetPortName(kCardInput), "Camera(Port3)");
    const CSysConfManager names(CInputManager::PortNameFile());
    EXPECT_EQ(names.GetInPortName(2), "Camera(Port3)");
    EXPECT_EQ(names.GetPortType(2), "16");
    EXPECT_EQ(SourceText(kCardInput).rfind("Camera(Port3)(", 0), 0u) << SourceText(kCardInput);
}

TEST_F(PortTreeMenusTest, CancelledRenameChangesNothing) {
    test::WhenVisible<CRenameDlg> rename([](CRenameDlg* dialog) {
        dialog->findChild<QLineEdit*>("name")->setText("Camera");
        dialog->findChild<QPushButton*>("cancel")->click();
    });
    Choose(true, kCardInput, cmd::kRenamePort);
    ASSERT_EQ(rename.Count(), 1);
    EXPECT_EQ(GetInputManager()->GetPortName(kCardInput), "HDMI4K60Port3");
    EXPECT_FALSE(std::filesystem::exists(CInputManager::PortNameFile()));
}

TEST_F(PortTreeMenusTest, RenamingAnOutputStoresThePlainNameAndRelabelsItsItem) {
    const struct {
        int row;
        const char* name;
        const char* place; // "(None)" without a wall
    } cases[] = {{1, "Lobby", "(None)"}, {0, "Stage", "(Screen2)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QPoint openedAt;
        test::WhenVisible<CRenameDlg> rename([&](CRenameDlg* dialog) {
            openedAt = dialog->pos();
            dialog->findChild<QLineEdit*>("name")->setText(c.name);
            dialog->findChild<QPushButton*>("ok")->click();
        });
        Choose(false, c.row, cmd::kRenamePort);
        ASSERT_EQ(rename.Count(), 1);
        EXPECT_EQ(openedAt, m_clickedAt - QPoint(200, 0));
        EXPECT_EQ(GetOutputManager()->GetPortName(c.row), c.name);
        EXPECT_EQ(CSysConfManager(CInputManager::PortNameFile()).GetOutPortName(c.row), c.name);
        EXPECT_EQ(OutputText(c.row), Frame().GetOutputLabel(std::string(c.name) + c.place, c.row));
    }
}

TEST_F(PortTreeMenusTest, RenameDialogRefusesTooLongNamesAndTakesAnEmptyOne) {
    const struct {
        int length;
        bool accepted;
        bool toldTooLong;
    } cases[] = {{129, false, true}, {128, true, false}, {1, true, false}, {0, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        m_notifier->Clear();
        CRenameDlg dialog(QStringLiteral("Port"));
        dialog.show();
        dialog.findChild<QLineEdit*>("name")->setText(QString(c.length, QLatin1Char('n')));
        EXPECT_TRUE(dialog.findChild<QPushButton*>("ok")->isEnabled());
        dialog.accept();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
        EXPECT_EQ(dialog.isVisible(), !c.accepted);
        EXPECT_EQ(dialog.GetName(),
                  c.accepted ? QString(c.length, QLatin1Char('n')) : QStringLiteral("Port"));
        if (c.toldTooLong) {
            ASSERT_EQ(m_notifier->Messages().size(), 1u);
            EXPECT_EQ(m_notifier->Messages()[0].text, "String length exceeds 128 characters!");
            EXPECT_EQ(m_notifier->Messages()[0].caption, "Rename");
            EXPECT_EQ(m_notifier->Messages()[0].icon, MsgIcon::Error);
        } else {
            EXPECT_TRUE(m_notifier->Messages().empty());
        }
    }
}

// ---- Stream address ----

TEST_F(PortTreeMenusTest, AddressDialogOpensWithTheDevicesAddressSelected) {
    Connect(m_sim);
    const struct {
        std::optional<QString> entered; // nothing: cancelled
        std::vector<std::string> frames;
        std::string stored;
    } cases[] = {
        {QStringLiteral("rtsp://10.0.0.9/main"),
         {"<2X,RIIP>", "<2X,WIIP,rtsp://10.0.0.9/main>"},
         "rtsp://10.0.0.9/main"},
        {std::nullopt, {"<2X,RIIP>"}, "rtsp://10.0.0.5/live"},
        {QString(), {"<2X,RIIP>"}, "rtsp://10.0.0.5/live"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entered.value_or("(cancel)").toStdString());
        QString caption, shown, selected;
        QPoint openedAt;
        test::WhenVisible<CDlgRtspUrl> address([&](CDlgRtspUrl* dialog) {
            auto* edit = dialog->findChild<QLineEdit*>("address");
            caption = dialog->windowTitle();
            shown = edit->text();
            selected = edit->selectedText();
            openedAt = dialog->pos();
            if (c.entered) {
                edit->setText(*c.entered);
                dialog->findChild<QPushButton*>("ok")->click();
            } else {
                dialog->findChild<QPushButton*>("cancel")->click();
            }
        });
        m_sim.On("RPM3", "<RPM3,6>");
        Choose(true, kIpInput, cmd::kRtspAddress);
        ASSERT_EQ(address.Count(), 1);
        EXPECT_EQ(caption, "Setup RTSP network address");
        EXPECT_EQ(shown, "rtsp://10.0.0.5/live");
        EXPECT_EQ(selected, shown);
        EXPECT_EQ(openedAt, m_clickedAt);
        std::vector<std::string> frames = Frames(m_sim);
        // The menu asks about the port first.
        const std::vector<std::string> queries = {"<2X,GPM3>", "<2X,RPM3>",     "<2X,GCTP>",
                                                  "<2X,RDID>", "<2X,GFNS,848>", "<2X,GPTX>"};
        ASSERT_GE(frames.size(), queries.size());
        EXPECT_EQ(std::vector<std::string>(frames.begin(), frames.begin() + 6), queries);
        frames.erase(frames.begin(), frames.begin() + 6);
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(GetInputManager()->GetRtspAddress(kIpInput), c.stored);
        EXPECT_TRUE(m_notifier->Messages().empty());
        m_sim.ClearRequests();
    }
}

TEST_F(PortTreeMenusTest, EachDeviceAnswerToTheAddressIsHandled) {
    Connect(m_sim);
    const struct {
        std::optional<SimFault> fault; // nothing: accepted
        std::vector<std::string> messages;
        bool credentials;
    } cases[] = {
        {std::nullopt, {}, false},
        {SimFault::Refuse, {}, false},
        {SimFault::NoLink, {"The RTSP source connection failed!"}, false},
        {SimFault::NoPassword, {}, true},
        // Last: without an answer the link gives up and reports the lost device first.
        {SimFault::Silence, {"Unknow the RTSP source error"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault ? static_cast<int>(*c.fault) : -1);
        m_notifier->Clear();
        if (c.fault) {
            m_sim.InjectFault(*c.fault, "WIIP");
        }
        test::WhenVisible<CDlgRtspUrl> address([](CDlgRtspUrl* dialog) {
            dialog->findChild<QLineEdit*>("address")->setText("cam.local/stream");
            dialog->findChild<QPushButton*>("ok")->click();
        });
        test::WhenVisible<CDlgInputPassWordAndUserName> credentials([](CDlgInputPassWordAndUserName* dialog) {
            EXPECT_EQ(dialog->windowTitle(), "Enter username and Password");
            EXPECT_EQ(dialog->findChild<QLineEdit*>("password")->echoMode(), QLineEdit::Password);
            dialog->close();
        });
        Choose(true, kIpInput, cmd::kRtspAddress);
        std::vector<std::string> texts = m_notifier->Texts();
        if (c.fault == SimFault::Silence && !texts.empty()) {
            texts.erase(texts.begin());
        }
        EXPECT_EQ(texts, c.messages);
        for (std::size_t i = c.fault == SimFault::Silence ? 1 : 0; i < m_notifier->Messages().size(); ++i) {
            EXPECT_EQ(m_notifier->Messages()[i].caption, "RTSP address setting");
            EXPECT_EQ(m_notifier->Messages()[i].icon, MsgIcon::Warning);
        }
        EXPECT_EQ(credentials.Count(), c.credentials ? 1 : 0);
        EXPECT_EQ(GetInputManager()->GetRtspAddress(kIpInput),
                  c.fault ? "rtsp://10.0.0.5/live" : "cam.local/stream");
    }
}

TEST_F(PortTreeMenusTest, CredentialsRetryEmptiesTheEditsAndNoCloses) {
    Connect(m_sim);
    m_sim.InjectFault(SimFault::NoPassword, "WIIP"); // the address dialog's write asks for credentials
    m_sim.InjectFault(SimFault::NoPassword, "WIIP"); // first credentials refused
    m_sim.InjectFault(SimFault::NoLink, "WIIP");     // second: source unreachable
    m_notifier->QueueAnswer(kIdOk);
    m_notifier->QueueAnswer(kIdYes);
    m_notifier->QueueAnswer(kIdOk);
    m_notifier->QueueAnswer(kIdNo);
    QStringList afterRetry;
    bool openAfterRetry = false;
    bool openAtEnd = true;
    test::WhenVisible<CDlgRtspUrl> address([](CDlgRtspUrl* dialog) {
        dialog->findChild<QLineEdit*>("address")->setText("cam.local/stream");
        dialog->findChild<QPushButton*>("ok")->click();
    });
    test::WhenVisible<CDlgInputPassWordAndUserName> credentials([&](CDlgInputPassWordAndUserName* dialog) {
        auto* user = dialog->findChild<QLineEdit*>("userName");
        auto* password = dialog->findChild<QLineEdit*>("password");
        auto* ok = dialog->findChild<QPushButton*>("ok");
        EXPECT_FALSE(dialog->findChild<QPushButton*>("cancel")) << "only OK is offered";
        user->setText("admin");
        password->setText("s3cret");
        ok->click();
        // OK waits for the device's answer.
        EXPECT_TRUE(QTest::qWaitFor([&] { return ok->isEnabled(); }, 15000));
        afterRetry << user->text() << password->text();
        openAfterRetry = dialog->isVisible();
        EXPECT_EQ(dialog->focusWidget(), user);
        user->setText("admin");
        password->setText("0ther");
        ok->click();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog->isVisible(); }, 15000));
        openAtEnd = dialog->isVisible();
    });
    Choose(true, kIpInput, cmd::kRtspAddress);
    ASSERT_EQ(credentials.Count(), 1);
    EXPECT_EQ(afterRetry, (QStringList{"", ""}));
    EXPECT_TRUE(openAfterRetry);
    EXPECT_FALSE(openAtEnd);
    EXPECT_EQ(m_notifier->Texts(), (std::vector<std::string>{"Setting user name / password error!",
                                                             "Reset or not? [Yes] Reset [NO] Abort",
                                                             "The RTSP source connection failed!",
                                                             "Reset or not? [Yes] Reset [NO] Abort"}));
    const std::vector<std::string> frames = Frames(m_sim);
    EXPECT_EQ(std::vector<std::string>(frames.end() - 2, frames.end()),
              (std::vector<std::string>{"<2X,WIIP,rtsp://admin:s3cret@cam.local/stream>",
                                        "<2X,WIIP,rtsp://admin:0ther@cam.local/stream>"}));
    CLogManager::Flush();
    const std::string log = test::ReadBytes(CLogManager::DisconnectedPath());
    EXPECT_NE(log.find("WIIP,rtsp://admin:****@cam.local/stream"), std::string::npos);
    EXPECT_EQ(log.find("s3cret"), std::string::npos) << "passwords never reach the log";
    EXPECT_EQ(log.find("0ther"), std::string::npos);
    EXPECT_EQ(GetInputManager()->GetRtspAddress(kIpInput), "rtsp://10.0.0.5/live");
}

TEST_F(PortTreeMenusTest, CredentialsWithoutPasswordAreSentAsUserAtAddress) {
    Connect(m_sim);
    m_sim.InjectFault(SimFault::NoPassword, "WIIP");
    bool openAtEnd = true;
    test::WhenVisible<CDlgRtspUrl> address([](CDlgRtspUrl* dialog) {
        dialog->findChild<QLineEdit*>("address")->setText("10.0.0.5/live");
        dialog->findChild<QPushButton*>("ok")->click();
    });
    test::WhenVisible<CDlgInputPassWordAndUserName> credentials([&](CDlgInputPassWordAndUserName* dialog) {
        dialog->findChild<QLineEdit*>("userName")->setText("viewer");
        dialog->findChild<QPushButton*>("ok")->click();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog->isVisible(); }, 15000));
        openAtEnd = dialog->isVisible();
    });
    Choose(true, kIpInput, cmd::kRtspAddress);
    EXPECT_FALSE(openAtEnd) << "accepted credentials close the dialog";
    EXPECT_EQ(Frames(m_sim).back(), "<2X,WIIP,rtsp://viewer@10.0.0.5/live>");
    EXPECT_TRUE(m_notifier->Messages().empty());
}

// ---- EDID and refresh ----

TEST_F(PortTreeMenusTest, EdidUpdateAsksForTheFileInTheFileDialog) {
    Connect(m_sim);
    const auto file = m_home.Root() / "monitor.dat";
    test::WriteBytes(file, std::string(128, '\x81'));
    QStringList filters;
    QString suffix;
    test::WhenVisible<QFileDialog> files([&](QFileDialog* dialog) {
        filters = dialog->nameFilters();
        suffix = dialog->defaultSuffix();
        dialog->selectFile(QString::fromStdString(file.string()));
        static_cast<QDialog*>(dialog)->accept(); // as the Open button does
    });
    Choose(true, 0, cmd::kEdidUpdate);
    ASSERT_EQ(files.Count(), 1);
    EXPECT_EQ(filters, (QStringList{"dat File(*.dat)", "All Files (*.*)"}));
    EXPECT_EQ(suffix, "dat");
    const std::vector<std::string> frames = Frames(m_sim);
    ASSERT_EQ(frames, (std::vector<std::string>{"<1X,GPM3>", "<1X,RPM3>", "<1X,GCTP>", "<1X,RDID>",
                                                "<1X,GFNS,848>", "<1X,GPTX>", frames.back()}));
    EXPECT_EQ(frames.back().rfind("<1X,WEDI,-127,-127,", 0), 0u);
    EXPECT_EQ(m_notifier->Texts(), std::vector<std::string>{"Update success!"});
}

TEST(EdidFileFilter, PipeListsBecomeQtFilters) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"dat File(*.dat)|*.dat|All Files (*.*)|*.*|", "dat File(*.dat);;All Files (*.*)"},
        {"Pictures|*.bmp;*.png|", "Pictures (*.bmp *.png)"},
        {"", ""},
        {"Broken|", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToQtFileFilter(c.in).toStdString(), c.out) << c.in;
    }
}

// The program's own popup: its modal loop lets the task's end, queued to the window, close it.
class CountingQtPopup : public QtBusyPopup {
public:
    bool ShowBusyDialog(bool show, const std::string& text) override {
        showings += show && !IsShowingInProgress() ? 1 : 0;
        return QtBusyPopup::ShowBusyDialog(show, text);
    }
    int showings = 0;
};

TEST_F(PortTreeMenusTest, RefreshRunsTheSourceTaskWithThePopup) {
    Connect(m_sim);
    m_sim.On("RPM3", "<RPM3,6>");
    auto popup = std::make_shared<CountingQtPopup>();
    const std::shared_ptr<BusyPopup> previous = SetBusyPopup(popup);
    Choose(true, 0, cmd::kRefreshSources);
    SetBusyPopup(previous);
    EXPECT_EQ(popup->showings, 1);
    const std::vector<std::string> frames = Frames(m_sim);
    EXPECT_NE(std::find(frames.begin(), frames.end(), "<3X,RIIP>"), frames.end()) << "every input refreshed";
    EXPECT_EQ(GetInitialManager()->GetTask(), CInitialManager::kTaskNone);
}

TEST_F(PortTreeMenusTest, RefreshWithoutALinkShowsNoPopupAndKeepsTheTask) {
    GetInitialManager()->SetTask(CInitialManager::kTaskLoaded);
    Choose(true, 0, cmd::kRefreshSources);
    EXPECT_EQ(m_popup->ShowingCount(), 0);
    EXPECT_EQ(GetInitialManager()->GetTask(), CInitialManager::kTaskLoaded);
    GetInitialManager()->SetTask(CInitialManager::kTaskNone);
}

// The camera entry opens the picker for the clicked input: its first camera goes to that port.
TEST_F(PortTreeMenusTest, CameraEntryOpensThePickerForTheRow) {
    Connect(m_sim);
    ASSERT_EQ(SaveNetCameras({{"Gate", "rtsp://10.0.0.5/s", "10.0.0.5", "u", "p"}}, kNetCameraBaseName),
              NetCameraSave::Saved);
    m_sim.On("RPM3", "<RPM3,6>");
    int opened = 0;
    test::WhenVisible<CCameraListDlg> pick([&](CCameraListDlg* dlg) {
        ++opened;
        auto* list = dlg->findChild<QTableWidget*>();
        list->selectRow(0);
        dlg->OnDblClkList();
        dlg->close();
    });
    Choose(true, kIpInput, cmd::kCameraSourceList);
    EXPECT_EQ(opened, 1);
    // Picked just before the picker closed: still sent.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !test::SimFrames(m_sim, "WIIP").empty(); }, 5000));
    EXPECT_EQ(test::SimFrames(m_sim, "WIIP"), std::vector<std::string>{"<2X,WIIP,rtsp://u:p@10.0.0.5/s>"});
}

TEST_F(PortTreeMenusTest, PropertyEntriesOpenTheSignalAndColourDialogsOfThePort) {
    Connect(m_sim);
    m_sim.On("RPM3", "<RPM3,2>"); // a VGA signal has properties
    int signal = 0;
    test::WhenVisible<CSourcePropertyDlg> properties([&](CSourcePropertyDlg* dialog) {
        ++signal;
        EXPECT_EQ(dialog->GetPortAddress(), 3);
        EXPECT_EQ(dialog->GetPortType(), 6);
        // Its reads answer before it closes.
        EXPECT_TRUE(QTest::qWaitFor([dialog] { return !dialog->Reading(); }, 10000));
        dialog->reject();
    });
    Choose(true, 2, cmd::kSignalProperty);
    EXPECT_EQ(signal, 1);
    EXPECT_FALSE(test::SimFrames(m_sim, "RICS").empty());

    // Output 1 adjusts its colours; the dialog reads them for "1Y".
    COutputManager* outputs = GetOutputManager();
    outputs->RemoveAllPorts();
    tagBasePort p;
    p.address = 1;
    p.displayType = 8;
    p.outputState = 1;
    p.name = "Output1";
    p.colorSupport = 1;
    outputs->AddPort(p);
    Frame().RefreshOutputList();
    m_sim.ClearRequests();
    int colour = 0;
    test::WhenVisible<CColorParamDlg> colours([&](CColorParamDlg* dialog) {
        ++colour;
        dialog->reject();
    });
    const QStringList entries = Choose(false, 0, cmd::kColorPro);
    EXPECT_TRUE(entries.contains("color pro"));
    EXPECT_EQ(colour, 1);
    const std::vector<std::string> reads = test::SimFrames(m_sim, "RCMS");
    EXPECT_EQ(reads, std::vector<std::string>{"<1Y,RCMS>"});
}

} // namespace
} // namespace quorlen

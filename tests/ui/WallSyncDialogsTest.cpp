// The sync settings dialog and its input dialog driven as an operator would, against the simulator.
// Before any Qt header: the simulator names a member "slots".
#include "devsim/SimChassis.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "DeviceUiTest.h"
#include "WindowScript.h"
#include "mainwindow/MainFrame.h"
#include "model/InputManager.h"
#include "shell/CommandIds.h"
#include "shell/CurrentUser.h"
#include "shell/GlobalManager.h"
#include "shell/Singletons.h"
#include "support/context/TestContext.h"
#include "ui/TestSubsystems.h"
#include "wall/ui/DialogSynSet.h"
#include "wall/ui/DlgSyncInput.h"
#include "widgets/CommandRegistry.h"
#include "widgets/ReadingGate.h"

namespace quorlen {
namespace {

using Strings = std::vector<std::string>;

// Fills only the fields the sync dialogs read; the fourth argument is stored in childCount, which
// the cases below use as a sub-port code (0, 1, 0x30000, 0x30002, 0x40000).
tagBasePort port(std::int32_t address, int displayType, int subPortCode, const std::string& name) {
    tagBasePort p;
    p.address = address;
    p.displayType = displayType;
    p.childCount = subPortCode;
    p.name = name;
    return p;
}

// Each test starts connected to the simulator with exactly the eight input ports below and an
// empty request log, so Frames(m_sim) holds only what the test itself made the dialogs send.
class WallSyncDialogsTest : public test::DeviceUiTest {
protected:
    void SetUp() override {
        DeviceUiTest::SetUp();
        Connect(m_sim);
        CInputManager* inputs = GetInputManager();
        // Emptied first so the input table holds these eight ports in this order, whatever the
        // base fixture loaded.
        inputs->RemoveAllPorts();
        // Position 0 can carry no sync (a DVI port) but has an address: an input dialog that took a
        // fixed table would pick it.
        inputs->AddPort(port(1, 8, 0, "DVI-1"));
        inputs->AddPort(port(2, 9, 0, "DP-2"));
        // A 0x30000 pair: when the device reports address 3, the read shows the name of the port
        // after it, "HDMI-4".
        inputs->AddPort(port(3, 22, 0x30000, "Pair-3"));
        inputs->AddPort(port(4, 38, 0, "HDMI-4"));
        inputs->AddPort(port(0x10005, 23, 0, "Sub-5.1"));
        inputs->AddPort(port(6, 24, 1, "Code1-6"));
        inputs->AddPort(port(7, 25, 0x30002, "Code30002-7"));
        inputs->AddPort(port(8, 38, 0x40000, "HDMI-8"));
        // Drops the frames sent while connecting, so no test counts them.
        m_sim.ClearRequests();
    }
    void TearDown() override {
        // Leaves the shared input manager empty and the device subtype at 0 for whatever fixture
        // runs next.
        GetInputManager()->RemoveAllPorts();
        GetGlobalManager()->SetDeviceSubType(0);
        DeviceUiTest::TearDown();
    }

    // Sets the record the simulator answers GYNC with for wall 0. Going by the read cases, the
    // second value is the mode (0 asynchronous output, 1 an input whose address is the third
    // value, 2 backplane, 3 no known mode) and the fourth is the option sent back in SYNC.
    void setSync(const SimWallState::Sync& values) {
        m_chassis.Walls().With([&](SimWallState& s) { s.sync[0] = values; });
    }

    // Shows the dialog as its command does and waits for its read.
    std::unique_ptr<CDialogSynSet> open(bool fullList, bool preselect = false) {
        // fullList picks the three-entry list (asynchronous, input, backplane) or the two-entry
        // one (asynchronous, backplane); the cases expect counts 3 and 2.
        auto dialog = std::make_unique<CDialogSynSet>(test::Context().Link(), *test::Context().Model().inputs,
                                                      fullList);
        // Set before show(), since showing starts the GYNC read and the entry is chosen from its
        // answer.
        dialog->SetPreselectBackplane(preselect);
        dialog->show();
        // Waits for the opening read, so callers see the entry the answer selected.
        settle();
        return dialog;
    }
    // The replies of what was sent are in.
    static void settle() {
        // EXPECT rather than ASSERT: a ten-second timeout marks the test failed but lets the later
        // checks still run and report.
        EXPECT_TRUE(
            QTest::qWaitFor([] { return GetCommunicateManager()->Calls().Outstanding() == 0; }, 10000));
    }

    // Both return null if the dialog's object names change; the tests then crash instead of
    // failing cleanly.
    static QComboBox* modes(CDialogSynSet& d) { return d.findChild<QComboBox*>("modeList"); }
    static QLineEdit* current(CDialogSynSet& d) { return d.findChild<QLineEdit*>("currentMode"); }

    SimChassis m_chassis;
    DeviceSimulator& m_sim = m_chassis.Sim();
};

TEST_F(WallSyncDialogsTest, OpeningReadsTheModeAndSelectsItsEntry) {
    struct Case {
        const char* name;
        SimWallState::Sync reply;
        bool fullList;
        bool preselect;
        int entry;
        int count;
    };
    // Worked mapping: in the full list, mode 1 selects entry 1 and mode 2 entry 2; in the reduced
    // list, mode 2 selects entry 1, and mode 1 has no entry, so -1. Mode 3 gives -1 in either
    // list, and with preselect mode 0 still lands on the backplane entry.
    const Case cases[] = {
        {"full list, input", {"1", "1", "4", "0"}, true, false, 1, 3},
        {"full list, backplane", {"1", "2", "-1", "1"}, true, false, 2, 3},
        {"reduced list, backplane", {"1", "2", "-1", "0"}, false, false, 1, 2},
        {"reduced list, input has no entry", {"1", "1", "4", "0"}, false, false, -1, 2},
        {"unknown mode", {"1", "3", "-1", "0"}, true, false, -1, 3},
        {"full list, preselected", {"1", "0", "4", "0"}, true, true, 2, 3},
        // The reduced list has no entry 2: its backplane entry is entry 1.
        {"reduced list, preselected", {"1", "0", "4", "0"}, false, true, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setSync(c.reply);
        m_sim.ClearRequests();
        auto dialog = open(c.fullList, c.preselect);
        // Exactly one read per opening, for wall 1.
        EXPECT_EQ(Frames(m_sim), Strings{"<GYNC,1>"});
        EXPECT_EQ(modes(*dialog)->count(), c.count);
        EXPECT_EQ(modes(*dialog)->currentIndex(), c.entry);
    }
}

TEST_F(WallSyncDialogsTest, AsynchronousOutputSendsTheSourceOfTheLastReply) {
    // The last reply carries source 4 and option 1; asynchronous apply reuses the source but sends
    // option 0.
    setSync({"1", "1", "4", "1"});
    auto dialog = open(true);
    // A non-empty field makes visible that a successful set clears it.
    current(*dialog)->setText("old");
    m_sim.ClearRequests();
    modes(*dialog)->setCurrentIndex(0);
    QTest::mouseClick(dialog->findChild<QPushButton*>("applyButton"), Qt::LeftButton);
    settle();
    // Mode 0, source 4 from the reply, option 0.
    EXPECT_EQ(Frames(m_sim), Strings{"<SYNC,1,0,4,0>"});
    EXPECT_EQ(m_notifier->Texts(), Strings{"Sync set success"});
    EXPECT_EQ(m_notifier->Messages().back().caption, "Sync settings");
    EXPECT_TRUE(current(*dialog)->text().isEmpty());

    // A refused SYNC keeps the dialog open and says so.
    m_notifier->Clear();
    // The simulator refuses the next SYNC; the dialog reports the failure and stays open rather
    // than closing as it would on success.
    m_sim.InjectFault(SimFault::Refuse, "SYNC");
    dialog->OnApply();
    settle();
    EXPECT_EQ(m_notifier->Texts(), Strings{"Sync set failed"});
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(WallSyncDialogsTest, NoSourceInTheFullListSendsNothing) {
    // Source -1 in the reply means asynchronous output has no source to send, so apply fails
    // locally with an error icon and no frame.
    setSync({"1", "2", "-1", "0"});
    auto dialog = open(true);
    m_sim.ClearRequests();
    modes(*dialog)->setCurrentIndex(0);
    dialog->OnApply();
    settle();
    EXPECT_TRUE(Frames(m_sim).empty());
    EXPECT_EQ(m_notifier->Texts(), Strings{"Sync set failed"});
    EXPECT_EQ(m_notifier->Messages().back().icon, MsgIcon::Error);
}

TEST_F(WallSyncDialogsTest, BeforeAnyReplyNothingIsKnownSoNothingIsSent) {
    // With the opening read refused, only the first value (1) is known and the rest stay -1, so no
    // entry is selected and apply refuses to send.
    m_sim.InjectFault(SimFault::Refuse, "GYNC");
    auto dialog = open(true);
    EXPECT_EQ(modes(*dialog)->currentIndex(), -1);
    EXPECT_EQ(dialog->Settings().Values(), (SyncValues{1, -1, -1, -1}));
    m_sim.ClearRequests();
    modes(*dialog)->setCurrentIndex(0);
    dialog->OnApply();
    settle();
    EXPECT_TRUE(Frames(m_sim).empty());
    EXPECT_EQ(m_notifier->Texts(), Strings{"Sync set failed"});
}

TEST_F(WallSyncDialogsTest, BackplaneEntryRunsTheBackplaneDialogInEitherList) {
    // Same device state in both lists; only the backplane entry's index differs (2 in the full
    // list, 1 in the reduced one).
    for (const bool full : {false, true}) {
        SCOPED_TRACE(full ? "full list" : "reduced list");
        setSync({"1", "0", "4", "0"});
        auto dialog = open(full);
        m_sim.ClearRequests();
        modes(*dialog)->setCurrentIndex(full ? 2 : 1);
        // Cancel sends nothing; Apply without expanding hands on option 0.
        test::WhenVisible<CDlgSyncToBackBoard> cancel([](CDlgSyncToBackBoard* d) { d->reject(); });
        dialog->OnApply();
        settle();
        EXPECT_EQ(cancel.Count(), 1);
        EXPECT_TRUE(Frames(m_sim).empty());
        EXPECT_EQ(modes(*dialog)->currentIndex(), full ? 2 : 1);
    }
    // A second pass on the reduced list with source -1, where Apply is clicked without expanding
    // the dialog.
    setSync({"1", "0", "-1", "0"});
    auto dialog = open(false);
    m_sim.ClearRequests();
    modes(*dialog)->setCurrentIndex(1);
    test::WhenVisible<CDlgSyncToBackBoard> apply([](CDlgSyncToBackBoard* d) {
        // The vertical-sync group stays hidden until Advanced is pressed.
        EXPECT_FALSE(d->findChild<QGroupBox*>("verticalSyncGroup")->isVisible());
        QTest::mouseClick(d->findChild<QPushButton*>("applyButton"), Qt::LeftButton);
    });
    dialog->OnApply();
    settle();
    // The reduced list does not look at the source.
    EXPECT_EQ(Frames(m_sim), Strings{"<SYNC,1,2,-1,0>"});
    // The simulator's stored state is checked too, so the SYNC was applied and not only sent.
    EXPECT_EQ(m_chassis.Walls().Get().sync[0], (SimWallState::Sync{"1", "2", "-1", "0"}));
}

// Of the eight ports, only DP-2, HDMI-4 and HDMI-8 are expected; the DVI, paired, sub-address and
// coded ports are left out.
TEST_F(WallSyncDialogsTest, InputDialogListsOnlyPortsThatCanCarryTheSync) {
    CDlgSyncInput input(*test::Context().Model().inputs);
    input.show();
    QComboBox* list = input.findChild<QComboBox*>("portList");
    QStringList names;
    for (int i = 0; i < list->count(); ++i) {
        names << list->itemText(i);
    }
    EXPECT_EQ(names, (QStringList{"DP-2", "HDMI-4", "HDMI-8"}));
    EXPECT_EQ(list->currentIndex(), 0);
    // Opens collapsed; the button shows the group and back.
    auto* advanced = input.findChild<QPushButton*>("advancedButton");
    auto* group = input.findChild<QGroupBox*>("verticalSyncGroup");
    EXPECT_EQ(advanced->text(), "Advanced>>");
    EXPECT_FALSE(group->isVisible());
    // Height is compared rather than fixed, since expanding must grow the dialog by the group's
    // size.
    const int collapsed = input.height();
    QTest::mouseClick(advanced, Qt::LeftButton);
    EXPECT_EQ(advanced->text(), "Advanced<<");
    EXPECT_TRUE(group->isVisible());
    EXPECT_GT(input.height(), collapsed);
}

TEST_F(WallSyncDialogsTest, InputEntrySendsTheChosenPortAndOption) {
    // Mode 0 and source -1 in the reply, so the address in each frame can only have come from the
    // input dialog.
    setSync({"1", "0", "-1", "0"});
    auto dialog = open(true);
    modes(*dialog)->setCurrentIndex(1);
    struct Case {
        int entry;
        bool compensation;
        std::string frame;
    };
    // Entry 1 is HDMI-4 (address 4, default option 0); entry 2 is HDMI-8 (address 8), where
    // option1 after expanding gives option 1.
    for (const Case& c : {Case{1, false, "<SYNC,1,1,4,0>"}, Case{2, true, "<SYNC,1,1,8,1>"}}) {
        SCOPED_TRACE(c.frame);
        m_sim.ClearRequests();
        test::WhenVisible<CDlgSyncInput> choose([&](CDlgSyncInput* d) {
            d->findChild<QComboBox*>("portList")->setCurrentIndex(c.entry);
            if (c.compensation) {
                QTest::mouseClick(d->findChild<QPushButton*>("advancedButton"), Qt::LeftButton);
                d->findChild<QRadioButton*>("option1")->setChecked(true);
            }
            QTest::mouseClick(d->findChild<QPushButton*>("applyButton"), Qt::LeftButton);
        });
        dialog->OnApply();
        settle();
        EXPECT_EQ(Frames(m_sim), Strings{c.frame});
    }
}

TEST_F(WallSyncDialogsTest, AnEmptyInputListSendsNothing) {
    // Only a DVI port remains, so the input dialog opens with an empty list and Apply has no
    // address to send.
    GetInputManager()->RemoveAllPorts();
    GetInputManager()->AddPort(port(1, 8, 0, "DVI-1"));
    setSync({"1", "0", "-1", "0"});
    auto dialog = open(true);
    m_sim.ClearRequests();
    modes(*dialog)->setCurrentIndex(1);
    test::WhenVisible<CDlgSyncInput> apply([](CDlgSyncInput* d) {
        EXPECT_EQ(d->findChild<QComboBox*>("portList")->count(), 0);
        QTest::mouseClick(d->findChild<QPushButton*>("applyButton"), Qt::LeftButton);
    });
    dialog->OnApply();
    settle();
    // Confirms the input dialog was shown once, so the failure comes from its empty list, not from
    // it being skipped.
    EXPECT_EQ(apply.Count(), 1);
    EXPECT_TRUE(Frames(m_sim).empty());
    EXPECT_EQ(m_notifier->Texts(), Strings{"Sync set failed"});
}

TEST_F(WallSyncDialogsTest, ReadShowsTheDevicesMode) {
    struct Case {
        const char* name;
        SimWallState::Sync reply;
        QString text;
    };
    const Case cases[] = {
        {"asynchronous", {"1", "0", "-1", "0"}, "Asynchronous output"},
        {"backplane", {"1", "2", "-1", "1"}, "Sync to backplane"},
        {"a plain input", {"1", "1", "4", "0"}, "Sync to HDMI-4."},
        // The port of a 0x30000 pair is named by the port after it.
        {"a paired input", {"1", "1", "3", "0"}, "Sync to HDMI-4."},
        {"an unknown address", {"1", "1", "99", "0"}, "Sync to Source99."},
        {"an unknown mode", {"1", "3", "-1", "0"}, ""},
    };
    // One dialog serves every case; each click of Read issues a fresh GYNC against the record
    // setSync just stored.
    auto dialog = open(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setSync(c.reply);
        // Pre-filled so the unknown-mode case proves that a read empties the field rather than
        // leaving it unchanged.
        current(*dialog)->setText("before");
        m_notifier->Clear();
        QTest::mouseClick(dialog->findChild<QPushButton*>("readButton"), Qt::LeftButton);
        settle();
        EXPECT_EQ(current(*dialog)->text(), c.text);
        EXPECT_EQ(m_notifier->Texts(), Strings{"Sync mode read done"});
        EXPECT_EQ(m_notifier->Messages().back().caption, "Read Sync mode");
    }
    m_notifier->Clear();
    // A refused read empties the field and reports failure.
    m_sim.InjectFault(SimFault::Refuse, "GYNC");
    dialog->OnRead();
    settle();
    EXPECT_EQ(current(*dialog)->text(), "");
    EXPECT_EQ(m_notifier->Texts(), Strings{"Sync mode read failed"});
}

TEST_F(WallSyncDialogsTest, TheMainWindowsCommandOpensTheDialog) {
    tagUserData admin;
    admin.level = kLevelAdministrator;
    // Run as an administrator; the user is cleared again at the end of the test body.
    SetCurrentUser(admin);
    setSync({"1", "2", "-1", "0"});
    CMainFrame frame(test::Context(), test::Subsystems());
    frame.show();
    frame.UpdateCommandStates();
    m_sim.ClearRequests();
    QStringList selected;
    test::WhenVisible<CDialogSynSet> seen([&](CDialogSynSet* d) {
        // Shown at once; the entry follows the device's answer.
        EXPECT_TRUE(QTest::qWaitFor([d] { return d->Gate() && !d->Gate()->Reading(); }, 10000));
        selected << d->findChild<QComboBox*>("modeList")->currentText();
        d->close();
    });
    // Trigger runs the command synchronously; the WhenVisible callback has closed the dialog by
    // the time Count is checked.
    EXPECT_TRUE(frame.GetCommandRegistry()->Trigger(cmd::kSyncSettings));
    EXPECT_EQ(seen.Count(), 1);
    EXPECT_EQ(selected, QStringList{"Sync to backplane"});
    const Strings frames = Frames(m_sim);
    // Opening the main window sends other frames as well, so only the presence of the dialog's
    // read is checked.
    EXPECT_NE(std::find(frames.begin(), frames.end(), "<GYNC,1>"), frames.end());
    SetCurrentUser(tagUserData{});
}

} // namespace
} // namespace quorlen

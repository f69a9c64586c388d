// The card and signal dialogs as the operator drives them against a simulated chassis: 3D sync, advanced
// blending, colour parameters and signal properties, and the ribbon panels that follow the device.
// Before Qt: the simulator's card table has a member that Qt's "slots" keyword would take.
#include "devsim/SimChassis.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <future>
#include <string>
#include <vector>

#include "DeviceUiTest.h"
#include "WindowScript.h"
#include "devicecfg/ui/Dlg3DSync.h"
#include "devicecfg/ui/Dlg3DsyncPort.h"
#include "devicecfg/ui/DlgBlendSet.h"
#include "mainwindow/MainFrame.h"
#include "mainwindow/RibbonBar.h"
#include "mainwindow/RibbonPanelWidget.h"
#include "model/3dSyncPortManager.h"
#include "model/BlendInputManager.h"
#include "model/BlendOutputManager.h"
#include "model/InputManager.h"
#include "shell/CommandIds.h"
#include "shell/CurrentUser.h"
#include "support/context/TestContext.h"
#include "ui/TestSubsystems.h"
#include "widgets/ColorParamDlg.h"
#include "widgets/CommandRegistry.h"
#include "widgets/MySliderCtrl.h"
#include "widgets/ReadingGate.h"
#include "widgets/SourcePropertyDlg.h"

namespace quorlen {
namespace {

using FrameList = std::vector<std::string>;

// Looks a named descendant up, recording a non-fatal failure with the name when it is missing. The
// default type suits the many buttons.
template <class T = QPushButton> T* Child(const QWidget& parent, const char* name) {
    T* child = parent.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// Lets go of a slider where it stands, as the mouse does after a drag.
void Release(CMySliderCtrl* slider) {
    // The release lands at (1, 1) inside the slider's own coordinates; the value set beforehand
    // stays.
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(1, 1));
}

class CardDialogsTest : public test::DeviceUiTest {
protected:
    void SetUp() override {
        DeviceUiTest::SetUp();
        // Wrapped so that a failed connect stops SetUp itself.
        ASSERT_NO_FATAL_FAILURE(Connect(m_chassis.Sim()));
    }
    // Renews the shared sync, blend and input lists and clears the signed-in user, so no test's
    // ports or routing carry over to the next.
    void TearDown() override {
        test::Renew(test::Context().Model().syncPorts);
        test::Renew(test::Context().Model().blendInputs);
        test::Renew(test::Context().Model().blendOutputs);
        test::Renew(test::Context().Model().inputs);
        SetCurrentUser(tagUserData{});
        DeviceUiTest::TearDown();
    }

    // Every reply of the link's calls has come back through the event loop.
    static void Settle() {
        // Waits up to 10 s for every reply still owed on the link.
        ASSERT_TRUE(
            QTest::qWaitFor([] { return GetCommunicateManager()->Calls().Outstanding() == 0; }, 10000));
    }
    FrameList Sent() { return Frames(m_chassis.Sim()); }
    FrameList Sent(const std::string& code) { return test::SimFrames(m_chassis.Sim(), code); }
    // In the program the start-up load reads the 3D sync ports on its worker.
    static int LoadSyncPorts(C3dSyncPortManager& ports) {
        // Runs the load on another thread, as the start-up worker does, and blocks until it
        // returns. The tests expect 1 from a chassis with sync ports.
        return std::async(std::launch::async,
                          [&ports, &link = *GetCommunicateManager()] { return ports.Load(link, 8); })
            .get();
    }

    // Forgets the frames and messages so far, so the checks that follow see only what comes after.
    void Clear() {
        m_chassis.Sim().ClearRequests();
        m_notifier->Clear();
    }

    SimChassis m_chassis;
};

// ---- 3D sync ----

class Sync3DTest : public CardDialogsTest {
protected:
    void SetUp() override {
        CardDialogsTest::SetUp();
        // Port n: source n - 1, mode 1, delay 10, pulse width 20, polarity 0, edge 1.
        ASSERT_EQ(LoadSyncPorts(Ports()), 1);
        Clear();
        m_dialog = std::make_unique<CDlg3DSync>(*GetCommunicateManager(), Ports());
        // The page belongs to the dialog and is only valid while m_dialog lives.
        m_page = m_dialog->Page();
        // The page's own detection as it opens, then the stored record of port 1.
        Settle();
        // Port 1 is addressed as "1T".
        EXPECT_EQ(Sent(), (FrameList{"<1T,GSYS>", "<1T,GSYP>"}));
        EXPECT_EQ(Text("delay"), "10");
        Clear();
    }
    void TearDown() override {
        // The dialog goes first, while the port list it was given is still the test's.
        m_dialog.reset();
        CardDialogsTest::TearDown();
    }
    static C3dSyncPortManager& Ports() { return *Get3dSyncPortManager(); }
    // Ports are numbered from 1 and records from 0; at() throws for a port that is not stored.
    Sync3DPortRecord Stored(int port) const {
        return Ports().GetRecords().at(static_cast<std::size_t>(port - 1));
    }
    // setCurrentIndex does not emit activated, so it is emitted here as the operator's own pick
    // would be, and the replies are then awaited.
    void Choose(const char* list, int item) {
        auto* box = Child<QComboBox>(*m_page, list);
        box->setCurrentIndex(item);
        emit box->activated(item);
        Settle();
    }
    QString Text(const char* edit) const { return Child<QLineEdit>(*m_page, edit)->text(); }

    std::unique_ptr<CDlg3DSync> m_dialog;
    CDlg3DsyncPort* m_page = nullptr;
};

TEST_F(Sync3DTest, TabsShowTheStoredPortsAndSwitchingAsksTheDeviceNothing) {
    QTabBar* tabs = m_dialog->Tabs();
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(1), "3D sync source channel2");
    // Port 2 stores source value 1, which the list shows first.
    m_chassis.Outputs().Edit([](SimOutputData& d) { d.syncPorts[1].settings = {3, 3, 44, 55, 1, 0}; });
    tabs->setCurrentIndex(1);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(m_page->GetPortNumber(), 2);
    EXPECT_EQ(Child<QComboBox>(*m_page, "inputSource")->currentText(), "3D_VESA external source1");
    EXPECT_EQ(Text("highDuration"), "501");
    EXPECT_EQ(Text("delay"), "10");
    EXPECT_EQ(Text("pulseWidth"), ""); // only shown in mode 3
    EXPECT_FALSE(Child<QLineEdit>(*m_page, "pulseWidth")->isEnabled());
    EXPECT_TRUE(Child<QComboBox>(*m_page, "edge")->isEnabled());

    // Detection shows what the device reports and leaves the stored record alone.
    const Sync3DPortRecord before = Stored(2);
    // Detection asks port "2T" and shows the device's {3, 3, 44, 55, 1, 0}. The width shows
    // because the mode is 3, and the stored record is untouched.
    Child(*m_page, "detect")->click();
    Settle();
    EXPECT_EQ(Sent(), (FrameList{"<2T,GSYS>", "<2T,GSYP>"}));
    EXPECT_EQ(Child<QComboBox>(*m_page, "inputSource")->currentIndex(), 3);
    EXPECT_EQ(Text("delay"), "44");
    EXPECT_EQ(Text("pulseWidth"), "55"); // mode 3: the width shows
    EXPECT_TRUE(Child<QLineEdit>(*m_page, "pulseWidth")->isEnabled());
    EXPECT_FALSE(Child<QComboBox>(*m_page, "edge")->isEnabled());
    EXPECT_EQ(Stored(2), before);
}

TEST_F(Sync3DTest, ModeApplySendsTheSwappedSourceValuesAndKeepsWhatTheDeviceTook) {
    const struct {
        int item;
        int mode;
        const char* frame;
        bool widthOn, edgeOn;
    } cases[] = {{0, 3, "<1T,SSYM,1,3>", true, false},
                 {1, 1, "<1T,SSYM,0,1>", false, true},
                 {2, 2, "<1T,SSYM,2,2>", false, true},
                 {3, 0, "<1T,SSYM,3,0>", false, false}};
    for (const auto& c : cases) {
        Clear();
        Child<QComboBox>(*m_page, "inputSource")->setCurrentIndex(c.item);
        Child<QComboBox>(*m_page, "outputMode")->setCurrentIndex(c.mode);
        Child(*m_page, "applyMode")->click();
        Settle();
        EXPECT_EQ(Sent(), FrameList{c.frame});
        EXPECT_EQ(Stored(1)[kSyncInputSource], SyncSourceValueOfItem(c.item));
        EXPECT_EQ(Stored(1)[kSyncOutputMode], c.mode);
        EXPECT_EQ(Child<QLineEdit>(*m_page, "pulseWidth")->isEnabled(), c.widthOn) << c.frame;
        EXPECT_EQ(Child<QComboBox>(*m_page, "edge")->isEnabled(), c.edgeOn) << c.frame;
        EXPECT_TRUE(m_notifier->Texts().empty());
    }
    // A refusal says so and keeps the stored record.
    const Sync3DPortRecord before = Stored(1);
    // The next SSYM fails. Mode 4 then tells "Apply failed", and the stored record stays as it
    // was.
    m_chassis.FailNth("SSYM", 1);
    Child<QComboBox>(*m_page, "outputMode")->setCurrentIndex(4);
    Child(*m_page, "applyMode")->click();
    Settle();
    EXPECT_EQ(m_notifier->Texts(), std::vector<std::string>{"Apply failed"});
    EXPECT_EQ(Stored(1), before);
}

TEST_F(Sync3DTest, TimingSendsThePulseWidthOnlyInModeThree) {
    const struct {
        int mode;
        FrameList frames;
        int storedWidth;
    } cases[] = {{3, {"<1T,SSYD,15>", "<1T,SSYW,30>"}, 30}, {1, {"<1T,SSYD,15>"}, 20}};
    for (const auto& c : cases) {
        // Index 0 here is port 1 in Stored.
        Ports().SetValue(0, kSyncOutputMode, c.mode);
        Ports().SetValue(0, kSyncPulseWidth, 20);
        Child<QLineEdit>(*m_page, "delay")->setText("15");
        Child<QLineEdit>(*m_page, "pulseWidth")->setText("30");
        Clear();
        Child(*m_page, "applyTiming")->click();
        Settle();
        EXPECT_EQ(Sent(), c.frames) << c.mode;
        EXPECT_EQ(Stored(1)[kSyncOutputDelay], 15);
        EXPECT_EQ(Stored(1)[kSyncPulseWidth], c.storedWidth);
    }
    // A refused delay stops before the width.
    Ports().SetValue(0, kSyncOutputMode, 3);
    m_chassis.FailNth("SSYD", 1);
    Child<QLineEdit>(*m_page, "delay")->setText("16");
    Clear();
    Child(*m_page, "applyTiming")->click();
    Settle();
    EXPECT_EQ(Sent(), FrameList{"<1T,SSYD,16>"});
    EXPECT_EQ(m_notifier->Texts(), std::vector<std::string>{"Apply failed"});
    EXPECT_EQ(Stored(1)[kSyncOutputDelay], 15);
}

TEST_F(Sync3DTest, DelaySpinRunsInvertedAndStopsAtZero) {
    // A spin down at 0 still sends SSYD,0 and the text stays 0. A spin up sends and shows 1.
    Child<QLineEdit>(*m_page, "delay")->setText("0");
    Child<QToolButton>(*m_page, "delaySpinDown")->click();
    Settle();
    EXPECT_EQ(Text("delay"), "0");
    Child<QToolButton>(*m_page, "delaySpinUp")->click();
    Settle();
    EXPECT_EQ(Text("delay"), "1");
    EXPECT_EQ(Sent(), (FrameList{"<1T,SSYD,0>", "<1T,SSYD,1>"}));
    EXPECT_EQ(Stored(1)[kSyncOutputDelay], 1);

    // Refused: the old value stays.
    m_chassis.FailNth("SSYD", 1);
    Child<QToolButton>(*m_page, "delaySpinUp")->click();
    Settle();
    EXPECT_EQ(Text("delay"), "1");
    EXPECT_EQ(m_notifier->Texts(), std::vector<std::string>{"Apply failed"});

    // The width spin writes only in mode 3; otherwise it only counts.
    Clear();
    Child<QLineEdit>(*m_page, "pulseWidth")->setText("5");
    Child<QToolButton>(*m_page, "widthSpinUp")->click();
    Settle();
    EXPECT_EQ(Text("pulseWidth"), "6");
    EXPECT_TRUE(Sent().empty());
    Ports().SetValue(0, kSyncOutputMode, 3);
    Child<QToolButton>(*m_page, "widthSpinDown")->click();
    Settle();
    EXPECT_EQ(Sent(), FrameList{"<1T,SSYW,5>"});
    EXPECT_EQ(Stored(1)[kSyncPulseWidth], 5);
}

TEST_F(Sync3DTest, PolarityAndEdgeAreSentOnlyWhenTheyChange) {
    // Polarity 0 and edge 1 are the stored values, so choosing them sends nothing.
    Choose("polarity", 0); // as stored
    Choose("edge", 1);
    EXPECT_TRUE(Sent().empty());
    Choose("polarity", 1);
    Choose("edge", 0);
    EXPECT_EQ(Sent(), (FrameList{"<1T,SSYV,1>", "<1T,SSYG,0>"}));
    EXPECT_EQ(Stored(1)[kSyncPolarity], 1);
    EXPECT_EQ(Stored(1)[kSyncEdge], 0);

    // A refused polarity tells "Apply failed" and keeps 1 stored, while the list still shows the
    // operator's 0.
    m_chassis.FailNth("SSYV", 1);
    Choose("polarity", 0);
    EXPECT_EQ(m_notifier->Texts(), std::vector<std::string>{"Apply failed"});
    EXPECT_EQ(Stored(1)[kSyncPolarity], 1);
    EXPECT_EQ(Child<QComboBox>(*m_page, "polarity")->currentIndex(), 0); // the list keeps the choice
}

TEST_F(CardDialogsTest, WithoutSyncPortsTheDialogHasNoTabsAndItsButtonsDoNothing) {
    // An empty port list: there are no tabs, and every button, spin and list below sends nothing
    // and tells nothing.
    C3dSyncPortManager none;
    CDlg3DSync dialog(*GetCommunicateManager(), none);
    EXPECT_EQ(dialog.Tabs()->count(), 0);
    CDlg3DsyncPort* page = dialog.Page();
    for (const char* button : {"detect", "applyMode", "applyTiming"}) {
        Child(*page, button)->click();
    }
    for (const char* spin : {"delaySpinUp", "delaySpinDown", "widthSpinUp"}) {
        Child<QToolButton>(*page, spin)->click();
    }
    emit Child<QComboBox>(*page, "polarity")->activated(1);
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(m_notifier->Texts().empty());
}

// ---- Advanced blending ----

class BlendTest : public CardDialogsTest {
protected:
    void SetUp() override {
        CardDialogsTest::SetUp();
        m_inputs.InitPorts(m_outputs); // inputs 1-15, outputs 1-17 unmapped
        // Output indices count from 0, so index 2 is output 3.
        m_outputs.SetInputAt(4, 2);    // output 3 takes input 4
        Clear();
    }
    // Clicks the centre of the cell through the viewport, as the mouse would, then waits for the
    // reply.
    static void ClickCell(QTableWidget* grid, int row, int column) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualItemRect(grid->item(row, column)).center());
        Settle();
    }
    static std::vector<int> MarkedRows(const QTableWidget* grid, int column) {
        std::vector<int> rows;
        for (int r = 0; r < grid->rowCount(); ++r) {
            // A cell counts as marked when its text is the check mark U+221A.
            if (grid->item(r, column)->text() == QStringLiteral("\u221A")) {
                rows.push_back(r);
            }
        }
        return rows;
    }

    CBlendInputManager m_inputs;
    CBlendOutputManager m_outputs;
};

TEST_F(BlendTest, GridShowsInputsByOutputsWithTheirMarks) {
    CDlgBlendSet dialog(*GetCommunicateManager(), m_inputs, m_outputs);
    QTableWidget* grid = dialog.Grid();
    // 15 input rows; the 18 columns are the label column plus outputs 1 to 17. Row 3 is input 4,
    // and column 3 is Output3.
    ASSERT_EQ(grid->rowCount(), 15);
    ASSERT_EQ(grid->columnCount(), 18);
    EXPECT_EQ(grid->horizontalHeaderItem(3)->text(), "Output3");
    EXPECT_EQ(grid->item(3, 0)->text(), QString::fromUtf8("输入4"));
    EXPECT_EQ(MarkedRows(grid, 3), std::vector<int>{3});
    EXPECT_TRUE(MarkedRows(grid, 1).empty());
}

TEST_F(BlendTest, AClickRoutesOrClearsAfterTheDeviceAcceptsAndTheModelKeepsIt) {
    {
        CDlgBlendSet dialog(*GetCommunicateManager(), m_inputs, m_outputs);
        dialog.show();
        QTableWidget* grid = dialog.Grid();
        // Row 1, column 3 routes input 2 to output 3. The mark moves from row 3 to row 1 only
        // after the device accepts.
        ClickCell(grid, 1, 3); // input 2 to output 3, away from input 4
        EXPECT_EQ(Sent(), FrameList{"<WGMP,3,2>"});
        EXPECT_EQ(MarkedRows(grid, 3), std::vector<int>{1});
        EXPECT_EQ(m_outputs.GetInputAt(2), 2);

        // Refused: nothing moves.
        m_chassis.FailNth("WGMP", 1);
        Clear();
        ClickCell(grid, 6, 3);
        EXPECT_EQ(Sent(), FrameList{"<WGMP,3,7>"});
        EXPECT_EQ(MarkedRows(grid, 3), std::vector<int>{1});
        EXPECT_EQ(m_outputs.GetInputAt(2), 2);
        EXPECT_TRUE(m_notifier->Texts().empty());

        // The label column does nothing.
        Clear();
        ClickCell(grid, 2, 0);
        EXPECT_TRUE(Sent().empty());
    }
    // Reopened, the grid shows the routing the model kept; a marked cell clears its output.
    CDlgBlendSet dialog(*GetCommunicateManager(), m_inputs, m_outputs);
    dialog.show();
    QTableWidget* grid = dialog.Grid();
    EXPECT_EQ(MarkedRows(grid, 3), std::vector<int>{1});
    ClickCell(grid, 1, 3);
    EXPECT_EQ(Sent(), FrameList{"<WGMP,3,0>"});
    EXPECT_TRUE(MarkedRows(grid, 3).empty());
    EXPECT_EQ(m_outputs.GetInputAt(2), 0);
}

// ---- Registration and the ribbon ----

TEST_F(CardDialogsTest, RibbonCommandsOpenThe3DSyncAndBlendDialogsOfTheContextsLists) {
    test::SignInAs(kLevelAdministrator);
    // Loads the chassis's sync ports so the 3D sync command opens a dialog with tabs.
    ASSERT_EQ(LoadSyncPorts(*Get3dSyncPortManager()), 1);
    GetBlendInputManager()->InitPorts();
    CMainFrame frame(test::Context(), test::Subsystems());
    frame.UpdateDevicePanels();
    QApplication::processEvents();
    int syncTabs = -1;
    int blendColumns = -1;
    test::WhenVisible<CDlg3DSync> sync([&](CDlg3DSync* d) {
        syncTabs = d->Tabs()->count();
        // The page's detection answers before the dialog closes.
        EXPECT_TRUE(QTest::qWaitFor([d] { return !d->Page()->Gate().Reading(); }, 10000));
        d->accept();
    });
    test::WhenVisible<CDlgBlendSet> blend([&](CDlgBlendSet* d) {
        blendColumns = d->Grid()->columnCount();
        d->accept();
    });
    EXPECT_TRUE(frame.GetCommandRegistry()->Trigger(cmd::k3DSyncSettings));
    EXPECT_TRUE(frame.GetCommandRegistry()->Trigger(cmd::kBlendSettings));
    // The 3D sync dialog opens on the two loaded ports, and the blend grid has 18 columns.
    EXPECT_EQ(syncTabs, 2);
    EXPECT_EQ(blendColumns, 18);
}

TEST_F(CardDialogsTest, DevicePanelsFollowTheSyncPortsAndTheBlendList) {
    test::SignInAs(kLevelAdministrator);
    CMainFrame frame(test::Context(), test::Subsystems());
    auto captions = [&frame] {
        // Deletes the widgets queued with deleteLater first, so panels that UpdateDevicePanels
        // took down are not counted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QStringList out;
        for (RibbonPanelWidget* panel : frame.GetRibbon()->GetPanels(1)) {
            out << panel->Caption();
        }
        return out;
    };
    // A chassis with 3D sync ports, and the blend list filled as the managers are made.
    ASSERT_EQ(LoadSyncPorts(*Get3dSyncPortManager()), 1);
    GetBlendInputManager()->InitPorts();
    frame.UpdateDevicePanels();
    QApplication::processEvents();
    QStringList shown = captions();
    // indexOf gives -1 when the caption is missing, which the ASSERT catches.
    const int ip = static_cast<int>(shown.indexOf("IP card settings"));
    ASSERT_GE(ip, 0);
    // The three panels come in this order, side by side.
    EXPECT_EQ(shown.mid(ip, 3), (QStringList{"IP card settings", "Advanced blending", "3D sync card"}));

    // Then one without: the 3D sync panel goes; with the blend list empty, its panel goes too.
    m_chassis.Outputs().Edit([](SimOutputData& d) { d.syncPorts.clear(); });
    LoadSyncPorts(*Get3dSyncPortManager());
    test::Renew(test::Context().Model().blendOutputs);
    frame.UpdateDevicePanels();
    QApplication::processEvents();
    shown = captions();
    EXPECT_FALSE(shown.contains("3D sync card"));
    EXPECT_FALSE(shown.contains("Advanced blending"));
    EXPECT_FALSE(frame.GetRibbonModel().Contains(cmd::k3DSyncSettings));
    EXPECT_FALSE(frame.GetRibbonModel().Contains(cmd::kBlendSettings));
}

// ---- Colour parameters ----

class ColourTest : public CardDialogsTest {
protected:
    void SetUp() override {
        CardDialogsTest::SetUp();
        m_chassis.Outputs().Edit([](SimOutputData& d) {
            // Colours 0, 1, 2 and 6 each hold three readings in the order saturation, hue,
            // temperature. For example, 61 is colour 6's hue.
            SimColourParams& p = d.colour["3Y"];
            p.enabled = 1;
            p.values = {{0, {10, 11, 12}}, {1, {20, 21, 22}}, {2, {30, 31, 32}}, {6, {60, 61, 62}}};
        });
        Clear();
    }
};

TEST_F(ColourTest, OpeningReadsOnceAndShowsRedThenTheChosenColoursReadings) {
    CColorParamDlg dialog(*GetCommunicateManager(), 3);
    Settle();
    const FrameList reads = Sent();
    ASSERT_FALSE(reads.empty());
    // The RCMS switch read comes first. Four colours times three readings give the other 12 reads.
    EXPECT_EQ(reads.front(), "<3Y,RCMS>");
    EXPECT_EQ(reads.size(), 13u);
    for (const char* frame : {"<3Y,RSTN,0>", "<3Y,RHUE,1>", "<3Y,RCTP,2>", "<3Y,RSTN,6>"}) {
        EXPECT_NE(std::find(reads.begin(), reads.end(), frame), reads.end()) << frame;
    }
    EXPECT_TRUE(Child<QRadioButton>(dialog, "open")->isChecked());
    EXPECT_EQ(Child<CMySliderCtrl>(dialog, "saturation")->value(), 10);
    EXPECT_EQ(Child<CMySliderCtrl>(dialog, "temperature")->value(), 12);
    Clear();
    // Entry 3 is colour 6. Switching shows the kept reading 61 without asking the device.
    Child<QComboBox>(dialog, "hueColour")->setCurrentIndex(3); // white
    EXPECT_EQ(Child<CMySliderCtrl>(dialog, "hue")->value(), 61);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(ColourTest, ReleasingASliderWritesItsGroupsOwnColour) {
    CColorParamDlg dialog(*GetCommunicateManager(), 3);
    Settle();
    dialog.show();
    Clear();
    // Entry 3 of the saturation list is colour 6, so the release writes WSTN,6,40.
    Child<QComboBox>(dialog, "saturationColour")->setCurrentIndex(3); // white
    auto* saturation = Child<CMySliderCtrl>(dialog, "saturation");
    saturation->setValue(40);
    Release(saturation);
    // Hue released while saturation shows blue and hue shows green: green's code.
    Child<QComboBox>(dialog, "saturationColour")->setCurrentIndex(2);
    Child<QComboBox>(dialog, "hueColour")->setCurrentIndex(1);
    auto* hue = Child<CMySliderCtrl>(dialog, "hue");
    hue->setValue(70);
    Release(hue);
    Settle();
    EXPECT_EQ(Sent(), (FrameList{"<3Y,WSTN,6,40>", "<3Y,WHUE,1,70>"}));
    // A refused write says nothing.
    m_chassis.FailNth("WCTP", 1);
    Release(Child<CMySliderCtrl>(dialog, "temperature"));
    Settle();
    EXPECT_EQ(Sent("WCTP"), FrameList{"<3Y,WCTP,0,12>"});
    EXPECT_TRUE(m_notifier->Texts().empty());
}

TEST_F(ColourTest, OnlyAnRcmsReplyOfOneChecksOpen) {
    const struct {
        const char* reply; // empty: refused
        bool open;
    } cases[] = {{"1", true}, {"0", false}, {"1,1", false}, {"2", false}, {"", false}};
    for (const auto& c : cases) {
        const std::string reply = c.reply;
        m_chassis.Sim().On("RCMS", [reply](const SimRequest& r) -> std::optional<std::string> {
            // The reply reuses the request's prefix. An empty reply case answers "RTNS" in place
            // of a value.
            return "<" + r.prefix + ",RCMS," + (reply.empty() ? std::string("RTNS") : reply) + ">";
        });
        CColorParamDlg dialog(*GetCommunicateManager(), 3);
        Settle();
        EXPECT_EQ(Child<QRadioButton>(dialog, "open")->isChecked(), c.open) << reply;
        EXPECT_FALSE(Child<QRadioButton>(dialog, "close")->isChecked()) << reply;
    }
}

TEST_F(ColourTest, TheSwitchTellsWhetherTheDeviceTookIt) {
    CColorParamDlg dialog(*GetCommunicateManager(), 3);
    Settle();
    dialog.show();
    Clear();
    // Closing sends WCMS,0 and tells success. With the next WCMS failed, opening sends WCMS,1 and
    // tells failure, both under the same caption.
    QTest::mouseClick(Child<QRadioButton>(dialog, "close"), Qt::LeftButton);
    Settle();
    m_chassis.FailNth("WCMS", 1);
    QTest::mouseClick(Child<QRadioButton>(dialog, "open"), Qt::LeftButton);
    Settle();
    EXPECT_EQ(Sent(), (FrameList{"<3Y,WCMS,0>", "<3Y,WCMS,1>"}));
    const auto messages = m_notifier->Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text, "使能颜色参数设置成功!");
    EXPECT_EQ(messages[1].text, "使能颜色参数设置失败!");
    EXPECT_EQ(messages[0].caption, "色彩属性");
}

// ---- Signal properties ----

class SignalTest : public CardDialogsTest {
protected:
    void SetUp() override {
        CardDialogsTest::SetUp();
        tagBasePort p;
        // Address 3 is addressed as "3X", and the name "Lectern" goes into the dialog's title.
        p.address = 3;
        p.name = "Lectern";
        GetInputManager()->RemoveAllPorts();
        GetInputManager()->AddPort(p);
        Clear();
    }
    void Edit(const std::function<void(SimInputPort&)>& edit) {
        // Changes the simulator's record of port "3X" inside its With call.
        m_chassis.Inputs().With([&](SimInputState& s) { edit(s.ports["3X"]); });
    }
    std::unique_ptr<CSourcePropertyDlg> Open(int type) {
        auto dialog = std::make_unique<CSourcePropertyDlg>(*GetCommunicateManager(), *GetInputManager());
        // Address and type are set before show, since showing starts the reads that the type
        // selects. The replies are awaited before the dialog is returned.
        dialog->SetPortAddress(3);
        dialog->SetPortType(type);
        dialog->show();
        Settle();
        return dialog;
    }
    static QString Edited(const QWidget& d, const char* name) { return Child<QLineEdit>(d, name)->text(); }
};

TEST_F(SignalTest, GroupsFollowThePortTypeAndShowingReadsTheirValues) {
    const struct {
        int type;
        bool phase, brightness;
        FrameList frames;
    } cases[] = {{0, false, true, {"<3X,RICS>", "<3X,RPM2>", "<3X,RPM1>"}},
                 {2, true, false, {"<3X,RICS>", "<3X,RPM1>"}},
                 {33, false, true, {"<3X,RICS>", "<3X,RPM1>"}},
                 {6, true, true, {"<3X,RICS>", "<3X,RPM1>"}}};
    for (const auto& c : cases) {
        Clear();
        const auto dialog = Open(c.type);
        EXPECT_EQ(Sent(), c.frames) << c.type;
        EXPECT_EQ(dialog->windowTitle(), "Signal property - Lectern");
        for (const char* name : {"phase", "detectPhase", "applyPhase"}) {
            EXPECT_EQ(Child<QWidget>(*dialog, name)->isEnabled(), c.phase) << c.type << name;
        }
        for (const char* name : {"brightness", "contrast", "restoreBC", "detectBC", "applyBC"}) {
            EXPECT_EQ(Child<QWidget>(*dialog, name)->isEnabled(), c.brightness) << c.type << name;
        }
    }
}

TEST_F(SignalTest, ReadValuesAreKeptWithinTheirRanges) {
    // Out-of-range readings are clamped on display: brightness 120 shows 100, contrast -5 shows 0,
    // phase 40 shows 32 and phase -3 shows 0.
    Edit([](SimInputPort& p) {
        p.brightnessContrast = {120, -5};
        p.phase = 40;
    });
    const auto dialog = Open(6);
    Child(*dialog, "detectBC")->click();
    Settle();
    EXPECT_EQ(Edited(*dialog, "brightnessEdit"), "100");
    EXPECT_EQ(Edited(*dialog, "contrastEdit"), "0");
    EXPECT_EQ(Child<CMySliderCtrl>(*dialog, "brightness")->value(), 100);
    Child(*dialog, "detectPhase")->click();
    Settle();
    EXPECT_EQ(Edited(*dialog, "phaseEdit"), "32");
    Edit([](SimInputPort& p) { p.phase = -3; });
    Child(*dialog, "detectPhase")->click();
    Settle();
    EXPECT_EQ(Edited(*dialog, "phaseEdit"), "0");
    EXPECT_EQ(Child<CMySliderCtrl>(*dialog, "phase")->value(), 0);

    // A failed read says so and leaves the values.
    m_chassis.FailNth("RPHS", 1);
    Child(*dialog, "detectPhase")->click();
    Settle();
    EXPECT_EQ(m_notifier->Texts(), std::vector<std::string>{"Read phase property failed"});
    EXPECT_EQ(Edited(*dialog, "phaseEdit"), "0");
}

TEST_F(SignalTest, ColourSpaceSelectsItsEntryAndSetupSendsTheEntrysValue) {
    const struct {
        int reply; // -100: the read fails
        int entry;
        const char* sent;
    } cases[] = {{18, 4, "<3X,WICS,18>"},
                 {255, 0, "<3X,WICS,255>"},
                 {-100, 6, "<3X,WICS,0>"},
                 {5, 5, "<3X,WICS,19>"},
                 {7, -1, "<3X,WICS,65535.65535>"}}; // -1 as the link writes it
    for (const auto& c : cases) {
        Edit([&](SimInputPort& p) { p.colorSpace = c.reply; });
        if (c.reply == -100) {
            m_chassis.FailNth("RICS", 1);
        }
        const auto dialog = Open(6);
        auto* box = Child<QComboBox>(*dialog, "colorSpace");
        EXPECT_EQ(box->currentIndex(), c.entry) << c.reply;
        Clear();
        Child(*dialog, "setupColorSpace")->click();
        Settle();
        EXPECT_EQ(Sent(), FrameList{c.sent}) << c.reply;
    }
    const auto dialog = Open(6);
    // Entry 1 sends 240.
    Child<QComboBox>(*dialog, "colorSpace")->setCurrentIndex(1);
    Clear();
    Child(*dialog, "setupColorSpace")->click();
    Settle();
    EXPECT_EQ(Sent(), FrameList{"<3X,WICS,240>"});
    EXPECT_EQ(Child<QComboBox>(*dialog, "colorSpace")->itemText(4), "Rec601(16~235)->RGB(0~255)");
}

TEST_F(SignalTest, OutOfRangeBrightnessIsRefusedBeforeAnyWrite) {
    const auto dialog = Open(6);
    Clear();
    // 150 is past 0 to 100: nothing is written and the range message is told.
    Child<QLineEdit>(*dialog, "brightnessEdit")->setText("150");
    Child(*dialog, "applyBC")->click();
    Settle();
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(m_notifier->Texts(), std::vector<std::string>{"Please enter an integer between 0 and 100."});
    // Releasing the slider is a write too.
    Release(Child<CMySliderCtrl>(*dialog, "contrast"));
    Settle();
    EXPECT_TRUE(Sent().empty());

    Child<QLineEdit>(*dialog, "brightnessEdit")->setText("70");
    Child(*dialog, "applyBC")->click();
    Settle();
    // Brightness 70 goes out with contrast as one WPM2 write, and the slider follows the edit.
    EXPECT_EQ(Sent(), FrameList{"<3X,WPM2,70,50>"});
    EXPECT_EQ(Child<CMySliderCtrl>(*dialog, "brightness")->value(), 70);
}

TEST_F(SignalTest, SamplingSliderWindowMovesAtItsEndsAndReleasesWriteTheirGroupOnly) {
    Edit([](SimInputPort& p) { p.sampling = {50, 0, 1920, 1080}; });
    const auto dialog = Open(6);
    auto* left = Child<CMySliderCtrl>(*dialog, "left");
    // The slider window spans the value plus or minus 50: left 50 gives 0 to 100, and width 1920
    // starts at 1870.
    EXPECT_EQ(left->minimum(), 0);
    EXPECT_EQ(left->maximum(), 100);
    EXPECT_EQ(Child<CMySliderCtrl>(*dialog, "width")->minimum(), 1870);
    Clear();

    // Dragged to the window's end: the drag ends and the window centres on the value, unsent.
    left->setSliderDown(true);
    left->setValue(100);
    EXPECT_FALSE(left->isSliderDown());
    EXPECT_EQ(left->minimum(), 50);
    EXPECT_EQ(left->maximum(), 150);
    EXPECT_EQ(left->value(), 100);
    EXPECT_EQ(Edited(*dialog, "leftEdit"), "100");
    EXPECT_TRUE(Sent().empty());

    // The phase slider's release writes nothing; a sampling slider's writes the window.
    Release(Child<CMySliderCtrl>(*dialog, "phase"));
    Settle();
    EXPECT_TRUE(Sent().empty());
    // Releasing a sampling slider writes all four values in one WPM1 frame.
    Release(left);
    Settle();
    EXPECT_EQ(Sent(), FrameList{"<3X,WPM1,100,0,1920,1080>"});
}

TEST_F(SignalTest, SamplingButtonsReadRestoreAndAutoSetWithTheirMessages) {
    const auto dialog = Open(6);
    Clear();
    Child(*dialog, "autoSampling")->click();
    Settle();
    // Auto sets a width of 1916, and the window recentres to a maximum of 1966, which is 1916 plus
    // 50.
    EXPECT_EQ(Edited(*dialog, "widthEdit"), "1916");
    EXPECT_EQ(Child<CMySliderCtrl>(*dialog, "width")->maximum(), 1966);
    Child(*dialog, "restoreSampling")->click();
    Settle();
    EXPECT_EQ(Edited(*dialog, "leftEdit"), "0");
    EXPECT_EQ(Sent(), (FrameList{"<3X,ATO1>", "<3X,RST1>"}));
    // A failed auto tells "Read sampling property failed" under the auto sampling caption.
    m_chassis.FailNth("ATO1", 1);
    Child(*dialog, "autoSampling")->click();
    Settle();
    const auto messages = m_notifier->Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Read sampling property failed");
    EXPECT_EQ(messages[0].caption, "Auto sampling property");
}

} // namespace
} // namespace quorlen

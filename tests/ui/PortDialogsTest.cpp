// The port resets and the image test as the operator drives them, against the simulated device.
#include <gtest/gtest.h>

// Before Qt: the simulator's card table has a member that Qt's "slots" keyword would take.
#include "devsim/SimIdentity.h"

namespace quorlen {
namespace {

// A system control card, input cards 5 and 3 in that slot order, and output card 7.
void PutCards(SimIdentity& d) {
    d.rows = 1;
    d.columns = 4;
    d.slots = {{1, {3, 2, 0}}, {2, {1, 5, 0}}, {3, {1, 3, 0}}, {4, {2, 7, 0}}};
}

} // namespace
} // namespace quorlen

#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <future>
#include <string>
#include <vector>

#include "DeviceUiTest.h"
#include "WindowScript.h"
#include "devicecfg/ui/CheckedPortList.h"
#include "devicecfg/ui/PortReSetDlg.h"
#include "devicecfg/ui/TestPatternDlg.h"
#include "devsim/SimOutputs.h"
#include "mainwindow/MainFrame.h"
#include "model/CtrlCard.h"
#include "model/InputManager.h"
#include "model/OutputManager.h"
#include "shell/CurrentUser.h"
#include "shell/ViewModeRules.h"
#include "support/SessionSupport.h"
#include "support/context/TestContext.h"
#include "ui/TestSubsystems.h"
#include "wall/WallViewModel.h"
#include "widgets/ColourButton.h"
#include "widgets/CommandRegistry.h"
#include "widgets/QtBusyPopup.h"
#include "widgets/WaittingMsg.h"

namespace quorlen {
namespace {

using FrameList = std::vector<std::string>;
// Command id used with the frame's command registry to open the port reset dialog.
constexpr int kPortResetCommand = 35135;
// Command id used with the frame's command registry to open the image test dialog.
constexpr int kImageTestCommand = 32909;

// The row colours are read from the list itself, so the expectations follow whatever colours it
// uses for unchecked, checked, succeeded and failed rows.
const QColor kWhite = CheckedPortList::UncheckedColour();
const QColor kGrey = CheckedPortList::CheckedColour();
const QColor kBlue = CheckedPortList::SucceededColour();
const QColor kRed = CheckedPortList::FailedColour();

// Empties the list and then adds the ports in the given order, with keys counting up from 0, so a
// list's rows match this vector's order.
void SetPorts(CInputManager* list, const std::vector<std::pair<std::int32_t, const char*>>& ports) {
    list->RemoveAllPorts();
    int key = 0;
    for (const auto& [address, name] : ports) {
        tagBasePort p;
        p.key = key++;
        p.address = address;
        p.name = name;
        list->AddPort(p);
    }
}

// One colour per row, top to bottom, which lets a whole list be compared with a single
// expectation.
std::vector<QColor> Colours(const CheckedPortList* list) {
    std::vector<QColor> colours;
    for (int row = 0; row < list->rowCount(); ++row) {
        colours.push_back(list->RowColour(row));
    }
    return colours;
}

// One result cell per row, where an empty string means the row has no result yet.
QStringList Results(const CheckedPortList* list) {
    QStringList texts;
    for (int row = 0; row < list->rowCount(); ++row) {
        texts << list->ResultText(row);
    }
    return texts;
}

// Joins the first two columns with a space; for example, the first input port reads "1 Camera",
// the row number and then the port name.
QStringList Names(const CheckedPortList* list) {
    QStringList names;
    for (int row = 0; row < list->rowCount(); ++row) {
        names << list->item(row, 0)->text() + " " + list->item(row, 1)->text();
    }
    return names;
}

class PortDialogsTest : public test::DeviceUiTest {
protected:
    // Handlers are installed and the card table is edited before connecting, so the device answers
    // with these cards from the first exchange.
    void SetUp() override {
        DeviceUiTest::SetUp();
        InstallIdentityHandlers(m_sim, m_identity);
        InstallOutputHandlers(m_sim, m_outputs);
        m_identity.Edit(PutCards);
        // Stops SetUp here if connecting already failed, rather than running the refresh against
        // no device.
        ASSERT_NO_FATAL_FAILURE(Connect(m_sim));
        // In the program the start-up load reads the cards on its worker.
        ASSERT_EQ(
            std::async(std::launch::async, [] { return GetCtrlCard()->Refresh(test::Context().Link()); })
                .get(),
            1);
        // The desk port's address is built from 3 and 2, which is why its frames carry "3.2X"
        // while the plain addresses give "1X", "4X" and "6X".
        SetPorts(GetInputManager(),
                 {{1, "Camera"}, {MakePortAddress(3, 2), "Desk"}, {4, "Lectern"}, {6, "Roof"}});
        SetPorts(GetOutputManager(), {{1, "Left"}, {2, "Right"}});
        SetPorts(GetMatrixInputManager(), {{9, "Matrix in"}});
        SetPorts(GetMatrixOutputManager(), {{8, "Matrix out"}});
        // The card refresh above sent its own requests; clearing them means Frames in each test
        // holds only what that test caused.
        m_sim.ClearRequests();
    }
    void TearDown() override {
        // The five model parts filled in SetUp are renewed before the base class tears down.
        test::Renew(test::Context().Model().ctrlCard);
        test::Renew(test::Context().Model().inputs);
        test::Renew(test::Context().Model().outputs);
        test::Renew(test::Context().Model().matrixInputs);
        test::Renew(test::Context().Model().matrixOutputs);
        DeviceUiTest::TearDown();
    }

    // Looks a child up by object name, QPushButton by default, and records a failure naming the
    // child when it is absent, but still returns so the test goes on.
    template <class T = QPushButton> static T* find(const QWidget& dialog, const char* name) {
        T* child = dialog.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }

    // Holds the card table that PutCards writes and the identity handlers answer from.
    SimIdentityState m_identity;
    // Records what output commands the simulator accepted; the tests read its OSD and background
    // entries per port address.
    SimOutputs m_outputs;
    DeviceSimulator m_sim;
};

TEST_F(PortDialogsTest, ResetTabsListCardsAndPortsAndResetTheCheckedRowsOfTheCurrentTab) {
    CPortReSetDlg dialog(*GetCommunicateManager(),
                         ResetSources{GetCtrlCard(), GetInputManager(), GetOutputManager()});
    QTabWidget* tabs = dialog.Tabs();
    // Three card tabs and two port tabs, with tab indexes matching the ResetTab values used below.
    ASSERT_EQ(tabs->count(), 5);
    QStringList titles;
    for (int i = 0; i < tabs->count(); ++i) {
        titles << tabs->tabText(i);
    }
    EXPECT_EQ(titles, (QStringList{"System control card", "Source input card", "Output card", "Input Port",
                                   "Output Port"}));
    EXPECT_EQ(tabs->currentIndex(), 0);
    // Card rows list card 3 before card 5, although their slots hold 5 first, so this order does
    // not follow the slot order.
    EXPECT_EQ(Names(dialog.List(ResetTab::kInputCard)),
              (QStringList{"1 Source input card3", "2 Source input card5"}));
    EXPECT_EQ(Names(dialog.List(ResetTab::kOutputPort)), (QStringList{"1 Left", "2 Right"}));

    // A card row keeps its colour when checked; the reset colours it.
    CheckedPortList* system = dialog.List(ResetTab::kSystemCard);
    // Checking a card row does not grey it, unlike the port rows below.
    system->SetChecked(0, true);
    EXPECT_EQ(system->RowColour(0), kWhite);
    find(dialog, "reset")->click();
    // The reset finishes asynchronously, so the test waits until the row's result cell is filled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !system->ResultText(0).isEmpty(); }, 10000));
    // A system card reset carries no port address.
    EXPECT_EQ(Frames(m_sim), FrameList{"<RSTF>"});
    EXPECT_EQ(system->RowColour(0), kBlue);
    EXPECT_EQ(system->ResultText(0), "Success");

    // Port rows follow their checks; a refused reset marks its row and the next is still sent.
    tabs->setCurrentIndex(static_cast<int>(ResetTab::kInputPort));
    CheckedPortList* inputs = dialog.CurrentList();
    ASSERT_EQ(inputs, dialog.List(ResetTab::kInputPort));
    find(dialog, "selectAll")->click();
    // Select all acts only on the current tab's list, and each checked port row turns grey.
    EXPECT_EQ(Colours(inputs), (std::vector<QColor>{kGrey, kGrey, kGrey, kGrey}));
    inputs->SetChecked(2, false);
    inputs->SetChecked(3, false);
    EXPECT_EQ(Colours(inputs), (std::vector<QColor>{kGrey, kGrey, kWhite, kWhite}));
    m_sim.ClearRequests();
    // As the results show, only the first reset sent after this is refused; the second still goes
    // out and succeeds.
    m_sim.InjectFault(SimFault::Refuse, "RSTF");
    find(dialog, "reset")->click();
    // Row 1 is the last checked row, so once it has a result the whole run is over.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Results(inputs).at(1).isEmpty(); }, 10000));
    // Port resets prefix the port address with an X, in row order, and unchecked rows send
    // nothing.
    EXPECT_EQ(Frames(m_sim), (FrameList{"<1X,RSTF>", "<3.2X,RSTF>"}));
    EXPECT_EQ(Results(inputs), (QStringList{"Failure", "Success", "", ""}));
    EXPECT_EQ(Colours(inputs), (std::vector<QColor>{kRed, kBlue, kWhite, kWhite}));

    // The other tabs keep their checks and results.
    tabs->setCurrentIndex(0);
    // Resetting the input port tab left the system card tab's check and result untouched.
    EXPECT_TRUE(system->IsChecked(0));
    EXPECT_EQ(system->ResultText(0), "Success");

    // Nothing checked: nothing is sent, and the results are cleared.
    tabs->setCurrentIndex(static_cast<int>(ResetTab::kInputPort));
    // Uncheck clears every check on the current list, which also puts the port rows back to white.
    find(dialog, "uncheck")->click();
    m_sim.ClearRequests();
    find(dialog, "reset")->click();
    // With no row checked, reset sends nothing, yet it still wipes the earlier results and
    // colours.
    EXPECT_TRUE(Frames(m_sim).empty());
    EXPECT_EQ(Results(inputs), (QStringList{"", "", "", ""}));
    EXPECT_EQ(Colours(inputs), (std::vector<QColor>(4, kWhite)));
    // An empty selection raises no message to the user either.
    EXPECT_TRUE(m_notifier->Messages().empty());
}

// In the program the resets run behind the busy popup: the window keeps answering while the device is
// slow, and Escape stops before the next row, leaving the rows not sent unmarked.
TEST_F(PortDialogsTest, ResetsRunBehindTheBusyPopupAndEscapeStopsBeforeTheNextRow) {
    Waits waits = GetWaits();
    waits.exchange = std::chrono::milliseconds(2500); // the late answer below comes within it
    SetWaits(waits);
    auto popup = std::make_shared<QtBusyPopup>();
    SetBusyPopup(popup);
    CPortReSetDlg dialog(*GetCommunicateManager(),
                         ResetSources{GetCtrlCard(), GetInputManager(), GetOutputManager()});
    dialog.show();
    dialog.Tabs()->setCurrentIndex(static_cast<int>(ResetTab::kInputPort));
    CheckedPortList* inputs = dialog.CurrentList();
    for (const int row : {0, 1, 2}) {
        inputs->SetChecked(row, true);
    }
    m_sim.ClearRequests();
    // Each reset answer is held back by 1000 ms, so the Escape at 300 ms lands while the first
    // row's answer is still pending.
    m_sim.InjectFault(SimFault::Delay, "RSTF", "1000");
    bool timerFired = false;
    // Both timers can only fire if the event loop keeps running while the reset is in progress;
    // the inner one sets the flag after Escape has been sent.
    QTimer::singleShot(300, [&] {
        QTimer::singleShot(0, [&] { timerFired = true; });
        ASSERT_NE(popup->Dialog(), nullptr);
        QTest::keyClick(popup->Dialog(), Qt::Key_Escape);
    });
    find(dialog, "reset")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Results(inputs).at(0).isEmpty(); }, 10000));
    EXPECT_TRUE(timerFired);
    // Escape stopped the run before row 1 was sent; the pending row still finished and got its
    // result, and rows 1 and 2 stay empty.
    EXPECT_EQ(Frames(m_sim), FrameList{"<1X,RSTF>"});
    EXPECT_EQ(Results(inputs), (QStringList{"Success", "", "", ""}));
    // Gives the fixture back its own popup so the next test is not left with this one.
    SetBusyPopup(m_popup);
}

TEST_F(PortDialogsTest, ImageTestSendsEachActionToTheCheckedPortsOfTheVisibleList) {
    CTestPatternDlg dialog(test::Context().Model(), false);
    CheckedPortList* inputs = dialog.InputList();
    // The input list shows the four ports from SetUp, numbered by row rather than by address.
    EXPECT_EQ(Names(inputs), (QStringList{"1 Camera", "2 Desk", "3 Lectern", "4 Roof"}));
    EXPECT_EQ(dialog.VisibleList(), inputs);
    // These four actions are enabled only while the output tab is shown.
    const std::vector<TestAction> outputOnly = {TestAction::kSetBackground, TestAction::kDefaultBackground,
                                                TestAction::kSetWindowColour,
                                                TestAction::kDefaultWindowColour};
    for (const TestAction action : outputOnly) {
        EXPECT_FALSE(dialog.ActionButton(action)->isEnabled());
    }
    EXPECT_EQ(dialog.OsdPosition()->currentText(), "Default position");

    // Rows 1 and 3 of 4 checked, then inverted.
    inputs->SetChecked(0, true);
    inputs->SetChecked(2, true);
    // Invert flips each row's check, so rows 0 and 2 being checked become rows 1 and 3.
    find(dialog, "invert")->click();
    EXPECT_EQ(inputs->CheckedRows(), (std::vector<int>{1, 3}));
    EXPECT_EQ(Colours(inputs), (std::vector<QColor>{kWhite, kGrey, kWhite, kGrey}));

    // The picker is swapped for a function that returns orange, so clicking the button takes that
    // colour without opening a colour dialog.
    dialog.ColourPicker()->SetPicker([](QWidget*, const QColor&) { return QColor(255, 128, 0); });
    dialog.ColourPicker()->click();
    m_sim.InjectFault(SimFault::Refuse, "TST0");
    // Image test actions run synchronously: the frames and results are checked right after the
    // click, without waiting.
    dialog.ActionButton(TestAction::kBackgroundTest)->click();
    // Only the checked rows 1 and 3 are sent, and each frame ends with the picked colour's red,
    // green and blue.
    EXPECT_EQ(Frames(m_sim), (FrameList{"<3.2X,TST0,0,255,128,0>", "<6X,TST0,0,255,128,0>"}));
    // The refused first request marks row 1 "Failed", the image test's wording, where the reset
    // dialog writes "Failure".
    EXPECT_EQ(Results(inputs), (QStringList{"", "Failed", "", "Success"}));
    EXPECT_EQ(Colours(inputs), (std::vector<QColor>{kWhite, kRed, kWhite, kBlue}));

    m_sim.ClearRequests();
    // The OSD frames below carry 2, the index chosen here, as their last field.
    dialog.OsdPosition()->setCurrentIndex(2);
    dialog.ActionButton(TestAction::kDisplayOsd)->click();
    dialog.ActionButton(TestAction::kCancelTest)->click();
    // Cancelling the test resends the background test frame with 255 in place of 0, still carrying
    // the picked colour.
    EXPECT_EQ(Frames(m_sim), (FrameList{"<3.2X,YOSD,16,2>", "<6X,YOSD,16,2>", "<3.2X,TST0,255,255,128,0>",
                                        "<6X,TST0,255,255,128,0>"}));
    // The simulator stored the OSD position for port 6X, showing the frame was applied and not
    // only sent.
    EXPECT_EQ(m_outputs.Get().osd.at("6X"), 2);

    // With nothing checked an action sends nothing and leaves every result cell empty.
    find(dialog, "uncheck")->click();
    m_sim.ClearRequests();
    dialog.ActionButton(TestAction::kCancelOsd)->click();
    EXPECT_TRUE(Frames(m_sim).empty());
    EXPECT_EQ(Results(inputs), (QStringList{"", "", "", ""}));
    EXPECT_TRUE(m_notifier->Messages().empty());
}

TEST_F(PortDialogsTest, OutputOnlyActionsWorkOnTheOutputTabAndKeepEarlierResults) {
    CTestPatternDlg dialog(test::Context().Model(), false);
    // Tab 1 is the output tab; switching to it makes the output list the visible one and enables
    // the output-only actions.
    dialog.Tabs()->setCurrentIndex(1);
    CheckedPortList* outputs = dialog.OutputList();
    EXPECT_EQ(dialog.VisibleList(), outputs);
    EXPECT_TRUE(dialog.ActionButton(TestAction::kSetWindowColour)->isEnabled());
    find(dialog, "selectAll")->click();
    // Sets the colour directly, with no picker involved.
    dialog.ColourPicker()->SetColour(QColor(10, 20, 30));
    dialog.ActionButton(TestAction::kSetBackground)->click();
    // Only the first window colour request after this is refused, so the first output fails and
    // the second succeeds.
    m_sim.InjectFault(SimFault::Refuse, "SWDC");
    dialog.ActionButton(TestAction::kDefaultWindowColour)->click();
    EXPECT_EQ(Frames(m_sim), (FrameList{"<1Y,SBGC,1,10,20,30>", "<2Y,SBGC,1,10,20,30>", "<1Y,SWDC,255,0,0,0>",
                                        "<2Y,SWDC,255,0,0,0>"}));
    // Each row shows the result of the latest action sent to it, so the earlier background results
    // have been replaced.
    EXPECT_EQ(Results(outputs), (QStringList{"Failed", "Success"}));
    // Unchecking a row after an output-only action: the next one leaves that row's result standing.
    outputs->SetChecked(0, false);
    m_sim.ClearRequests();
    dialog.ActionButton(TestAction::kDefaultBackground)->click();
    // The default background goes only to the still-checked port 2Y, with 255 followed by zeros.
    EXPECT_EQ(Frames(m_sim), FrameList{"<2Y,SBGC,255,0,0,0>"});
    // Row 0 was not sent, so its earlier "Failed" stays.
    EXPECT_EQ(Results(outputs), (QStringList{"Failed", "Success"}));
    EXPECT_EQ(m_outputs.Get().background.at("2Y"), (std::array<std::int32_t, 4>{255, 0, 0, 0}));

    dialog.Tabs()->setCurrentIndex(0);
    // Back on the input tab, the output-only actions are disabled again.
    EXPECT_FALSE(dialog.ActionButton(TestAction::kSetWindowColour)->isEnabled());
}

TEST_F(PortDialogsTest, ImageTestIgnoresEscapeAndEnterAndTogglesItsPreview) {
    CTestPatternDlg dialog(test::Context().Model(), false);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QPushButton* preview = find(dialog, "preview");
    EXPECT_EQ(preview->text(), "Preview>>");
    EXPECT_FALSE(dialog.PreviewBox()->isVisible());
    // Neither key closes this dialog; only the cancel button below hides it.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());

    const int narrow = dialog.width();
    preview->click();
    EXPECT_EQ(preview->text(), "Preview<<");
    EXPECT_TRUE(dialog.PreviewBox()->isVisible());
    // Showing the preview widens the dialog to make room for the box.
    EXPECT_GT(dialog.width(), narrow);
    dialog.ColourPicker()->SetColour(QColor(0, 0, 255));
    // The preview box's background follows the picked colour.
    EXPECT_EQ(dialog.PreviewBox()->palette().color(QPalette::Window), QColor(0, 0, 255));
    preview->click();
    EXPECT_EQ(preview->text(), "Preview>>");
    EXPECT_FALSE(dialog.PreviewBox()->isVisible());
    find(dialog, "cancel")->click();
    EXPECT_FALSE(dialog.isVisible());
}

// The window's commands open the dialogs on the lists of the page it shows.
TEST_F(PortDialogsTest, CommandsOpenTheDialogsOnTheShownPagesLists) {
    // The commands are triggered while signed in at administrator level.
    test::SignInAs(kLevelAdministrator);
    CMainFrame frame(test::Context(), test::Subsystems());
    QStringList seen;
    // Each handler runs when its dialog is shown, records one list's names and clicks ok so the
    // command returns.
    test::WhenVisible<CPortReSetDlg> resets([&](CPortReSetDlg* dialog) {
        seen << Names(dialog->List(ResetTab::kInputPort));
        dialog->findChild<QPushButton*>("ok")->click();
    });
    test::WhenVisible<CTestPatternDlg> patterns([&](CTestPatternDlg* dialog) {
        seen << Names(dialog->OutputList());
        dialog->findChild<QPushButton*>("ok")->click();
    });
    EXPECT_TRUE(frame.GetCommandRegistry()->Trigger(kPortResetCommand));
    // Switching to the matrix view before the second command makes the image test dialog list the
    // matrix outputs, hence "1 Matrix out".
    frame.GetWallView().SetViewMode(kViewModeMatrix);
    EXPECT_TRUE(frame.GetCommandRegistry()->Trigger(kImageTestCommand));
    EXPECT_EQ(resets.Count(), 1);
    EXPECT_EQ(patterns.Count(), 1);
    EXPECT_EQ(seen, (QStringList{"1 Camera", "2 Desk", "3 Lectern", "4 Roof", "1 Matrix out"}));
    // Signs out again by setting an empty user, so later tests do not run as administrator.
    SetCurrentUser(tagUserData{});
}

} // namespace
} // namespace quorlen

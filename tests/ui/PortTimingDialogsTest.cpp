// The input and output timing dialogs and the input cutting as the operator drives them, against the
// demo chassis, with the program's GUI thread: the dialogs read and write through the link's calls and run
// over several ports as background jobs, so each step waits for the device's answers through the event
// loop.
#include <gtest/gtest.h>

// Before Qt: the simulator's card table has a member that Qt's "slots" keyword would take.
#include "devsim/SimChassis.h"
#include "devsim/SimChassisFile.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <chrono>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "WallDemoUiTest.h"
#include "WindowScript.h"
#include "base/SysConfManager.h"
#include "devicecfg/ui/InCutDlg.h"
#include "devicecfg/ui/PortConfigDlg.h"
#include "devicecfg/ui/PortGridList.h"
#include "link/CommandHandleToUI.h"
#include "mainwindow/MainFrame.h"
#include "model/InputManager.h"
#include "model/OutputManager.h"
#include "model/ResolutionManager.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "shell/CommandIds.h"
#include "shell/CurrentUser.h"
#include "support/context/TestContext.h"
#include "ui/TestSubsystems.h"
#include "widgets/CommandRegistry.h"

namespace quorlen {
namespace {

using namespace std::chrono_literals;
using FrameList = std::vector<std::string>;

// Drives the input timing, output timing and input cutting dialogs against the simulated chassis,
// checking what each shows and which frames the simulator received. The fixture loads the input
// ports, then clears the simulator's request log so every test sees only its own traffic. It also
// swaps the timing editor for a queue of canned answers while recording each call's mode and
// timing. Every step that reaches the device is followed by Settled, which runs the event loop
// until the dialog and the link are both idle. Row colours and the notifier's texts then show what
// the operator saw and was told.
const QColor kWhite = CMylistCtrl::UncheckedColour();
const QColor kGrey = CMylistCtrl::CheckedColour();
// Blue marks a row whose command the device accepted and red one it refused; white and grey mark
// unchecked and checked rows before any result.
const QColor kBlue = CMylistCtrl::SucceededColour();
const QColor kRed = CMylistCtrl::FailedColour();

// Built-in 1024 x 768 at 60 Hz; tests move the slider to its store index and expect its fields in
// the sent frame.
tagTiming Xga() {
    return CResolutionManager::FindBuiltInTiming(1024, 768, 60);
}

// A timing the operator composed in the editor's add mode.
tagTiming Added(std::int32_t width, std::int32_t lines) {
    // Totals follow from the fixed blanking: hTotal is width plus 160 and vTotal is lines plus 38.
    tagTiming t;
    t.hActive = width;
    t.vActive = lines;
    t.refresh = 60;
    t.hFrontPorch = 48;
    t.hSync = 32;
    t.hBlank = 160;
    t.vFrontPorch = 3;
    t.vSync = 6;
    t.vBlank = 38;
    t.hTotal = width + 160;
    t.vTotal = lines + 38;
    // Truncated to an integer; for Added(2560, 1600), 2720 * 1638 * 60 * 0.0001 = 26732.16, giving
    // the 26732 seen at the end of the WINT frame below.
    t.pixelClock = static_cast<std::int32_t>(t.hTotal * t.vTotal * 60 * 0.0001);
    // A lastMember of 1 is what the tests read as the operator's timing; a timing read from the
    // device is expected with 0.
    t.lastMember = 1;
    return t;
}

// Reads one column top to bottom, so an empty list gives an empty list and row order matches the
// dialog's port order.
QStringList Column(const CMylistCtrl* list, int column) {
    QStringList texts;
    for (int row = 0; row < list->rowCount(); ++row) {
        texts << list->Text(row, column);
    }
    return texts;
}

// Row colours in row order, for comparing against the white, grey, blue and red constants.
std::vector<QColor> Colours(const CMylistCtrl* list) {
    std::vector<QColor> colours;
    for (int row = 0; row < list->rowCount(); ++row) {
        colours.push_back(list->RowColour(row));
    }
    return colours;
}

// Fixture shared by every dialog test here; the cut tests derive from it to reuse the editor stub
// and helpers.
class PortTimingDialogsTest : public test::WallDemoUiTest {
protected:
    // Each step is asserted so a failed base setup or port load stops the test before any dialog
    // is built.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(WallDemoUiTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(LoadInputPorts());
        // Cleared after the port load so Sent() holds only the frames the test itself caused.
        m_chassis->Sim().ClearRequests();
    }

    // Until the dialog's reads, writes and runs are all in.
    template <class D> static bool Settled(const D& dialog) {
        // Polls for up to 10000 ms while processing events; a timeout returns false so ASSERT_TRUE
        // stops the test instead of checking half-finished rows. Both the dialog's own busy flag
        // and the link's outstanding calls must be clear, since either can still be running when
        // the other is done.
        return QTest::qWaitFor(
            [&] { return !dialog.Busy() && test::Context().Link().Calls().Outstanding() == 0; }, 10000);
    }

    static CInputManager& Inputs() { return *test::Context().Model().inputs; }
    static COutputManager& Outputs() { return *test::Context().Model().outputs; }
    DeviceSimulator& Sim() { return m_chassis->Sim(); }
    // Frames recorded by the simulator since its last ClearRequests.
    FrameList Sent() const { return Frames(m_chassis->Sim()); }

    // Dependencies for a timing dialog: no pause between port commands, so background jobs finish
    // quickly, and the limits query taken from the program's command handler.
    PortConfigDeps Deps(bool matrixMode = false) {
        PortConfigDeps d;
        d.link = &test::Context().Link();
        d.pause = 0ms;
        d.matrixMode = matrixMode;
        d.limitsQuery = GetCommandHandleToUI();
        // Stands in for the timing editor: every call is recorded with its mode, then answered
        // from the front of m_editorAnswers.
        d.editTiming = [this](QWidget*, const tagTiming& timing, int mode) -> std::optional<tagTiming> {
            m_editorCalls.push_back({mode, timing});
            // An empty queue answers nullopt, which the dialogs treat as the operator cancelling.
            if (m_editorAnswers.empty()) {
                return std::nullopt;
            }
            const std::optional<tagTiming> answer = m_editorAnswers.front();
            m_editorAnswers.pop_front();
            return answer;
        };
        return d;
    }

    // Changes a port of the program's list.
    template <class F> static void EditPort(CInputManager& list, int index, F change) {
        // Copies the port, lets the lambda change it, and writes it back at the same index; only
        // the program's model changes, not the simulator.
        tagBasePort port = list.GetPort(index);
        change(port);
        list.SetPort(port, index);
    }

    // Checks each listed row; rows not listed keep their state.
    static void Check(CMylistCtrl* list, std::initializer_list<int> rows) {
        for (const int row : rows) {
            list->SetChecked(row, true);
        }
    }

    // One recorded editor call: the mode the dialog asked for and the timing it passed in.
    struct EditorCall {
        int mode;
        tagTiming timing;
    };
    // Appended in call order, so the sequence of modes shows which buttons reached the editor.
    std::vector<EditorCall> m_editorCalls;
    // Consumed front first; tests refill it before each button that opens the editor.
    std::deque<std::optional<tagTiming>> m_editorAnswers;
};

// ---- Inputs ----

TEST_F(PortTimingDialogsTest, InputListShowsTheTimedInputsWithTheirThreeDModes) {
    // Input 2 runs a timing the store lacks; input 8 reports a mode the texts do not name.
    EditPort(Inputs(), 0, [](tagBasePort& p) { p.portType = 6; });
    // Simulator state is set before the dialog is built, because the dialog reads every port while
    // it is constructed.
    m_chassis->Inputs().With([](SimInputState& s) {
        // Input 2's timing, which the list later shows as 1600 x 900 @60Hz and which the store
        // does not hold beforehand.
        s.ports["2X"].timing = {60, 1760, 1600, 48, 32, 1, 938, 900, 3, 6, 1, 9905};
        s.ports["8X"].mode3D = 6;
        s.ports["1X"].modes3D = {3, 2, 0, 4};
    });
    // Construction starts the background reads; Settled waits for every answer before the rows are
    // checked.
    CInputConfigDlg dialog(Inputs(), Deps());
    ASSERT_TRUE(Settled(dialog));
    CMylistCtrl* list = dialog.List();

    // IP input 6 and SDI input 7 take no timing; sub-ports 4.1 and 4.2 wait for the double input.
    EXPECT_EQ(dialog.RowPorts().size(), 6u);
    EXPECT_EQ(Column(list, 0), (QStringList{"1", "2", "3", "4", "5", "6"}));
    QStringList addresses;
    for (int row = 0; row < list->rowCount(); ++row) {
        addresses << QString::number(list->RowData(row));
    }
    // RowData holds each row's port address, so the gap from 5 to 8 shows which inputs were left
    // out.
    EXPECT_EQ(addresses, (QStringList{"1", "2", "3", "4", "5", "8"}));
    // Every timing was unread after the load: each was asked with RINT.
    const FrameList sent = Sent();
    EXPECT_EQ(std::count_if(sent.begin(), sent.end(),
                            [](const std::string& f) { return f.find(",RINT,0>") != std::string::npos; }),
              10);
    EXPECT_EQ(list->Text(0, 2), "1920 x 1080 @60Hz");
    EXPECT_EQ(list->Text(1, 2), "1600 x 900 @60Hz");
    EXPECT_EQ(list->Text(0, 3), "HDMI");
    // Only inputs 1 and 8 offer 3D modes.
    EXPECT_EQ(list->Text(0, 5), "2D mode");
    EXPECT_EQ(list->Text(1, 5).trimmed(), "no Support");
    EXPECT_EQ(list->Text(5, 5), "UnKownmode2");

    // The port's timing the store lacked is in it now, marked as the operator's, and on disk.
    CResolutionManager stored;
    // A fresh manager loaded from disk shows the dialog saved the grown store and did not only
    // change memory.
    ASSERT_EQ(stored.Load(nullptr, 1), 1);
    const int found = stored.Find(dialog.Ports().GetTiming(dialog.RowPorts()[1]));
    ASSERT_GE(found, 0);
    EXPECT_EQ(stored.GetAt(found).lastMember, 1);
    EXPECT_EQ(stored.GetAt(found).hActive, 1600);

    // Clicking a row takes its port's timing onto the slider.
    dialog.OnListClick(1, 0);
    EXPECT_EQ(dialog.TimingText()->text(), "1600 x 900 @60Hz");
    EXPECT_EQ(dialog.Slider()->value(), dialog.CurrentIndex());
    // Delete is enabled for row 1's timing, added from the device, and disabled again for row 0's
    // 1920 x 1080.
    EXPECT_TRUE(dialog.Button("delete")->isEnabled());
    dialog.OnListClick(0, 0);
    EXPECT_EQ(dialog.TimingText()->text(), "1920 x 1080 @60Hz");
    EXPECT_FALSE(dialog.Button("delete")->isEnabled());
}

// The 3D cell is edited in place by a combo box the list creates; the test opens it through the
// view and reads its items.
TEST_F(PortTimingDialogsTest, ThreeDModeCellsOfferTheRowsOwnChoicesAndSendEachConfirmation) {
    m_chassis->Inputs().With([](SimInputState& s) { s.ports["1X"].modes3D = {3, 2, 0, 4}; });
    CInputConfigDlg dialog(Inputs(), Deps());
    ASSERT_TRUE(Settled(dialog));
    dialog.show();
    CMylistCtrl* list = dialog.List();
    Sim().ClearRequests();

    // Input 2 offers no 3D modes: its cell opens nothing.
    list->edit(list->model()->index(1, 5));
    // A port without 3D modes gets no combo, so findChild finds nothing.
    EXPECT_EQ(list->findChild<CMyGridEditorComboBox*>(), nullptr);

    // Opens row 0's 3D cell and returns the combo the list created, or null if none opened.
    const auto openEditor = [&]() -> CMyGridEditorComboBox* {
        list->edit(list->model()->index(0, 5));
        return list->findChild<CMyGridEditorComboBox*>();
    };
    CMyGridEditorComboBox* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    QStringList items;
    for (int i = 0; i < editor->count(); ++i) {
        items << editor->itemText(i);
    }
    // The port's own list, its count left out, in its order.
    EXPECT_EQ(items, (QStringList{"3D Left and right format", "2D mode", "Frame Packing 转上下模式"}));
    EXPECT_EQ(editor->currentText(), "2D mode");

    // The operator picks an entry: the selection moves, then the drop-down reports it confirmed.
    const auto confirm = [](QComboBox* combo, int index) {
        // Setting the index alone sends nothing; activated is the signal the dialog acts on, as a
        // real pick would emit.
        combo->setCurrentIndex(index);
        emit combo->activated(index);
        // The editor is deleted through deferred delete; flushing here makes the null check at the
        // end of this step meaningful.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    confirm(editor, 0);
    ASSERT_TRUE(Settled(dialog));
    // Index 0 of the port's modes after its count, 2, 0 and 4, is sent as 2.
    EXPECT_EQ(Sent(), (FrameList{"<1X,WO3D,2>"}));
    EXPECT_EQ(m_notifier->Texts(), (std::vector<std::string>{"设置成功!"}));
    EXPECT_EQ(list->findChild<CMyGridEditorComboBox*>(), nullptr);
    EXPECT_EQ(list->Text(0, 5), "3D Left and right format");

    // Confirming the mode already shown sends it again; a refusal is told and the cell still follows.
    editor = openEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->currentText(), "3D Left and right format");
    // The simulator now refuses WO3D, so the repeated confirmation still goes out but is answered
    // with a failure notice.
    Sim().InjectFault(SimFault::Refuse, "WO3D");
    confirm(editor, 0);
    ASSERT_TRUE(Settled(dialog));
    EXPECT_EQ(Sent(), (FrameList{"<1X,WO3D,2>", "<1X,WO3D,2>"}));
    EXPECT_EQ(m_notifier->Texts(), (std::vector<std::string>{"设置成功!", "设置失败!"}));
}

TEST_F(PortTimingDialogsTest, ApplyActsOnEachRowsOwnPortAndMarksTheResults) {
    CInputConfigDlg dialog(Inputs(), Deps());
    ASSERT_TRUE(Settled(dialog));
    CMylistCtrl* list = dialog.List();
    // The slider's value is a store index; moving it shows that timing as the one Apply will send.
    dialog.Slider()->setValue(dialog.Store().Find(Xga()));
    EXPECT_EQ(dialog.TimingText()->text(), "1024 x 768 @60Hz");
    // Row 2 is input 3; row 5 is input 8, the listing having skipped inputs 6 and 7.
    Check(list, {2, 5});
    // Row 2 is input 3 and row 5 is input 8; checking turns only those rows grey.
    EXPECT_EQ(Colours(list), (std::vector<QColor>{kWhite, kWhite, kGrey, kWhite, kWhite, kGrey}));
    Sim().ClearRequests();
    // The simulator refuses the first WINT it gets, input 3's, and accepts input 8's.
    Sim().InjectFault(SimFault::Refuse, "WINT");

    QTest::mouseClick(dialog.Button("apply"), Qt::LeftButton);
    ASSERT_TRUE(Settled(dialog));

    const std::string xga = "0,60,1344,1024,24,136,0,806,768,3,6,0,6500>";
    // One GFNS first, then a WINT per checked row in row order, each with the same timing fields.
    EXPECT_EQ(Sent(), (FrameList{"<GFNS,545>", "<3X,WINT," + xga, "<8X,WINT," + xga}));
    EXPECT_EQ(Colours(list), (std::vector<QColor>{kWhite, kWhite, kRed, kWhite, kWhite, kBlue}));
    EXPECT_EQ(Column(list, 4), (QStringList{"", "", "Failed!", "", "", "Success!"}));
    // The refused row keeps showing its old timing; the accepted row takes the new one.
    EXPECT_EQ(list->Text(2, 2), "1920 x 1080 @60Hz");
    EXPECT_EQ(list->Text(5, 2), "1024 x 768 @60Hz");
    // Ports() is the dialog's own copy of the ports: only the accepted port's timing changed
    // there.
    EXPECT_EQ(dialog.Ports().GetTiming(dialog.RowPorts()[5]).hActive, 1024);
    EXPECT_EQ(dialog.Ports().GetTiming(dialog.RowPorts()[2]).hActive, 1920);
    EXPECT_EQ(m_notifier->Texts(), (std::vector<std::string>{"Update done!"}));
    // The timing just applied is saved as the last tried one and shown in the dialog.
    EXPECT_EQ(CSysConfManager().GetLastTryRes(true), "1024 x 768 @60Hz");
    EXPECT_EQ(dialog.LastTry()->text(), "1024 x 768 @60Hz");
    // The program's own list is not touched.
    EXPECT_EQ(Inputs().GetTiming(7).hActive, 0);

    // Reset channel: RSTF to the checked rows' ports, which take the timing shown.
    Sim().ClearRequests();
    // Reset sends RSTF to each checked port; after it, the refused row 2 also shows the timing on
    // the slider.
    QTest::mouseClick(dialog.Button("reset"), Qt::LeftButton);
    ASSERT_TRUE(Settled(dialog));
    EXPECT_EQ(Sent(), (FrameList{"<3X,RSTF>", "<8X,RSTF>"}));
    EXPECT_EQ(Column(list, 4), (QStringList{"", "", "Success!", "", "", "Success!"}));
    EXPECT_EQ(list->Text(2, 2), "1024 x 768 @60Hz");
}

TEST_F(PortTimingDialogsTest, AStopAtALimitLeavesTheRowsAlreadySentMarked) {
    // Input 1 stands on a DisplayPort board here: it takes 2560 wide, DVI input 2 does not.
    EditPort(Inputs(), 0, [](tagBasePort& p) { p.boardCode = 9; });
    CInputConfigDlg dialog(Inputs(), Deps());
    ASSERT_TRUE(Settled(dialog));
    CMylistCtrl* list = dialog.List();
    // The editor's next answer is the 2560 x 1600 timing, which Add puts into the store and
    // selects.
    m_editorAnswers.push_back(Added(2560, 1600));
    QTest::mouseClick(dialog.Button("add"), Qt::LeftButton);
    ASSERT_EQ(dialog.TimingText()->text(), "2560 x 1600 @60Hz");
    Check(list, {0, 1, 2});
    // Set beforehand so the assertion at the end shows the stopped apply did not overwrite it.
    CSysConfManager().SetLastTryRes(true, "800 x 600 @60Hz");
    Sim().ClearRequests();

    QTest::mouseClick(dialog.Button("apply"), Qt::LeftButton);
    ASSERT_TRUE(Settled(dialog));

    // GFNS, then input 1's WINT only: the run stops at row 1, whose port is over its limit, before
    // sending anything for it or row 2.
    EXPECT_EQ(Sent(), (FrameList{"<GFNS,545>", "<1X,WINT,0,60,2720,2560,48,32,0,1638,1600,3,6,0,26732>"}));
    EXPECT_EQ(Colours(list)[0], kBlue);
    EXPECT_EQ(Column(list, 4).mid(0, 3), (QStringList{"Success!", "", ""}));
    EXPECT_EQ(list->Text(0, 2), "2560 x 1600 @60Hz");
    // Row 1 was never sent, so it stays grey rather than turning red.
    EXPECT_EQ(Colours(list)[1], kGrey);
    EXPECT_EQ(
        m_notifier->Texts(),
        (std::vector<std::string>{"Maximum resolution for VGA\\HDMI\\DVI_M\\DVI_D port is 2048*2400, please "
                                  "set a valid resolution"}));
    // The limit message comes with its own caption, read from the notifier's first message.
    EXPECT_EQ(m_notifier->Messages()[0].caption, "Resolution exceeds limitation");
    EXPECT_EQ(CSysConfManager().GetLastTryRes(true), "800 x 600 @60Hz");
}

TEST_F(PortTimingDialogsTest, TheStoreGrowsShrinksAndChangesThroughTheEditor) {
    CInputConfigDlg dialog(Inputs(), Deps());
    ASSERT_TRUE(Settled(dialog));
    dialog.show();
    const int count = dialog.Store().GetCount();
    const tagTiming added = Added(1700, 1000);
    // Two adds of the same timing; the trailing nullopt is replaced before it is used.
    m_editorAnswers = {added, added, std::nullopt};

    QTest::mouseClick(dialog.Button("add"), Qt::LeftButton);
    EXPECT_EQ(dialog.Store().GetCount(), count + 1);
    // The slider spans every store index, so its maximum is one less than the new count.
    EXPECT_EQ(dialog.Slider()->maximum(), count);
    EXPECT_EQ(dialog.Store().GetAt(dialog.CurrentIndex()).hActive, 1700);
    EXPECT_TRUE(dialog.Button("delete")->isEnabled());
    // Adding it again is refused: nothing changes.
    QTest::mouseClick(dialog.Button("add"), Qt::LeftButton);
    EXPECT_EQ(dialog.Store().GetCount(), count + 1);

    // Advanced timing replaces the current timing; Cancel leaves it.
    tagTiming changed = added;
    changed.hFrontPorch = 40;
    // The first Advanced gets the cancel answer and the second gets the changed front porch.
    m_editorAnswers = {std::nullopt, changed};
    QTest::mouseClick(dialog.Button("advanced"), Qt::LeftButton);
    EXPECT_EQ(dialog.Store().GetAt(dialog.CurrentIndex()).hFrontPorch, 48);
    QTest::mouseClick(dialog.Button("advanced"), Qt::LeftButton);
    EXPECT_EQ(dialog.Store().GetAt(dialog.CurrentIndex()).hFrontPorch, 40);

    // Delete asks the editor in its delete mode, then shows the selected row's timing.
    m_editorAnswers = {changed};
    // The delete-mode editor answers with a timing, which the dialog takes as the operator
    // agreeing to delete.
    QTest::mouseClick(dialog.Button("delete"), Qt::LeftButton);
    EXPECT_EQ(dialog.Store().GetCount(), count);
    EXPECT_EQ(dialog.TimingText()->text(), "1920 x 1080 @60Hz");
    std::vector<int> modes;
    for (const EditorCall& call : m_editorCalls) {
        modes.push_back(call.mode);
    }
    // Modes in call order: two adds as 0, two advanced edits as 1 and the delete as 2.
    EXPECT_EQ(modes, (std::vector<int>{0, 0, 1, 1, 2}));
    CResolutionManager stored;
    // Reloading from disk shows the delete was saved, not only applied in memory.
    stored.Load(nullptr, 1);
    EXPECT_EQ(stored.GetCount(), count);

    // Neither Enter nor Escape closes the dialog.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
}

// ---- Outputs ----

TEST_F(PortTimingDialogsTest, OutputApplySendsWoutToTheCheckedGroupsOfFour) {
    // Each case builds a fresh dialog and checks row 5 only, comparing the grey rows it produces.
    struct Case {
        bool matrixMode;
        std::vector<QColor> colours;
    };
    const std::vector<Case> cases = {
        {false, {kWhite, kWhite, kWhite, kWhite, kGrey, kGrey, kGrey, kGrey}},
        {true, {kWhite, kWhite, kWhite, kWhite, kWhite, kGrey, kWhite, kWhite}},
    };
    for (const Case& c : cases) {
        // The matrix flag comes through Deps; it decides whether checking one output checks its
        // group of four.
        COutputConfigDlg dialog(Outputs(), Deps(c.matrixMode));
        ASSERT_TRUE(Settled(dialog));
        CMylistCtrl* list = dialog.List();
        ASSERT_EQ(list->rowCount(), 8);
        // Output 6 takes its group (5 to 8) along, except on the matrix page.
        list->SetChecked(5, true);
        EXPECT_EQ(Colours(list), c.colours) << c.matrixMode;
    }

    COutputConfigDlg dialog(Outputs(), Deps());
    ASSERT_TRUE(Settled(dialog));
    CMylistCtrl* list = dialog.List();
    list->SetChecked(5, true);
    // Invert does not follow the groups.
    QTest::mouseClick(dialog.findChild<QPushButton*>("invert"), Qt::LeftButton);
    EXPECT_EQ(list->CheckedRows(), (std::vector<int>{0, 1, 2, 3}));
    QTest::mouseClick(dialog.findChild<QPushButton*>("uncheck"), Qt::LeftButton);
    // After Uncheck clears all, checking row 1 pulls in its group, rows 0 to 3 again.
    list->SetChecked(1, true);
    EXPECT_EQ(list->CheckedRows(), (std::vector<int>{0, 1, 2, 3}));
    dialog.Slider()->setValue(dialog.Store().Find(Xga()));
    Sim().ClearRequests();
    // The simulator refuses the first WOUT it gets, output 1's, and accepts the rest.
    Sim().InjectFault(SimFault::Refuse, "WOUT");

    QTest::mouseClick(dialog.Button("apply"), Qt::LeftButton);
    ASSERT_TRUE(Settled(dialog));

    const std::string xga = "1,60,1344,1024,24,136,0,806,768,3,6,0,6500>";
    // Each output gets a GCTP before its WOUT, port by port, and every WOUT carries the same
    // timing fields.
    EXPECT_EQ(Sent(), (FrameList{"<1Y,GCTP>", "<1Y,WOUT," + xga, "<2Y,GCTP>", "<2Y,WOUT," + xga, "<3Y,GCTP>",
                                 "<3Y,WOUT," + xga, "<4Y,GCTP>", "<4Y,WOUT," + xga}));
    EXPECT_EQ(Column(list, 3).mid(0, 4), (QStringList{"Failed!", "Success!", "Success!", "Success!"}));
    EXPECT_EQ(Colours(list)[0], kRed);
    EXPECT_EQ(Colours(list)[1], kBlue);
    EXPECT_EQ(list->Text(1, 2), "1024 x 768 @60Hz");
    EXPECT_EQ(m_notifier->Texts(), (std::vector<std::string>{"Apply done"}));
    // Outputs keep their own last-tried timing, read with false where inputs use true.
    EXPECT_EQ(CSysConfManager().GetLastTryRes(false), "1024 x 768 @60Hz");
}

TEST_F(PortTimingDialogsTest, RotationCellSendsANewAngleAndKeepsARefusedOne) {
    // Only output 1 is given rotation in the model, so row 1 stays without it.
    EditPort(Outputs(), 0, [](tagBasePort& p) { p.rotationCapability = 3; });
    COutputConfigDlg dialog(Outputs(), Deps());
    ASSERT_TRUE(Settled(dialog));
    dialog.show();
    CMylistCtrl* list = dialog.List();
    EXPECT_EQ(list->Text(0, 4), "normal");
    EXPECT_EQ(list->Text(1, 4), "Not supported rotate!");
    Sim().ClearRequests();

    // Clicking the rotation column opens the dialog's combo editor for that row.
    dialog.OnListClick(0, 4);
    QComboBox* editor = dialog.RotationEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->count(), 4);
    EXPECT_EQ(editor->currentIndex(), 0);
    // The editor opens with its list dropped down, so one more click picks the angle.
    EXPECT_TRUE(editor->view()->isVisible());
    // Activating index 1 sends 90 degrees, then the editor closes and the cell shows the new
    // angle.
    emit editor->activated(1);
    ASSERT_TRUE(Settled(dialog));
    EXPECT_EQ(Sent(), (FrameList{"<1Y,WRTN,90>"}));
    EXPECT_EQ(list->Text(0, 4), "rotate left");
    EXPECT_EQ(dialog.RotationEditor(), nullptr);

    // The angle already set sends nothing; a refused one is told and the cell keeps its text.
    dialog.OnListClick(0, 4);
    // Activating the angle already set sends no frame.
    emit dialog.RotationEditor()->activated(1);
    ASSERT_TRUE(Settled(dialog));
    dialog.OnListClick(0, 4);
    // The simulator refuses the next WRTN, so 180 is sent but the cell keeps rotate left and a
    // notice is shown.
    Sim().InjectFault(SimFault::Refuse, "WRTN");
    emit dialog.RotationEditor()->activated(2);
    ASSERT_TRUE(Settled(dialog));
    EXPECT_EQ(Sent(), (FrameList{"<1Y,WRTN,90>", "<1Y,WRTN,180>"}));
    EXPECT_EQ(list->Text(0, 4), "rotate left");
    EXPECT_EQ(m_notifier->Texts(), (std::vector<std::string>{"该分辨率下不支持该角度旋转！"}));
    EXPECT_EQ(m_notifier->Messages()[0].caption, "旋转角度设置");
    // Escape closes an open editor, not the dialog; a row without rotation opens none.
    dialog.OnListClick(0, 4);
    ASSERT_NE(dialog.RotationEditor(), nullptr);
    // Escape goes to the open editor, which closes, while the dialog stays visible.
    QTest::keyClick(dialog.RotationEditor(), Qt::Key_Escape);
    EXPECT_EQ(dialog.RotationEditor(), nullptr);
    EXPECT_TRUE(dialog.isVisible());
    dialog.OnListClick(1, 4);
    EXPECT_EQ(dialog.RotationEditor(), nullptr);
}

TEST_F(PortTimingDialogsTest, AnSdiOutputOffersOnlyTheOutputTimings) {
    // Output 3's port type is set in the simulator, which the dialog reads when it loads.
    m_chassis->Inputs().With([](SimInputState& s) { s.ports["3Y"].type = 3; });
    COutputConfigDlg dialog(Outputs(), Deps());
    ASSERT_TRUE(Settled(dialog));
    const int full = dialog.Store().GetCount();
    ASSERT_GT(full, 7);

    // Selecting output 3 narrows the slider to seven timings and disables the buttons that change
    // the store.
    dialog.OnListClick(2, 0);
    EXPECT_EQ(dialog.Slider()->maximum(), 6);
    for (const char* name : {"add", "delete", "advanced"}) {
        EXPECT_FALSE(dialog.Button(name)->isEnabled()) << name;
    }
    // Selecting output 1 brings back the full store and the store buttons.
    dialog.OnListClick(0, 0);
    EXPECT_EQ(dialog.Slider()->maximum(), full - 1);
    EXPECT_TRUE(dialog.Button("add")->isEnabled());
    EXPECT_TRUE(dialog.Button("advanced")->isEnabled());
}

TEST_F(PortTimingDialogsTest, ReadSecondaryResolutionTakesTheDisplaysTiming) {
    m_chassis->Outputs().Edit([](SimOutputData& d) {
        // Output 2's display reports 1600 x 900; output 3's reports a zero width.
        d.secondary["2Y"] = {1760, 1600, 48, 32, 1, 938, 900, 3, 6, 1, 9905};
        d.secondary["3Y"] = {1760, 0, 48, 32, 1, 938, 900, 3, 6, 1, 9905};
    });
    COutputConfigDlg dialog(Outputs(), Deps());
    ASSERT_TRUE(Settled(dialog));
    CMylistCtrl* list = dialog.List();
    const int count = dialog.Store().GetCount();

    // With no row selected, the read is refused with the first notice and nothing is sent.
    list->clearSelection();
    QTest::mouseClick(dialog.Button("readSecondary"), Qt::LeftButton);
    ASSERT_TRUE(Settled(dialog));
    // Output 2's answer is added to the store, selected and shown on the slider.
    list->selectRow(1);
    QTest::mouseClick(dialog.Button("readSecondary"), Qt::LeftButton);
    ASSERT_TRUE(Settled(dialog));
    EXPECT_EQ(dialog.TimingText()->text(), "1600 x 900 @60Hz");
    EXPECT_EQ(dialog.Store().GetCount(), count + 1);
    // Taken as the device gave it, not as the operator's.
    EXPECT_EQ(dialog.Store().GetAt(dialog.CurrentIndex()).lastMember, 0);
    EXPECT_EQ(dialog.Slider()->value(), dialog.CurrentIndex());

    // Output 3's zero width is rejected with the invalid-resolution notice and the store is left
    // as it was.
    list->selectRow(2);
    QTest::mouseClick(dialog.Button("readSecondary"), Qt::LeftButton);
    ASSERT_TRUE(Settled(dialog));
    // With REDN refused, the same read ends with the read-failed notice.
    Sim().InjectFault(SimFault::Refuse, "REDN");
    QTest::mouseClick(dialog.Button("readSecondary"), Qt::LeftButton);
    ASSERT_TRUE(Settled(dialog));
    EXPECT_EQ(m_notifier->Texts(),
              (std::vector<std::string>{"Select an output port from the list at left side, don't check it!",
                                        "Invalid resolution:0 x 900 @ 60Hz",
                                        "Read down stream device resolution failed"}));
}

// ---- Input cutting ----

class InputCutDialogTest : public PortTimingDialogsTest {
protected:
    // The link and no pause between port commands, like Deps for the timing dialogs.
    InCutDeps CutDeps() { return {&test::Context().Link(), 0ms}; }
};

TEST_F(InputCutDialogTest, RowsShowTheStoredCutWithinTheFrame) {
    // Input 1's stored cut starts at 1800 and is 400 wide, reaching past the 1920 frame.
    m_chassis->Inputs().With([](SimInputState& s) { s.ports["1X"].cut = {1800, 0, 400, 1080}; });
    CInCutDlg dialog(Inputs(), CutDeps());
    ASSERT_TRUE(Settled(dialog));
    CMylistCtrl* list = dialog.List();
    const FrameList sent = Sent();
    EXPECT_NE(std::find(sent.begin(), sent.end(), "<1X,RCUT>"), sent.end());
    // The width cell shows 120, what remains of the frame after 1800; the other cells show the
    // stored values.
    EXPECT_EQ((QStringList{list->Text(0, 3), list->Text(0, 4), list->Text(0, 5), list->Text(0, 6)}),
              (QStringList{"1800", "0", "120", "1080"}));
    // The model keeps what the device said.
    EXPECT_EQ(Inputs().GetPortRect(0), (tagPortRect{1800, 0, 400, 1080}));
    // Sub-ports are not cut on their own.
    for (const int port : dialog.RowPorts()) {
        // Every listed port is a main port; none is a sub-port.
        EXPECT_EQ(Inputs().GetAddressLevel(port), 0);
    }
}

TEST_F(InputCutDialogTest, PreviewIsOfferedForExactlyOneCheckedRowAndADragWritesTheCells) {
    CInCutDlg dialog(Inputs(), CutDeps());
    ASSERT_TRUE(Settled(dialog));
    dialog.show();
    CMylistCtrl* list = dialog.List();
    // The dialog polls the checked rows every 100 ms to enable or disable preview.
    EXPECT_TRUE(dialog.Timer()->isActive());
    EXPECT_EQ(dialog.Timer()->interval(), 100);
    struct Case {
        std::vector<int> checked;
        bool enabled;
    };
    // No checked row, two checked rows and one checked row; only the last enables preview.
    for (const Case& c : std::vector<Case>{{{}, false}, {{0, 1}, false}, {{1}, true}}) {
        QTest::mouseClick(dialog.findChild<QPushButton*>("uncheck"), Qt::LeftButton);
        for (const int row : c.checked) {
            list->SetChecked(row, true);
        }
        // Called directly so the test does not wait for the timer to fire.
        dialog.OnTimer();
        EXPECT_EQ(dialog.PreviewButton()->isEnabled(), c.enabled) << c.checked.size();
    }
    // The row's colour tells results only, not checks.
    EXPECT_EQ(list->RowColour(1), kWhite);

    // Preview opens for the single checked row, row 1, and the button's arrows turn to show it can
    // be collapsed.
    QTest::mouseClick(dialog.PreviewButton(), Qt::LeftButton);
    ASSERT_TRUE(dialog.PreviewShown());
    EXPECT_TRUE(dialog.PreviewButton()->text().endsWith("<<"));
    EXPECT_EQ(dialog.PreviewRow(), 1);
    CutPreviewArea* area = dialog.Preview();
    const PreviewBox box = area->Box();
    // A 320 x 180 box centred across the preview area stands for the 1920 x 1080 frame, six pixels
    // of frame per box pixel.
    EXPECT_EQ(box.width, 320);
    EXPECT_EQ(box.height, 180);
    EXPECT_EQ(box.left, (area->width() - 320) / 2);

    const auto drag = [&](QPoint from, QPoint to) {
        QTest::mousePress(area, Qt::LeftButton, {}, from);
        QTest::mouseMove(area, to);
        QTest::mouseRelease(area, Qt::LeftButton, {}, to);
    };
    const auto cells = [&] {
        return QStringList{list->Text(1, 3), list->Text(1, 4), list->Text(1, 5), list->Text(1, 6)};
    };
    const QPoint topLeft(box.left + 10, box.top + 20);
    const QPoint bottomRight(box.left + 110, box.top + 70);
    // From 10, 20 to 110, 70 in the box: times six gives left 60, top 120, width 600 and height
    // 300.
    drag(topLeft, bottomRight);
    EXPECT_EQ(cells(), (QStringList{"60", "120", "600", "300"}));
    // Zeroing a cell first shows the reverse drag really rewrites the cells, giving the same
    // rectangle from swapped corners.
    list->SetText(1, 3, "0");
    drag(bottomRight, topLeft);
    EXPECT_EQ(cells(), (QStringList{"60", "120", "600", "300"}));
    // A click without movement, and a drag that ends outside the box, change nothing.
    drag(QPoint(box.left + 5, box.top + 5), QPoint(box.left + 5, box.top + 5));
    drag(QPoint(box.left + 5, box.top + 5), QPoint(box.left + box.width + 5, box.top + 5));
    EXPECT_EQ(cells(), (QStringList{"60", "120", "600", "300"}));

    QTest::mouseClick(dialog.PreviewButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog.PreviewShown());
    EXPECT_TRUE(dialog.PreviewButton()->text().endsWith(">>"));
}

TEST_F(InputCutDialogTest, ApplySendsTheCellsAndCancelShowsTheFullFrame) {
    m_chassis->Inputs().With([](SimInputState& s) {
        s.ports["1X"].cut = {10, 10, 100, 100};
        s.ports["3X"].cut = {0, 0, 1920, 1080};
    });
    CInCutDlg dialog(Inputs(), CutDeps());
    ASSERT_TRUE(Settled(dialog));
    CMylistCtrl* list = dialog.List();
    // Row 0's cells are edited by hand; Apply sends the cells, not the stored cut.
    list->SetText(0, 3, "100");
    list->SetText(0, 4, "50");
    list->SetText(0, 5, "800");
    list->SetText(0, 6, "600");
    list->SetChecked(0, true);
    list->SetChecked(2, true);
    Sim().ClearRequests();
    // The simulator refuses the first WCUT it gets, input 1's, and accepts input 3's.
    Sim().InjectFault(SimFault::Refuse, "WCUT");

    QTest::mouseClick(dialog.findChild<QPushButton*>("apply"), Qt::LeftButton);
    ASSERT_TRUE(Settled(dialog));

    // Each checked row sends its own four cells, row 2 still holding the full frame it read.
    EXPECT_EQ(Sent(), (FrameList{"<1X,WCUT,100,50,800,600>", "<3X,WCUT,0,0,1920,1080>"}));
    EXPECT_EQ(list->RowColour(0), kRed);
    EXPECT_EQ(list->Text(0, 7), "Failed!");
    EXPECT_EQ(list->RowColour(2), kBlue);
    EXPECT_EQ(list->Text(2, 7), "Success!");
    EXPECT_EQ(m_notifier->Texts(), (std::vector<std::string>{"Update done!"}));
    // Only the accepted port's stored cut changes in the program's model.
    EXPECT_EQ(Inputs().GetPortRect(2), (tagPortRect{0, 0, 1920, 1080}));
    // The refused row's port keeps the cut it had.
    EXPECT_EQ(Inputs().GetPortRect(0), (tagPortRect{10, 10, 100, 100}));

    Sim().ClearRequests();
    // Cancel cutting sends an all-zero cut to each checked port, and the cells then show the full
    // frame.
    QTest::mouseClick(dialog.findChild<QPushButton*>("cancelCut"), Qt::LeftButton);
    ASSERT_TRUE(Settled(dialog));
    EXPECT_EQ(Sent(), (FrameList{"<1X,WCUT,0,0,0,0>", "<3X,WCUT,0,0,0,0>"}));
    EXPECT_EQ((QStringList{list->Text(0, 3), list->Text(0, 4), list->Text(0, 5), list->Text(0, 6)}),
              (QStringList{"0", "0", "1920", "1080"}));
    EXPECT_EQ(list->RowColour(0), kBlue);
    // After the cancel, input 1's stored cut is all zero.
    EXPECT_EQ(Inputs().GetPortRect(0), tagPortRect{});
    // Cancel adds no notice; only the earlier apply's remains.
    EXPECT_EQ(m_notifier->Texts().size(), 1u);
}

// The window's commands: the two settings dialogs on its lists, and one cut dialog at a time.
TEST_F(InputCutDialogTest, CommandsOpenTheSettingsAndHoldOneCutDialog) {
    // Signed in as administrator before the frame is built; the last line clears the user again.
    test::SignInAs(kLevelAdministrator);
    CMainFrame frame(test::Context(), test::Subsystems());
    std::vector<int> rows;
    std::vector<int> inputNumbers;
    // Each shows at once; its rows come with the device's answers.
    test::WhenVisible<CInputConfigDlg> inputs([&](CInputConfigDlg* dialog) {
        EXPECT_TRUE(Settled(*dialog));
        rows.push_back(dialog->List()->rowCount());
        for (int row = 0; row < dialog->List()->rowCount(); ++row) {
            // Sub-ports carry their main port's number, so input 4 appears once per listed port.
            inputNumbers.push_back(PortNumberOf(static_cast<std::int32_t>(dialog->List()->RowData(row))));
        }
        dialog->Button("close")->click();
    });
    test::WhenVisible<COutputConfigDlg> outputs([&](COutputConfigDlg* dialog) {
        EXPECT_TRUE(Settled(*dialog));
        rows.push_back(dialog->List()->rowCount());
        dialog->Button("close")->click();
    });
    CommandRegistry& commands = *frame.GetCommandRegistry();
    EXPECT_TRUE(commands.Trigger(cmd::kInputSettings));
    EXPECT_TRUE(commands.Trigger(cmd::kOutputSettings));
    // Opened from the window, each list has eight rows, where the dialogs built directly above
    // list six.
    EXPECT_EQ(rows, (std::vector<int>{8, 8}));
    // The demo's input 4 has its second input open: its sub-ports are listed too.
    EXPECT_EQ(inputNumbers, (std::vector<int>{1, 2, 3, 4, 4, 4, 5, 8}));

    const auto cutDialogs = [&] { return frame.findChildren<CInCutDlg*>(); };
    EXPECT_TRUE(commands.Trigger(cmd::kInputCutting));
    ASSERT_EQ(cutDialogs().size(), 1);
    CInCutDlg* first = cutDialogs().front();
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(first->isModal());
    // Triggering again while the dialog is hidden shows that same dialog instead of creating a
    // second one.
    first->hide();
    EXPECT_TRUE(commands.Trigger(cmd::kInputCutting));
    ASSERT_EQ(cutDialogs().size(), 1);
    EXPECT_TRUE(first->isVisible());
    // Closed, by its button or by Escape, it is gone, and the next command makes a new one.
    first->findChild<QPushButton*>("close")->click();
    // Closing deletes the dialog through deferred delete; the flush makes it leave the frame's
    // children now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(cutDialogs().isEmpty());
    EXPECT_TRUE(commands.Trigger(cmd::kInputCutting));
    ASSERT_EQ(cutDialogs().size(), 1);
    // Escape closes and deletes the cut dialog just as its close button does.
    QTest::keyClick(cutDialogs().front(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(cutDialogs().isEmpty());
    // Signs out with an empty user so the administrator level does not stay set once this test
    // ends.
    SetCurrentUser(tagUserData{});
}

} // namespace
} // namespace quorlen

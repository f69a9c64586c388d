// The screen-wall settings dialog on a real canvas against the simulator: only changed screens reach the
// device, nudges, rotations, the last-try files, and the wall it stays bound to.
// Before any Qt header: the simulator names a member "slots".
#include "devsim/SimChassis.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <future>

#include "DeviceUiTest.h"
#include "WindowScript.h"
#include "base/SysConfManager.h"
#include "mainwindow/MainFrame.h"
#include "mainwindow/ViewArea.h"
#include "model/OutputManager.h"
#include "model/SpliceModelRecord.h"
#include "model/Timing.h"
#include "shell/CommandIds.h"
#include "shell/CurrentUser.h"
#include "support/context/TestContext.h"
#include "ui/TestSubsystems.h"
#include "wall/WallViewModel.h"
#include "wall/ui/GridView.h"
#include "wall/ui/ScreenWallSetDlg.h"
#include "widgets/CommandRegistry.h"

namespace quorlen {
namespace {

using Strings = std::vector<std::string>;

// Returns the built-in input timing of 1920 x 1080 at 60, or a default-constructed timing when no
// entry matches.
tagTiming fullHd() {
    for (const tagTiming& t : BuiltInInputTimings()) {
        if (t.hActive == 1920 && t.vActive == 1080 && t.refresh == 60) {
            return t;
        }
    }
    return {};
}

// Screens of 1920 x 1080 in a grid with the gaps, inclusive as the device reports them.
std::vector<tagScreenInfo> grid(int columns, int rows, int hGap, int vGap, int firstOutput = 1) {
    std::vector<tagScreenInfo> out;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // Screens are numbered row by row from 1, and screen n drives output firstOutput + n -
            // 1. For example, with 2 columns and hGap 12, screen 2 has left 1932 and right 1932 +
            // 1919 = 3851.
            const int n = r * columns + c + 1;
            const int left = c * (1920 + hGap);
            const int top = r * (1080 + vGap);
            out.push_back({n, firstOutput + n - 1, left, top, left + 1919, top + 1079, 0});
        }
    }
    return out;
}

// A splice record with the given counts, gaps and mode at full HD timing; the first test shows its
// gaps are ignored when the dialog opens.
tagSpliceModel layoutOf(int columns, int rows, int hGap, int vGap, int mode) {
    tagSpliceModel layout;
    layout.nHorzScreens = columns;
    layout.nVertScreens = rows;
    layout.nHorzSpace = hGap;
    layout.nVertSpace = vGap;
    layout.nMode = mode;
    layout.timing = fullHd();
    return layout;
}

// Fixture: a device UI test connected to a simulated chassis, with an administrator signed in and
// eight output ports addressed 1 to 8, named Out1 to Out8.
class ScreenWallSetDlgTest : public test::DeviceUiTest {
protected:
    void SetUp() override {
        DeviceUiTest::SetUp();
        Connect(m_sim);
        tagUserData admin;
        admin.level = kLevelAdministrator;
        SetCurrentUser(admin);
        COutputManager* outputs = GetOutputManager();
        // Existing ports are removed first, so only these eight exist.
        outputs->RemoveAllPorts();
        for (int n = 1; n <= 8; ++n) {
            tagBasePort p;
            p.address = n;
            p.name = "Out" + std::to_string(n);
            // Output 1 turns in quarter turns, output 2 by any angle, the others not at all.
            p.featureFlags = n == 1 ? 0x10 : n == 2 ? 0x08 : 0;
            outputs->AddPort(p);
        }
    }
    void TearDown() override {
        // The canvas, and any dialog it holds, goes before the ports are removed and the user is
        // reset.
        m_view.reset();
        GetOutputManager()->RemoveAllPorts();
        SetCurrentUser(tagUserData{});
        DeviceUiTest::TearDown();
    }

    void buildWall(int wall, const tagSpliceModel& layout, const std::vector<tagScreenInfo>& screens) {
        m_model.BuildWallScreens(screens, layout, wall);
    }

    // The canvas over the model, then the dialog opened as the command opens it.
    CScreenWallSetDlg* open() {
        // The canvas is created on the first call and kept, so repeated opens in a loop reuse the
        // same 1000 x 800 canvas.
        if (!m_view) {
            m_view = std::make_unique<CGridView>(m_model, nullptr, CanvasPartsOf(test::Context()));
            m_view->resize(1000, 800);
            m_view->show();
            m_view->SyncFromModel();
        }
        m_view->OpenScreenWallSettings();
        // Cleared after opening, so Frames holds only what the test's own clicks send.
        m_sim.ClearRequests();
        // The dialog the canvas holds.
        return m_view->GetScreenWallSettings();
    }

    static QSpinBox* field(CScreenWallSetDlg* d, const char* name) { return d->findChild<QSpinBox*>(name); }
    // Clicks a button and lets what it sent be answered.
    static void click(CScreenWallSetDlg* d, const char* name) {
        QTest::mouseClick(d->findChild<QPushButton*>(name), Qt::LeftButton);
        // Allows up to 10 s for the link's outstanding calls to drain; a timeout fails the
        // expectation and the test goes on.
        EXPECT_TRUE(
            QTest::qWaitFor([] { return GetCommunicateManager()->Calls().Outstanding() == 0; }, 10000));
    }
    // In the program the scene refresh's worker takes a window list in, reading each window's cut.
    static void loadWindows(WallViewModel& model, const std::vector<std::int32_t>& values, int wall) {
        // Runs on a std::async thread and blocks on get() until the load returns.
        std::async(std::launch::async, [&] { model.LoadWindowList(values, wall); }).get();
    }
    void closeDialog(CScreenWallSetDlg* dialog) {
        // The QPointer turns null once the dialog is deleted, so closing must lead to deletion
        // within 2 s.
        QPointer<CScreenWallSetDlg> watch(dialog);
        dialog->close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return watch.isNull(); }, 2000));
    }

    SimChassis m_chassis;
    // Bound into m_chassis, which is declared above it and so is constructed first.
    DeviceSimulator& m_sim = m_chassis.Sim();
    WallViewModel m_model;
    std::unique_ptr<CGridView> m_view;
};

// Each case rebuilds wall 0, opens the dialog on the same canvas, compares the gap fields and
// closes it.
TEST_F(ScreenWallSetDlgTest, OpensWithTheGapsItsScreensShow) {
    struct Case {
        const char* name;
        int columns;
        int rows;
        int hGap;
        int vGap;
    };
    for (const Case& c : {Case{"2 x 2 with gaps", 2, 2, 12, 8}, Case{"one screen", 1, 1, 0, 0},
                          Case{"overlapping", 3, 1, -20, 0}}) {
        SCOPED_TRACE(c.name);
        // The record's own gaps say nothing; the screens do.
        buildWall(0, layoutOf(c.columns, c.rows, 99, 99, kLayoutSimple),
                  grid(c.columns, c.rows, c.hGap, c.vGap));
        CScreenWallSetDlg* dialog = open();
        ASSERT_NE(dialog, nullptr);
        // Wall 0 is titled "Screen wall1"; the fields hold gaps taken from the screen positions,
        // including -20 where screens overlap.
        EXPECT_EQ(dialog->windowTitle(), "Screen-wall settings(Screen wall1)");
        EXPECT_EQ(field(dialog, "hSpace")->value(), c.hGap);
        EXPECT_EQ(field(dialog, "vSpace")->value(), c.vGap);
        // A simple layout enables only the simple radio.
        EXPECT_TRUE(dialog->findChild<QWidget*>("simpleRadio")->isEnabled());
        EXPECT_FALSE(dialog->findChild<QWidget*>("complexRadio")->isEnabled());
        closeDialog(dialog);
    }
}

TEST_F(ScreenWallSetDlgTest, ApplyWithoutChangeSendsNothingButWritesTheFiles) {
    const tagSpliceModel layout = layoutOf(2, 2, 12, 8, kLayoutSimple);
    buildWall(0, layout, grid(2, 2, 12, 8));
    // The common last-try file is removed first, so the checks below read a file this apply wrote.
    std::filesystem::remove(CommonLastTryLtsPath());
    CScreenWallSetDlg* dialog = open();
    const tagSpliceModel opened = dialog->Settings().OpenedLayout();
    // Nothing changed since opening, so apply sends no frame yet still writes the ini and the
    // last-try file.
    click(dialog, "applyButton");
    EXPECT_TRUE(Frames(m_sim).empty());

    const CSysConfManager ini(LastTryIniPath(0));
    EXPECT_EQ(ini.GetInt("LastSpliceModel", "LastTryHorzScreenNumber", -1), 2);
    EXPECT_EQ(ini.GetInt("LastSpliceModel", "LastTryVertScreenNumber", -1), 2);
    // The simple layout is stored as mode 0.
    EXPECT_EQ(ini.GetInt("LastSpliceModel", "LastTryMode", -1), 0);
    EXPECT_EQ(ini.GetInt("LastSpliceModel", "LastSimpleSetting.m_hSpace", -1), 12);
    EXPECT_EQ(ini.GetInt("LastSpliceModel", "LastSimpleSetting.m_vSpace", -1), 8);
    const LtsFileOutcome lts = LoadLtsFile(CommonLastTryLtsPath());
    ASSERT_TRUE(lts.ok) << lts.error;
    // 120 bytes plus 28 for each of the four screens.
    EXPECT_EQ(std::filesystem::file_size(CommonLastTryLtsPath()), 120u + 4u * 28u);
    // The file's model equals the layout the dialog opened with.
    EXPECT_EQ(lts.model, opened);
    // The last screen, in column 1 and row 1, has left 1920 + 12 = 1932 and top 1080 + 8 = 1088;
    // right and bottom are one past the inclusive 3851 and 2167.
    ASSERT_EQ(lts.screens.size(), 4u);
    // The simple mode's grid, as the layout design builds it, names no output.
    EXPECT_EQ(lts.screens[3], (tagScreenInfo{4, -1, 1932, 1088, 3852, 2168, 0}));
    closeDialog(dialog);
}

TEST_F(ScreenWallSetDlgTest, AQuarterTurnOutputSendsOneRotation) {
    buildWall(0, layoutOf(3, 1, 0, 0, kLayoutRotate), grid(3, 1, 0, 0));
    CScreenWallSetDlg* dialog = open();
    auto* quarter = dialog->findChild<QComboBox*>("quarterList");
    auto* angle = field(dialog, "angleEdit");
    EXPECT_EQ(dialog->findChild<QWidget*>("customRadio")->property("text").toString(), "Rotate Settings");
    // Screen 1 (output 1) turns in quarter turns.
    EXPECT_FALSE(quarter->isHidden());
    // Output 1's flag shows the quarter-turn list and hides the free angle.
    EXPECT_TRUE(angle->isHidden());
    // Index 1 sends 180 degrees for screen 1 only, and the model's rotation follows.
    quarter->setCurrentIndex(1);
    click(dialog, "applyButton");
    EXPECT_EQ(Frames(m_sim), Strings{"<WRTN,1A,180>"});
    EXPECT_EQ(m_model.GetWallScreens(0)[0].rotation, 180);

    // Screen 2 takes any angle; screen 3 has no rotation control.
    dialog->SelectScreen(1);
    // SelectScreen is zero-based, so 1 is screen 2 on output 2, which takes a free angle.
    EXPECT_TRUE(quarter->isHidden());
    EXPECT_FALSE(angle->isHidden());
    EXPECT_TRUE(angle->isEnabled());
    // Screen 3, on output 3, has neither flag: the list is hidden and the angle disabled.
    dialog->SelectScreen(2);
    EXPECT_TRUE(quarter->isHidden());
    EXPECT_FALSE(angle->isEnabled());
    m_sim.ClearRequests();
    // The rotation was already applied, so a second apply sends nothing.
    click(dialog, "applyButton");
    EXPECT_TRUE(Frames(m_sim).empty());
    closeDialog(dialog);
}

TEST_F(ScreenWallSetDlgTest, NudgesMoveTheSelectedScreenAndSendOnlyIt) {
    buildWall(0, layoutOf(2, 2, 12, 8, kLayoutSimple), grid(2, 2, 12, 8));
    CScreenWallSetDlg* dialog = open();
    // Screen 2 of the 2 x 2 grid, whose left edge is 1932.
    dialog->SelectScreen(1);
    field(dialog, "offsetEdit")->setValue(10);
    click(dialog, "moveRight");
    // "Move Right" takes the offset off x.
    EXPECT_EQ(Frames(m_sim), Strings{"<SOPS,2A,2,1922,0,3841,1079,1,1>"});
    // The frame carries the inclusive right and bottom (3841, 1079), while the model keeps them
    // one past (3842, 1080).
    EXPECT_EQ(field(dialog, "rectX")->value(), 1922);
    EXPECT_EQ(m_model.GetWallScreens(0)[1].rect, (tagPortRect{1922, 0, 3842, 1080}));

    struct Case {
        const char* button;
        std::string frame;
    };
    // With the same offset of 10: moveUp adds it to y (0 to 10, bottom 1089), moveDown takes it
    // back, and moveLeft adds it to x (1922 to 1932).
    for (const Case& c : {Case{"moveUp", "<SOPS,2A,2,1922,10,3841,1089,1,1>"},
                          Case{"moveDown", "<SOPS,2A,2,1922,0,3841,1079,1,1>"},
                          Case{"moveLeft", "<SOPS,2A,2,1932,0,3851,1079,1,1>"}}) {
        SCOPED_TRACE(c.button);
        m_sim.ClearRequests();
        click(dialog, c.button);
        EXPECT_EQ(Frames(m_sim), Strings{c.frame});
    }
    EXPECT_TRUE(m_notifier->Texts().empty());

    // Offsets 0 and 301 fall outside 1..300; each is refused with a message, nothing is sent, and
    // x stays at 1932.
    for (const int offset : {0, 301}) {
        SCOPED_TRACE(offset);
        m_sim.ClearRequests();
        m_notifier->Clear();
        field(dialog, "offsetEdit")->setValue(offset);
        click(dialog, "moveRight");
        EXPECT_TRUE(Frames(m_sim).empty());
        EXPECT_EQ(m_notifier->Texts(), Strings{"Please enter an integer between 1 and 300."});
        EXPECT_EQ(field(dialog, "rectX")->value(), 1932);
    }
    closeDialog(dialog);
}

TEST_F(ScreenWallSetDlgTest, ChangedGapsMoveOnlyTheScreensThatChange) {
    buildWall(0, layoutOf(2, 1, 0, 0, kLayoutSimple), grid(2, 1, 0, 0));
    CScreenWallSetDlg* dialog = open();
    // hSpace 40 moves screen 2 to 1920 + 40 = 1960 (right 3879); screen 1 stays at 0 and is not
    // sent, and the ini keeps 40.
    field(dialog, "hSpace")->setValue(40);
    click(dialog, "applyButton");
    EXPECT_EQ(Frames(m_sim), Strings{"<SOPS,2A,2,1960,0,3879,1079,1,1>"});
    EXPECT_EQ(CSysConfManager(LastTryIniPath(0)).GetInt("LastSpliceModel", "LastSimpleSetting.m_hSpace", -1),
              40);
    closeDialog(dialog);
}

TEST_F(ScreenWallSetDlgTest, PreviewClicksPickScreensAndBoundariesAndKeysNeverCloseIt) {
    buildWall(0, layoutOf(3, 1, 0, 0, kLayoutComplex), grid(3, 1, 0, 0));
    CScreenWallSetDlg* dialog = open();
    auto* preview = dialog->findChild<ScreenWallPreview*>("preview");
    ASSERT_NE(preview, nullptr);
    // A fixed size and reset scroll make the click points below, computed from the cell constants,
    // land where intended.
    preview->resize(400, 200);
    dialog->ResetPreviewScroll();
    const int pitch = ScreenWallPreview::kCellWidth + ScreenWallPreview::kSpacing;
    // The gap after the second column is boundary 1, whose offset the horizontal field edits.
    QTest::mouseClick(preview, Qt::LeftButton, {}, QPoint(pitch + ScreenWallPreview::kCellWidth + 5, 10));
    // Selecting a vertical boundary enables the vertical blend field and disables the horizontal
    // one.
    EXPECT_EQ(dialog->Settings().SelectedVertical(), 1);
    EXPECT_TRUE(field(dialog, "blendV")->isEnabled());
    EXPECT_FALSE(field(dialog, "blendH")->isEnabled());
    // The third column's centre selects screen index 2, list row 2, with rectX 2 x 1920 = 3840.
    QTest::mouseClick(preview, Qt::LeftButton, {}, preview->CellCentre(2, 0));
    EXPECT_EQ(dialog->Settings().SelectedScreen(), 2);
    EXPECT_EQ(dialog->findChild<QListWidget*>("screenList")->currentRow(), 2);
    EXPECT_EQ(field(dialog, "rectX")->value(), 3840);
    // The gap after the last column selects nothing.
    QTest::mouseClick(preview, Qt::LeftButton, {}, QPoint(2 * pitch + ScreenWallPreview::kCellWidth + 5, 10));
    // The earlier boundary selection is kept.
    EXPECT_EQ(dialog->Settings().SelectedVertical(), 1);

    // The offset of boundary 1 moves the third column when applied.
    field(dialog, "blendV")->setValue(-100);
    click(dialog, "applyButton");
    // Offset -100 on boundary 1 shifts the third screen from 3840 to 3740 (right 3740 + 1919 =
    // 5659); the first two screens are unchanged and not sent.
    EXPECT_EQ(Frames(m_sim), Strings{"<SOPS,3A,3,3740,0,5659,1079,1,1>"});

    dialog->show();
    QTest::keyClick(dialog, Qt::Key_Escape);
    field(dialog, "offsetEdit")->setFocus();
    QTest::keyClick(field(dialog, "offsetEdit"), Qt::Key_Return);
    QTest::qWait(20);
    // Neither Escape on the dialog nor Return in the offset field closed it.
    EXPECT_TRUE(dialog->isVisible());
    closeDialog(dialog);
}

TEST_F(ScreenWallSetDlgTest, StaysBoundToItsWallWhenTheViewShowsAnother) {
    buildWall(0, layoutOf(2, 1, 0, 0, kLayoutSimple), grid(2, 1, 0, 0));
    buildWall(1, layoutOf(2, 1, 0, 0, kLayoutSimple), grid(2, 1, 0, 0, 5));
    // Wall 1's screens drive outputs from 5.
    loadWindows(m_model, {1, 1, 5, 1, 0, 0, 0, 499, 399, 1, 2, 6, 2, 0, 600, 0, 999, 399}, 0);
    loadWindows(m_model, {1, 1, 5, 1, 0, 0, 0, 499, 399}, 1);
    m_view = std::make_unique<CGridView>(m_model, nullptr, CanvasPartsOf(test::Context()));
    m_view->show();
    m_view->SyncFromModel();
    CDrawWndPage& page = m_view->Page();
    // One window of the wall was locked before; another wall's locked window is not this dialog's.
    page.GetWindowAt(0, 0)->SetLocked(true);
    page.GetWindowAt(0, 1)->SetLocked(true);
    CScreenWallSetDlg* dialog = open();
    // Opening locks the wall's windows: the one locked before stays locked, and the other becomes
    // locked.
    EXPECT_TRUE(page.GetWindowAt(0, 0)->IsLocked());
    EXPECT_TRUE(page.GetWindowAt(1, 0)->IsLocked());

    // The view now shows wall 1, while the dialog stays on wall 0.
    m_model.SetCurrentWall(1);
    m_view->SyncFromModel();
    dialog->SelectScreen(1);
    field(dialog, "offsetEdit")->setValue(5);
    // moveLeft with offset 5 moves wall 0's screen 2 from 1920 to 1925; wall 1's matching screen
    // is untouched.
    click(dialog, "moveLeft");
    EXPECT_EQ(Frames(m_sim), Strings{"<SOPS,2A,2,1925,0,3844,1079,1,1>"});
    EXPECT_EQ(m_model.GetWallScreens(0)[1].rect.left, 1925);
    EXPECT_EQ(m_model.GetWallScreens(1)[1].rect.left, 1920);

    closeDialog(dialog);
    // Closing clears the canvas's pointer and unlocks both of wall 0's windows, even the one
    // locked before opening, while wall 1's keeps its lock.
    EXPECT_EQ(m_view->GetScreenWallSettings(), nullptr);
    EXPECT_FALSE(page.GetWindowAt(0, 0)->IsLocked());
    EXPECT_FALSE(page.GetWindowAt(1, 0)->IsLocked());
    EXPECT_TRUE(page.GetWindowAt(0, 1)->IsLocked());
}

TEST_F(ScreenWallSetDlgTest, TheCommandOpensOneDialogThatLocksTheWall) {
    // The fixture's canvas is dropped, so the frame's canvas is the only one.
    m_view.reset();
    CMainFrame frame(test::Context(), test::Subsystems());
    frame.show();
    auto* canvas = qobject_cast<CGridView*>(frame.GetViewArea()->GetCanvasWidget());
    ASSERT_TRUE(canvas);
    frame.GetWallView().BuildWallScreens(grid(2, 1, 0, 0), layoutOf(2, 1, 0, 0, kLayoutSimple), 0);
    loadWindows(frame.GetWallView(), {1, 1, 5, 1, 0, 0, 0, 499, 399}, 0);
    canvas->SyncFromModel();
    // Command states are refreshed after the wall is loaded, so the layout plan starts enabled.
    frame.UpdateCommandStates();
    EXPECT_TRUE(frame.Commands().IsEnabled(cmd::kLayoutPlan));
    EXPECT_TRUE(frame.Commands().Trigger(cmd::kScreenWallSettings));
    QPointer<CScreenWallSetDlg> first = canvas->GetScreenWallSettings();
    ASSERT_FALSE(first.isNull());
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(canvas->Page().GetWindowAt(0, 0)->IsLocked());
    // The layout design would rebuild the screens the open dialog is tuning.
    EXPECT_FALSE(frame.Commands().IsEnabled(cmd::kLayoutPlan));
    frame.Commands().Trigger(cmd::kScreenWallSettings);
    // A second trigger keeps the open dialog instead of making another.
    EXPECT_EQ(canvas->GetScreenWallSettings(), first.data());
    EXPECT_EQ(frame.findChildren<CScreenWallSetDlg*>().size(), 1);
    first->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }, 2000));
    EXPECT_EQ(canvas->GetScreenWallSettings(), nullptr);
    EXPECT_FALSE(canvas->Page().GetWindowAt(0, 0)->IsLocked());
    EXPECT_TRUE(frame.Commands().IsEnabled(cmd::kLayoutPlan));

    // The matrix page has no wall to lay out: its OK would shut the wall's windows and write WCN.
    frame.OnSwitchMode();
    // OnSwitchMode moves the view to mode 1; there the layout plan is disabled, and triggering it
    // is refused without sending anything.
    ASSERT_EQ(frame.GetWallView().GetViewMode(), 1);
    EXPECT_FALSE(frame.Commands().IsEnabled(cmd::kLayoutPlan));
    m_sim.ClearRequests();
    EXPECT_FALSE(frame.Commands().Trigger(cmd::kLayoutPlan));
    EXPECT_TRUE(Frames(m_sim).empty());
}

} // namespace
} // namespace quorlen

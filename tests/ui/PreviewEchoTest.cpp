// The preview pane, the single-signal view and the wall echo with real widgets against the simulator's
// preview cards; registrations are counted on the real video channels.
// Before any Qt header: the simulator names a member "slots".
#include "devsim/SimChassis.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "DeviceUiTest.h"
#include "PreviewCardsLoad.h"
#include "mainwindow/MainFrame.h"
#include "mainwindow/OutlookBar.h"
#include "mainwindow/ShellHooks.h"
#include "mainwindow/ViewArea.h"
#include "mainwindow/WallViewSeams.h"
#include "matrix/ui/SwitchPage.h"
#include "matrix/ui/SwitchSourceBar.h"
#include "model/InputManager.h"
#include "platform/Clock.h"
#include "platform/ModelLockCheck.h"
#include "scenes/SceneLoop.h"
#include "shell/CommandIds.h"
#include "shell/CurrentUser.h"
#include "shell/PortSelection.h"
#include "shell/PortTreeView.h"
#include "shell/RecordCardCtrl.h"
#include "support/context/TestContext.h"
#include "ui/TestSubsystems.h"
#include "video/RtspFixture.h"
#include "video/ui/DlgEchoMainWnd.h"
#include "video/ui/DlgEchoSet.h"
#include "video/ui/DlgSignalShow.h"
#include "video/ui/PreviewDlg.h"
#include "wall/WallViewModel.h"
#include "wall/ui/GridView.h"
#include "widgets/CommandRegistry.h"
#include "widgets/KDTreeCtrl.h"
#include "widgets/PortHelpText.h"

namespace quorlen {
namespace {

// Sums DisplayTargetCount over channels 0 to kVideoChannelCount - 1, so a result of zero means no
// channel holds any registration; the tests use it after a pane, tooltip or echo goes away.
std::size_t AllTargets() {
    std::size_t n = 0;
    for (int c = 0; c < kVideoChannelCount; ++c) {
        n += DisplayTargetCount(c);
    }
    return n;
}

// Checks done, then runs the event loop and waits 5 ms, for at most 1000 rounds. It returns done()
// once more after the loop, so a condition that turns true during the last round still counts.
// Callers wrap it in ASSERT or EXPECT, because a false result only means time ran out.
bool PumpUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 1000 && !done(); ++i) {
        QApplication::processEvents();
        QTest::qWait(5);
    }
    return done();
}

// Card 1: a 3 x 3 grid with nine one-picture sources (addresses 1-9) except cell 2, a four-picture source
// (10) and cell 3, a two-picture source (11). Card 2: a 2 x 2 grid with source 12.
class PreviewTest : public test::DeviceUiTest {
protected:
    // The order matters. Pauses are zeroed first, then the preview card controller is installed,
    // then ports and simulator data are set. Connect comes before the cards are loaded through the
    // communicate manager, and the preview mode is set only after the layout is built.
    void SetUp() override {
        DeviceUiTest::SetUp();
        // Waits is copied, edited and written back, so only the two pauses change. With both at
        // zero, the cell and echo-close steps don't sleep during a test.
        Waits w = GetWaits();
        w.previewCellsPause = std::chrono::milliseconds(0);
        w.echoClosePause = std::chrono::milliseconds(0);
        SetWaits(w);
        InstallPreviewCardCtrl(m_loadTargets, test::Context().SharedPreviewCards(),
                               test::Context().Model().link);
        CInputManager* inputs = GetInputManager();
        // Clearing first keeps a previous test's ports from staying next to the twelve added here.
        inputs->RemoveAllPorts();
        // Adds twelve ports with key = address - 1 and names In1 to In12. The tooltip cases
        // therefore pass key 4 for address 5, and keys 9 and 10 for addresses 10 and 11.
        for (int a = 1; a <= 12; ++a) {
            tagBasePort p;
            p.key = a - 1;
            p.address = a;
            p.name = "In" + std::to_string(a);
            inputs->AddPort(p);
        }
        // Card 0 gets a 3 x 3 grid whose cells 1 to 9 each carry their own number as source, with
        // a one-entry list. Cells 2 and 3 are then overwritten: cell 2 gets source 10 with four
        // entries and cell 3 gets source 11 with two. Card 1 gets only cell 1, source 12.
        m_chassis.Preview().Edit([](SimPreviewData& d) {
            d.cards.resize(2);
            d.cards[0].rows = 3;
            d.cards[0].columns = 3;
            d.cards[0].cells.clear();
            for (int n = 1; n <= 9; ++n) {
                d.cards[0].cells[n] = {std::to_string(n), 0x11, {n}};
            }
            d.cards[0].cells[2] = {"10", 20, {2, 4, 5, 6}};
            d.cards[0].cells[3] = {"11", 18, {3, 7}};
            d.cards[1].cells.clear();
            d.cards[1].cells[1] = {"12", 0x11, {1}};
        });
        Connect(m_sim);
        // Both loads run on a worker through the PreviewCardsLoad helpers, and each must return 1
        // or set-up stops there.
        CRecordCardCtrl* cards = GetRecordCardCtrl();
        ASSERT_EQ(test::LoadCardsOffTheGuiThread(), 1);
        ASSERT_EQ(test::BuildCardLayoutOffTheGuiThread(kPreviewSignals), 1);
        // The mode is set after BuildCardLayout. Tests that open the single view or the echo read
        // and change this mode.
        cards->SetPreviewMode(kPreviewSignals);
        // Streams are not started by these tests unless they say so.
        cards->SetStreamsStarted(1);
        // Frames the simulator received during set-up are dropped, so Frames(m_sim) in a test
        // shows only what that test sent.
        m_sim.ClearRequests();
        tagUserData admin;
        admin.level = kLevelAdministrator;
        // Each test runs as an administrator. TearDown puts back a default tagUserData.
        SetCurrentUser(admin);
    }
    // Undoes SetUp roughly in reverse. It stops every channel, clears the port tree and drag hooks
    // and resets g_nSelectedSource to -1. It ends the preview cards before uninstalling their
    // controller, then removes the ports before the base TearDown.
    void TearDown() override {
        for (int c = 0; c < kVideoChannelCount; ++c) {
            StopVideoChannel(c);
        }
        SetPortTreeView({});
        CPreviewChildDlg::SetDragRunner({});
        g_nSelectedSource = -1;
        SetCurrentUser(tagUserData{});
        PreviewCardsEnd(test::Context().PreviewCards()).End();
        UninstallPreviewCardCtrl(m_loadTargets);
        GetInputManager()->RemoveAllPorts();
        DeviceUiTest::TearDown();
    }

    // Builds a new pane on the shared managers, sized but not shown. Registration happens on show,
    // so each test decides when that occurs.
    std::unique_ptr<CPreviewDlg> Pane(int width, int height) {
        auto pane =
            std::make_unique<CPreviewDlg>(*GetCommunicateManager(), *GetRecordCardCtrl(), *GetInputManager());
        pane->resize(width, height);
        return pane;
    }
    // Collects GetIndex of each cell that is not hidden, in array order. Comparing with a vector
    // checks both which cells a page shows and their order.
    static std::vector<int> Shown(const std::vector<CPreviewChildDlg*>& cells) {
        std::vector<int> out;
        for (const CPreviewChildDlg* c : cells) {
            if (!c->isHidden()) {
                out.push_back(c->GetIndex());
            }
        }
        return out;
    }

    SimChassis m_chassis;
    // Refers into m_chassis. It works only because m_chassis is declared first and so is built
    // before this reference is bound.
    DeviceSimulator& m_sim = m_chassis.Sim();
    // The same LoadTargets object is passed to InstallPreviewCardCtrl and to
    // UninstallPreviewCardCtrl.
    LoadTargets m_loadTargets;
};

// ---- The pane ----

TEST_F(PreviewTest, CellsAreSquareFromThePaneHeightAndStopShortOfTheRightEdge) {
    // At 125 pixels high, cells are 76 pixels square and start at x = 40 + 77k, a 76-pixel cell
    // plus a 1-pixel gap. Cell 5 therefore sits at 425..501, and cell 6 would start at 502 and end
    // at 578, past the 575-pixel width.
    auto pane = Pane(575, 125);
    pane->show();
    ASSERT_EQ(pane->GetCardCount(), 2);
    const auto& cells = pane->GetCellArray(0);
    ASSERT_EQ(cells.size(), 9u);
    EXPECT_EQ(pane->GetCellWidth(), 76);
    EXPECT_EQ(pane->GetVisibleColumns(), 6);
    EXPECT_EQ(Shown(cells), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(cells[5]->geometry(), QRect(40 + 5 * 77, 5, 76, 76));
    // The seventh cell would start at 502: it is not placed.
    EXPECT_TRUE(cells[6]->isHidden());

    // Narrower: the sixth cell's right edge (501) comes within 50 pixels of the border (546).
    pane->resize(546, 125);
    // GetVisibleColumns stays 6 while only five cells show. At 546 the sixth cell's right edge 501
    // is past 546 - 50 = 496. At 575 it was within 525, so the column count and the shown cells
    // follow separate rules.
    EXPECT_EQ(pane->GetVisibleColumns(), 6);
    EXPECT_EQ(Shown(cells), (std::vector<int>{0, 1, 2, 3, 4}));
}

// One page shows six cells. Card 0 has nine, so ">" moves to cells 6 to 8, placed where cell 0
// was, and the boundary presses change neither the shown set nor the geometry.
TEST_F(PreviewTest, PagingMovesThroughTheCellsAndStopsAtEitherEnd) {
    auto pane = Pane(575, 125);
    pane->show();
    const auto& cells = pane->GetCellArray(0);
    const QRect first = cells[0]->geometry();

    // "<" on the first page does nothing.
    QTest::mousePress(pane->GetPrevButton(), Qt::LeftButton);
    EXPECT_EQ(Shown(cells), (std::vector<int>{0, 1, 2, 3, 4, 5}));

    QTest::mousePress(pane->GetNextButton(), Qt::LeftButton);
    EXPECT_EQ(Shown(cells), (std::vector<int>{6, 7, 8}));
    EXPECT_EQ(cells[6]->geometry(), first);

    // Every remaining cell is shown: ">" does nothing.
    QTest::mousePress(pane->GetNextButton(), Qt::LeftButton);
    EXPECT_EQ(Shown(cells), (std::vector<int>{6, 7, 8}));
    EXPECT_EQ(cells[6]->geometry(), first);

    QTest::mousePress(pane->GetPrevButton(), Qt::LeftButton);
    EXPECT_EQ(Shown(cells), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(cells[0]->geometry(), first);

    // Another tab shows its own card's cells from the first.
    pane->GetTabBar()->setCurrentIndex(1);
    // Tab index 1 is card 2. Switching hides every card 1 cell and shows card 2's only cell, index
    // 0.
    EXPECT_EQ(pane->GetCurrentCard(), 2);
    EXPECT_TRUE(Shown(cells).empty());
    EXPECT_EQ(Shown(pane->GetCellArray(1)), (std::vector<int>{0}));
}

// Entry 1 of the rows list gives two rows. The cell height halves to 38 and cells become 39 wide
// from x = 41, so cell 1 is at 80. Columns are (575 - 80 - 4) / 38 = 491 / 38 = 12 in integer
// division, enough for all nine cells in one row.
TEST_F(PreviewTest, TwoRowsHalveTheCellsFromTheFirst) {
    auto pane = Pane(575, 125);
    pane->show();
    const auto& cells = pane->GetCellArray(0);
    pane->GetRowsList()->setCurrentIndex(1);
    QTest::mousePress(pane->GetSetButton(), Qt::LeftButton);
    EXPECT_EQ(pane->GetRows(), 2);
    EXPECT_EQ(pane->GetCellHeight(), 38);
    EXPECT_EQ(cells[0]->geometry(), QRect(41, 0, 39, 38));
    // (575 - 80 - 4) / 38 = 12 columns: all nine cells in the first row.
    EXPECT_EQ(pane->GetVisibleColumns(), 12);
    EXPECT_EQ(cells[1]->geometry(), QRect(41 + 39, 0, 39, 38));
    EXPECT_EQ(Shown(cells).size(), 9u);
    // The same choice again changes nothing.
    QTest::mousePress(pane->GetSetButton(), Qt::LeftButton);
    EXPECT_EQ(cells[0]->geometry(), QRect(41, 0, 39, 38));
}

// Cell index 1 holds source 10 and cell index 2 holds source 11, per SetUp. In the 76-pixel cell,
// the four pictures are 19 pixels each at 0, 19, 38 and 57. The two halves are 38 wide at 0 and 39
// wide at 37, together ending at 76.
TEST_F(PreviewTest, SplitSourcesShowTheirPicturesSideBySide) {
    auto pane = Pane(575, 125);
    pane->show();
    const CPreviewChildDlg* quad = pane->GetCellArray(0)[1];
    const CPreviewChildDlg* halves = pane->GetCellArray(0)[2];
    ASSERT_EQ(quad->SubPictures().size(), 4u);
    ASSERT_EQ(halves->SubPictures().size(), 2u);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(quad->SubPictures()[static_cast<std::size_t>(k)]->geometry(), QRect(k * 19, 0, 19, 76));
    }
    EXPECT_EQ(halves->SubPictures()[0]->geometry(), QRect(0, 0, 38, 76));
    EXPECT_EQ(halves->SubPictures()[1]->geometry(), QRect(37, 0, 39, 76));
    // A one-picture source gets no sub-pictures: the cell itself shows the picture.
    EXPECT_TRUE(pane->GetCellArray(0)[0]->SubPictures().empty());
}

// Registration happens after show and is signalled by cellsAttached, so the test pumps for it.
// Hiding removes the registrations at once, since the zero check follows hide with no pumping.
// Card 1 gives 7 whole cells + 4 quarters + 2 halves = 13 on channel 0, and card 2 gives 1 on
// channel 1.
TEST_F(PreviewTest, CellsAreRegisteredOnceWhileShownAndLeaveWhenHidden) {
    auto pane = Pane(575, 125);
    QSignalSpy attached(pane.get(), &CPreviewDlg::cellsAttached);
    pane->show();
    ASSERT_TRUE(PumpUntil([&] { return attached.count() == 1; }));
    // Card 1: seven whole cells, four quarters of source 10, two halves of 11; card 2: one cell.
    EXPECT_EQ(DisplayTargetCount(0), 13u);
    EXPECT_EQ(DisplayTargetCount(1), 1u);
    // Ten hide/show rounds, each waiting for one more cellsAttached, must leave the counts at 13
    // and 1 with no duplicates.
    for (int i = 0; i < 10; ++i) {
        pane->hide();
        pane->show();
        ASSERT_TRUE(PumpUntil([&] { return attached.count() == i + 2; }));
    }
    EXPECT_EQ(DisplayTargetCount(0), 13u);
    EXPECT_EQ(DisplayTargetCount(1), 1u);
    pane->hide();
    EXPECT_EQ(AllTargets(), 0u);
    pane->show();
    ASSERT_TRUE(PumpUntil([&] { return AllTargets() == 14u; }));
    // Destroying a shown pane must also remove all fourteen registrations.
    pane.reset();
    EXPECT_EQ(AllTargets(), 0u);
}

TEST_F(PreviewTest, ADroppedCellOpensAWindowOnItsSource) {
    // A 2 x 2 wall of 1024 x 768 screens, 2048 x 1536 in all, drawn at half size. Card 0 is mapped
    // to screens 1 to 4 so a dropped source can open a window there.
    WallViewModel model;
    tagSpliceModel layout;
    layout.nHorzScreens = 2;
    layout.nVertScreens = 2;
    layout.nTotalWidth = 2048;
    layout.nTotalHeight = 1536;
    model.BuildWallScreens(std::vector<tagScreenInfo>{{1, 1, 0, 0, 1023, 767, 0},
                                                      {2, 2, 1024, 0, 2047, 767, 0},
                                                      {3, 3, 0, 768, 1023, 1535, 0},
                                                      {4, 4, 1024, 768, 2047, 1535, 0}},
                           layout, 0);
    model.SetZoom(0.5);
    CGridView view(model, nullptr, CanvasPartsOf(test::Context()));
    view.resize(1200, 1000);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.SyncFromModel();
    view.Page().SetOutputCardTable({{0, {1, 2, 3, 4}, 0}});
    // The same route as a source dragged from the port tree: its data dropped on the canvas centre.
    int drags = 0;
    // The drag runner stands in for running the QDrag. It sends an enter and a drop with the
    // drag's mime data to the viewport centre, and counts the drags so the test can check that
    // exactly one started.
    CPreviewChildDlg::SetDragRunner([&](QDrag& drag) {
        ++drags;
        const QPoint at = view.viewport()->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, drag.mimeData(), Qt::LeftButton, {});
        QApplication::sendEvent(view.viewport(), &enter);
        QDropEvent drop(QPointF(at), Qt::CopyAction, drag.mimeData(), Qt::LeftButton, {});
        QApplication::sendEvent(view.viewport(), &drop);
        EXPECT_TRUE(drop.isAccepted());
    });

    auto pane = Pane(575, 125);
    pane->show();
    // Cells are in address order, so index 4 is source 5.
    CPreviewChildDlg* cell = pane->GetCellArray(0)[4];
    ASSERT_EQ(cell->GetSource(), 5);
    // A press at (10, 10), then a move to (40, 40) with the left button held, starts the drag. The
    // cell sets g_nSelectedSource to 5, and the drop opens one window on wall 0 with that source.
    QTest::mousePress(cell, Qt::LeftButton, {}, QPoint(10, 10));
    QMouseEvent move(QEvent::MouseMove, QPointF(40, 40), cell->mapToGlobal(QPointF(40, 40)), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(cell, &move);
    EXPECT_EQ(drags, 1);
    EXPECT_EQ(g_nSelectedSource, 5);
    ASSERT_EQ(model.GetWindowCount(0), 1);
    EXPECT_EQ(view.Page().GetWindowAt(0, 0)->GetSource(), 5);
}

// Double-clicking cell 4 (source 5) sends one frame, switches the mode to single signal and adds
// one registration on channel 0 for the single view. Closing it sends two frames and brings back
// the signals mode and the old count.
TEST_F(PreviewTest, TheSingleSignalViewTakesTheWholeCardPictureAndGivesItBack) {
    UseQtGuiThread();
    auto pane = Pane(575, 125);
    QSignalSpy attached(pane.get(), &CPreviewDlg::cellsAttached);
    pane->show();
    ASSERT_TRUE(PumpUntil([&] { return attached.count() == 1; }));
    const std::size_t cells = DisplayTargetCount(0);
    CPreviewChildDlg* cell = pane->GetCellArray(0)[4];
    QTest::mouseDClick(cell, Qt::LeftButton);
    ASSERT_TRUE(PumpUntil([&] { return pane->GetSingleSignalView() != nullptr; }));
    EXPECT_EQ(Frames(m_sim), (std::vector<std::string>{"<SMNM,1,3,5>"}));
    EXPECT_EQ(GetRecordCardCtrl()->GetPreviewMode(), kPreviewSingleSignal);
    CDlgSignalShow* single = pane->GetSingleSignalView();
    EXPECT_TRUE(single->IsRegistered());
    EXPECT_EQ(single->GetCardIndex(), 0);
    EXPECT_EQ(DisplayTargetCount(0), cells + 1);

    m_sim.ClearRequests();
    single->close();
    // Waiting until no call is outstanding means both close frames have gone out before Frames is
    // read.
    ASSERT_TRUE(PumpUntil([] { return GetCommunicateManager()->Calls().Outstanding() == 0; }));
    EXPECT_EQ(Frames(m_sim), (std::vector<std::string>{"<SMNM,1,1,0>", "<SMNM,2,1,0>"}));
    EXPECT_EQ(GetRecordCardCtrl()->GetPreviewMode(), kPreviewSignals);
    EXPECT_EQ(DisplayTargetCount(0), cells);
    // The view pointer clears only after the close finishes, so the test pumps for it separately.
    ASSERT_TRUE(PumpUntil([&] { return pane->GetSingleSignalView() == nullptr; }));

    // A cell without a live picture opens nothing.
    GetInputManager()->SetPreviewAreas(5, {});
    m_sim.ClearRequests();
    QTest::mouseDClick(cell, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(pane->GetSingleSignalView(), nullptr);
    EXPECT_TRUE(Frames(m_sim).empty());
}

// ---- The port tooltip's live picture ----

TEST_F(PreviewTest, ATooltipHoldsOneTargetWhileShownAndNoneOnceHiddenOrGone) {
    // The hook captures mode by reference. Setting mode later changes what the tooltip reads on
    // its next paint, without installing the hook again.
    int mode = kPreviewSignals;
    PortTreeView hooks;
    hooks.previewMode = [&] { return mode; };
    SetPortTreeView(hooks);
    // Ports 5 (whole), 10 (four pictures) and 11 (two), as the source tree's rows show them.
    struct Case {
        int port;
        std::size_t targets;
        int strips;
    };
    // Each case is {port key, registrations expected, visible sink widgets}. Keys 4, 9 and 10 are
    // addresses 5, 10 and 11: one whole picture, four quarters and two halves.
    for (const Case& c : {Case{4, 1, 0}, Case{9, 4, 4}, Case{10, 2, 2}}) {
        SCOPED_TRACE(c.port);
        auto tip = std::make_unique<CPortHelpText>(1, c.port, 1, nullptr);
        tip->resize(200, 200);
        tip->LayoutRects();
        // Not shown yet: nothing to draw into.
        tip->ShowPreview();
        EXPECT_EQ(AllTargets(), 0u);
        tip->show();
        tip->ShowPreview();
        EXPECT_EQ(AllTargets(), c.targets);
        // Ten preview toggles: each clears the flag and shows the picture again.
        for (int i = 0; i < 10; ++i) {
            tip->ShowPreview();
            tip->ResetPreview();
            tip->ShowPreview();
        }
        // After thirty ShowPreview calls and ten resets, the count is still the case's value, so
        // repeated calls never register twice.
        EXPECT_EQ(DisplayTargetCount(0), c.targets);
        EXPECT_EQ(tip->GetTargetCount(), static_cast<int>(c.targets));
        // grab() paints the tip, and the paint reads the mode hook. That is why visibility is
        // checked right after a grab.
        tip->grab();
        EXPECT_TRUE(tip->GetVideoWindow()->isVisibleTo(tip.get()));
        if (c.strips > 0) {
            const auto parts = tip->GetVideoWindow()->findChildren<CVideoSinkWidget*>();
            int shown = 0;
            for (const CVideoSinkWidget* part : parts) {
                if (part->isVisibleTo(tip.get())) {
                    // Each visible sink gets an equal share of 160 pixels: 40 for four pictures
                    // and 80 for two.
                    EXPECT_EQ(part->width(), 160 / c.strips);
                    ++shown;
                }
            }
            EXPECT_EQ(shown, c.strips);
        }
        // Echo or single view: the picture hides.
        mode = kPreviewWallEcho;
        tip->grab();
        EXPECT_FALSE(tip->GetVideoWindow()->isVisibleTo(tip.get()));
        mode = kPreviewSignals;
        // Only the whole-picture case also checks that hiding drops the registration and that
        // showing plus ShowPreview restores it.
        if (c.port == 4) {
            tip->hide();
            EXPECT_EQ(AllTargets(), 0u);
            tip->show();
            tip->ShowPreview();
            EXPECT_EQ(AllTargets(), 1u);
        }
        // Destroying the tip must remove whatever it registered.
        tip.reset();
        EXPECT_EQ(AllTargets(), 0u);
    }
}

TEST_F(PreviewTest, TheShutdownStopsEveryRunningChannel) {
    // A local RTSP stream, 320 x 180 at 25 frames per second, feeds channels 0 and 2.
    // StopPreviewVideo must then stop these and every other channel.
    test::RtspFixture fixture({"--size", "320x180", "--rate", "25"});
    ASSERT_TRUE(fixture.Ready());
    StartVideoChannel(0, fixture.Url());
    StartVideoChannel(2, fixture.Url());
    ASSERT_TRUE(IsVideoChannelRunning(0) && IsVideoChannelRunning(2));
    StopPreviewVideo();
    for (int c = 0; c < kVideoChannelCount; ++c) {
        EXPECT_FALSE(IsVideoChannelRunning(c)) << c;
    }
}

// ---- The echo ----

class EchoTest : public PreviewTest {
protected:
    void SetUp() override {
        PreviewTest::SetUp();
        // The echo cases start with no preview running. Some set the mode themselves to test how
        // it is left.
        GetRecordCardCtrl()->SetPreviewMode(kPreviewIdle);
        m_frame = std::make_unique<CMainFrame>(test::Context(), test::Subsystems());
        m_frame->resize(1400, 1000);
        m_frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frame.get()));
        // The canvas is the frame's own grid view, so echo placement can be measured against its
        // zoom and scroll.
        m_grid = qobject_cast<CGridView*>(m_frame->GetViewArea()->GetCanvasWidget());
        ASSERT_TRUE(m_grid);
        // A 2 x 2 wall of 1920 x 1080 screens, 3840 x 2160 in all. The totals match those
        // Context() passes to the echo dialog.
        tagSpliceModel layout;
        layout.nHorzScreens = 2;
        layout.nVertScreens = 2;
        layout.nTotalWidth = 3840;
        layout.nTotalHeight = 2160;
        m_frame->GetWallView().BuildWallScreens(std::vector<tagScreenInfo>{{1, 1, 0, 0, 1919, 1079, 0},
                                                                           {2, 2, 1920, 0, 3839, 1079, 0},
                                                                           {3, 3, 0, 1080, 1919, 2159, 0},
                                                                           {4, 4, 1920, 1080, 3839, 2159, 0}},
                                                layout, 0);
        m_grid->SyncFromModel();
        // The canvas fits its screens a moment after it first shows: settled here, not while a case
        // measures it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_grid->GetZoom() < 1.0; }, 5000));
        // Frames sent while the frame was built and the wall was set are dropped.
        m_sim.ClearRequests();
    }
    void TearDown() override {
        // The frame goes first, so its echo window and panes are gone before PreviewTest stops
        // channels and removes the card controller.
        m_frame.reset();
        PreviewTest::TearDown();
    }
    // Windows (id and level, source, wall rectangle) on wall 1.
    void Windows(const std::vector<std::array<int, 6>>& windows) {
        // Each window becomes nine values: 1, id, source, id again, 0 and the four rectangle
        // values. For example, {1, 10, 0, 0, 1919, 1079} becomes 1, 1, 10, 1, 0, 0, 0, 1919, 1079.
        std::vector<std::int32_t> values;
        for (const auto& w : windows) {
            values.insert(values.end(), {1, w[0], w[1], w[0], 0, w[2], w[3], w[4], w[5]});
        }
        // On a worker, as the refresh and a scene call take the device's list in (the cuts are read).
        std::async(std::launch::async, [&] { m_frame->GetWallView().LoadWindowList(values, 0); }).get();
        m_grid->SyncFromModel();
        m_sim.ClearRequests();
    }

    // The echo command, the device's answers awaited through the event loop.
    void Echo() {
        // Starts or ends echo, then waits up to ten seconds for the device's answers. The wait is
        // an EXPECT, so a timeout is reported and the case goes on.
        m_frame->OnEcho();
        EXPECT_TRUE(
            QTest::qWaitFor([] { return GetCommunicateManager()->Calls().Outstanding() == 0; }, 10000));
    }

    // Only the wall and the 3840 x 2160 totals are set. The other fields keep their defaults.
    static EchoSetContext Context(int wall) {
        EchoSetContext context;
        context.wall = wall;
        context.totalWidth = 3840;
        context.totalHeight = 2160;
        return context;
    }

    std::unique_ptr<CMainFrame> m_frame;
    CGridView* m_grid = nullptr;
};

// Context(1) asks for the area of wall index 1 with one frame, shown as Screen Wall2. An unset
// area shows the whole wall, 0, 0, 3840, 2160.
TEST_F(EchoTest, TheSettingsShowTheWholeWallForAnUnsetAreaAndSendTheEditedOne) {
    UseQtGuiThread();
    CDlgEchoSet dialog(Context(1), *GetCommunicateManager(), *GetRecordCardCtrl());
    ASSERT_TRUE(PumpUntil([&] { return !dialog.Reading(); }));
    EXPECT_EQ(Frames(m_sim), (std::vector<std::string>{"<GMNR,2>"}));
    EXPECT_EQ(dialog.GetWallList()->currentText(), "Screen Wall2");
    const QStringList shown{dialog.GetEdit(0)->text(), dialog.GetEdit(1)->text(), dialog.GetEdit(2)->text(),
                            dialog.GetEdit(3)->text()};
    EXPECT_EQ(shown, (QStringList{"0", "0", "3840", "2160"}));

    // The edits are left, top, width and height. The frame carries right and bottom: 100 + 1920 =
    // 2020 and 50 + 1080 = 1130.
    const QStringList edited{"100", "50", "1920", "1080"};
    for (int i = 0; i < 4; ++i) {
        dialog.GetEdit(i)->setText(edited[i]);
    }
    m_sim.ClearRequests();
    QTest::mouseClick(dialog.GetApplyButton(), Qt::LeftButton);
    ASSERT_TRUE(PumpUntil([&] { return dialog.result() == QDialog::Accepted; }));
    EXPECT_EQ(Frames(m_sim), (std::vector<std::string>{"<SMNR,2,100,50,2020,1130>"}));
    // Applying the area does not start echo: the mode stays idle.
    EXPECT_EQ(GetRecordCardCtrl()->GetPreviewMode(), kPreviewIdle);

    // The device keeps it: the next opening shows it.
    CDlgEchoSet again(Context(1), *GetCommunicateManager(), *GetRecordCardCtrl());
    ASSERT_TRUE(PumpUntil([&] { return !again.Reading(); }));
    EXPECT_EQ(again.GetEdit(2)->text(), "1920");
    QTest::mouseClick(again.GetWholeScreenButton(), Qt::LeftButton);
    EXPECT_EQ(again.GetEdit(0)->text(), "0");
    EXPECT_EQ(again.GetEdit(3)->text(), "2160");
}

TEST_F(EchoTest, TurningEchoOffWithoutAWindowOnlyEndsEcho) {
    UseQtGuiThread();
    GetRecordCardCtrl()->SetPreviewMode(kPreviewWallEcho);
    int closes = 0;
    // Both echo-window callbacks bump closes. With hasEchoWindow false, turning echo off must call
    // neither, send only the whole-wall area for wall index 0 and leave the mode idle.
    CDlgEchoSet dialog({.wall = 0,
                        .totalWidth = 3840,
                        .totalHeight = 2160,
                        .hasEchoWindow = [] { return false; },
                        .closeEchoWindow = [&] { ++closes; },
                        .rebuildEchoWindow = [&](int, int, int, int) { ++closes; }},
                       *GetCommunicateManager(), *GetRecordCardCtrl());
    ASSERT_TRUE(PumpUntil([&] { return !dialog.Reading(); }));
    dialog.GetTurnOffBox()->setChecked(true);
    m_sim.ClearRequests();
    QTest::mouseClick(dialog.GetApplyButton(), Qt::LeftButton);
    ASSERT_TRUE(PumpUntil([&] { return dialog.result() == QDialog::Accepted; }));
    EXPECT_EQ(Frames(m_sim), (std::vector<std::string>{"<SMNR,1,0,0,3840,2160>"}));
    EXPECT_EQ(GetRecordCardCtrl()->GetPreviewMode(), kPreviewIdle);
    EXPECT_EQ(closes, 0);
}

TEST_F(EchoTest, TilesRegisterOnceScaleWithTheWindowAndLeaveOnClose) {
    CInputManager& inputs = *GetInputManager();
    // Source 11 is a two-picture source; give it a third area: only two pictures exist to show it.
    const std::array<tagPortRect, 3> three{{{0, 0, 10, 10}, {10, 0, 20, 10}, {20, 0, 30, 10}}};
    // Source 11 is given three areas, but only two pictures exist for it. It still registers two
    // targets.
    inputs.SetPreviewAreas(11, three);
    const std::vector<EchoWindowSource> windows{
        {{0, 0, 402, 90}, 10}, {{100, 100, 300, 200}, 11}, {{0, 0, 50, 50}, 4}, {{10, 10, 60, 60}, 0}};
    // Four windows, but only three tiles: the window with source 0 gets none. Registered targets
    // are 4 + 2 + 1 = 7.
    CDlgEchoMainWnd echo({0, 0, 800, 400}, QPoint(30, 30), windows, *GetCommunicateManager(), inputs,
                         *GetRecordCardCtrl());
    ASSERT_EQ(echo.GetTiles().size(), 3u);
    echo.show();
    // Four quarters of 10, two halves of 11, source 4 whole.
    EXPECT_EQ(DisplayTargetCount(0), 7u);
    const CDlgEchoChild* quad = echo.GetTiles()[0];
    ASSERT_EQ(quad->SubPictures().size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(quad->SubPictures()[static_cast<std::size_t>(i)]->geometry(), QRect(i * 100, 0, 100, 90));
    }
    // Later windows lie above earlier ones.
    EXPECT_EQ(echo.childAt(20, 20), echo.GetTiles()[2]);

    // Hiding and showing runs the attach step again; nothing is registered twice.
    for (int i = 0; i < 5; ++i) {
        echo.hide();
        echo.show();
    }
    // One attach for the first show plus five for the re-shows gives at least six runs, while the
    // count stays at 7.
    EXPECT_GE(echo.GetAttachRuns(), 6);
    EXPECT_EQ(DisplayTargetCount(0), 7u);

    // The window {100, 100, 300, 200} maps to QRect(100, 100, 200, 100) at an 800-pixel width.
    // Doubling to 1600 doubles x and width to 200 and 400. The height is unchanged because the
    // height didn't change.
    const CDlgEchoChild* tile = echo.GetTiles()[1];
    echo.resize(1600, 400);
    EXPECT_EQ(tile->geometry(), QRect(200, 100, 400, 100));
    echo.resize(800, 400);
    EXPECT_EQ(tile->geometry(), QRect(100, 100, 200, 100));

    // Echo mode is set so that OnClose can be seen to end it. Closing removes every target, sets
    // the mode to idle and hides the window.
    GetRecordCardCtrl()->SetPreviewMode(kPreviewWallEcho);
    echo.OnClose();
    EXPECT_EQ(AllTargets(), 0u);
    EXPECT_EQ(GetRecordCardCtrl()->GetPreviewMode(), kPreviewIdle);
    EXPECT_FALSE(echo.isVisible());
}

TEST_F(EchoTest, TheEchoCommandNeedsALiveWindowAndOpensOverTheCanvas) {
    // With no wall windows the command only posts a notice. No window opens and no frame goes to
    // the device.
    Echo();
    EXPECT_EQ(m_notifier->Texts(), (std::vector<std::string>{"无回显窗口！"}));
    EXPECT_EQ(m_frame->GetEchoWindow(), nullptr);
    EXPECT_TRUE(Frames(m_sim).empty());

    Windows({{1, 10, 0, 0, 1919, 1079}, {2, 5, 1920, 1080, 3839, 2159}, {3, 9, 960, 540, 2879, 1619}});
    // The device reports wall index 1's echo area as the top-right quarter, x 1920..3840.
    m_chassis.Preview().Edit([](SimPreviewData& d) { d.echo[1] = {1920, 0, 3840, 1080}; });
    Echo();
    CDlgEchoMainWnd* echo = m_frame->GetEchoWindow();
    ASSERT_NE(echo, nullptr);
    EXPECT_EQ(GetRecordCardCtrl()->GetPreviewMode(), kPreviewWallEcho);
    const auto frames = Frames(m_sim);
    EXPECT_NE(std::find(frames.begin(), frames.end(), "<SMNM,1,2,0>"), frames.end());
    EXPECT_EQ(frames.back(), "<GMNR,1>");
    // The echo area's place on the canvas, mapped to the screen.
    const tagPortRect c = m_grid->GetCanvasRect();
    const double z = m_grid->GetZoom();
    // The echo window's left edge is the canvas left plus 1920 wall pixels times the zoom. Its
    // width is the rounded right minus the left. At zoom 0.25 and canvas left 10, left = 490 and
    // width = (int)(490 + 480) - 490 = 480.
    const int left = static_cast<int>(c.left + 1920 * z);
    const QPoint screen = m_grid->viewport()->mapToGlobal(QPoint(left, c.top) - m_grid->ScrollPosition());
    EXPECT_EQ(echo->geometry().topLeft(), screen);
    EXPECT_EQ(echo->width(), static_cast<int>(left + 1920 * z) - left);
    // Three windows give three tiles: source 10's four quarters plus 5 and 9 whole make six
    // registrations.
    EXPECT_EQ(echo->GetTiles().size(), 3u);
    // Source 10's four quarters, and 5 and 9 whole.
    EXPECT_EQ(DisplayTargetCount(0), 6u);
    const auto texts = m_popup->ShownTexts();
    ASSERT_GE(texts.size(), 2u);
    // The decoders' first start shows its own texts before the echo's.
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Loading data... please wait"), texts.end());
    EXPECT_EQ(texts.back(), "Data fetch finished.");
    // The busy popup is gone once the echo has started.
    EXPECT_FALSE(m_popup->IsBusyDialogVisible());

    // Again: the echo ends, its pictures leave every channel.
    Echo();
    EXPECT_EQ(m_frame->GetEchoWindow(), nullptr);
    EXPECT_EQ(GetRecordCardCtrl()->GetPreviewMode(), kPreviewIdle);
    EXPECT_EQ(AllTargets(), 0u);

    // Echo mode without a window only ends echo.
    GetRecordCardCtrl()->SetPreviewMode(kPreviewWallEcho);
    m_sim.ClearRequests();
    Echo();
    EXPECT_EQ(GetRecordCardCtrl()->GetPreviewMode(), kPreviewIdle);
    EXPECT_TRUE(Frames(m_sim).empty());
}

TEST_F(EchoTest, ThePreviewCommandEndsEchoAndThePreviewComesBackByItself) {
    // Without an echo, StopEchoForPreview reports false and does nothing.
    Windows({{1, 10, 0, 0, 1919, 1079}, {2, 5, 1920, 1080, 3839, 2159}});
    EXPECT_FALSE(m_frame->StopEchoForPreview());
    Echo();
    ASSERT_NE(m_frame->GetEchoWindow(), nullptr);
    // Wall commands are allowed, so each stop can be seen to clear them again.
    GetRecordCardCtrl()->SetWallCommandsAllowed(1);
    QSignalSpy posted(m_frame.get(), &CMainFrame::previewToggleAfterEchoPosted);
    for (int i = 0; i < 10; ++i) {
        // Each round stops echo for the preview. The toggle is posted exactly once per round, the
        // preview mode returns to signals and the pane shows again before echo restarts.
        ASSERT_TRUE(m_frame->StopEchoForPreview());
        EXPECT_EQ(m_frame->GetEchoWindow(), nullptr);
        // The close handler ran: no tile is left on a channel and echo has ended.
        EXPECT_EQ(AllTargets(), 0u);
        EXPECT_EQ(GetRecordCardCtrl()->GetPreviewMode(), kPreviewIdle);
        EXPECT_EQ(GetRecordCardCtrl()->GetWallCommandsAllowed(), 0);
        // No card had pending removals: the frame posts the toggle itself, once.
        ASSERT_TRUE(PumpUntil([&] { return posted.count() == i + 1; }));
        // ... and the preview comes back by itself.
        ASSERT_TRUE(PumpUntil([&] { return GetRecordCardCtrl()->GetPreviewMode() == kPreviewSignals; })) << i;
        ASSERT_NE(m_frame->GetPreviewPane(), nullptr);
        EXPECT_FALSE(m_frame->GetPreviewPane()->isHidden()) << i;
        Echo();
        ASSERT_NE(m_frame->GetEchoWindow(), nullptr);
        // The hidden pane's cells, which may have come in while the layout was read, leave again.
        EXPECT_TRUE(PumpUntil([] { return DisplayTargetCount(0) == 5u; })) << DisplayTargetCount(0);
    }
}

// What the connection dialog does before a new link: every live picture ends.
TEST_F(EchoTest, ClosingEveryPreviewEndsEchoStopsEveryChannelAndMakesThePortTooltipsAnew) {
    // Channel 0 runs from a real stream, so CloseAllPreviews can be seen to stop it even though no
    // preview pane exists.
    test::RtspFixture fixture({"--size", "320x180", "--rate", "25"});
    ASSERT_TRUE(fixture.Ready());
    Windows({{1, 10, 0, 0, 1919, 1079}, {2, 5, 1920, 1080, 3839, 2159}});
    Echo();
    ASSERT_NE(m_frame->GetEchoWindow(), nullptr);
    ASSERT_GT(AllTargets(), 0u);
    // No preview pane: the echo's channel runs all the same.
    ASSERT_EQ(m_frame->GetPreviewPane(), nullptr);
    StartVideoChannel(0, fixture.Url());
    ASSERT_TRUE(IsVideoChannelRunning(0));
    auto* tree = qobject_cast<CKDTreeCtrl*>(m_frame->GetSourceTree());
    ASSERT_TRUE(tree);
    // Tooltips and switch-page help texts are held through QPointer, which turns null once the
    // object is destroyed. This shows whether the close destroyed them.
    tree->CreatePortTooltips(3);
    std::vector<QPointer<CPortHelpText>> oldTips(tree->GetInputTooltips().begin(),
                                                 tree->GetInputTooltips().end());
    auto* page = qobject_cast<CSwitchPage*>(m_frame->GetViewArea()->GetSwitchPageWidget());
    ASSERT_TRUE(page && page->GetSourceBar());
    std::vector<QPointer<CPortHelpText>> oldHelps(page->GetSourceBar()->GetPortHelpTexts().begin(),
                                                  page->GetSourceBar()->GetPortHelpTexts().end());

    // Ends echo, removes every registration and stops every channel. It leaves the mode idle and
    // wall commands off, keeps both wall windows, and rebuilds one input tooltip per source item.
    m_frame->CloseAllPreviews();
    EXPECT_EQ(m_frame->GetEchoWindow(), nullptr);
    EXPECT_EQ(AllTargets(), 0u);
    for (int c = 0; c < kVideoChannelCount; ++c) {
        EXPECT_FALSE(IsVideoChannelRunning(c)) << c;
    }
    EXPECT_EQ(GetRecordCardCtrl()->GetPreviewMode(), kPreviewIdle);
    EXPECT_EQ(GetRecordCardCtrl()->GetWallCommandsAllowed(), 0);
    // The windows stay; only their pictures went.
    EXPECT_EQ(m_grid->Page().GetWindowCount(0), 2);
    for (const QPointer<CPortHelpText>& tip : oldTips) {
        EXPECT_TRUE(tip.isNull());
    }
    EXPECT_EQ(tree->GetInputTooltips().size(), static_cast<std::size_t>(m_frame->GetSourceItemCount()));
    for (const QPointer<CPortHelpText>& help : oldHelps) {
        EXPECT_TRUE(help.isNull());
    }
}

// Echo reads the wall's windows on the GUI thread while a tour's worker replaces them: starting and ending
// it between tour steps keeps the page sound (the sanitized build checks the accesses) and no device
// exchange happens under the wall's lock.
TEST_F(EchoTest, EchoStartingAndEndingWhileATourRecallsTheWallStaysSound) {
    // The count of device exchanges made under the model lock is taken first. It must be unchanged
    // at the end.
    const int breachesBefore = ExchangesUnderModelLock();
    // The decoders' first start pauses on the clock behind its busy popup: it runs before the tour's
    // clock stands still.
    Windows({{1, 10, 0, 0, 1919, 1079}});
    // Echo is started and ended once before the manual clock goes in, per the comment above.
    Echo();
    ASSERT_NE(m_frame->GetEchoWindow(), nullptr);
    Echo();
    ASSERT_EQ(m_frame->GetEchoWindow(), nullptr);
    // The previous clock is kept and restored after the tour's threads end, so later tests get the
    // real clock back.
    auto clock = std::make_shared<ManualClock>();
    const std::shared_ptr<Clock> previous = SetClock(clock);
    SimScene scene;
    // Scene 3 on simulator wall 'A' holds three windows with sources 5 to 7 and levels 1 to 3,
    // each at x = i * 1000 to i * 1000 + 999. The echo area covers the whole wall.
    for (int i = 0; i < 3; ++i) {
        SimWindow w;
        w.id = i + 1;
        w.source = std::to_string(5 + i);
        w.level = i + 1;
        w.left = i * 1000;
        w.right = i * 1000 + 999;
        w.bottom = 999;
        scene.windows.push_back(w);
    }
    m_chassis.Scenes().SetScene('A', 3, scene);
    m_chassis.Preview().Edit([](SimPreviewData& d) { d.echo[1] = {0, 0, 3840, 2160}; });
    CSceneLoop tour;
    tour.SetWallTarget(m_frame->WallSeams());
    tour.AddItem(3, 5000, 0);
    tour.AddItem(3, 5000, 0);
    tour.Start(false, 0);
    // Waiting for the page to hold the scene's three windows shows the tour's first recall has
    // landed before echo starts.
    ASSERT_TRUE(PumpUntil([&] { return m_frame->GetWallView().GetWindows(0).size() == 3; }));
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        Echo();
        ASSERT_NE(m_frame->GetEchoWindow(), nullptr);
        // Each round advances the manual clock twice, once with echo open and once after it
        // closes. The viewport grab makes the GUI thread read the wall's windows while the tour
        // may be replacing them.
        clock->Advance(std::chrono::seconds(6));
        QTest::qWait(5);
        m_grid->viewport()->grab();
        Echo();
        EXPECT_EQ(m_frame->GetEchoWindow(), nullptr);
        EXPECT_EQ(AllTargets(), 0u);
        clock->Advance(std::chrono::seconds(6));
        QTest::qWait(5);
    }
    // The tour's threads end before the old clock is restored.
    tour.EndThreads();
    SetClock(previous);
    EXPECT_EQ(GetRecordCardCtrl()->GetPreviewMode(), kPreviewIdle);
    EXPECT_EQ(ExchangesUnderModelLock(), breachesBefore);
}

TEST_F(EchoTest, TheEchoWindowIsDraggedByItsBackground) {
    // An echo window with no sources has no tiles, so the press lands on its background.
    CDlgEchoMainWnd echo({0, 0, 400, 200}, QPoint(100, 100), {}, *GetCommunicateManager(), *GetInputManager(),
                         *GetRecordCardCtrl());
    echo.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&echo));
    EXPECT_TRUE(echo.GetTiles().empty());
    const QPoint start = echo.pos();
    QTest::mousePress(&echo, Qt::LeftButton, {}, QPoint(50, 50));
    QMouseEvent move(QEvent::MouseMove, QPointF(80, 70), echo.mapToGlobal(QPointF(80, 70)), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(&echo, &move);
    QTest::mouseRelease(&echo, Qt::LeftButton, {}, QPoint(80, 70));
    // A press at (50, 50) and a move to (80, 70) move the window by the same (30, 20).
    EXPECT_EQ(echo.pos(), start + QPoint(30, 20));
}

TEST_F(EchoTest, TheEchoCommandsFollowTheEchoState) {
    // After the started flag is cleared, both echo commands are disabled. Echo mode alone then
    // enables the settings and checks the echo command.
    ForgetVideoDecodersStarted();
    m_frame->UpdateCommandStates();
    // Without the decoders started echo cannot begin; its settings need a running echo.
    EXPECT_FALSE(m_frame->Commands().Action(cmd::kEcho)->isEnabled());
    EXPECT_FALSE(m_frame->Commands().Action(cmd::kEchoSettings)->isEnabled());
    GetRecordCardCtrl()->SetPreviewMode(kPreviewWallEcho);
    m_frame->UpdateCommandStates();
    EXPECT_TRUE(m_frame->Commands().Action(cmd::kEchoSettings)->isEnabled());
    EXPECT_TRUE(m_frame->Commands().Action(cmd::kEcho)->isChecked());
}

TEST_F(EchoTest, ATileShowsItsPartOfTheCardPicture) {
    test::RtspFixture fixture({"--size", "320x180"});
    ASSERT_TRUE(fixture.Ready());
    // Source 6 shows the card picture's top-left quarter, red in the fixture's picture.
    const std::array<tagPortRect, 1> topLeft{{{0, 0, 160, 90}}};
    GetInputManager()->SetPreviewAreas(6, topLeft);
    CDlgEchoMainWnd echo({0, 0, 400, 200}, QPoint(10, 10), {{{0, 0, 200, 100}, 6}}, *GetCommunicateManager(),
                         *GetInputManager(), *GetRecordCardCtrl());
    echo.show();
    StartVideoChannel(0, fixture.Url());
    const auto* red = echo.GetTiles()[0];
    ASSERT_TRUE(PumpUntil([&] { return red->Pictures() >= 2; }));
    const QColor c = red->Picture().pixelColor(80, 45);
    EXPECT_GT(c.red(), 200) << c.name().toStdString();
    EXPECT_LT(c.green(), 60) << c.name().toStdString();
    // Only channel 0 was started here. TearDown stops every channel again anyway.
    StopVideoChannel(0);
}

} // namespace
} // namespace quorlen

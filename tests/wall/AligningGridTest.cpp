/*
 * Checks the snapping grid, which divides the wall layout or an active area inside it into even
 * cells, and the page operations built on it. The grid tests query line positions directly.
 * WindowFitTest puts windows on a 4 x 4 wall through a page connected to a device simulator. It
 * checks the resulting rects, each output card's layer count and the frames the simulator
 * received. Frames settles the window-call thread first, so every check sees all commands already
 * answered.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "devsim/DeviceSimulator.h"
#include "model/ModelTestSupport.h"
#include "wall/AligningGrid.h"
#include "wall/DrawWndPage.h"
#include "wall/WallMenus.h"
#include "wall/WindowCallsThread.h"

namespace quorlen {
namespace {

TEST(AligningGridTest, DefaultLayoutLinesAndQueries) {
    // Each cell is therefore 512 wide and 384 high, and every expected value below is a multiple
    // of these.
    const tagSpliceModel layout; // 4096 x 3072, 8 x 8
    const CAligningGrid grid(layout, nullptr);
    // Left and top go down to a line while right and bottom go up, so 900 rises to 1024 and 700 to
    // 768.
    EXPECT_EQ(grid.ExpandToGrid({100, 100, 900, 700}), (tagPortRect{0, 0, 1024, 768}));
    // Floor never gives the last line; ceil of 0 is the first line after the edge.
    EXPECT_EQ(grid.FloorX(4096), 3584);
    EXPECT_EQ(grid.CeilX(0), 512);
    // Beyond the wall the answer is held to the far edge.
    EXPECT_EQ(grid.CeilX(5000), 4096);
    struct Case {
        int v, left, right, top, bottom;
    };
    // At 0 the right and bottom answers are the far edges, not 0. At 255, x is nearer 0 (255
    // against 257) and y nearer 384 (129 against 255). At 600, x is nearer 512 and y nearer 768
    // (168 against 216).
    for (const Case& k : std::vector<Case>{{0, 0, 4096, 0, 3072},
                                           {256, 512, 0, 384, 384}, // a tie on x: left up, right down
                                           {192, 0, 0, 384, 0},     // a tie on y: top up, bottom down
                                           {255, 0, 0, 384, 384},
                                           {600, 512, 512, 768, 768},
                                           {5000, 4096, 4096, 3072, 3072}}) {
        EXPECT_EQ(grid.NearestLeft(k.v), k.left) << k.v;
        EXPECT_EQ(grid.NearestRight(k.v), k.right) << k.v;
        EXPECT_EQ(grid.NearestTop(k.v), k.top) << k.v;
        EXPECT_EQ(grid.NearestBottom(k.v), k.bottom) << k.v;
    }
}

TEST(AligningGridTest, AnActiveAreaIsDividedAndBoundsTheOutsideAnswers) {
    const tagSpliceModel layout;
    const tagPortRect area{1000, 500, 3000, 2500};
    // The area's 2000 x 2000 is cut into eight steps of 250, so X(k) is 1000 + 250k and Y(k) is
    // 500 + 250k.
    const CAligningGrid grid(layout, &area);
    EXPECT_EQ(grid.X(0), 1000);
    EXPECT_EQ(grid.X(8), 3000);
    EXPECT_EQ(grid.Y(1), 750);
    // Answers outside the area are held to its edges; as with 0 in the default grid, a bottom
    // asked for at 0 gives the far edge.
    EXPECT_EQ(grid.NearestRight(3500), 3000);
    EXPECT_EQ(grid.NearestBottom(0), 2500);
    // -5 is held to the area's left edge.
    EXPECT_EQ(grid.FloorX(-5), 1000);
    // Below the first line there is no cell: the "none" answer.
    EXPECT_EQ(grid.FloorX(10), 0);
}

TEST(AligningGridTest, QueriesStayOnTheGridsOwnLines) {
    tagSpliceModel layout;
    // Four lines across give x steps of 1024 (4096 / 4), and two down give y steps of 1536 (3072 /
    // 2).
    layout.nHorzLines = 4;
    layout.nVertLines = 2;
    const CAligningGrid grid(layout, nullptr);
    std::vector<int> ys;
    // The sweep runs past both ends of each axis so that held answers are checked too; the odd
    // steps of 7 and 13 land between lines.
    for (int y = -10; y <= 3200; y += 7) {
        for (int v : {grid.FloorY(y), grid.CeilY(y), grid.NearestTop(y), grid.NearestBottom(y)}) {
            EXPECT_TRUE(v == 0 || v == 1536 || v == 3072) << y << " " << v;
        }
    }
    for (int x = -10; x <= 4200; x += 13) {
        for (int v : {grid.FloorX(x), grid.CeilX(x), grid.NearestLeft(x), grid.NearestRight(x)}) {
            EXPECT_EQ(v % 1024, 0) << x << " " << v;
        }
    }
}

// A 4 x 4 wall of 1024 x 768 screens on a canvas a quarter of its size, outputs 1-16 on four cards.
class WindowFitTest : public test::ModelTest {
protected:
    // The simulator must be listening before the page connects, and the window-call thread is
    // installed before any page command. Screen i sits in column i % 4 and row i / 4 and shows
    // output i + 1, so card n drives the screens of row n.
    void SetUp() override {
        ModelTest::SetUp();
        ASSERT_TRUE(m_sim.StartNetwork("127.0.0.1", 0));
        Connect(m_sim);
        m_calls.Install();
        m_page.SetLayout(tagSpliceModel{});
        m_page.SetViewRect({0, 0, 1024, 768});
        std::vector<CDrawScreenObj> screens;
        for (int i = 0; i < 16; ++i) {
            const int x = (i % 4) * 1024;
            const int y = (i / 4) * 768;
            screens.push_back({i + 1, i + 1, {x, y, x + 1024, y + 768}, {}, 0, false});
        }
        m_page.SetScreens(0, screens);
        m_page.SetOutputCardTable(
            {{0, {1, 2, 3, 4}, 0}, {1, {5, 6, 7, 8}, 0}, {2, {9, 10, 11, 12}, 0}, {3, {13, 14, 15, 16}, 0}});
    }

    // Windows go on wall 0 with level equal to id, so a later id lies above. The raw pointer is
    // taken before the page takes ownership; CommitLayers then books the window's layers on the
    // cards it covers, which the layer checks rely on.
    CDrawWndObj* addWindow(tagPortRect rect, int id = 1) {
        auto window = std::make_unique<CDrawWndObj>(m_page, 1, id);
        window->SetWindowId(id);
        window->SetLevel(id);
        window->SetWallRect(rect);
        window->SaveRects();
        CDrawWndObj* raw = window.get();
        m_page.AddWindowSortedOnWall(std::move(window), 0);
        m_page.CommitLayers(*raw, false, 0);
        return raw;
    }
    // Removed before the base teardown, mirroring SetUp.
    void TearDown() override {
        m_calls.Remove();
        ModelTest::TearDown();
    }
    // What the simulator received once every command sent so far was answered.
    std::vector<std::string> Frames(const DeviceSimulator& sim) {
        EXPECT_TRUE(m_calls.Settle());
        return ModelTest::Frames(sim);
    }
    // The page's current layer count for one output card, indexed by card.
    int layers(std::size_t card) const { return m_page.GetOutputCardTable()[card].nLayers; }

    DeviceSimulator m_sim;
    test::WindowCallsThread m_calls;
    CDrawWndPage m_page;
};

TEST_F(WindowFitTest, AutoFitGrowsToTheGridAndLeavesAlignedWindows) {
    CDrawWndObj* window = addWindow({100, 100, 900, 700});
    // 1 means the window changed. An already aligned window gives 0, and fitting alone sends no
    // frame.
    EXPECT_EQ(m_page.AutoFitWindow(*window), 1);
    EXPECT_EQ(window->GetWndRect(), (tagPortRect{0, 0, 1024, 768}));
    EXPECT_TRUE(window->IsFitted());
    EXPECT_EQ(m_page.AutoFitWindow(*window), 0);
    EXPECT_TRUE(Frames(m_sim).empty());
}

TEST_F(WindowFitTest, AutoFitIsRefusedByTheBudget) {
    // The window's grid cell reaches the second row of screens, whose card is full.
    CDrawWndObj* window = addWindow({100, 100, 900, 700});
    // Moved after the commit, so its layers are still booked on card 0 only. The grid box of
    // 700-800 is 384-1152, which enters row 1 (y 768 and up), served by card 1.
    window->SetWallRect({100, 700, 900, 800});
    auto table = m_page.GetOutputCardTable();
    // With 8 layers on card 1 the fit is refused and the rect is kept; at 7 there is room for one
    // more.
    table[1].nLayers = 8;
    m_page.SetOutputCardTable(table);
    EXPECT_EQ(m_page.AutoFitWindow(*window), 0);
    EXPECT_EQ(window->GetWndRect(), (tagPortRect{100, 700, 900, 800}));
    table[1].nLayers = 7;
    m_page.SetOutputCardTable(table);
    EXPECT_EQ(m_page.AutoFitWindow(*window), 1);
    EXPECT_EQ(window->GetWndRect(), (tagPortRect{0, 384, 1024, 1152}));
}

// Ruling: zooming to one screen moves the window's layers as a maximise does.
TEST_F(WindowFitTest, ZoomToScreenMovesTheLayersAndSendsSize) {
    CDrawWndObj* window = addWindow({3000, 100, 3500, 900}); // screens 3, 4 (card 0) and 7, 8 (card 1)
    ASSERT_EQ(layers(0), 1);
    ASSERT_EQ(layers(1), 1);
    // The window's top-left corner (3000, 100) lies on screen 3, whose rect it takes; it then
    // covers card 0 only, so card 1's layer is released.
    EXPECT_TRUE(m_page.ZoomWindowToScreen(*window));
    EXPECT_EQ(window->GetWndRect(), (tagPortRect{2048, 0, 3072, 768}));
    EXPECT_EQ(layers(0), 1);
    EXPECT_EQ(layers(1), 0);
    // The frame carries inclusive corners: 3072 - 1 and 768 - 1.
    EXPECT_EQ(Frames(m_sim), (std::vector<std::string>{"<SIZE,1A,1,0,2048,0,3071,767>"}));

    window->SetWallRect({-50, -50, 10, 10}); // no screen holds its corner
    EXPECT_FALSE(m_page.ZoomWindowToScreen(*window));
}

TEST_F(WindowFitTest, NudgesMoveLockedWindowsAndNeverShrinkBelowTwenty) {
    // 21 wide, so one narrowing leaves 20.
    CDrawWndObj* window = addWindow({100, 100, 121, 200});
    // Locked, yet the nudges below still move and resize it.
    window->SetLocked(true);
    EXPECT_FALSE(m_page.NudgeSelectedWindow(Qt::Key_Right, false)); // nothing selected
    m_page.SelectWindow(window);
    // Without the second argument an arrow key moves the window by one and sends MOVE. With it,
    // the key moves the right or bottom edge by one and sends SIZE.
    EXPECT_TRUE(m_page.NudgeSelectedWindow(Qt::Key_Right, false));
    EXPECT_EQ(window->GetWndRect(), (tagPortRect{101, 100, 122, 200}));
    EXPECT_TRUE(m_page.NudgeSelectedWindow(Qt::Key_Up, true));
    EXPECT_EQ(window->GetWndRect(), (tagPortRect{101, 100, 122, 199}));
    EXPECT_TRUE(m_page.NudgeSelectedWindow(Qt::Key_Left, true));
    EXPECT_FALSE(m_page.NudgeSelectedWindow(Qt::Key_Left, true)); // 20 wide: no narrower
    EXPECT_EQ(window->GetWndRect(), (tagPortRect{101, 100, 121, 199}));
    // The refused narrowing sends nothing, so there are three frames, each with right and bottom
    // less one.
    EXPECT_EQ(Frames(m_sim),
              (std::vector<std::string>{"<MOVE,1A,1,0,101,100,121,199>", "<SIZE,1A,1,0,101,100,121,198>",
                                        "<SIZE,1A,1,0,101,100,120,198>"}));
}

TEST_F(WindowFitTest, RestoreAndFullWall) {
    CDrawWndObj* window = addWindow({100, 100, 900, 700});
    // Maximising covers the whole wall, so card 3, which drives the bottom row, gains a layer.
    EXPECT_TRUE(m_page.MaximizeWindow(*window));
    EXPECT_TRUE(m_page.IsFullWall(*window));
    EXPECT_EQ(layers(3), 1);
    // Restoring returns to the rect held before maximising and moves the layers back onto card 0
    // alone.
    m_page.RestoreNormalRect(*window);
    EXPECT_EQ(window->GetWndRect(), (tagPortRect{100, 100, 900, 700}));
    EXPECT_FALSE(m_page.IsFullWall(*window));
    EXPECT_EQ(layers(3), 0);
    EXPECT_EQ(layers(0), 1);
}

} // namespace
} // namespace quorlen

namespace quorlen {
namespace {

TEST_F(WindowFitTest, WindowMenuChoicesRunOnThePageOrComeBackAsViewCommands) {
    CDrawWndObj* bottom = addWindow({3000, 100, 3500, 900}, 1);
    CDrawWndObj* top = addWindow({100, 100, 200, 200}, 2);
    // Item 9 shows the lock state: unchecked here, checked once the window is locked.
    const std::vector<WallMenuItem> items = WindowMenuItems(*bottom);
    ASSERT_EQ(items.size(), 12u);
    EXPECT_EQ(items[0].text, "Property");
    EXPECT_EQ(items[1].command, 0); // a separator
    EXPECT_FALSE(items[9].checked);

    // Commands handled on the page come back as 0. Zoom sends SIZE for screen 3; 32920 sends a
    // MOVZ frame and leaves the bottom window at index 1 of wall 0.
    EXPECT_EQ(m_page.RunWindowMenuCommand(*bottom, kWindowMenuZoomToScreen).command, 0);
    EXPECT_EQ(m_page.RunWindowMenuCommand(*bottom, 32920).command, 0);
    EXPECT_EQ(Frames(m_sim), (std::vector<std::string>{"<SIZE,1A,1,0,2048,0,3071,767>", "<MOVZ,1A,2>"}));
    EXPECT_EQ(m_page.GetWindowAt(1, 0), bottom);

    m_page.RunWindowMenuCommand(*top, kWindowMenuLock);
    EXPECT_TRUE(top->IsLocked());
    EXPECT_TRUE(WindowMenuItems(*top)[9].checked);
    // This one comes back with its own command for the view to handle, and the window ends up
    // selected.
    const WindowEditOutcome close = m_page.RunWindowMenuCommand(*top, 32915);
    EXPECT_EQ(close.command, 32915);
    EXPECT_TRUE(top->IsSelected());

    const std::vector<WallMenuItem> screenItems = ScreenMenuItems();
    ASSERT_EQ(screenItems.size(), 2u);
    EXPECT_EQ(screenItems[1].text, "Reset active area");
    int dialog = 0;
    // Preset to a done outcome with a notice, so each check shows what the callback wrote over it.
    PageOutcome told{true, Notice("not told")};
    const auto tell = [&](const PageOutcome& outcome) { told = outcome; };
    m_page.RunScreenMenuCommand(kScreenMenuSetActiveArea, dialog, tell);
    // Setting an area only asks for a dialog: dialog takes the command and the outcome is not
    // done.
    EXPECT_FALSE(told.done);
    EXPECT_EQ(dialog, kScreenMenuSetActiveArea);
    told = {true, Notice("not told")};
    // With no active area the reset tells nothing, and dialog goes back to 0.
    m_page.RunScreenMenuCommand(kScreenMenuResetActiveArea, dialog, tell);
    EXPECT_FALSE(told.notice);
    EXPECT_EQ(dialog, 0);
}

} // namespace
} // namespace quorlen

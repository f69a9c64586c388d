/*
 * Tests wall editing against a device simulator: snapping a rectangle to grid lines or
 * neighbouring window edges, the mouse tracker's bands, drops and double clicks on a 2 x 2 wall,
 * window names, and saving and loading the layout file. The fixture connects the simulator,
 * installs the window-calls thread, lays out four screens on one output card, selects source 5 and
 * logs in as administrator. Each test then drives the tracker or the page and compares the frames
 * the simulator received once every command was answered. The layout-file tests also change the
 * saved bytes by hand and check the message, the damage flag and the windows kept.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/BaseFileManager.h"
#include "base/SysConfManager.h"
#include "devsim/DeviceSimulator.h"
#include "link/SimLinkSupport.h"
#include "model/ModelTestSupport.h"
#include "model/OutputManager.h"
#include "notices/HeldNotices.h"
#include "platform/FileReplace.h"
#include "shell/CurrentUser.h"
#include "wall/DrawWndPage.h"
#include "wall/LayoutFile.h"
#include "wall/WindowCallsThread.h"
#include "wall/WindowSnap.h"
#include "wall/WindowTracker.h"
#include "widgets/EventLoop.h"

namespace quorlen {
namespace {

using namespace std::chrono_literals;

// CTest runs each case in a process of its own, side by side: a file name of one process's own keeps one
// case's clean-up from removing another's file.
std::filesystem::path tempFile(const std::string& name) {
    // For example, process 4321 asking for "x.scr" gets "4321-x.scr" in the system temp folder.
    return std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "-" + name);
}

// ---- Snapping ----

tagSpliceModel wallOf(int width, int height, int columns, int rows) {
    // Only the size and the line counts are set: columns go to nHorzLines and rows to nVertLines.
    // So wallOf(3840, 2160, 4, 2) gives vertical lines every 960 pixels.
    tagSpliceModel layout;
    layout.nTotalWidth = width;
    layout.nTotalHeight = height;
    layout.nHorzLines = columns;
    layout.nVertLines = rows;
    return layout;
}

TEST(WindowSnapTest, GridLinesPickTheSmallerShiftAndTiesGoRightAndDown) {
    // No active area, so the lines span the whole wall, and both outer edges count as lines.
    const CAligningGrid grid(wallOf(3840, 2160, 4, 2), false, {});
    EXPECT_EQ(grid.Xs(), (std::vector<int>{0, 960, 1920, 2880, 3840}));
    // The default distances must reach at least 30 pixels and stay under 240 for the expectations
    // below to hold.
    const SnapDistances d;
    // Candidates -40 (left to 960) and +20 (right to 1920): right wins.
    EXPECT_EQ(SnapRect({1000, 0, 1900, 1080}, {}, grid, SnapMode::GridLines, d),
              (tagPortRect{1020, 0, 1920, 1080}));
    // -30 and +30: a tie keeps the right edge.
    EXPECT_EQ(SnapRect({990, 0, 1890, 1080}, {}, grid, SnapMode::GridLines, d),
              (tagPortRect{1020, 0, 1920, 1080}));
    // Nothing within the distance: no snap.
    EXPECT_EQ(SnapRect({1200, 300, 1500, 700}, {}, grid, SnapMode::GridLines, d), std::nullopt);
    // None never snaps, even with a line only 20 pixels away.
    EXPECT_EQ(SnapRect({1000, 0, 1900, 1080}, {}, grid, SnapMode::None, d), std::nullopt);
    // An active area moves the lines and gives the edge beyond the last one.
    const CAligningGrid area(wallOf(4096, 3072, 2, 2), true, {1000, 500, 3000, 2500});
    // Two columns across the 2000-wide area give lines every 1000, starting at the area's left
    // edge rather than at 0.
    EXPECT_EQ(area.Xs(), (std::vector<int>{1000, 2000, 3000}));
    // 3500 lies right of every line, so the nearest one to the right falls back to the last line,
    // 3000.
    EXPECT_EQ(area.NearestRight(3500), 3000);
}

// Each window case moves the whole rectangle by one shift, so its size never changes.
TEST(WindowSnapTest, WindowsSnapToFacingEdgesWithTheSkipRule) {
    const CAligningGrid grid(wallOf(3840, 2160, 4, 2), false, {});
    const SnapDistances d;
    // Top 30 below a neighbour's bottom, overlapping horizontally: moves up 30.
    const tagPortRect above{100, 100, 600, 400};
    // The horizontal spans 200..500 and 100..600 overlap, so the bottom at 400 counts. The shift
    // of -30 moves top 430 to 400 and bottom 600 to 570.
    EXPECT_EQ(SnapRect({200, 430, 500, 600}, std::vector{above}, grid, SnapMode::Windows, d),
              (tagPortRect{200, 400, 500, 570}));
    // Top 10 below but entirely to the right: that neighbour is skipped for every edge.
    EXPECT_EQ(SnapRect({700, 410, 900, 600}, std::vector{above}, grid, SnapMode::Windows, d), std::nullopt);
    // 5 right of one neighbour and 5 left of another: the right one wins the tie.
    const std::vector<tagPortRect> sides{{0, 1000, 495, 1200}, {905, 1000, 1400, 1200}};
    // The left edge 500 would shift -5 to 495, and the right edge 900 would shift +5 to 905. The
    // tie goes to the right, so both edges move by +5.
    EXPECT_EQ(SnapRect({500, 1000, 900, 1200}, sides, grid, SnapMode::Windows, d),
              (tagPortRect{505, 1000, 905, 1200}));
    // Either mode: a grid line closer than any window edge wins.
    EXPECT_EQ(SnapRect({950, 1500, 1800, 1700}, std::vector<tagPortRect>{{0, 1500, 900, 1700}}, grid,
                       SnapMode::Both, d),
              (tagPortRect{960, 1500, 1810, 1700}));
}

// ---- Tracker and layout file on a 2 x 2 wall, canvas as large as the wall ----

class WallEditingTest : public test::ModelTest {
protected:
    // Four 1024 x 768 screens, with screen n showing output n on card 0, whose layer count starts
    // at 0. Source 5 is what band and grid-cell OPEN frames carry. The administrator level
    // matters: the scene-user test shows that a lower level changes nothing.
    void SetUp() override {
        ModelTest::SetUp();
        ASSERT_TRUE(m_sim.StartNetwork("127.0.0.1", 0));
        Connect(m_sim);
        m_calls.Install();
        tagSpliceModel layout;
        layout.nHorzScreens = 2;
        layout.nVertScreens = 2;
        layout.nTotalWidth = 2048;
        layout.nTotalHeight = 1536;
        m_page.SetLayout(layout); // grid 8 x 8: lines every 256 x 192
        m_page.SetViewRect({0, 0, 2048, 1536});
        // Rectangles here have exclusive right and bottom edges. OPEN and SOPS frames give them
        // inclusive, so 1024 appears as 1023.
        m_page.SetScreens(0, {{1, 1, {0, 0, 1024, 768}, {}, 0, false},
                              {2, 2, {1024, 0, 2048, 768}, {}, 0, false},
                              {3, 3, {0, 768, 1024, 1536}, {}, 0, false},
                              {4, 4, {1024, 768, 2048, 1536}, {}, 0, false}});
        // The third field is the card's used-layer count. The source-change test raises it to 9 to
        // make the card refuse a drop.
        m_page.SetOutputCardTable({{0, {1, 2, 3, 4}, 0}});
        m_page.SetSelectedSource(5);
        tagUserData admin;
        admin.level = kLevelAdministrator;
        SetCurrentUser(admin);
    }
    void TearDown() override {
        // The calls thread goes first, and the user is reset so that the next test starts with no
        // one logged in.
        m_calls.Remove();
        SetCurrentUser(tagUserData{});
        ModelTest::TearDown();
    }
    // What the simulator received once every command sent so far was answered.
    std::vector<std::string> Frames(const DeviceSimulator& sim) {
        // EXPECT rather than ASSERT: the frames are still returned when settling times out, so the
        // comparison that follows reports what did arrive.
        EXPECT_TRUE(m_calls.Settle());
        return ModelTest::Frames(sim);
    }

    // The 100 ms between press and move clears the guard that the 50 ms test below stays inside.
    TrackerOutcome band(int l, int t, int r, int b) {
        m_tracker.OnLButtonDown(l, t);
        m_clock->Advance(100ms);
        m_tracker.OnMouseMove(r, b);
        return m_tracker.OnLButtonUp(r, b);
    }

    // Each new window's level is the count plus one, so it lies above all earlier ones. The page
    // owns the window once it is added, and the pointer is used only while the window stays on the
    // page.
    CDrawWndObj* addWindow(int id, tagPortRect rect, std::int32_t source, bool locked) {
        auto window = std::make_unique<CDrawWndObj>(m_page, source, id);
        window->SetLevel(m_page.GetWindowCount(0) + 1);
        window->SetWallRect(rect);
        window->SetLocked(locked);
        window->SaveRects();
        CDrawWndObj* raw = window.get();
        m_page.AddWindow(std::move(window));
        return raw;
    }

    DeviceSimulator m_sim;
    test::WindowCallsThread m_calls;
    CDrawWndPage m_page;
    // The tracker reads time only from this clock, so tests advance it by hand instead of
    // sleeping.
    std::shared_ptr<ManualClock> m_clock = std::make_shared<ManualClock>();
    bool m_autoFit = false;
    // The lambda reads m_autoFit at each call, so a test can switch auto-fit after the tracker is
    // built.
    CWndTracker m_tracker{m_page, TrackerSettings{.autoFit = [this] { return m_autoFit; }}, m_clock};
};

// The move comes only 50 ms after the press, within the guard, so the release creates nothing.
TEST_F(WallEditingTest, APressAMoveWithinTheGuardAndAReleaseSendNothing) {
    m_tracker.OnLButtonDown(100, 100);
    m_clock->Advance(50ms);
    m_tracker.OnMouseMove(600, 500);
    m_tracker.OnLButtonUp(600, 500);
    EXPECT_EQ(m_page.GetWindowCount(0), 0);
    EXPECT_TRUE(Frames(m_sim).empty());
}

TEST_F(WallEditingTest, BandsThatAreTooSmallOrDrawnUpLeftCreateNothing) {
    // The cases are 19 wide, 19 tall, and drawn from bottom-right to top-left. Each creates
    // nothing and raises no notice, so the smallest accepted size is 20.
    for (const tagPortRect& r : {tagPortRect{100, 100, 119, 300}, tagPortRect{100, 100, 300, 119},
                                 tagPortRect{600, 500, 100, 100}}) {
        SCOPED_TRACE(r.right);
        const TrackerOutcome outcome = band(r.left, r.top, r.right, r.bottom);
        EXPECT_FALSE(outcome.notice);
        EXPECT_EQ(m_page.GetWindowCount(0), 0);
    }
    EXPECT_TRUE(Frames(m_sim).empty());
}

TEST_F(WallEditingTest, AGoodBandOpensOneWindowAndNoSourceStartsNoBand) {
    // The band 100,100 to 600,500 goes out as 100,100,599,499: the right and bottom edges lose
    // one.
    band(100, 100, 600, 500);
    ASSERT_EQ(m_page.GetWindowCount(0), 1);
    EXPECT_EQ(Frames(m_sim), (std::vector<std::string>{"<OPEN,1A,5,0,100,100,599,499>"}));
    m_sim.ClearRequests();
    // Source 0 is no selection, so the band opens nothing.
    m_page.SetSelectedSource(0);
    band(700, 700, 1000, 1000);
    EXPECT_EQ(m_page.GetWindowCount(0), 1);
    EXPECT_TRUE(Frames(m_sim).empty());
}

TEST_F(WallEditingTest, ABandAcrossTheActiveAreaIsRefusedWithItsMessage) {
    // The area is screen 1, and the band reaching x 1200 crosses its right edge at 1024.
    m_page.SetActiveArea(0, true, {0, 0, 1024, 768});
    const TrackerOutcome outcome = band(100, 100, 1200, 500);
    EXPECT_EQ(test::Said(outcome.notice), "Error! Window outside active area!");
    EXPECT_EQ(m_page.GetWindowCount(0), 0);
    EXPECT_TRUE(Frames(m_sim).empty());
}

TEST_F(WallEditingTest, AutoFitLeavesNothingForABandOnGridLinesAndGrowsAnother) {
    m_autoFit = true;
    // With auto-fit, a band lying exactly on grid lines (every 256 x 192) leaves no window and
    // sends nothing.
    band(256, 192, 768, 576);
    EXPECT_EQ(m_page.GetWindowCount(0), 0);
    EXPECT_TRUE(Frames(m_sim).empty());
    // Each edge grows outward to the next grid line: 300 to 256, 200 to 192, 700 to 768 and 500 to
    // 576. The frame shows these as 767 and 575.
    band(300, 200, 700, 500);
    ASSERT_EQ(m_page.GetWindowCount(0), 1);
    EXPECT_EQ(Frames(m_sim), (std::vector<std::string>{"<OPEN,1A,5,0,256,192,767,575>"}));
}

TEST_F(WallEditingTest, DropsChangeTheSourceOrOpenAGridCellOrSetAScreenOutput) {
    // Window 1 is unlocked over screen 1. Window 2 is locked over screen 2.
    addWindow(1, {0, 0, 500, 500}, 2, false);
    addWindow(2, {1100, 100, 1500, 500}, 2, true);
    // Dropping onto the unlocked window only changes its source, which is the MOVS frame.
    m_tracker.DropSource(7, 100, 100);
    EXPECT_EQ(Frames(m_sim), (std::vector<std::string>{"<MOVS,1A,7>"}));
    m_sim.ClearRequests();
    // A locked window over a screen: a new window covering the grid cell at the point.
    m_tracker.DropSource(7, 1200, 300);
    ASSERT_EQ(m_page.GetWindowCount(0), 3);
    // x 1200 lies in the cell 1024..1280 and y 300 in the cell 192..384, so the new window, id 3,
    // covers 1024,192 to 1279,383.
    EXPECT_EQ(Frames(m_sim), (std::vector<std::string>{"<OPEN,3A,7,0,1024,192,1279,383>"}));
    m_sim.ClearRequests();
    // Outside every screen: nothing.
    m_tracker.DropSource(7, 3000, 3000);
    EXPECT_EQ(m_page.GetWindowCount(0), 3);

    m_page.RemoveAllWindows(0);
    m_sim.ClearRequests();
    // Point 1500,1000 is on screen 4, so SOPS carries that screen's rectangle, inclusive.
    m_tracker.DropOutput(3, 1500, 1000);
    EXPECT_EQ(Frames(m_sim), (std::vector<std::string>{"<SOPS,4A,3,1024,768,2047,1535>"}));
    EXPECT_EQ(m_page.GetScreenAt(2, 0)->outputPort, -1); // the screen that showed 3 lost it
    EXPECT_EQ(m_page.GetScreenAt(3, 0)->outputPort, 3);
}

// A source dropped onto a window names it by the port and the whole code above it, not by the address
// level a new window's name shows.
TEST_F(WallEditingTest, ASourceDroppedOnAWindowNamesItByPortAndCode) {
    CDrawWndObj* w = addWindow(1, {0, 0, 500, 500}, 2, false);
    // The low 16 bits are the port and bits 16 to 23 the code. So 5 | (12 << 16) is 786437, shown
    // as "5.12".
    const struct {
        std::int32_t source;
        const char* name;
    } cases[] = {{7, "Source[7]"},
                 {5 | (12 << 16), "Source[5.12]"},
                 {3 | (1 << 16), "Source[3.1]"},
                 {9 | (1 << 24), "Source[16777225]"}}; // no code in bits 16 to 23
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_tracker.DropSource(c.source, 100, 100);
        EXPECT_EQ(w->GetSource(), c.source);
        EXPECT_EQ(w->GetName(), c.name);
    }
    // A source the card cannot take leaves the window, its name included, as it was.
    auto table = m_page.GetOutputCardTable();
    // Nine used layers leave the card no room, so the drop below must change nothing.
    table[0].nLayers = 9;
    m_page.SetOutputCardTable(table);
    // Settling and clearing here keeps any frames caused by the table change out of the check
    // below.
    ASSERT_TRUE(m_calls.Settle());
    m_sim.ClearRequests();
    m_tracker.DropSource(4, 100, 100);
    EXPECT_EQ(w->GetSource(), 9 | (1 << 24));
    EXPECT_EQ(w->GetName(), "Source[16777225]");
    EXPECT_TRUE(Frames(m_sim).empty());
}

TEST_F(WallEditingTest, ADroppedOutputIsMarkedForItsWallAndTheScreensOldOutputIsFreed) {
    test::SetWallOutputs({{1, "Out1"}, {2, "Out2"}, {3, "Out3"}, {4, "Out4"}, {9, "Out9"}});
    COutputManager* outputs = GetOutputManager();
    // The pair is (screen assigned, wall index). (1, 0) means the output is marked as shown on
    // wall 0, and (0, -1) means it is free.
    const auto marks = [outputs](std::int32_t address) {
        const int index = outputs->GetIndexByAddress(address);
        return std::make_pair(outputs->GetScreenAssigned(index), outputs->GetWallIndex(index));
    };
    // Output 4 starts on wall 0 and output 9 starts free, the state the drop must swap.
    CDrawWndPage::MarkScreenOutput(4, 0);
    CDrawWndPage::MarkScreenOutput(9, -1);
    ASSERT_EQ(marks(4), std::make_pair(1, 0));
    ASSERT_EQ(marks(9), std::make_pair(0, -1));
    m_page.SetCurrentWall(0);
    m_tracker.DropOutput(9, 1500, 1000); // screen 4, which showed output 4
    EXPECT_EQ(m_page.GetScreenAt(3, 0)->outputPort, 9);
    EXPECT_EQ(marks(9), std::make_pair(1, 0));
    EXPECT_EQ(marks(4), std::make_pair(0, -1));
    // Another drop frees 9 again; 77, which the list does not hold, is marked nowhere.
    m_tracker.DropOutput(77, 1500, 1000);
    EXPECT_EQ(outputs->GetIndexByAddress(77), -1);
    EXPECT_EQ(marks(9), std::make_pair(0, -1));
}

TEST_F(WallEditingTest, ASceneUserChangesNothingByDropDoubleClickOrLayoutFile) {
    CDrawWndObj* w = addWindow(1, {0, 0, 500, 500}, 2, false);
    const std::filesystem::path file = tempFile("quorlen-scene-user.scr");
    // The file is written while the administrator is logged in, so the scene user's failed read
    // below comes from the level, not from a missing file.
    ASSERT_TRUE(WriteLayoutFile(m_page, file).ok);
    tagUserData sceneUser;
    sceneUser.level = kLevelSceneUser;
    SetCurrentUser(sceneUser);
    m_tracker.DropSource(7, 100, 100);
    m_tracker.DropSource(7, 1500, 1000);
    m_tracker.DropOutput(3, 1500, 1000);
    // Every action below is tried and then checked together: no window added, moved or changed,
    // and no frame sent.
    m_tracker.OnLButtonDblClk(100, 100);
    EXPECT_FALSE(ReadLayoutFile(m_page, file).ok);
    EXPECT_EQ(m_page.GetWindowCount(0), 1);
    EXPECT_EQ(w->GetWndRect(), (tagPortRect{0, 0, 500, 500}));
    EXPECT_EQ(w->GetSource(), 2);
    EXPECT_TRUE(Frames(m_sim).empty());
    std::filesystem::remove(file);
}

// The limit counts UTF-16 units, not bytes, and a character that would cross it is dropped whole.
TEST_F(WallEditingTest, NamesAreCutAt63Utf16UnitsAndNeverSplitACharacter) {
    CDrawWndObj* w = addWindow(1, {0, 0, 500, 500}, 2, false);
    const std::string cjk = "\xE5\xB1\x8F";      // one unit, three bytes
    const std::string face = "\xF0\x9F\x98\x80"; // two units (a surrogate pair), four bytes
    const auto repeat = [](const std::string& part, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) {
            out += part;
        }
        return out;
    };
    const struct {
        const char* what;
        std::string name;
        std::string kept;
    } cases[] = {
        {"63 three-byte characters stay whole", repeat(cjk, 63), repeat(cjk, 63)},
        {"the 64th goes", repeat(cjk, 64), repeat(cjk, 63)},
        {"a pair across the limit goes whole", "ab" + repeat(face, 30) + face, "ab" + repeat(face, 30)},
        {"a pair ending at the limit stays", "a" + repeat(face, 31) + "b", "a" + repeat(face, 31)},
        {"an empty name", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        w->SetName(c.name);
        EXPECT_EQ(w->GetName(), c.kept);
    }
}

// The minimum is 20 in both width and height. Position does not matter, as the negative rectangle
// passes. An inverted rectangle fails, and only a failure sets the notice text.
TEST_F(WallEditingTest, CheckMinSizeAndTheWindowAbove) {
    const struct {
        tagPortRect rect;
        bool big;
    } sizes[] = {{{0, 0, 20, 20}, true},
                 {{0, 0, 19, 40}, false},
                 {{5, 5, 40, 24}, false},
                 {{-30, -30, -10, -10}, true},
                 {{10, 10, 0, 0}, false}};
    for (const auto& c : sizes) {
        SCOPED_TRACE(testing::Message()
                     << c.rect.left << "," << c.rect.top << "," << c.rect.right << "," << c.rect.bottom);
        Notice tooSmall;
        EXPECT_EQ(CDrawWndObj::CheckMinSize(c.rect, &tooSmall), c.big);
        EXPECT_EQ(NoticeText(tooSmall), c.big ? "" : "Error!Too small window size!");
    }
    // Levels 1, 2 and 3 in order, so each window's nearest window above is the next one added.
    CDrawWndObj* bottom = addWindow(1, {0, 0, 500, 500}, 2, false);
    CDrawWndObj* middle = addWindow(2, {0, 0, 500, 500}, 2, false);
    CDrawWndObj* top = addWindow(3, {0, 0, 500, 500}, 2, false);
    EXPECT_EQ(bottom->FindWindowAbove(), middle);
    EXPECT_EQ(middle->FindWindowAbove(), top);
    EXPECT_EQ(top->FindWindowAbove(), nullptr);
    m_page.SetCurrentWall(1);
    // With wall 1 shown, window 1 on wall 0 finds nothing above it.
    EXPECT_EQ(bottom->FindWindowAbove(), nullptr); // not on the wall shown
}

// ---- Layout file ----

class LayoutFileTest : public WallEditingTest {
protected:
    // TearDown removes the file before the base teardown, so a failing test leaves nothing behind
    // in the temp folder.
    std::filesystem::path m_file = tempFile("quorlen-layout-test.scr");
    void TearDown() override {
        std::filesystem::remove(m_file);
        WallEditingTest::TearDown();
    }
    // Reads up to 1 MiB. A failed read gives an empty string, which then fails the comparisons.
    std::string bytes() { return ReadFileBytes(m_file, 1 << 20).value_or(""); }
};

TEST_F(LayoutFileTest, AnEmptyWallSavesThirteenBytesAndLoadingItClosesTheWall) {
    const LayoutFileOutcome saved = WriteLayoutFile(m_page, m_file);
    EXPECT_EQ(test::Said(saved.notice), "File saved: [" + m_file.string() + "]");
    // Twelve header characters, then the check byte. The damage test below rebuilds the file as
    // header, XOR check of the body, body, so an empty body gives a check of 0 and 13 bytes in
    // all.
    EXPECT_EQ(bytes(), std::string("00FFFFFFFF00") + '\0');
    // A successful save also makes this file the default scene path.
    EXPECT_EQ(CSysConfManager().GetDefaultSceneFilePath(), m_file.string());
    addWindow(1, {0, 0, 500, 500}, 2, false);
    const LayoutFileOutcome loaded = ReadLayoutFile(m_page, m_file);
    EXPECT_EQ(test::Said(loaded.notice), "Scene file loaded!");
    // Loading first shuts every window on the wall (SHUT,0A), so the window added above goes even
    // though the file holds none.
    EXPECT_EQ(Frames(m_sim), (std::vector<std::string>{"<SHUT,0A>"}));
    EXPECT_EQ(m_page.GetWindowCount(0), 0);
}

TEST_F(LayoutFileTest, SavingWhereNoFileCanBeMadeSaysCreateFileError) {
    addWindow(1, {0, 0, 500, 400}, 2, false);
    const LayoutFileOutcome saved =
        WriteLayoutFile(m_page, m_file.parent_path() / "no-such-folder" / "a.scr");
    EXPECT_FALSE(saved.ok);
    EXPECT_TRUE(saved.error);
    EXPECT_EQ(test::Said(saved.notice), "Create file error!");
}

TEST_F(LayoutFileTest, WindowsRoundTripWithTheNameCutTo32) {
    CDrawWndObj* a = addWindow(1, {0, 0, 500, 400}, 2, false);
    a->SetName(std::string(40, 'n'));
    addWindow(4, {600, 100, 1100, 700}, 0x10005, true);
    ASSERT_TRUE(WriteLayoutFile(m_page, m_file).ok);
    // Each window record is 102 bytes after the 13-byte header.
    EXPECT_EQ(bytes().size(), 13u + 2 * 102);
    m_page.SetCurrentWall(2);
    ASSERT_EQ(test::Said(ReadLayoutFile(m_page, m_file).notice), "Scene file loaded!");
    ASSERT_EQ(m_page.GetWindowCount(2), 2);
    EXPECT_EQ(m_page.GetWindowAt(0, 2)->GetName(), std::string(32, 'n'));
    EXPECT_EQ(m_page.GetWindowAt(1, 2)->GetWndRect(), (tagPortRect{600, 100, 1100, 700}));
    EXPECT_TRUE(m_page.GetWindowAt(1, 2)->IsLocked());
    // The frames' letter follows the wall: wall 2 gives C where wall 0 gave A. Source 0x10005 is
    // port 5 with code 1, written "5.1".
    EXPECT_EQ(Frames(m_sim), (std::vector<std::string>{"<SHUT,0C>", "<OPEN,1C,2,0,0,0,499,399>",
                                                       "<OPEN,4C,5.1,0,600,100,1099,699>"}));
}

// Each record read is opened on the device before it takes its place: a record whose level an earlier
// one took is still opened, and is not kept; a refused OPEN is not kept either.
TEST_F(LayoutFileTest, EveryRecordIsOpenedBeforeItIsPlacedAndOnlyPlacedOnesAreKept) {
    addWindow(1, {0, 0, 500, 400}, 2, false);
    // Window 4 takes level 1, which window 1 already holds, so on reload window 4 is opened but
    // not kept.
    addWindow(4, {600, 100, 1100, 700}, 3, false)->SetLevel(1);
    addWindow(6, {100, 800, 700, 1200}, 5, false);
    ASSERT_TRUE(WriteLayoutFile(m_page, m_file).ok);
    m_sim.ClearRequests();
    ASSERT_EQ(test::Said(ReadLayoutFile(m_page, m_file).notice), "Scene file loaded!");
    EXPECT_EQ(Frames(m_sim),
              (std::vector<std::string>{"<SHUT,0A>", "<OPEN,1A,2,0,0,0,499,399>",
                                        "<OPEN,4A,3,0,600,100,1099,699>", "<OPEN,6A,5,0,100,800,699,1199>"}));
    ASSERT_EQ(m_page.GetWindowCount(0), 2);
    EXPECT_EQ(m_page.GetWindowAt(0, 0)->GetWindowId(), 1);
    EXPECT_EQ(m_page.GetWindowAt(1, 0)->GetWindowId(), 6);
    // Two layers for the two windows kept.
    EXPECT_EQ(m_page.GetOutputCardTable()[0].nLayers, 2);

    // The refusal of the first OPEN comes once every record has taken its place or not: the fourth window
    // still found level 1 taken.
    m_sim.ClearRequests();
    // Only window 1's OPEN is refused. Because the refusal arrives after placement, window 4 still
    // met level 1 taken, and only window 6 stays, using one layer.
    m_sim.InjectFault(SimFault::Refuse, "OPEN");
    ASSERT_EQ(test::Said(ReadLayoutFile(m_page, m_file).notice), "Scene file loaded!");
    EXPECT_EQ(Frames(m_sim).size(), 4u);
    ASSERT_EQ(m_page.GetWindowCount(0), 1);
    EXPECT_EQ(m_page.GetWindowAt(0, 0)->GetWindowId(), 6);
    EXPECT_EQ(m_page.GetOutputCardTable()[0].nLayers, 1);
}

TEST_F(LayoutFileTest, AChangedHeaderOrBodyByteIsRefusedAndDamageIsReported) {
    addWindow(1, {0, 0, 500, 400}, 2, false);
    addWindow(2, {600, 0, 900, 400}, 2, false);
    ASSERT_TRUE(WriteLayoutFile(m_page, m_file).ok);
    const std::string good = bytes();
    struct Case {
        std::size_t at;
        std::string message;
    };
    // Byte 3 is in the header, which fails the format check. Bytes 63 and 163 fall in the first
    // and second records, which fail the check byte. None of these sends a frame or touches the
    // two windows on the wall.
    for (const Case& c : {Case{3, "Illegal input file!"}, Case{13 + 50, "Block check charaters failed!"},
                          Case{13 + 150, "Block check charaters failed!"}}) {
        std::string changed = good;
        changed[c.at] = static_cast<char>(changed[c.at] ^ 0x5A);
        ASSERT_TRUE(ReplaceFileBytes(m_file, changed));
        m_sim.ClearRequests();
        EXPECT_EQ(test::Said(ReadLayoutFile(m_page, m_file).notice), c.message);
        EXPECT_TRUE(Frames(m_sim).empty());
        EXPECT_EQ(m_page.GetWindowCount(0), 2);
    }
    // The second record's end marker broken (check byte made to match): one window loaded, damage shown.
    std::vector<unsigned char> body(good.begin() + 13, good.end());
    UnscrambleBuffer(body.data(), body.data(), body.size());
    // Byte 203 is the last byte of the second record, its end marker. The body is scrambled again
    // and its check recomputed, so only the record parse can catch the change.
    body[2 * 102 - 1] = 'x';
    ScrambleBuffer(body.data(), body.data(), body.size());
    unsigned char check = 0;
    ComputeXorCheck(body.data(), check, body.size());
    std::string damaged =
        good.substr(0, 12) + static_cast<char>(check) + std::string(body.begin(), body.end());
    ASSERT_TRUE(ReplaceFileBytes(m_file, damaged));
    const LayoutFileOutcome loaded = ReadLayoutFile(m_page, m_file);
    EXPECT_EQ(test::Said(loaded.notice), "Scene file loaded!");
    EXPECT_FALSE(loaded.error);
    EXPECT_TRUE(loaded.damaged);
    EXPECT_EQ(m_page.GetWindowCount(0), 1);
}

// A rectangle is accepted from one wall width or height before the origin to twice the wall size:
// -2048 to 4096 in x and -1536 to 3072 in y. The int32 limits must be refused without overflowing.
TEST_F(LayoutFileTest, ARecordOutsideTheWallsRangeIsRefusedAsDamageAndNothingOverflows) {
    addWindow(1, {0, 0, 500, 400}, 2, false);
    addWindow(2, {600, 0, 900, 400}, 2, false);
    ASSERT_TRUE(WriteLayoutFile(m_page, m_file).ok);
    const std::string saved = bytes();
    std::vector<unsigned char> plain(saved.begin() + 13, saved.end());
    UnscrambleBuffer(plain.data(), plain.data(), plain.size());
    // The second record's rectangle; the wall is 2048 x 1536 and a window may reach one wall beyond it.
    const auto fileWith = [&](tagPortRect r) {
        std::vector<unsigned char> body = plain;
        // The plain body holds the second record's rectangle at 21 bytes in, as four little-endian
        // int32s in the order left, top, right, bottom.
        std::size_t at = 102 + 21;
        for (const std::int32_t v : {r.left, r.top, r.right, r.bottom}) {
            for (int b = 0; b < 4; ++b) {
                body[at++] = static_cast<unsigned char>(static_cast<std::uint32_t>(v) >> (8 * b));
            }
        }
        ScrambleBuffer(body.data(), body.data(), body.size());
        unsigned char check = 0;
        ComputeXorCheck(body.data(), check, body.size());
        return std::string("00FFFFFFFF00") + static_cast<char>(check) + std::string(body.begin(), body.end());
    };
    const struct {
        tagPortRect rect;
        bool loads;
    } cases[] = {
        {{0, 0, INT32_MIN, 400}, false},    {{0, 0, INT32_MAX, 400}, false},
        {{INT32_MIN, 0, 100, 400}, false},  {{0, INT32_MIN, 100, INT32_MAX}, false},
        {{0, 0, 2 * 2048 + 1, 400}, false}, {{-2049, 0, 100, 400}, false},
        {{0, -1537, 100, 400}, false},      {{-2048, -1536, 2 * 2048, 2 * 1536}, true},
        {{-100, 0, 300, 200}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.rect.left << "," << c.rect.top << "," << c.rect.right << "," << c.rect.bottom);
        ASSERT_TRUE(ReplaceFileBytes(m_file, fileWith(c.rect)));
        m_sim.ClearRequests();
        const LayoutFileOutcome loaded = ReadLayoutFile(m_page, m_file);
        ASSERT_EQ(m_page.GetWindowCount(0), c.loads ? 2 : 1);
        EXPECT_EQ(test::Said(loaded.notice), "Scene file loaded!");
        EXPECT_EQ(loaded.damaged, !c.loads);
        // A refused record never reaches OPEN: only SHUT and the first window's OPEN go out.
        EXPECT_EQ(Frames(m_sim).size(), c.loads ? 3u : 2u); // SHUT, then OPEN for each window read
        if (c.loads) {
            EXPECT_EQ(m_page.GetWindowAt(1, 0)->GetWndRect(), c.rect);
        }
        // Drawing what was read (with its texts) shows no overflow either.
        if (!QGuiApplication::instance()) {
            // The offscreen platform needs no display, and the last argument 0 keeps any value
            // already set. The statics keep one application alive for the rest of the process.
            setenv("QT_QPA_PLATFORM", "offscreen", 0);
            static int argc = 1;
            static char name[] = "test_wall";
            static char* argv[] = {name, nullptr};
            static const std::unique_ptr<QGuiApplication> app = MakeGuiApplication(argc, argv);
        }
        QImage canvas(2048, 1536, QImage::Format_ARGB32);
        QPainter painter(&canvas);
        // Painting the page, the loaded window included, must not overflow on an edge of 4096 or
        // -2048.
        m_page.Draw(painter, {0, 0, 2048, 1536}, true);
    }
}

TEST_F(WallEditingTest, ADeviceWindowAtTheIntLimitsIsTakenAsEmpty) {
    // INT32_MAX, INT32_MIN and 2 * 2048 + 1 are all outside the range accepted above.
    for (const std::int32_t right : {INT32_MAX, INT32_MIN, 2 * 2048 + 1}) {
        SCOPED_TRACE(right);
        CDrawWndObj window(m_page, 0, 0);
        const std::vector<std::int32_t> values = {1, 3, 2, 1, 0, 0, 0, right, 99};
        std::size_t position = 0;
        // The whole record is still consumed, so a reader can move on to the next one, while the
        // rectangle is left empty.
        EXPECT_EQ(window.LoadFromWindowRecord(values, position), kWindowRecordValues);
        EXPECT_EQ(window.GetWndRect(), tagPortRect{});
    }
}

} // namespace
} // namespace quorlen

/*
 * Checks how the page builds, numbers, looks up and sends a wall's screens, and how those screens
 * claim outputs in the output list. A simulator with wall handlers keeps the screen records it
 * receives, so tests compare both the frames sent and the simulator's stored wall. Records are
 * number, output, left, top, right, bottom and rotation. SOPS frames send a screen's corners
 * inclusive, with the wall as a letter after the screen number (A for wall 0, B for wall 1).
 * ScreenLookupTest adds two ready walls for lookups, selection and output assignment.
 */
#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "base/LangText.h"
#include "devsim/DeviceSimulator.h"
#include "devsim/SimWalls.h"
#include "link/SimLinkSupport.h"
#include "model/ModelTestSupport.h"
#include "model/OutputManager.h"
#include "notices/HeldNotices.h"
#include "wall/DrawWndPage.h"
#include "wall/WindowCallsThread.h"

namespace quorlen {
namespace {

// Builds a layout of equal screens with the output timing set to one screen's size; for example, 2
// x 2 of 1920 x 1080 gives a 3840 x 2160 wall.
tagSpliceModel gridLayout(int columns, int rows, int screenWidth, int screenHeight) {
    tagSpliceModel layout;
    layout.nHorzScreens = columns;
    layout.nVertScreens = rows;
    layout.nTotalWidth = columns * screenWidth;
    layout.nTotalHeight = rows * screenHeight;
    layout.timing.hActive = screenWidth;
    layout.timing.vActive = screenHeight;
    return layout;
}

// Records of a columns x rows grid, right and bottom exclusive, outputs left at -1.
std::vector<tagScreenInfo> gridRecords(int columns, int rows, int w, int h) {
    // Row-major: record i * columns + j + 1 sits at column j, row i, so a 2 x 2 grid numbers its
    // top row 1 and 2.
    std::vector<tagScreenInfo> records;
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            records.push_back({i * columns + j + 1, -1, j * w, i * h, (j + 1) * w, (i + 1) * h, 0});
        }
    }
    return records;
}

// The page on a simulator that keeps the screen records it is sent; outputs 1 to 12 (three cards). The test
// thread is the GUI thread: the page's commands go out through the link's calls, their answers come back
// to it.
class DrawScreensTest : public test::ModelTest {
protected:
    // The handlers are installed before the network starts so every frame is stored. Twelve
    // outputs, Out1 to Out12, become the wall outputs, and the 1000 x 1000 view sets the scale for
    // view rects.
    void SetUp() override {
        ModelTest::SetUp();
        InstallWallHandlers(m_sim, m_walls);
        ASSERT_TRUE(m_sim.StartNetwork("127.0.0.1", 0));
        Connect(m_sim);
        m_calls.Install();
        std::vector<std::pair<std::int32_t, std::string>> outputs;
        for (int o = 1; o <= 12; ++o) {
            outputs.emplace_back(o, "Out" + std::to_string(o));
        }
        test::SetWallOutputs(outputs);
        m_page.SetViewRect({0, 0, 1000, 1000});
    }
    void TearDown() override {
        m_calls.Remove();
        // The ports set up through the output list are removed, so the next test starts from its
        // own outputs.
        GetOutputManager()->RemoveAllPorts();
        ModelTest::TearDown();
    }

    void settle() { EXPECT_TRUE(m_calls.Settle()); }
    // What the simulator received once every command sent so far was answered.
    std::vector<std::string> Frames(const DeviceSimulator& sim) {
        settle();
        return ModelTest::Frames(sim);
    }
    // A list load reads the device, so it runs off the GUI thread, as the program's loads do.
    void loadList(const std::vector<std::int32_t>& values, int wall) {
        // get() waits for the load, so the test goes on only once the list is in place.
        std::async(std::launch::async, [&] { m_page.LoadWindowList(m_jobLink, values, wall); }).get();
    }

    std::vector<std::int32_t> outputsOf(int wall) const {
        std::vector<std::int32_t> out;
        for (int i = 0; i < m_page.GetScreenCount(wall); ++i) {
            out.push_back(m_page.GetScreenAt(i, wall)->outputPort);
        }
        return out;
    }
    // The preset outcome shows whether the callback overwrote it; settle waits for the reset's
    // answers.
    PageOutcome reset() {
        PageOutcome outcome{true, Notice("not told")};
        m_page.ResetActiveArea([&](const PageOutcome& told) { outcome = told; });
        settle();
        return outcome;
    }
    // Pairs the output's screen-assigned mark with its wall index, found by address: (1, 1) means
    // in use on wall 1, and (0, -1) means freed.
    static std::pair<int, int> marks(std::int32_t output) {
        const COutputManager* list = GetOutputManager();
        const int index = list->GetIndexByAddress(output);
        return {list->GetScreenAssigned(index), list->GetWallIndex(index)};
    }

    DeviceSimulator m_sim;
    std::shared_ptr<SimWalls> m_walls = std::make_shared<SimWalls>();
    test::WindowCallsThread m_calls;
    WallJobLink m_jobLink;
    CDrawWndPage m_page;
};

TEST_F(DrawScreensTest, CreateScreensTakesFreeOutputsInCardOrderAndMarksThem) {
    m_page.SetCurrentWall(1);
    m_page.SetLayout(gridLayout(2, 2, 1920, 1080));
    const auto records = gridRecords(2, 2, 1920, 1080);
    // Free outputs 1-4 are taken in order, each marked for wall 1. With false the screens are
    // sent, one SOPS each, with right and bottom less one.
    m_page.CreateScreens(records, false);
    EXPECT_EQ(outputsOf(1), (std::vector<std::int32_t>{1, 2, 3, 4}));
    for (std::int32_t o : {1, 2, 3, 4}) {
        EXPECT_EQ(marks(o), std::make_pair(1, 1)) << o;
    }
    EXPECT_EQ(Frames(m_sim),
              (std::vector<std::string>{"<SOPS,1B,1,0,0,1919,1079>", "<SOPS,2B,2,1920,0,3839,1079>",
                                        "<SOPS,3B,3,0,1080,1919,2159>", "<SOPS,4B,4,1920,1080,3839,2159>"}));
    // The simulator keeps records keyed by wall and screen number.
    const SimScreen third = m_walls->Get().screens.at({1, 3});
    EXPECT_EQ(third.output, 3);
    EXPECT_EQ(third.bottom, 2159);
}

TEST_F(DrawScreensTest, ACardDrivingAnotherScreenSizeIsSkipped) {
    // Outputs 1 and 2 drive 1920 x 1080 screens of wall 1.
    m_page.SetWallLayout(1, gridLayout(2, 1, 1920, 1080));
    // Output indices here are zero-based: index 0 is output 1 and index 5 is output 6.
    GetOutputManager()->SetScreenAssigned(0, 1);
    GetOutputManager()->SetWallIndex(0, 1);
    GetOutputManager()->SetScreenAssigned(1, 1);
    GetOutputManager()->SetWallIndex(1, 1);
    // Output 6 is out of service.
    tagBasePort broken = GetOutputManager()->GetPort(5);
    broken.outputState = -1;
    GetOutputManager()->SetPort(broken, 5);

    m_page.SetCurrentWall(2);
    m_page.SetLayout(gridLayout(2, 2, 1280, 720));
    m_page.CreateScreens(gridRecords(2, 2, 1280, 720), true);
    // For 1280 x 720 screens, card 0 (outputs 1-4) is skipped because it already drives another
    // size, and output 6 is out of service, so 5, 7, 8 and 9 are taken. With true nothing is sent.
    EXPECT_EQ(outputsOf(2), (std::vector<std::int32_t>{5, 7, 8, 9}));
    EXPECT_TRUE(Frames(m_sim).empty());
    // Skipped outputs stay unmarked.
    EXPECT_EQ(marks(3), std::make_pair(0, 0));

    // The same screen size shares the card.
    m_page.SetCurrentWall(3);
    m_page.SetLayout(gridLayout(1, 2, 1920, 1080));
    m_page.CreateScreens(gridRecords(1, 2, 1920, 1080), true);
    // Wall 3 matches wall 1's size, so card 0's free outputs 3 and 4 are used.
    EXPECT_EQ(outputsOf(3), (std::vector<std::int32_t>{3, 4}));
}

TEST_F(DrawScreensTest, FewerFreeOutputsThanRecordsLeaveScreensWithoutOutput) {
    std::vector<std::pair<std::int32_t, std::string>> two{{1, "a"}, {2, "b"}};
    test::SetWallOutputs(two);
    m_page.SetLayout(gridLayout(3, 1, 100, 100));
    m_page.CreateScreens(gridRecords(3, 1, 100, 100), false);
    // The third record finds no free output and keeps -1.
    EXPECT_EQ(outputsOf(0), (std::vector<std::int32_t>{1, 2, -1}));
    // No output goes on the wire as 0.
    EXPECT_EQ(Frames(m_sim).back(), "<SOPS,3A,0,200,0,299,99>");
}

TEST_F(DrawScreensTest, RecordsAreSortedByNumberAndKnownOutputsMarkedForWallZero) {
    const std::vector<tagScreenInfo> records{{3, 7, 0, 1080, 1920, 2160, 90},
                                             {1, 5, 0, 0, 1920, 1080, 0},
                                             {2, 99, 1920, 0, 3840, 1080, 0},
                                             {2, 6, 1920, 0, 3840, 1080, 0}};
    // Records are sorted by number before they become screens. Rects are taken as given, right and
    // bottom exclusive, and rotation is kept. With true, no SOPS goes out, but output 7 is still
    // marked for wall 0.
    m_page.BuildScreensFromRecords(records, true);
    ASSERT_EQ(m_page.GetScreenCount(0), 3);
    EXPECT_EQ(m_page.GetScreenAt(0, 0)->screenNo, 1);
    EXPECT_EQ(m_page.GetScreenAt(1, 0)->screenNo, 2);
    EXPECT_EQ(m_page.GetScreenAt(1, 0)->outputPort, -1); // 99 is no wall output; the second 2 is refused
    EXPECT_EQ(m_page.GetScreenAt(2, 0)->rotation, 90);
    EXPECT_EQ(m_page.GetScreenAt(2, 0)->wall, (tagPortRect{0, 1080, 1920, 2160}));
    EXPECT_EQ(marks(7), std::make_pair(1, 0));
    EXPECT_TRUE(Frames(m_sim).empty());
}

TEST_F(DrawScreensTest, DefaultScreensAreAGaplessGridOfTheOutputTiming) {
    m_page.SetLayout(gridLayout(2, 2, 1024, 768));
    m_page.BuildDefaultScreens();
    m_page.PlaceDefaultScreens();
    ASSERT_EQ(m_page.GetScreenCount(0), 4);
    EXPECT_EQ(outputsOf(0), (std::vector<std::int32_t>{1, 2, 3, 4}));
    // Screen 4 sits at column 1, row 1 of the 1024 x 768 cells.
    EXPECT_EQ(m_page.GetScreenAt(3, 0)->wall, (tagPortRect{1024, 768, 2048, 1536}));
    // The 2048 x 1536 wall is fitted to the 1000 x 1000 view by 1000 / 2048, so 1024 becomes 500
    // and 768 becomes 375.
    EXPECT_EQ(m_page.GetScreenAt(3, 0)->view, (tagPortRect{500, 375, 1000, 750}));
    EXPECT_EQ(m_page.GetScreenAt(3, 0)->GetName(), GetLangText("DrawWndPage", "strScreen") + "4");
    EXPECT_EQ(Frames(m_sim).size(), 4u);
    // Numbers run up to columns x rows; with 1-4 all used there is none, so -1.
    EXPECT_EQ(m_page.NextScreenNumber(), -1);
}

TEST_F(DrawScreensTest, NextScreenNumberFillsGapsThenAppends) {
    m_page.SetLayout(gridLayout(2, 2, 100, 100));
    // On an empty wall the first number is 1; after 1 and 3, the gap 2 is filled before appending.
    EXPECT_EQ(m_page.NextScreenNumber(), 1);
    for (int n : {1, 3}) {
        auto s = std::make_unique<CDrawScreenObj>();
        s->screenNo = n;
        EXPECT_TRUE(m_page.AddScreenSorted(std::move(s), 0));
    }
    EXPECT_EQ(m_page.NextScreenNumber(), 2);
    auto dup = std::make_unique<CDrawScreenObj>();
    dup->screenNo = 3;
    // A duplicate number on the same wall is refused, as is a screen for wall 9.
    EXPECT_FALSE(m_page.AddScreenSorted(std::move(dup), 0));
    EXPECT_FALSE(m_page.AddScreenSorted(std::make_unique<CDrawScreenObj>(), 9));
}

TEST_F(DrawScreensTest, RectAndRotationEditsSendOnlyTheChangedScreens) {
    m_page.SetLayout(gridLayout(2, 1, 1920, 1080));
    // Each SetLayout applies to the current wall, so wall 0 and wall 1 both get this layout.
    m_page.SetCurrentWall(1);
    m_page.SetLayout(gridLayout(2, 1, 1920, 1080));
    m_page.CreateScreens(gridRecords(2, 1, 1920, 1080), true);
    std::vector<tagScreenInfo> moved = gridRecords(2, 1, 1920, 1080);
    moved[1].left += 10;
    // Only the second screen's rect changed, so one SOPS goes out, with two extra fields 1, 1 that
    // the simulator stores. The rotation list 0, 45 sends WRTN for screen 2 alone.
    m_page.UpdateScreenRects(moved);
    m_page.UpdateScreenRotations(std::vector<std::int32_t>{0, 45});
    EXPECT_EQ(Frames(m_sim), (std::vector<std::string>{"<SOPS,2B,2,1930,0,3839,1079,1,1>", "<WRTN,2B,45>"}));
    const SimScreen second = m_walls->Get().screens.at({1, 2});
    EXPECT_EQ(second.extra, (std::vector<std::int32_t>{1, 1}));
}

TEST_F(DrawScreensTest, SopsCarriesInclusiveCornersAndTheWallLetter) {
    m_page.SetCurrentWall(1);
    CDrawScreenObj screen;
    screen.screenNo = 3;
    screen.outputPort = 5;
    // The arguments are left, top, width and height, so the right edge goes out as 1920 + 1920 - 1
    // = 3839.
    screen.SetWallRect(1920, 0, 1920, 1080);
    m_page.SendScreenInfo(screen);
    // With output -1 the screen has no output, and SOPS carries 0.
    screen.SetOutputPort(-1);
    EXPECT_TRUE(screen.HasNoOutput());
    m_page.SendScreenInfo(screen);
    EXPECT_EQ(Frames(m_sim),
              (std::vector<std::string>{"<SOPS,3B,5,1920,0,3839,1079>", "<SOPS,3B,0,1920,0,3839,1079>"}));
}

TEST_F(DrawScreensTest, BoundsOfRecordsAndOfRotatedScreens) {
    std::vector<tagScreenInfo> records{{1, 1, 0, 0, 1919, 1079, 0}, {2, 2, 1920, 2159, 3839, 1080, 0}};
    // With true, each record's right and bottom gain one: 1919 becomes 1920 and 3839 becomes 3840.
    // The second record's bottom 1080 becomes 1081 and then swaps with its top 2159, so the bounds
    // run 0-3840 by 0-2159.
    EXPECT_EQ(CDrawWndPage::GetScreenRecordsBounds(records, true), (tagPortRect{0, 0, 3840, 2159}));
    EXPECT_EQ(records[1].top, 1081); // converted, then normalised in place
    EXPECT_EQ(records[1].bottom, 2159);
    // No records give an empty box.
    EXPECT_EQ(CDrawWndPage::GetScreenRecordsBounds({}, false), tagPortRect{});

    EXPECT_EQ(m_page.GetScreenBounds(0), tagPortRect{}); // no screens: an empty box
    struct Case {
        double rotation;
        tagPortRect bounds;
    };
    // A 300 x 400 screen at (100, 100): its diagonal is 500.
    for (const Case& k : std::vector<Case>{{0, {100, 100, 400, 500}},
                                           {360, {100, 100, 400, 500}},
                                           {45, {0, 50, 500, 550}},
                                           {-720, {100, 100, 400, 500}}}) {
        // The bounds stay centred on (250, 300). At 45 degrees they are 500 square, the diagonal's
        // length, and full turns either way count as 0.
        m_page.SetScreens(0, {{1, 1, {100, 100, 400, 500}, {}, k.rotation, false}});
        EXPECT_EQ(m_page.GetScreenBounds(0), k.bounds) << k.rotation;
    }
}

TEST_F(DrawScreensTest, ResettingTheActiveAreaClearsTheWall) {
    const PageOutcome nothing = reset();
    EXPECT_FALSE(nothing.done);
    EXPECT_FALSE(nothing.notice);
    EXPECT_TRUE(Frames(m_sim).empty());

    // An active area and one loaded window are set up, then earlier requests are cleared so only
    // the reset's frames remain.
    m_page.SetActiveArea(0, true, {0, 0, 1000, 1000});
    const std::vector<std::int32_t> one{1, 1, 5, 1, 0, 0, 0, 99, 99};
    loadList(one, 0);
    m_sim.ClearRequests();
    const PageOutcome done = reset();
    EXPECT_TRUE(done.done);
    EXPECT_EQ(test::Said(done.notice), "Set active area finished!");
    // Told under the reset's caption, as information.
    ASSERT_TRUE(done.notice);
    EXPECT_EQ(done.notice->caption, "Reset active area");
    EXPECT_EQ(done.notice->icon, MsgIcon::Information);
    // The reset sends SACT, then SHUT twice for wall 0; afterwards the window is gone and the area
    // removed.
    EXPECT_EQ(Frames(m_sim), (std::vector<std::string>{"<SACT,1,0,0,-1,-1>", "<SHUT,0A>", "<SHUT,0A>"}));
    EXPECT_EQ(m_page.GetWindowCount(0), 0);
    EXPECT_FALSE(m_page.HasActiveArea(0));
}

TEST_F(DrawScreensTest, AFailedResetChangesNothing) {
    // The simulator answers SACT with an error frame.
    m_sim.On("SACT", [](const SimRequest&) { return std::optional<std::string>("<SACT,RTER,1>"); });
    m_page.SetActiveArea(0, true, {0, 0, 1000, 1000});
    const std::vector<std::int32_t> one{1, 1, 5, 1, 0, 0, 0, 99, 99};
    loadList(one, 0);
    m_sim.ClearRequests();
    const PageOutcome failed = reset();
    EXPECT_FALSE(failed.done);
    EXPECT_EQ(test::Said(failed.notice), "Reset active area failed!");
    ASSERT_TRUE(failed.notice);
    EXPECT_EQ(failed.notice->caption, "Reset active area");
    EXPECT_EQ(failed.notice->icon, MsgIcon::Error);
    // Only SACT went out, so the failure stops before any SHUT, and both the window and the area
    // stay.
    EXPECT_EQ(Frames(m_sim), (std::vector<std::string>{"<SACT,1,0,0,-1,-1>"}));
    EXPECT_EQ(m_page.GetWindowCount(0), 1);
    EXPECT_TRUE(m_page.HasActiveArea(0));
}

TEST_F(DrawScreensTest, ReleasingAWallsOutputsFreesOnlyThatWall) {
    m_page.SetCurrentWall(1);
    m_page.SetLayout(gridLayout(2, 1, 100, 100));
    m_page.CreateScreens(gridRecords(2, 1, 100, 100), true);
    m_page.SetCurrentWall(2);
    m_page.SetLayout(gridLayout(1, 1, 100, 100));
    m_page.CreateScreens(gridRecords(1, 1, 100, 100), true);
    // Frees the marks of wall 1's outputs only. Wall 2's output 3 stays marked, and wall 1 can
    // take outputs 1 and 2 again.
    CDrawWndPage::ReleaseWallOutputs(1);
    EXPECT_EQ(marks(1), std::make_pair(0, -1));
    EXPECT_EQ(marks(3), std::make_pair(1, 2));
    m_page.SetCurrentWall(1);
    m_page.CreateScreens(gridRecords(2, 1, 100, 100), true);
    EXPECT_EQ(outputsOf(1), (std::vector<std::int32_t>{1, 2}));
}

TEST_F(DrawScreensTest, AnotherWallsWindowsGiveBackTheirLayersAfterAZoom) {
    m_page.SetLayout(gridLayout(2, 1, 1920, 1080));
    m_page.SetViewRect({0, 0, 3840, 1080});
    // Card 0 holds output 1 and card 1 holds output 5.
    m_page.SetOutputCardTable({{0, {1, 2, 3, 4}, 0}, {1, {5, 6, 7, 8}, 0}});
    for (const auto& [number, output, left] : {std::tuple{1, 1, 0}, std::tuple{2, 5, 1920}}) {
        auto s = std::make_unique<CDrawScreenObj>();
        s->screenNo = number;
        s->outputPort = output;
        s->SetWallRect(left, 0, 1920, 1080);
        // The view rect is computed before the screen is handed to the page.
        m_page.UpdateScreenViewRect(*s);
        ASSERT_TRUE(m_page.AddScreenSorted(std::move(s), 1));
    }
    // A recall puts a window on wall 1's second screen while wall 0 is shown.
    loadList(std::vector<std::int32_t>{1, 1, 2, 1, 0, 2000, 0, 2999, 499}, 1);
    // The window at x 2000-2999 lies on the screen of output 5, so card 1 holds one layer.
    ASSERT_EQ(m_page.GetOutputCardTable()[1].nLayers, 1);
    // Wall 0 is zoomed to half size; the next recall on wall 1 first takes that window's layer off.
    m_page.SetViewRect({0, 0, 1920, 540});
    // Removing the window after the view scale has changed must still give back the layer on the
    // card it was booked on.
    m_page.RemoveAllWindows(1);
    EXPECT_EQ(m_page.GetOutputCardTable()[0].nLayers, 0);
    EXPECT_EQ(m_page.GetOutputCardTable()[1].nLayers, 0);
}

// Walls 0 and 1 of four screens each; wall 1's screens 1-4 show outputs 5-8, wall 0's 1-4.
class ScreenLookupTest : public DrawScreensTest {
protected:
    // Screens are added to each wall directly, without frames, before wall 1 becomes current;
    // screen n covers x from (n - 1) * 1920 to n * 1920.
    void SetUp() override {
        DrawScreensTest::SetUp();
        for (int wall = 0; wall < 2; ++wall) {
            for (int n = 1; n <= 4; ++n) {
                auto s = std::make_unique<CDrawScreenObj>();
                s->screenNo = n;
                s->outputPort = wall * 4 + n;
                s->SetWallRect((n - 1) * 1920, 0, 1920, 1080);
                ASSERT_TRUE(m_page.AddScreenSorted(std::move(s), wall));
            }
        }
        m_page.SetCurrentWall(1);
    }
    // -1 stands for no screen found.
    int numberOf(const CDrawScreenObj* s) const { return s ? s->screenNo : -1; }
    // Scans walls 0 to 5 for the screen's address and returns -1 if none holds it.
    int wallOf(const CDrawScreenObj* s) const {
        for (int wall = 0; wall < 6; ++wall) {
            for (int i = 0; i < m_page.GetScreenCount(wall); ++i) {
                if (m_page.GetScreenAt(i, wall) == s) {
                    return wall;
                }
            }
        }
        return -1;
    }
};

TEST_F(ScreenLookupTest, LookupsSearchTheCurrentWallAndTheAnyWallOneSearchesInWallOrder) {
    struct Case {
        const char* what;
        const CDrawScreenObj* found;
        int number;
        int wall;
    };
    // Output 6 is wall 1's screen 2 (4 + 2). The any-wall search takes wall 0 first, so output 2
    // is found there; output 12 is on no screen.
    const Case cases[] = {
        {"number 3", m_page.FindScreenByNumber(3), 3, 1},
        {"number 9", m_page.FindScreenByNumber(9), -1, -1},
        {"output 6", m_page.FindScreenByOutput(6), 2, 1},
        {"output 2, on wall 0 only", m_page.FindScreenByOutput(2), -1, -1},
        {"output 2 on any wall", m_page.FindScreenByOutputOnAnyWall(2), 2, 0},
        {"output 7 on any wall", m_page.FindScreenByOutputOnAnyWall(7), 3, 1},
        {"output 12 on any wall", m_page.FindScreenByOutputOnAnyWall(12), -1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(numberOf(c.found), c.number) << c.what;
        EXPECT_EQ(wallOf(c.found), c.wall) << c.what;
    }
    EXPECT_EQ(m_page.GetCurrentScreenCount(), 4);
    EXPECT_EQ(m_page.GetCurrentWindowCount(), 0);
}

TEST_F(ScreenLookupTest, OneSelectedScreenPerWallAndASecondToggleDeselects) {
    EXPECT_EQ(m_page.GetSelectedScreen(), nullptr);
    m_page.ToggleScreenSelection(m_page.FindScreenByNumber(2));
    // Selecting screen 4 takes the selection from screen 2.
    m_page.ToggleScreenSelection(m_page.FindScreenByNumber(4));
    EXPECT_EQ(numberOf(m_page.GetSelectedScreen()), 4);
    EXPECT_FALSE(m_page.FindScreenByNumber(2)->selected);
    // Another wall's selection stays.
    m_page.SetCurrentWall(0);
    // Selecting wall 0's screen 1 leaves wall 1's screen 4 selected.
    m_page.ToggleScreenSelection(m_page.FindScreenByNumber(1));
    m_page.SetCurrentWall(1);
    EXPECT_EQ(numberOf(m_page.GetSelectedScreen()), 4);
    m_page.ToggleScreenSelection(m_page.FindScreenByNumber(4));
    EXPECT_EQ(m_page.GetSelectedScreen(), nullptr);
    // A null screen is accepted.
    m_page.ToggleScreenSelection(nullptr);
}

TEST_F(ScreenLookupTest, AnOutputGoesToTheSelectedScreenWithOneSopsAndLeavesItsFormerScreen) {
    m_page.ToggleScreenSelection(m_page.FindScreenByNumber(2));
    m_sim.ClearRequests();
    // Record number -1 targets the selected screen 2, which takes output 8. Screen 4, which showed
    // 8, loses it, and a single SOPS goes out for screen 2.
    EXPECT_TRUE(m_page.AssignScreenOutput({-1, 8, 0, 0, 0, 0, 0}));
    EXPECT_EQ(outputsOf(1), (std::vector<std::int32_t>{5, 8, 7, -1}));
    EXPECT_EQ(Frames(m_sim), (std::vector<std::string>{"<SOPS,2B,8,1920,0,3839,1079>"}));

    // By number (one below the record's), nothing is sent; a negative output or no target does nothing.
    m_sim.ClearRequests();
    EXPECT_TRUE(m_page.AssignScreenOutput({4, 5, 0, 0, 0, 0, 0}));
    // Screen 3 takes output 5 from screen 1.
    EXPECT_EQ(outputsOf(1), (std::vector<std::int32_t>{-1, 8, 5, -1}));
    EXPECT_FALSE(m_page.AssignScreenOutput({-1, -1, 0, 0, 0, 0, 0}));
    // Record number 9 matches no screen.
    EXPECT_FALSE(m_page.AssignScreenOutput({9, 6, 0, 0, 0, 0, 0}));
    // Toggling screen 2 again deselects it, so the -1 record has no target.
    m_page.ToggleScreenSelection(m_page.FindScreenByNumber(2));
    EXPECT_FALSE(m_page.AssignScreenOutput({-1, 6, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(Frames(m_sim).empty());
    // Wall 0 kept all its outputs.
    EXPECT_EQ(outputsOf(0), (std::vector<std::int32_t>{1, 2, 3, 4}));
}

} // namespace
} // namespace quorlen

/*
 * Tests of WallViewModel: reading a device window list, building and sorting wall screens from
 * reported screen records, restoring the last tried layout from files in the device folder, and
 * fitting zoom and canvas to a view size. Screens the model builds mark their outputs in the
 * shared output list with their wall, so the screens fixture first installs outputs 1 to 8 and
 * reads the marks back afterwards. Its TearDown renews that list so marks from one test never
 * reach the next. The last tests check that the model, its page and the card table read one set of
 * objects, so an edit through any of them shows in the others.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "base/DeviceFolder.h"
#include "base/SysConfManager.h"
#include "link/SimLinkSupport.h"
#include "model/OutputManager.h"
#include "model/SpliceModelRecord.h"
#include "support/context/TestContext.h"
#include "wall/CanvasPlacement.h"
#include "wall/SpliceSetting.h"
#include "wall/WallViewModel.h"

namespace quorlen {
namespace {

TEST(WallViewModelTest, WindowListTakesNineValuesAWindowWithExclusiveRightAndBottom) {
    WallViewModel model;
    // Each record is a flag, window id, source, level, a field kept as zero here, then left, top,
    // right and bottom with right and bottom inclusive; the last record has only three values.
    const std::vector<std::int32_t> values{
        1, 7, 0x10003, 2, 0, 0,   0,   959, 539, // a window
        1, 9, 4,       1, 0, 100, 100, 99,  199, // right before left: not a window
        1, 3, 5,       1, 0, 10,  20,  10,  20,  // one pixel
        1, 4, 6};                                // cut short
    // The second argument is the wall index; only records that are whole and whose right and
    // bottom are not before left and top become windows.
    model.LoadWindowList(values, 2);
    const std::vector<WallWindow> windows = model.GetWindows(2);
    ASSERT_EQ(windows.size(), 2u); // bottom first, by level
    // The one-pixel record 10..10 by 20..20 becomes the exclusive rectangle {10, 20, 11, 21}.
    EXPECT_EQ(windows[0], (WallWindow{3, 5, 1, 0, {10, 20, 11, 21}}));
    EXPECT_EQ(windows[1], (WallWindow{7, 0x10003, 2, 0, {0, 0, 960, 540}}));
    EXPECT_EQ(model.GetWindowCount(2), 2);
    EXPECT_EQ(model.GetWindowCount(0), 0);

    // A later list replaces the windows; walls outside 0-5 are left alone.
    model.LoadWindowList({}, 2);
    // An empty list clears wall 2 rather than keeping the earlier windows.
    EXPECT_EQ(model.GetWindowCount(2), 0);
    model.LoadWindowList(values, 6);
    // A count of -1 marks a wall index outside 0 to 5, unlike 0, which marks a valid wall without
    // windows.
    EXPECT_EQ(model.GetWindowCount(6), -1);
    EXPECT_EQ(model.GetWindowCount(-1), -1);
}

// The wall outputs 1 to 8.
class WallViewScreensTest : public ::testing::Test {
protected:
    // Output addresses 1 to 8, named Out1 to Out8, are the only outputs a screen can be matched to
    // in these tests.
    void SetUp() override {
        std::vector<std::pair<std::int32_t, std::string>> outputs;
        for (int o = 1; o <= 8; ++o) {
            outputs.emplace_back(o, "Out" + std::to_string(o));
        }
        test::SetWallOutputs(outputs);
    }
    // The output list is shared, so renewing it drops the screen marks this test made.
    void TearDown() override { test::Renew(test::Context().Model().outputs); }

    // Gives the output's screen-assigned flag and the wall index the output list holds for it, so
    // that (1, 0) means used by wall 0.
    static std::pair<int, int> marks(std::int32_t output) {
        const COutputManager* list = GetOutputManager();
        const int index = list->GetIndexByAddress(output);
        return {list->GetScreenAssigned(index), list->GetWallIndex(index)};
    }
};

TEST_F(WallViewScreensTest, TheLastTriedLayoutGivesWallZeroItsScreensAndAnythingElseTheDefaults) {
    tagSpliceModel tried;
    tried.nHorzScreens = 2;
    tried.nVertScreens = 1;
    tried.nTotalWidth = 3840;
    tried.nTotalHeight = 1080;
    const std::vector<tagScreenInfo> screens{{1, 2, 0, 0, 1920, 1080, 0}, {2, 1, 1920, 0, 3840, 1080, 0}};
    // The last tried layout files live in the device folder, which must exist before they can be
    // written.
    std::filesystem::create_directories(CurrentDeviceFolder());
    // The default grid is four by four screens of 1024 by 768; for example i = 5 gives column 1
    // and row 1, which is {1024, 768, 2048, 1536}.
    const auto defaults = [] {
        std::vector<tagPortRect> rects;
        for (int i = 0; i < 16; ++i) {
            rects.push_back({i % 4 * 1024, i / 4 * 768, i % 4 * 1024 + 1024, i / 4 * 768 + 768});
        }
        return rects;
    }();
    const struct {
        const char* what;
        bool file;
        int columns; // 0: no settings file
        std::vector<tagPortRect> shown;
    } cases[] = {
        {"the settings count the file's screens", true, 2, {{0, 0, 1920, 1080}, {1920, 0, 3840, 1080}}},
        {"the settings count three screens", true, 3, defaults},
        {"no settings: one screen", true, 0, defaults},
        {"no file", false, 2, defaults},
    };
    // Both files are removed first so that each case sees only the files it writes itself.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(SpliceSetting::LastTryLtsPath(0));
        std::filesystem::remove(SpliceSetting::LastTryIniPath(0));
        if (c.file) {
            ASSERT_TRUE(SaveLtsFile(SpliceSetting::LastTryLtsPath(0), tried, screens).ok);
        }
        if (c.columns > 0) {
            CSysConfManager ini(SpliceSetting::LastTryIniPath(0));
            ini.SetInt("LastSpliceModel", "LastTryHorzScreenNumber", c.columns);
            ini.SetInt("LastSpliceModel", "LastTryVertScreenNumber", 1);
        }
        WallViewModel model;
        model.RestoreLastTriedLayout();
        std::vector<tagPortRect> shown;
        for (const WallScreen& s : model.GetWallScreens(0)) {
            shown.push_back(s.rect);
        }
        // The file's two screens are shown only when the settings count two columns by one row; a
        // count of three, a missing settings file or a missing layout file all give the sixteen
        // defaults.
        EXPECT_EQ(shown, c.shown);
        // The layout follows what is shown: two columns with the file's screens, and the default
        // four columns otherwise.
        EXPECT_EQ(model.GetWallLayout(0).nHorzScreens, c.shown.size() == 2 ? 2 : 4);
    }
    // The tried layout's outputs drive its screens and are marked for wall 0.
    std::filesystem::remove(SpliceSetting::LastTryIniPath(0));
    CSysConfManager ini(SpliceSetting::LastTryIniPath(0));
    ini.SetInt("LastSpliceModel", "LastTryHorzScreenNumber", 2);
    ini.SetInt("LastSpliceModel", "LastTryVertScreenNumber", 1);
    ASSERT_TRUE(SaveLtsFile(SpliceSetting::LastTryLtsPath(0), tried, screens).ok);
    WallViewModel model;
    model.RestoreLastTriedLayout();
    ASSERT_EQ(model.GetWallScreens(0).size(), 2u);
    // The file's screen 1 is recorded with output 2, so after sorting the first screen drives
    // output 2.
    EXPECT_EQ(model.GetWallScreens(0)[0].outputPort, 2);
    EXPECT_EQ(marks(2), std::make_pair(1, 0));
    // The files are removed so that no later test restores this layout.
    std::filesystem::remove(SpliceSetting::LastTryLtsPath(0));
    std::filesystem::remove(SpliceSetting::LastTryIniPath(0));
}

TEST_F(WallViewScreensTest, ScreensAreSortedAndMarkTheirOutputsForTheirWall) {
    WallViewModel model;
    tagSpliceModel layout;
    layout.nHorzScreens = 2;
    layout.nVertScreens = 1;
    layout.nTotalWidth = 3840;
    layout.nTotalHeight = 1080;

    // The records arrive out of order with inclusive right and bottom; output 99 is not in the
    // output list, and the last field, 90, is carried through unchanged.
    const std::vector<tagScreenInfo> reported{{2, 99, 1920, 0, 3839, 1079, 90}, {1, 3, 0, 0, 1919, 1079, 0}};
    model.BuildWallScreens(reported, layout, 1);
    EXPECT_EQ(model.GetWallScreens(1),
              (std::vector<WallScreen>{{1, 3, {0, 0, 1920, 1080}, 0}, {2, -1, {1920, 0, 3840, 1080}, 90}}));
    // Output 3 is now marked as used by wall 1, the wall passed to BuildWallScreens.
    EXPECT_EQ(marks(3), std::make_pair(1, 1));
    EXPECT_EQ(model.GetWallLayout(1), layout); // walls 1 to 5 keep their layout's totals

    // Wall 0 is released before its screens are read again.
    model.SetWallLayout(0, layout);
    // Wall 0 first gets screens and a window, so the release below has something to clear.
    model.ApplyMainScreens(reported);
    model.LoadWindowList(std::vector<std::int32_t>{1, 1, 1, 1, 0, 0, 0, 9, 9}, 0);
    // After the release, wall 0 has neither screens nor windows.
    model.ReleaseMainWall();
    EXPECT_TRUE(model.GetWallScreens(0).empty());
    EXPECT_EQ(model.GetWindowCount(0), 0);
}

// When the first record has an all-zero rectangle, screens are placed row by row on a grid of the
// timing's active size plus the gaps.
TEST_F(WallViewScreensTest, ABlankFirstRecordGetsTheGridOfTheOutputTimingWithGaps) {
    WallViewModel model;
    tagSpliceModel layout;
    layout.nHorzScreens = 2;
    layout.nVertScreens = 2;
    layout.nHorzSpace = 10;
    layout.nVertSpace = 20;
    layout.timing.hActive = 1920;
    layout.timing.vActive = 1080;
    model.SetWallLayout(0, layout);
    // With two columns, screen 2 has left 1920 + 10 = 1930 and right 1930 + 1920 = 3850, and
    // screen 3 starts the second row at top 1080 + 20 = 1100 and bottom 2180.
    const std::vector<tagScreenInfo> blank{
        {1, 5, 0, 0, 0, 0, 0}, {2, 6, 0, 0, 0, 0, 0}, {3, 7, 0, 0, 0, 0, 0}};
    model.ApplyMainScreens(blank);
    EXPECT_EQ(model.GetWallScreens(0), (std::vector<WallScreen>{{1, 5, {0, 0, 1920, 1080}, 0},
                                                                {2, 6, {1930, 0, 3850, 1080}, 0},
                                                                {3, 7, {0, 1100, 1920, 2180}, 0}}));
    // Wall 0's totals are the largest right and bottom of its screens.
    EXPECT_EQ(model.GetWallLayout(0).nTotalWidth, 3850);
    EXPECT_EQ(model.GetWallLayout(0).nTotalHeight, 2180);
    // The current wall starts as wall 0, so the current layout shows the same totals.
    EXPECT_EQ(model.GetCurrentLayout().nTotalWidth, 3850);
    // Output 7 belongs to the third screen, so it is marked for wall 0.
    EXPECT_EQ(marks(7), std::make_pair(1, 0));
}

// The stored layout and the device's screen records are outside input: values at the ends of the range
// give no grid reaching beyond any wall and no arithmetic that overflows on the way.
TEST_F(WallViewScreensTest, ExtremeLayoutsAndScreenRecordsAreTakenWithoutOverflow) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    struct Case {
        const char* what;
        std::int32_t hActive, vActive, hSpace, vSpace;
        std::vector<tagScreenInfo> screens;
    };
    // All-zero records make the model compute the grid from the extreme timing and gaps.
    const std::vector<tagScreenInfo> blank{{1, 5, 0, 0, 0, 0, 0}, {2, 6, 0, 0, 0, 0, 0}};
    const Case cases[] = {
        {"grid of the largest timing", kMax, kMax, 0, 0, blank},
        {"grid with the largest gaps", 1920, 1080, kMax, kMax, blank},
        {"grid of the smallest timing", kMin, kMin, kMin, kMin, blank},
        {"screens at the ends of the range",
         1920,
         1080,
         0,
         0,
         {{1, 5, kMin, kMin, kMax, kMax, 0}, {2, 6, kMax, kMax, kMin, kMin, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WallViewModel model;
        tagSpliceModel layout;
        layout.nHorzScreens = 2;
        layout.nVertScreens = 1;
        layout.nHorzSpace = c.hSpace;
        layout.nVertSpace = c.vSpace;
        layout.timing.hActive = c.hActive;
        layout.timing.vActive = c.vActive;
        model.SetWallLayout(0, layout);
        model.ApplyMainScreens(c.screens);
        for (const WallScreen& screen : model.GetWallScreens(0)) {
            // Each edge must stay within kMaxWallPixels, plus one for an exclusive right edge; the
            // 64-bit abs avoids overflowing on the int32 minimum.
            EXPECT_LE(std::abs(std::int64_t{screen.rect.left}), std::int64_t{kMaxWallPixels} + 1);
            EXPECT_LE(std::abs(std::int64_t{screen.rect.right}), std::int64_t{kMaxWallPixels} + 1);
        }
        // Zoom and fit run on whatever totals the extreme values produced; the test only checks
        // that they return.
        model.SetZoom(0.5);
        model.ZoomToFit(800, 600);
    }
}

// One wall model: what the load puts in, the page edits and the frame commands read the same objects.
TEST_F(WallViewScreensTest, LoadsPageEditsAndFrameCommandsShareOneModel) {
    WallViewModel model;
    tagSpliceModel layout;
    layout.nHorzScreens = 2;
    layout.nVertScreens = 1;
    model.SetWallLayout(0, layout);
    model.ApplyMainScreens(
        std::vector<tagScreenInfo>{{1, 1, 0, 0, 1919, 1079, 0}, {2, 5, 1920, 0, 3839, 1079, 0}});
    // Card 0 holds outputs 1 to 4 and card 1 outputs 5 to 8; nLayers counts the window layers that
    // fall on a card's outputs.
    model.SetOutputCardTable({{0, {1, 2, 3, 4}, 0}, {1, {5, 6, 7, 8}, 0}});
    model.ZoomToFit(1000, 800);
    // The window, 100 to 1099 across, lies only on screen 1, which drives output 1, so only card 0
    // counts a layer.
    model.LoadWindowList(std::vector<std::int32_t>{1, 1, 7, 1, 0, 100, 100, 1099, 599}, 0);
    EXPECT_EQ(model.GetOutputCardTable()[0].nLayers, 1);
    EXPECT_EQ(model.GetOutputCardTable()[1].nLayers, 0);

    // The layers are committed before and after the move; the new rectangle reaches past 1920 onto
    // screen 2, which drives output 5, so card 1 gains a layer.
    model.WithPage([](CDrawWndPage& page) {
        CDrawWndObj* window = page.GetWindowAt(0, 0);
        page.CommitLayers(*window, true, 0);
        window->SetWallRect({1000, 100, 2500, 600});
        page.CommitLayers(*window, false, 0);
    });
    // The page's edit shows in the model's own window list, since both hold the same object.
    EXPECT_EQ(model.GetWindows(0)[0].rect, (tagPortRect{1000, 100, 2500, 600}));
    EXPECT_EQ(model.GetOutputCardTable()[1].nLayers, 1);

    // Setting the second screen of wall 0 to -1 leaves it without an output, as the page's screen
    // then reports.
    model.SetScreenOutputPort(0, 1, -1);
    EXPECT_EQ(model.WithPage([](CDrawWndPage& page) { return page.GetScreenAt(1, 0)->HasNoOutput(); }), true);
    // Removing the windows also empties the page and gives card 0 back its layers.
    model.RemoveAllWindows(0);
    EXPECT_EQ(model.WithPage([](CDrawWndPage& page) { return page.GetWindowCount(0); }), 0);
    EXPECT_EQ(model.GetOutputCardTable()[0].nLayers, 0);
}

TEST(WallViewModelTest, TheDefaultLayoutIsSixteenScreensOf1024By768At60) {
    const tagSpliceModel layout;
    // The default totals are the screen counts times the timing's active size.
    EXPECT_EQ(layout.nTotalWidth, layout.nHorzScreens * layout.timing.hActive);
    EXPECT_EQ(layout.nTotalHeight, layout.nVertScreens * layout.timing.vActive);
    EXPECT_EQ(layout.timing.refresh, 60);
    EXPECT_EQ(layout.timing.pixelClock, 6500);
    EXPECT_EQ(layout.timing.hTotal, 1344);
    EXPECT_EQ(layout.timing.vTotal, 806);
}

TEST(WallViewModelTest, ClearingTheActiveAreaDropsBothRecords) {
    WallViewModel model;
    WallActiveArea area;
    area.enabled = true;
    area.device = {10, 20, 1010, 620};
    area.canvas = tagPortRect{1, 2, 101, 62};
    // The device rectangle is exclusive: 10 to 1010 across and 20 to 620 down.
    model.SetActiveArea(4, area);
    EXPECT_TRUE(model.IsActiveAreaEnabled(4));

    // A load without a canvas rectangle leaves the canvas one as it is.
    WallActiveArea again = area;
    again.canvas.reset();
    model.SetActiveArea(4, again);
    EXPECT_EQ(model.GetActiveAreaCanvas(4), (tagPortRect{1, 2, 101, 62}));

    // Disabling with 0 also resets both the device and the canvas rectangles to empty.
    model.SetActiveAreaEnabled(4, 0);
    EXPECT_FALSE(model.IsActiveAreaEnabled(4));
    EXPECT_EQ(model.GetActiveAreaDevice(4), tagPortRect{});
    EXPECT_EQ(model.GetActiveAreaCanvas(4), tagPortRect{});
}

TEST(WallViewModelTest, ZoomToFitFitsTheCurrentWallsScreensAndKeepsTheZoomWithoutRoom) {
    WallViewModel model;
    tagSpliceModel layout;
    // The inclusive right 3839 gives a screen 3840 wide; the layout's screen counts are the
    // defaults.
    model.BuildWallScreens(std::vector<tagScreenInfo>{{1, -1, 0, 0, 3839, 1079, 0}}, layout, 1);
    model.SetCurrentWall(1);
    // 40 pixels of margin: 1960 - 40 = 1920 across, 1080 down -> the width decides at 0.5.
    EXPECT_DOUBLE_EQ(model.ZoomToFit(1960, 2000), 0.5);
    EXPECT_DOUBLE_EQ(model.GetZoomFactor(), 0.5);
    // The zoom is also kept as a fraction, whose value here is one half.
    EXPECT_EQ(model.GetZoom().numerator * 2, model.GetZoom().denominator);
    // The totals follow the screens; the canvas is centred where it has room.
    EXPECT_EQ(model.GetWallLayout(1).nTotalWidth, 3840);
    EXPECT_EQ(model.GetWallLayout(1).nTotalHeight, 1080);
    // At 0.5 the wall is 1920 by 540; centring gives left (1960 - 1920) / 2 = 20 and top (2000 -
    // 540) / 2 = 730.
    EXPECT_EQ(model.GetCanvasRect(), (tagPortRect{20, 730, 1940, 1270}));
    EXPECT_EQ(model.GetZoom().originX, 20);
    EXPECT_EQ(model.GetZoom().originY, 730);

    // A view no larger than the two 20-pixel margins leaves the zoom as it was.
    EXPECT_DOUBLE_EQ(model.ZoomToFit(30, 30), 0.5);
    EXPECT_DOUBLE_EQ(model.ZoomToFit(0, 0), 0.5);
    // A zoom of zero or below is ignored.
    model.SetZoom(0.0);
    model.SetZoom(-2.0);
    EXPECT_DOUBLE_EQ(model.GetZoomFactor(), 0.5);

    // A small wall is never blown up past 1.0; a wall without screens gets totals 0 and zoom 1.0.
    EXPECT_DOUBLE_EQ(model.ZoomToFit(10000, 10000), 1.0);
    model.SetZoom(0.3);
    model.SetCurrentWall(2);
    // Wall 2 has no screens, so its totals are 0 and the zoom becomes 1.0.
    EXPECT_DOUBLE_EQ(model.ZoomToFit(800, 600), 1.0);
    EXPECT_EQ(model.GetWallLayout(2).nTotalWidth, 0);
    EXPECT_EQ(model.GetWallLayout(2).nTotalHeight, 0);
}

// One rule serves the canvas and the frame's fit command.
TEST(WallViewModelTest, FitZoomCapsAtOneCountsTheLayoutsScreensAndKeepsTheZoomWithoutRoom) {
    const auto layout = [](int columns, int rows) {
        tagSpliceModel l;
        l.nHorzScreens = columns;
        l.nVertScreens = rows;
        return l;
    };
    const std::vector<tagPortRect> two{{0, 0, 1920, 1080}, {1920, 0, 3840, 1080}};
    const std::vector<tagPortRect> none;
    struct Case {
        const char* what;
        tagSpliceModel layout;
        const std::vector<tagPortRect>& screens;
        int width;
        int height;
        FitResult want;
    };
    // Only the first columns times rows screens count, so layout(1, 1) keeps only the first
    // screen, 1920 wide, and a layout with no rows counts none.
    const Case cases[] = {
        {"width decides", layout(2, 1), two, 1960, 2000, {0.5, 3840, 1080}},
        {"height decides", layout(2, 1), two, 10000, 580, {0.5, 3840, 1080}},
        {"never above 1.0", layout(2, 1), two, 10000, 10000, {1.0, 3840, 1080}},
        {"a screen past the layout's count is left out", layout(1, 1), two, 1000, 1000, {0.5, 1920, 1080}},
        {"no screens", layout(2, 1), none, 1000, 1000, {1.0, 0, 0}},
        {"a layout without rows counts none", layout(2, 0), two, 1000, 1000, {1.0, 0, 0}},
        {"no room keeps the zoom", layout(2, 1), two, 40, 2000, {0.3, 3840, 1080}},
        {"the smallest zoom", layout(2, 1), two, 41, 41, {0.01, 3840, 1080}},
    };
    for (const Case& c : cases) {
        // FitZoom is called with a 20-pixel margin, a current zoom of 0.3 and a minimum of 0.01:
        // 40 pixels wide leaves no room and keeps 0.3, while 41 leaves 1 pixel, giving 1 / 3840,
        // which is raised to 0.01.
        const FitResult got = FitZoom(c.layout, c.screens, c.width, c.height, 20, 0.3, 0.01);
        EXPECT_DOUBLE_EQ(got.zoom, c.want.zoom) << c.what;
        EXPECT_EQ(got.totalWidth, c.want.totalWidth) << c.what;
        EXPECT_EQ(got.totalHeight, c.want.totalHeight) << c.what;
    }
}

TEST(WallViewModelTest, TheActiveAreaIsPlacedOnTheCanvas) {
    WallViewModel model;
    tagSpliceModel layout;
    layout.nHorzScreens = 1;
    layout.nVertScreens = 1;
    // Wall 3 has one screen of 2000 by 1000; a view 1040 wide leaves 1000 pixels inside the
    // margins, so its zoom is 0.5.
    model.BuildWallScreens(std::vector<tagScreenInfo>{{1, -1, 0, 0, 1999, 999, 0}}, layout, 3);
    model.SetCurrentWall(3);
    WallActiveArea area;
    area.enabled = true;
    area.device = {200, 100, 1200, 600};
    model.SetActiveArea(3, area);
    EXPECT_DOUBLE_EQ(model.ZoomToFit(1040, 2000), 0.5);
    // The area is 500 x 250 on the canvas, centred across and down.
    EXPECT_EQ(model.GetCanvasRect(), (tagPortRect{270, 875, 1270, 1375}));
    // The area's canvas rectangle is the canvas origin plus its device coordinates times 0.5: 270
    // + 200 * 0.5 = 370 across and 875 + 100 * 0.5 = 925 down.
    EXPECT_EQ(model.GetActiveAreaCanvas(3), (tagPortRect{370, 925, 870, 1175}));
}

TEST(WallViewModelTest, ViewModeAndCurrentWallIgnoreValuesOutsideTheirRange) {
    WallViewModel model;
    // View mode starts at 2; a setting of 3 is ignored, while 1 is accepted.
    EXPECT_EQ(model.GetViewMode(), 2);
    model.SetViewMode(1);
    model.SetViewMode(3);
    EXPECT_EQ(model.GetViewMode(), 1);
    // Walls 0 to 5 are accepted; 6 and -1 leave the current wall at 5.
    model.SetCurrentWall(5);
    model.SetCurrentWall(6);
    model.SetCurrentWall(-1);
    EXPECT_EQ(model.GetCurrentWall(), 5);
}

} // namespace
} // namespace quorlen

namespace quorlen {
namespace {

TEST(WallViewModelTest, WindowListEndsAtTheFirstRecordNotMarkedAsAWindow) {
    WallViewModel model;
    // The second record's flag is 0, so reading stops there and the third record is never read,
    // though its flag is 1.
    const std::vector<std::int32_t> values{1, 1, 5, 1, 0, 0, 0, 99, 99, //
                                           0, 2, 6, 2, 0, 0, 0, 99, 99, //
                                           1, 3, 7, 3, 0, 0, 0, 99, 99};
    model.LoadWindowList(values, 0);
    ASSERT_EQ(model.GetWindowCount(0), 1);
    EXPECT_EQ(model.GetWindows(0)[0].windowId, 1);
}

} // namespace
} // namespace quorlen

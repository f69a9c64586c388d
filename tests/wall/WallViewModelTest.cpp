#include <gtest/gtest.h>

#include <vector>

#include "wall/WallViewModel.h"

namespace quorlen {
namespace {

TEST(WallViewModelTest, WindowListTakesNineValuesAWindowWithExclusiveRightAndBottom) {
    WallViewModel model;
    const std::vector<std::int32_t> values{
        1, 7, 0x10003, 2, 0, 0,   0,   959, 539, // a window
        1, 9, 4,       1, 0, 100, 100, 99,  199, // right before left: not a window
        1, 3, 5,       1, 0, 10,  20,  10,  20,  // one pixel
        1, 4, 6};                                // cut short
    model.LoadWindowList(values, 2);
    const std::vector<WallWindow> windows = model.GetWindows(2);
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(windows[0], (WallWindow{7, 0x10003, 2, 0, {0, 0, 960, 540}}));
    EXPECT_EQ(windows[1], (WallWindow{3, 5, 1, 0, {10, 20, 11, 21}}));
    EXPECT_EQ(model.GetWindowCount(2), 2);
    EXPECT_EQ(model.GetWindowCount(0), 0);

    // A later list replaces the windows; walls outside 0-5 are left alone.
    model.LoadWindowList({}, 2);
    EXPECT_EQ(model.GetWindowCount(2), 0);
    model.LoadWindowList(values, 6);
    EXPECT_EQ(model.GetWindowCount(6), -1);
    EXPECT_EQ(model.GetWindowCount(-1), -1);
}

TEST(WallViewModelTest, ScreensKeepTheDeviceRectanglesOrFollowTheGridWhenAllAreEmpty) {
    WallViewModel model;
    tagSpliceModel layout;
    layout.nHorzScreens = 2;
    layout.nVertScreens = 1;
    layout.nTotalWidth = 3840;
    layout.nTotalHeight = 1080;

    const std::vector<tagScreenInfo> reported{{1, 0x10001, 0, 0, 1919, 1079, 0},
                                              {2, -1, 1920, 0, 3839, 1079, 90}};
    model.BuildWallScreens(reported, layout, 1);
    EXPECT_EQ(model.GetWallScreens(1), (std::vector<WallScreen>{{1, 0x10001, {0, 0, 1920, 1080}, 0},
                                                                {2, -1, {1920, 0, 3840, 1080}, 90}}));

    const std::vector<tagScreenInfo> blank{{1, 5, 0, 0, 0, 0, 0}, {2, 6, 0, 0, 0, 0, 0}};
    model.BuildWallScreens(blank, layout, 3);
    EXPECT_EQ(model.GetWallScreens(3),
              (std::vector<WallScreen>{{1, 5, {0, 0, 1920, 1080}, 0}, {2, 6, {1920, 0, 3840, 1080}, 0}}));
    EXPECT_EQ(model.GetWallLayout(3), layout);

    // Wall 0 is released before its screens are read again.
    model.SetWallLayout(0, layout);
    model.ApplyMainScreens(reported);
    model.LoadWindowList(std::vector<std::int32_t>{1, 1, 1, 1, 0, 0, 0, 9, 9}, 0);
    model.ReleaseMainWall();
    EXPECT_TRUE(model.GetWallScreens(0).empty());
    EXPECT_EQ(model.GetWindowCount(0), 0);
}

TEST(WallViewModelTest, ClearingTheActiveAreaDropsBothRecords) {
    WallViewModel model;
    WallActiveArea area;
    area.enabled = true;
    area.device = {10, 20, 1010, 620};
    area.canvas = tagPortRect{1, 2, 101, 62};
    model.SetActiveArea(4, area);
    EXPECT_TRUE(model.IsActiveAreaEnabled(4));

    // A load without a canvas rectangle leaves the canvas one as it is.
    WallActiveArea again = area;
    again.canvas.reset();
    model.SetActiveArea(4, again);
    EXPECT_EQ(model.GetActiveAreaCanvas(4), (tagPortRect{1, 2, 101, 62}));

    model.SetActiveAreaEnabled(4, 0);
    EXPECT_FALSE(model.IsActiveAreaEnabled(4));
    EXPECT_EQ(model.GetActiveAreaDevice(4), tagPortRect{});
    EXPECT_EQ(model.GetActiveAreaCanvas(4), tagPortRect{});
}

TEST(WallViewModelTest, ZoomToFitFitsTheCurrentWallsScreensAndKeepsTheZoomWithoutRoom) {
    WallViewModel model;
    tagSpliceModel layout;
    model.BuildWallScreens(std::vector<tagScreenInfo>{{1, 1, 0, 0, 3839, 1079, 0}}, layout, 1);
    model.SetCurrentWall(1);
    // 40 pixels of margin: 1960 - 40 = 1920 across, 1080 down -> the width decides at 0.5.
    EXPECT_DOUBLE_EQ(model.ZoomToFit(1960, 2000), 0.5);
    EXPECT_DOUBLE_EQ(model.GetZoomFactor(), 0.5);
    EXPECT_EQ(model.GetZoom().numerator * 2, model.GetZoom().denominator);

    EXPECT_DOUBLE_EQ(model.ZoomToFit(30, 30), 0.5);
    EXPECT_DOUBLE_EQ(model.ZoomToFit(0, 0), 0.5);
    model.SetZoom(0.0);
    model.SetZoom(-2.0);
    EXPECT_DOUBLE_EQ(model.GetZoomFactor(), 0.5);
}

TEST(WallViewModelTest, ViewModeAndCurrentWallIgnoreValuesOutsideTheirRange) {
    WallViewModel model;
    EXPECT_EQ(model.GetViewMode(), 2);
    model.SetViewMode(1);
    model.SetViewMode(3);
    EXPECT_EQ(model.GetViewMode(), 1);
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
    const std::vector<std::int32_t> values{1, 1, 5, 1, 0, 0, 0, 99, 99, //
                                           0, 2, 6, 2, 0, 0, 0, 99, 99, //
                                           1, 3, 7, 3, 0, 0, 0, 99, 99};
    model.LoadWindowList(values, 0);
    ASSERT_EQ(model.GetWindowCount(0), 1);
    EXPECT_EQ(model.GetWindows(0)[0].windowId, 1);
}

} // namespace
} // namespace quorlen

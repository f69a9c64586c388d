// How a window shows while the preview cards run, and where a split source's sub-pictures lie.
#include <gtest/gtest.h>

#include "wall/DrawWndObj.h"
#include "wall/DrawWndPage.h"
#include "wall/LivePicture.h"

namespace quorlen {
namespace {

// Quad source at width 400: each strip after the first starts one pixel left of where the previous
// ends (first ends at 100, second starts at 99), and every strip spans the full height.
TEST(LivePictureTest, QuadSourceStripsOverlapByOnePixel) {
    const auto subs = SubPictureRects(0x14, 400, 300);
    ASSERT_EQ(subs.size(), 4u);
    const int lefts[] = {0, 99, 199, 299};
    const int widths[] = {100, 101, 101, 103};
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(subs[k].left, lefts[k]) << k;
        EXPECT_EQ(subs[k].right - subs[k].left, widths[k]) << k;
        EXPECT_EQ(subs[k].top, 0);
        EXPECT_EQ(subs[k].bottom, 300);
    }
    // Halves of an odd width 401 are each 200 wide and meet at 200, so the last column is left
    // out.
    const auto halves = SubPictureRects(0x12, 401, 200);
    ASSERT_EQ(halves.size(), 2u);
    EXPECT_EQ(halves[0], (tagPortRect{0, 0, 200, 200}));
    EXPECT_EQ(halves[1], (tagPortRect{200, 0, 400, 200}));
    // Source kind 0x11 yields no sub-pictures at all.
    EXPECT_TRUE(SubPictureRects(0x11, 400, 300).empty());
}

TEST(LivePictureTest, DrawingFollowsThePreviewModeAndTheSourcesAreas) {
    const tagPortRect visible{0, 0, 1000, 1000};
    const tagPortRect window{100, 100, 300, 250};
    struct Case {
        int mode;
        int areas;
        tagPortRect view;
        LivePictureDrawing expected;
    } cases[] = {
        {1, 0, window, LivePictureDrawing::Frame},   // source on no card: its frame
        {1, 1, window, LivePictureDrawing::Video},   // live picture
        {3, 2, window, LivePictureDrawing::Nothing}, // left to the single-signal view
        {3, 0, window, LivePictureDrawing::Frame},
        {4, 1, window, LivePictureDrawing::Frame}, // idle
        {2, 1, window, LivePictureDrawing::Frame}, // echo
        {1, 1, {100, 100, 119, 250}, LivePictureDrawing::Nothing},
        {1, 1, {2000, 2000, 2200, 2200}, LivePictureDrawing::Nothing},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecideLivePicture(c.mode, c.areas, c.view, visible), c.expected)
            << c.mode << " " << c.areas << " " << c.view.left;
    }
}

TEST(LivePictureTest, TooltipTextHoldsTheWindowsValuesOfTheMoment) {
    CDrawWndPage page;
    CDrawWndObj window(page, 5, 7);
    window.SetName("Camera");
    window.SetLevel(3);
    window.SetWallRect({100, 50, 500, 350});
    // Position comes from the wall rect's corner, size from its extent: 500 - 100 = 400 and 350 -
    // 50 = 300; the "7" is the object's second constructor argument.
    const std::string text = LiveTooltipText(window);
    EXPECT_NE(text.find("7\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Camera\n"), std::string::npos) << text;
    EXPECT_NE(text.find("<100,50>"), std::string::npos) << text;
    EXPECT_NE(text.find("<400*300>"), std::string::npos) << text;
}

} // namespace
} // namespace quorlen

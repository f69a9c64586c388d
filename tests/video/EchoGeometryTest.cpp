#include <gtest/gtest.h>

#include "shell/RecordCardCtrl.h"
#include "video/EchoGeometry.h"

namespace quorlen {
namespace {

TEST(EchoGeometryTest, TheEchoAreaLandsOnTheCanvasTruncatedTowardZero) {
    EXPECT_EQ(EchoWindowRect({20, 20, 980, 560}, 0.25, 100, 50, 1920, 1080), (tagPortRect{45, 32, 525, 302}));
    // Right and bottom come from the truncated left and top, not from the area's own far edge.
    EXPECT_EQ(EchoWindowRect({0, 0, 0, 0}, 0.3, 3, 3, 3, 3), (tagPortRect{0, 0, 0, 0}));
    EXPECT_EQ(EchoWindowRect({10, 10, 0, 0}, 0.5, 5, 5, 5, 5), (tagPortRect{12, 12, 14, 14}));
}

TEST(EchoGeometryTest, TilesFollowTheWindowAndComeBackWhenItShrinks) {
    const tagPortRect reference{30, 10, 130, 60};
    const tagPortRect wide = ScaleEchoTile(reference, 400, 200, 800, 200);
    EXPECT_EQ(wide.left, 60);
    EXPECT_EQ(wide.right - wide.left, 200);
    EXPECT_EQ(wide.top, 10);
    EXPECT_EQ(ScaleEchoTile(reference, 400, 200, 400, 200), reference);
    // A window not yet sized keeps the reference.
    EXPECT_EQ(ScaleEchoTile(reference, 0, 0, 10, 10), reference);
}

TEST(EchoGeometryTest, SplitSourcesShareTheirTile) {
    const auto four = EchoSubPictures(kPreviewQuadrants, 402, 90);
    ASSERT_EQ(four.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(four[static_cast<std::size_t>(i)], (tagPortRect{i * 100, 0, i * 100 + 100, 90}));
    }
    const auto two = EchoSubPictures(kPreviewHalves, 301, 90);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0], (tagPortRect{0, 0, 150, 90}));
    EXPECT_EQ(two[1], (tagPortRect{150, 0, 301, 90}));
    EXPECT_TRUE(EchoSubPictures(kPreviewWhole, 300, 90).empty());
}

} // namespace
} // namespace quorlen

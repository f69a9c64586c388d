/*
 * Checks that ScreenRecordOf turns a rectangle with exclusive right and bottom edges into a screen
 * record whose right and bottom are one less, and that ScreenRectOf turns each such record back
 * into the same rectangle.
 */
#include "model/ScreenRecord.h"

#include <gtest/gtest.h>

#include <climits>

namespace quorlen {
namespace {

TEST(ScreenRecordTest, TheDevicesInclusiveEdgesAndTheWallsExclusiveOnesMeetOnePixelApart) {
    const struct {
        const char* name;
        tagPortRect rect;
        tagScreenInfo record;
    } cases[] = {
        {"first screen", {0, 0, 1920, 1080}, {4, 7, 0, 0, 1919, 1079, 90}},
        {"second row", {1920, 1080, 3840, 2160}, {4, 7, 1920, 1080, 3839, 2159, 90}},
        {"empty rectangle", {0, 0, 0, 0}, {4, 7, 0, 0, -1, -1, 90}},
        {"negative origin", {-100, -50, 100, 50}, {4, 7, -100, -50, 99, 49, 90}},
        // The device's values are 32 bits: the edges at either end wrap instead of overflowing.
        {"lowest edge", {0, 0, INT_MIN, INT_MIN}, {4, 7, 0, 0, INT_MAX, INT_MAX, 90}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ScreenRecordOf(4, 7, c.rect, 90), c.record);
        EXPECT_EQ(ScreenRectOf(c.record), c.rect);
    }
    // Leaving out the rotation argument gives a record with rotation 0.
    EXPECT_EQ(ScreenRecordOf(1, -1, {0, 0, 10, 10}).nRotation, 0);
}

} // namespace
} // namespace quorlen

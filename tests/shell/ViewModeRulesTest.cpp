/*
 * Checks ViewModeRules as plain functions: NextMode flips between matrix and wall and sends
 * anything else to matrix, LayoutFor clamps the switch page's zoom level into the matrix slider's
 * range, IsSwitchEnabled follows the device lock flag, and IsCommandAllowed filters command ids
 * per mode.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "shell/ViewModeRules.h"

namespace quorlen {
namespace {

TEST(ViewModeRulesTest, SwitchTogglesBetweenTheTwoModes) {
    EXPECT_EQ(ViewModeRules::NextMode(kViewModeMatrix), kViewModeWall);
    EXPECT_EQ(ViewModeRules::NextMode(kViewModeWall), kViewModeMatrix);
    // 0 is neither mode, and the switch falls back to matrix.
    EXPECT_EQ(ViewModeRules::NextMode(0), kViewModeMatrix);
    EXPECT_EQ(ViewModeRules::NextMode(ViewModeRules::NextMode(kViewModeWall)), kViewModeWall);
}

// What each mode shows is checked on the real window (MainFrameTest); here, the slider the matrix page
// starts with stays within its three steps whatever zoom level the switch page reports.
TEST(ViewModeRulesTest, MatrixSliderStartsAtTheSwitchPageZoomWithinItsSteps) {
    // Pairs of reported level and expected slider position: levels below 1 give 1, levels above 3
    // give 3.
    const std::vector<std::pair<int, int>> cases{{1, 1}, {2, 2}, {3, 3}, {0, 1}, {-4, 1}, {9, 3}};
    for (const auto& [level, position] : cases) {
        const FrameModeLayout m = ViewModeRules::LayoutFor(kViewModeMatrix, level);
        EXPECT_EQ(m.sliderPos, position) << level;
        EXPECT_GE(m.sliderPos, m.sliderMin) << level;
        EXPECT_LE(m.sliderPos, m.sliderMax) << level;
    }
    // The wall canvas always starts at its own position.
    const FrameModeLayout w = ViewModeRules::LayoutFor(kViewModeWall, 3);
    EXPECT_GE(w.sliderPos, w.sliderMin);
    EXPECT_LE(w.sliderPos, w.sliderMax);
}

TEST(ViewModeRulesTest, SwitchIsDisabledWhileTheDeviceLocksTheMode) {
    // A lock value of 1 disables the switch and 0 enables it.
    EXPECT_FALSE(ViewModeRules::IsSwitchEnabled(1));
    EXPECT_TRUE(ViewModeRules::IsSwitchEnabled(0));
}

TEST(ViewModeRulesTest, CommandsEachModeRulesOut) {
    struct Case {
        int id;
        bool inWall;
        bool inMatrix;
    };
    // Each id with the modes that allow it: sixteen only in wall, two only in matrix, six in both,
    // none in neither.
    const std::vector<Case> cases{
        {222, true, false},   {35128, true, false}, {35130, true, false}, {35146, true, false},
        {35151, true, false}, {35152, true, false}, {35158, true, false}, {35159, true, false},
        {35162, true, false}, {35163, true, false}, {35164, true, false}, {35168, true, false},
        {35174, true, false}, {35175, true, false}, {35181, true, false}, {35182, false, true},
        {35183, false, true}, {35173, true, true},  {32901, true, true},  {33009, true, true},
        {35161, true, true},  {59393, true, true},  {35139, true, true},  {32923, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ViewModeRules::IsCommandAllowed(kViewModeWall, c.id), c.inWall) << c.id;
        EXPECT_EQ(ViewModeRules::IsCommandAllowed(kViewModeMatrix, c.id), c.inMatrix) << c.id;
    }
}

} // namespace
} // namespace quorlen

#include <gtest/gtest.h>

#include <vector>

#include "shell/ViewModeRules.h"

namespace quorlen {
namespace {

TEST(ViewModeRulesTest, SwitchTogglesBetweenTheTwoModes) {
    EXPECT_EQ(ViewModeRules::NextMode(kViewModeMatrix), kViewModeWall);
    EXPECT_EQ(ViewModeRules::NextMode(kViewModeWall), kViewModeMatrix);
    EXPECT_EQ(ViewModeRules::NextMode(0), kViewModeMatrix);
    EXPECT_EQ(ViewModeRules::NextMode(ViewModeRules::NextMode(kViewModeWall)), kViewModeWall);
}

TEST(ViewModeRulesTest, MatrixPageHidesTheWallToolsAndZoomsInThreeSteps) {
    for (int level : {1, 2, 3}) {
        const FrameModeLayout m = ViewModeRules::LayoutFor(kViewModeMatrix, level);
        EXPECT_EQ(m.viewMode, kViewModeMatrix);
        EXPECT_FALSE(m.sourcePane);
        EXPECT_TRUE(m.switchPage);
        EXPECT_FALSE(m.quickCallBar);
        EXPECT_FALSE(m.wallBar);
        EXPECT_FALSE(m.zoomLabel);
        EXPECT_TRUE(m.hideOutputPane);
        EXPECT_TRUE(m.hidePreviewPane);
        EXPECT_EQ(m.sliderMin, 1);
        EXPECT_EQ(m.sliderMax, 3);
        EXPECT_EQ(m.sliderStep, 1);
        EXPECT_EQ(m.sliderPos, level);
        EXPECT_TRUE(m.matrixScenes);
    }
    EXPECT_EQ(ViewModeRules::LayoutFor(kViewModeMatrix, 9).sliderPos, 3);
    EXPECT_EQ(ViewModeRules::LayoutFor(kViewModeMatrix, 0).sliderPos, 1);
}

TEST(ViewModeRulesTest, WallCanvasBringsTheToolsBackButNotTheOptionalPanes) {
    const FrameModeLayout w = ViewModeRules::LayoutFor(kViewModeWall, 2);
    EXPECT_EQ(w.viewMode, kViewModeWall);
    EXPECT_TRUE(w.sourcePane);
    EXPECT_FALSE(w.switchPage);
    EXPECT_TRUE(w.quickCallBar);
    EXPECT_TRUE(w.wallBar);
    EXPECT_TRUE(w.zoomLabel);
    EXPECT_FALSE(w.hideOutputPane);
    EXPECT_FALSE(w.hidePreviewPane);
    EXPECT_EQ(w.sliderMin, 0);
    EXPECT_EQ(w.sliderMax, 100);
    EXPECT_EQ(w.sliderStep, 1);
    EXPECT_EQ(w.sliderPos, 10);
    EXPECT_FALSE(w.matrixScenes);
}

TEST(ViewModeRulesTest, SwitchIsDisabledWhileTheDeviceLocksTheMode) {
    EXPECT_FALSE(ViewModeRules::IsSwitchEnabled(1));
    EXPECT_TRUE(ViewModeRules::IsSwitchEnabled(0));
}

TEST(ViewModeRulesTest, CommandsEachModeRulesOut) {
    struct Case {
        int id;
        bool inWall;
        bool inMatrix;
    };
    const std::vector<Case> cases{
        {222, true, false},   {35128, true, false}, {35130, true, false}, {35146, true, false},
        {35151, true, false}, {35152, true, false}, {35158, true, false}, {35159, true, false},
        {35162, true, false}, {35163, true, false}, {35164, true, false}, {35168, true, false},
        {35174, true, false}, {35175, true, false}, {35181, true, false}, {35182, false, true},
        {35183, false, true}, {35173, true, true},  {32901, true, true},  {33009, true, true},
        {35161, true, true},  {59393, true, true},  {35139, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ViewModeRules::IsCommandAllowed(kViewModeWall, c.id), c.inWall) << c.id;
        EXPECT_EQ(ViewModeRules::IsCommandAllowed(kViewModeMatrix, c.id), c.inMatrix) << c.id;
    }
}

} // namespace
} // namespace quorlen

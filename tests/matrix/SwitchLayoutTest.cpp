#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "matrix/SwitchLayout.h"

namespace quorlen {
namespace {

TEST(SwitchLayoutTest, MetricsFollowThePageSizeZoomAndPortCounts) {
    // A 1024 x 768 page at zoom 3 with outputs to spare: 20 outputs and the all-outputs column.
    tagSwitchMetrics m = ComputeSwitchMetrics(1024, 768, 3, 40, 40);
    EXPECT_EQ(m.columnsAreaWidth, 724);
    EXPECT_EQ(m.buttonsAreaWidth, 60);
    EXPECT_EQ(m.columnWidth, 34);
    EXPECT_EQ(m.cellHeight, 34);
    EXPECT_EQ(m.dotSize, 24);
    EXPECT_EQ(m.columnCount, 21);
    EXPECT_EQ(m.gridHeight, 582);
    EXPECT_EQ(m.visibleRowCount, 17);
    EXPECT_EQ(m.totalWidth, 784);
    EXPECT_EQ(m.fontSize, 16);

    // Five outputs: six columns, the columns area shrinks and the buttons area takes the rest.
    m = ComputeSwitchMetrics(1024, 768, 3, 5, 3);
    EXPECT_EQ(m.columnCount, 6);
    EXPECT_EQ(m.columnsAreaWidth, 6 * 34 + 10);
    EXPECT_EQ(m.buttonsAreaWidth, 1024 - 240 - 214);
    EXPECT_EQ(m.visibleRowCount, 3);

    // Smaller zoom sets; a stored level outside 1 to 3 is taken as 3.
    const std::vector<std::tuple<int, int, int, int>> zooms = {
        {1, 23, 16, 10}, {2, 28, 20, 12}, {7, 34, 24, 16}};
    for (const auto& [level, cell, dot, font] : zooms) {
        m = ComputeSwitchMetrics(1024, 768, level, 40, 40);
        EXPECT_EQ(m.cellWidth, cell) << level;
        EXPECT_EQ(m.cellHeight, cell) << level;
        EXPECT_EQ(m.dotSize, dot) << level;
        EXPECT_EQ(m.fontSize, font) << level;
    }

    // A page too small for any column or row has none.
    m = ComputeSwitchMetrics(100, 100, 3, 40, 40);
    EXPECT_EQ(m.columnCount, 0);
    EXPECT_EQ(m.visibleRowCount, 0);
}

TEST(SwitchLayoutTest, HitTestFindsOnlyTheDots) {
    const tagSwitchMetrics m = ComputeSwitchMetrics(1024, 768, 3, 40, 40);
    // Cell (2, 1) spans x 73..106, y 34..67; its dot x 78..101, y 39..62.
    const std::vector<std::tuple<int, int, int, int>> cases = {
        {78, 39, 2, 1},   {101, 62, 2, 1}, {77, 39, -1, -1},          {102, 50, -1, -1},     {80, 38, -1, -1},
        {5 + 5, 5, 0, 0}, {4, 10, -1, -1}, {5 + 34 * 21, 10, -1, -1}, {10, 34 * 17, -1, -1},
    };
    for (const auto& [x, y, column, row] : cases) {
        EXPECT_EQ(SwitchGridHitTest(m, x, y), std::make_pair(column, row)) << x << "," << y;
    }
    // With no inputs there are no rows.
    EXPECT_EQ(SwitchGridHitTest(ComputeSwitchMetrics(1024, 768, 3, 40, 0), 10, 5), std::make_pair(-1, -1));

    EXPECT_EQ(SwitchHeadColumnAt(m, 245), -1);
    EXPECT_EQ(SwitchHeadColumnAt(m, 246), 0);
    EXPECT_EQ(SwitchHeadColumnAt(m, 246 + 34 * 3 + 1), 3);
    EXPECT_EQ(SwitchHeadColumnAt(m, 246 + 724 - 10), -1);
}

TEST(SwitchLayoutTest, ScrollRulesOfOutputsAndInputs) {
    // 50 outputs, 21 columns (one output page includes the all-outputs column).
    EXPECT_EQ(ScrollOutputsPageRightFrom(0, 21, 50), 21);
    EXPECT_EQ(ScrollOutputsPageRightFrom(21, 21, 50), 30);
    EXPECT_EQ(ScrollOutputsPageRightFrom(29, 21, 50), 29); // 50 = 29 + 21: nothing
    EXPECT_EQ(ScrollOutputsLastFrom(0, 21, 50), 30);       // output 50 in the last column
    EXPECT_EQ(ScrollOutputsPageLeftFrom(30, 21), 9);
    EXPECT_EQ(ScrollOutputsPageLeftFrom(9, 21), 0);
    EXPECT_EQ(ScrollOutputsPageLeftFrom(0, 21), 0);
    EXPECT_EQ(OutputScrollMaximum(21, 50), 30);
    EXPECT_EQ(OutputScrollMaximum(6, 5), 0);
    // The wheel stops one short of the last-page button.
    EXPECT_EQ(WheelOutputsFrom(25, 21, 50, -120 * 10), 29);
    EXPECT_EQ(WheelOutputsFrom(3, 21, 50, 120 * 5), 0);
    EXPECT_EQ(WheelOutputsFrom(0, 21, 20, -120), 0);

    // 40 inputs, 17 rows.
    EXPECT_EQ(ScrollInputsPageDownFrom(0, 17, 40), 17);
    EXPECT_EQ(ScrollInputsPageDownFrom(17, 17, 40), 23);
    EXPECT_EQ(ScrollInputsPageDownFrom(23, 17, 40), 23);
    EXPECT_EQ(ScrollInputsLastFrom(0, 17, 40), 23);
    EXPECT_EQ(ScrollInputsPageUpFrom(23, 17), 6);
    EXPECT_EQ(ScrollInputsPageUpFrom(6, 17), 0);

    // After the list shrank the first output comes back so no column lies past the last output.
    EXPECT_EQ(ClampFirstOutput(30, 21, 25), 5);
    EXPECT_EQ(ClampFirstOutput(30, 6, 5), 0);
    EXPECT_EQ(ClampFirstOutput(3, 21, 50), 3);
}

} // namespace
} // namespace quorlen

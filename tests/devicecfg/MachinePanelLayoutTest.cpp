// Where the chassis picture puts its cards: window sizes and inner areas by chassis size code, slot cells
// by orientation and numbering, and which marked slots are filled.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "devicecfg/MachinePanelLayout.h"
#include "model/MachinePanelTool.h"

namespace quorlen {
namespace {

// Builds a panel model with the given code, grid, numbering order and orientation, and one filled
// card entry per slot listed.
MachinePanelModel Panel(std::int32_t code, int rows, int columns, int order, int orientation,
                        const std::vector<std::int32_t>& cards) {
    MachinePanelModel panel{code, rows, columns, order, orientation, "board_image/3U.bmp", {}};
    for (const std::int32_t slot : cards) {
        panel.cards.push_back({slot, 1, "board_image/HDMI input Card.bmp"});
    }
    return panel;
}

// .at throws for a slot the layout did not place, which fails the test.
PanelRect SlotRect(const MachinePanelLayout& layout, std::int32_t slot) {
    return layout.slotRects.at(slot);
}

// MachinePanelModelOf keeps the code, grid, numbering, orientation and picture. Each card takes
// its slot from the third value and its filled flag from the first.
TEST(MachinePanelLayout, TheChassisPanelModelIsCopiedWithItsNumberingAndCards) {
    tagPanelInfo info;
    info.chassisCode = 120;
    info.rows = 4;
    info.columns = 2;
    info.fourth = 3;
    info.orientation = 1;
    info.chassisPicture = "vertical_board_image/12U.bmp";
    info.slots = {{1, 0x7011, 1, 0x7011, "vertical_board_image/HDMI input Card.bmp"}, {0, 0, 2, 0, ""}};
    EXPECT_EQ(MachinePanelModelOf(info),
              (MachinePanelModel{120,
                                 4,
                                 2,
                                 3,
                                 1,
                                 "vertical_board_image/12U.bmp",
                                 {{1, 1, "vertical_board_image/HDMI input Card.bmp"}, {2, 0, ""}}}));
}

// Codes 30 and 32 share one window size. Code 80, though it has an inner area below, gets none,
// and neither does an unknown code.
TEST(MachinePanelLayout, WindowSizeByChassisCode) {
    const struct {
        std::int32_t code;
        std::optional<PanelSize> size;
    } cases[] = {{15, PanelSize{691, 113}},  {20, PanelSize{692, 153}},  {30, PanelSize{692, 187}},
                 {32, PanelSize{692, 187}},  {120, PanelSize{664, 726}}, {180, PanelSize{657, 800}},
                 {260, PanelSize{654, 800}}, {80, std::nullopt},         {0x5817, std::nullopt}};
    for (const auto& c : cases) {
        EXPECT_EQ(MachinePanelWindowSize(c.code), c.size) << c.code;
    }
}

// Each code insets the window by fixed margins, and an unknown code such as 7 uses the whole
// window. The expected rects convert left, top, right and bottom into position and size.
TEST(MachinePanelLayout, InnerAreaByChassisCode) {
    constexpr int W = 700;
    constexpr int H = 800;
    const struct {
        std::int32_t code;
        int left, top, right, bottom;
    } cases[] = {{15, 85, 10, W - 65, H - 10},  {20, 85, 10, W - 65, H - 10},  {30, 80, 5, W - 50, H - 5},
                 {32, 80, 5, W - 50, H - 5},    {80, 57, 58, W - 57, H - 175}, {120, 35, 3, W - 35, H - 130},
                 {180, 35, 3, W - 35, H - 120}, {260, 35, 3, W - 35, H - 85},  {7, 0, 0, W, H}};
    for (const auto& c : cases) {
        EXPECT_EQ(MachinePanelInnerArea(c.code, W, H),
                  (PanelRect{c.left, c.top, c.right - c.left, c.bottom - c.top}))
            << c.code;
    }
}

// A 1.5U chassis of 691 × 113 with 2 rows of 9 columns: inner area 85..626 × 10..103, cells 60 × 46.
TEST(MachinePanelLayout, HorizontalChassisCountsSlotsByColumnInEachNumbering) {
    // The inner area is 541 wide and 93 tall, so 9 × 60 and 2 × 46 leave 1 pixel each. Orders
    // counting from the bottom place cells up from 103 (57, then 11), and orders counting from the
    // right place cells back from 626 (566, then 506).
    const struct {
        int order;
        PanelRect slot1, slot2, slot3;
    } cases[] = {
        {1, {85, 10, 60, 46}, {85, 56, 60, 46}, {145, 10, 60, 46}},   // top to bottom, left to right
        {2, {85, 57, 60, 46}, {85, 11, 60, 46}, {145, 57, 60, 46}},   // from the bottom left
        {3, {566, 10, 60, 46}, {566, 56, 60, 46}, {506, 10, 60, 46}}, // columns from the right
        {4, {566, 57, 60, 46}, {566, 11, 60, 46}, {506, 57, 60, 46}}, // from the bottom right
    };
    for (const auto& c : cases) {
        const MachinePanelLayout layout =
            LayOutMachinePanel(Panel(15, 2, 9, c.order, 0, {1, 2, 3}), 691, 113);
        EXPECT_EQ(SlotRect(layout, 1), c.slot1) << c.order;
        EXPECT_EQ(SlotRect(layout, 2), c.slot2) << c.order;
        EXPECT_EQ(SlotRect(layout, 3), c.slot3) << c.order;
        // Outside the two- and three-unit cases below, each card's picture fills its slot cell and
        // is drawn.
        for (const PanelCardPlacement& card : layout.cards) {
            EXPECT_EQ(card.pictureRect, SlotRect(layout, card.slot));
            EXPECT_TRUE(card.drawPicture);
        }
    }
}

// A 12U vertical chassis of 664 × 726 with 4 rows of 2 columns: inner 35..629 × 3..596, cells 297 × 148;
// each card lies 5 pixels below its cell's top and is 10 pixels shorter.
TEST(MachinePanelLayout, VerticalChassisCountsSlotsByRowInEachNumbering) {
    // The inner height is 593, so 4 × 148 leaves 1 pixel. Bottom orders stack up from 596: 448 + 5
    // = 453, then 300 + 5 = 305. Right orders start at 629 − 297 = 332.
    const struct {
        int order;
        PanelRect slot1, slot2, slot3;
    } cases[] = {
        {1, {35, 8, 297, 138}, {332, 8, 297, 138}, {35, 156, 297, 138}},
        {2, {35, 453, 297, 138}, {332, 453, 297, 138}, {35, 305, 297, 138}},
        {3, {332, 8, 297, 138}, {35, 8, 297, 138}, {332, 156, 297, 138}},
        {4, {332, 453, 297, 138}, {35, 453, 297, 138}, {332, 305, 297, 138}},
    };
    for (const auto& c : cases) {
        const MachinePanelLayout layout =
            LayOutMachinePanel(Panel(120, 4, 2, c.order, 1, {1, 2, 3}), 664, 726);
        EXPECT_EQ(SlotRect(layout, 1), c.slot1) << c.order;
        EXPECT_EQ(SlotRect(layout, 2), c.slot2) << c.order;
        EXPECT_EQ(SlotRect(layout, 3), c.slot3) << c.order;
    }
}

// Code 20 skips the pictures of slots 3 and 4, and code 32 those of 5 and 6. MarkedSlotRects still
// returns their rects.
TEST(MachinePanelLayout, SomeSlotsOfTwoAndThreeUnitChassisCarryNoPictureButAreStillMarked) {
    for (const auto& [code, skipped] :
         {std::pair{20, std::vector<int>{3, 4}}, std::pair{32, std::vector<int>{5, 6}}}) {
        const MachinePanelLayout layout =
            LayOutMachinePanel(Panel(code, 1, 8, 1, 0, {1, 2, 3, 4, 5, 6, 7}), 692, 187);
        for (const PanelCardPlacement& card : layout.cards) {
            const bool skip = std::find(skipped.begin(), skipped.end(), card.slot) != skipped.end();
            EXPECT_EQ(card.drawPicture, !skip) << code << " slot " << card.slot;
        }
        EXPECT_EQ(MarkedSlotRects(layout, {skipped[0]}),
                  (std::vector<PanelRect>{SlotRect(layout, skipped[0])}))
            << code;
    }
}

TEST(MachinePanelLayout, OnlyMarkedSlotsHoldingACardAreFilled) {
    // A 1 × 8 grid with cards in slots 1 to 3, plus slot 4 holding a blank card flagged 0.
    MachinePanelModel info = Panel(30, 1, 8, 1, 0, {1, 2, 3});
    info.cards.push_back({4, 0, "board_image/blank_input.bmp"}); // an empty slot
    const MachinePanelLayout layout = LayOutMachinePanel(info, 692, 187);
    // Slot rects exist for every card entry, empty ones included.
    EXPECT_EQ(layout.slotRects.size(), 4u);
    // Slot 4 is empty and slot 9 lies beyond the chassis; slot 2 is marked twice but filled once.
    EXPECT_EQ(MarkedSlotRects(layout, {2, 4, 9, 2}), (std::vector<PanelRect>{SlotRect(layout, 2)}));
    // No marks give no rects.
    EXPECT_TRUE(MarkedSlotRects(layout, {}).empty());
}

TEST(MachinePanelLayout, AnEmptyGridOrAnUnknownNumberingPlacesNothing) {
    // Zero rows or zero columns place no cards.
    EXPECT_TRUE(LayOutMachinePanel(Panel(30, 0, 8, 1, 0, {1}), 692, 187).cards.empty());
    EXPECT_TRUE(LayOutMachinePanel(Panel(30, 2, 0, 1, 0, {1}), 692, 187).cards.empty());
    for (const int orientation : {0, 1}) {
        const MachinePanelLayout layout =
            LayOutMachinePanel(Panel(30, 1, 8, 9, orientation, {1, 2}), 692, 187);
        EXPECT_TRUE(layout.cards.empty()) << orientation;
        EXPECT_TRUE(MarkedSlotRects(layout, {1}).empty());
    }
}

} // namespace
} // namespace quorlen

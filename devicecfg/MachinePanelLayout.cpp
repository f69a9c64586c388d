/*
 * Turns the chassis description read by CMachinePanelTool into a model and lays its slots out as
 * pixel rectangles for the sketch map. The chassis code selects a fixed window size and the
 * margins of the inner area. The model's rows, columns, orientation and numbering order then place
 * each slot in an equal cell of that area, and MarkedSlotRects picks the cells of chosen occupied
 * slots.
 */
#include "devicecfg/MachinePanelLayout.h"

#include <algorithm>

#include "model/MachinePanelTool.h"

namespace quorlen {

MachinePanelModel MachinePanelModelOf(const tagPanelInfo& info) {
    MachinePanelModel panel{info.chassisCode,    info.rows, info.columns, info.fourth, info.orientation,
                            info.chassisPicture, {}};
    for (const tagPanelSlot& slot : info.slots) {
        panel.cards.push_back({slot.slot, slot.slotType, slot.picture});
    }
    return panel;
}

MachinePanelModel ReadMachinePanel(CMachinePanelTool& tool, CCommunicateManager& link,
                                   const std::function<bool()>& stop) {
    // The model is taken from the tool's panel info after ReadChassis has run, with stop passed on
    // to the read.
    tool.ReadChassis(link, stop);
    return MachinePanelModelOf(tool.GetPanelInfo());
}

std::optional<PanelSize> MachinePanelWindowSize(std::int32_t chassisSize) {
    switch (chassisSize) {
    case 15:
        return PanelSize{691, 113};
    case 20:
        return PanelSize{692, 153};
    case 30:
    case 32:
        return PanelSize{692, 187};
    case 120:
        return PanelSize{664, 726};
    case 180:
        return PanelSize{657, 800};
    case 260:
        return PanelSize{654, 800};
    default:
        // Codes without a fixed size give nothing; 80 is among them even though it has inner
        // margins.
        return std::nullopt;
    }
}

PanelRect MachinePanelInnerArea(std::int32_t chassisSize, int width, int height) {
    int left = 0;
    int top = 0;
    int right = width;
    int bottom = height;
    switch (chassisSize) {
    case 15:
    case 20:
        // Example: code 15 in its 691 by 113 window gives an inner area at (85, 10) of 541 by 93.
        left = 85, top = 10, right = width - 65, bottom = height - 10;
        break;
    case 30:
    case 32:
        left = 80, top = 5, right = width - 50, bottom = height - 5;
        break;
    case 80:
        left = 57, top = 58, right = width - 57, bottom = height - 175;
        break;
    case 120:
        left = 35, top = 3, right = width - 35, bottom = height - 130;
        break;
    case 180:
        left = 35, top = 3, right = width - 35, bottom = height - 120;
        break;
    case 260:
        left = 35, top = 3, right = width - 35, bottom = height - 85;
        break;
    default:
        // An unknown code uses the whole window.
        break;
    }
    return {left, top, right - left, bottom - top};
}

namespace {

bool pictureSkipped(std::int32_t chassisSize, std::int32_t slot) {
    return (chassisSize == 20 && (slot == 3 || slot == 4)) || (chassisSize == 32 && (slot == 5 || slot == 6));
}

} // namespace

MachinePanelLayout LayOutMachinePanel(const MachinePanelModel& info, int width, int height) {
    MachinePanelLayout layout;
    // Checked first because the cell size divides by both.
    if (info.rows <= 0 || info.columns <= 0) {
        return layout;
    }
    const PanelRect inner = MachinePanelInnerArea(info.chassisCode, width, height);
    const int l = inner.x;
    const int t = inner.y;
    const int r = inner.x + inner.width;
    const int b = inner.y + inner.height;
    // Integer division: leftover pixels of the area are not given to any cell.
    const int cw = inner.width / info.columns;
    const int ch = inner.height / info.rows;
    const int order = info.order;
    for (const MachinePanelCard& card : info.cards) {
        const int v = card.slot;
        // Slot numbers start at 1; any other number gets no cell.
        if (v < 1) {
            continue;
        }
        PanelCardPlacement placed;
        placed.slot = v;
        placed.picture = card.picture;
        placed.holdsCard = card.kind != 0;
        PanelRect cell;
        if (info.orientation == 1) {
            // Orientation 1 numbers slots across each row: with 4 columns, slot 6 is column 1 of
            // row 1.
            const int c = (v - 1) % info.columns;
            const int k = (v - 1) / info.columns;
            const int x = order == 3 || order == 4 ? r - c * cw - cw : l + c * cw;
            const int y = order == 2 || order == 4 ? b - k * ch - ch : t + k * ch;
            // An order outside 1 to 4 drops the slot from the layout.
            if (order < 1 || order > 4) {
                continue;
            }
            // Cells of this orientation lose 5 pixels at the top and at the bottom.
            cell = {x, y + 5, cw, ch - 10};
        } else {
            // Other orientations number slots down each column: with 2 rows, slot 5 is row 0 of
            // column 2.
            const int column = (v - 1) / info.rows;
            const int row = (v - 1) % info.rows;
            // From the right for 3 and 4, from the bottom for 2 and 4.
            const int x = order == 3 || order == 4 ? r - (column + 1) * cw : l + column * cw;
            const int y = order == 2 || order == 4 ? b - (row + 1) * ch : t + row * ch;
            if (order < 1 || order > 4) {
                continue;
            }
            cell = {x, y, cw, ch};
            placed.drawPicture = !pictureSkipped(info.chassisCode, v);
        }
        placed.pictureRect = cell;
        // A slot listed twice keeps both placements but only the later rectangle in slotRects.
        layout.slotRects[v] = cell;
        layout.cards.push_back(std::move(placed));
    }
    return layout;
}

std::vector<PanelRect> MarkedSlotRects(const MachinePanelLayout& layout,
                                       const std::vector<std::int32_t>& marked) {
    std::vector<PanelRect> rects;
    for (const PanelCardPlacement& card : layout.cards) {
        // Only occupied slots that are marked count; the rectangles follow the layout's card
        // order, not the order of the marked list.
        if (!card.holdsCard || std::find(marked.begin(), marked.end(), card.slot) == marked.end()) {
            continue;
        }
        const auto it = layout.slotRects.find(card.slot);
        if (it != layout.slotRects.end()) {
            rects.push_back(it->second);
        }
    }
    return rects;
}

} // namespace quorlen

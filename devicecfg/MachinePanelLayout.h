#pragma once
// Where the chassis picture puts each card: the window size and the inner slot area by chassis size code,
// and each slot's rectangle by orientation and slot numbering. Plain geometry, drawn by CMachinePanelDlg.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quorlen {

class CCommunicateManager;
class CMachinePanelTool;

struct tagPanelInfo;

// What the chassis picture needs of the chassis panel model (a copy, safe to hold in a widget).
struct MachinePanelCard {
    std::int32_t slot = 0; // from 1
    std::int32_t kind = 0; // the slot's card class; 0 for an empty slot
    std::string picture;   // relative to the picture folder

    bool operator==(const MachinePanelCard&) const = default;
};

struct MachinePanelModel {
    std::int32_t chassisCode = 0; // 15 (1.5U) ... 260 (26U)
    std::int32_t rows = 0;
    std::int32_t columns = 0;
    std::int32_t order = 0;       // slot numbering, 1 to 4 (the fourth chassis value)
    std::int32_t orientation = 0; // 1: vertical chassis
    std::string chassisPicture;
    std::vector<MachinePanelCard> cards;

    bool operator==(const MachinePanelModel&) const = default;
};

MachinePanelModel MachinePanelModelOf(const tagPanelInfo& info);
// Reads the chassis of the device at the other end of `link` with `tool` (the chassis panel model) and
// copies it; `stop` (or a quit) ends the read.
MachinePanelModel ReadMachinePanel(CMachinePanelTool& tool, CCommunicateManager& link,
                                   const std::function<bool()>& stop = {});

struct PanelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const PanelRect&) const = default;
};

struct PanelSize {
    int width = 0;
    int height = 0;

    bool operator==(const PanelSize&) const = default;
};

// The window's outer size for a chassis size code; nothing keeps the dialog's own size (code 80 and
// codes the table does not know).
std::optional<PanelSize> MachinePanelWindowSize(std::int32_t chassisSize);
// The inner slot area of a client area of width × height: left, top, right and bottom as a rectangle.
PanelRect MachinePanelInnerArea(std::int32_t chassisSize, int width, int height);

struct PanelCardPlacement {
    std::int32_t slot = 0;
    std::string picture; // relative to the picture folder
    PanelRect pictureRect;
    bool drawPicture = true; // false for the slots of a 2U or 3U (32) chassis that carry no picture
    bool holdsCard = false;  // the slot reports a card

    bool operator==(const PanelCardPlacement&) const = default;
};

struct MachinePanelLayout {
    std::vector<PanelCardPlacement> cards; // slot records in their order
    std::map<std::int32_t, PanelRect> slotRects;
};

// Lays the cards of `panel` out over a client area of width × height. Slot numbering: 1 top to bottom
// then left to right (vertical chassis: left to right then top to bottom), 2 from the bottom, 3 from the
// right, 4 from the bottom right. Nothing for an empty grid or another numbering.
MachinePanelLayout LayOutMachinePanel(const MachinePanelModel& panel, int width, int height);

// The rectangles to fill red: each marked slot that holds a card and has a rectangle.
std::vector<PanelRect> MarkedSlotRects(const MachinePanelLayout& layout,
                                       const std::vector<std::int32_t>& marked);

} // namespace quorlen

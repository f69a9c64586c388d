/*
 * Pure layout and look helpers for the source bar. Every rectangle comes from the cell rectangle,
 * which depends only on row index, bar width and cell height. DescribeSourceCell reads the matrix
 * input list to choose badge, speaker and name text, and the scroll helpers clamp the first
 * visible row between 0 and LastFirstInput.
 */
#include "matrix/SourceBarCells.h"

#include "matrix/SwitchPageLoads.h"

#include <algorithm>
#include <cstdio>

#include "model/BasePort.h"
#include "model/InputManager.h"

namespace quorlen {

namespace {

constexpr int kHelpZoneLeft = 48; // from the cell's right edge
constexpr int kHelpZoneRight = 10;
constexpr int kNameZoneLeft = 28; // from the cell's left edge
constexpr int kSpeakerWidth = 12;
constexpr int kNameLeft = 20;
constexpr int kNameWidthCut = 63;
constexpr int kIndentPerLevel = 18;
constexpr int kRefreshLeft = 5;
constexpr int kNotchDelta = 120;
constexpr int kParentPort = 2;

} // namespace

// Index 3 in a bar 200 wide with 24-pixel rows gives {20, 72, 180, 24}.
SourceCellRect SourceCellAt(int index, int barWidth, int cellHeight) {
    return {kSourceCellLeft, index * cellHeight, barWidth - kSourceCellLeft, cellHeight};
}

// For the cell {20, 72, 180, 24} the badge is {152, 75, 48, 18}.
SourceCellRect SourceBadgeRect(const SourceCellRect& cell) {
    return {cell.Right() - kSourceBadgeWidth, cell.y + (cell.height - kSourceBadgeHeight) / 2,
            kSourceBadgeWidth, kSourceBadgeHeight};
}

SourceCellRect SourceSpeakerRect(const SourceCellRect& cell) {
    const SourceCellRect badge = SourceBadgeRect(cell);
    // For the same cell the speaker is {140, 75, 12, 18}.
    return {badge.x - kSpeakerWidth, badge.y, kSpeakerWidth, kSourceBadgeHeight};
}

SourceCellRect SourceNameRect(const SourceCellRect& cell, int indent) {
    // The width cut does not shrink with the indent, so an indented name ends further right.
    return {cell.x + kNameLeft + indent, cell.y, cell.width - kNameWidthCut, cell.height};
}

SourceCellRect SourceRefreshRect(const SourceCellRect& cell) {
    return {cell.x + kRefreshLeft, cell.y + (cell.height - kSourceRefreshSize) / 2, kSourceRefreshSize,
            kSourceRefreshSize};
}

bool InSourceHelpZone(const SourceCellRect& cell, int x) {
    return x >= cell.Right() - kHelpZoneLeft && x <= cell.Right() - kHelpZoneRight;
}

bool InSourceNameZone(const SourceCellRect& cell, int x) {
    return x >= cell.x + kNameZoneLeft && x <= cell.Right() - kSourceBadgeWidth;
}

SourceCellLook DescribeSourceCell(const CInputManager& inputs, int position) {
    SourceCellLook look;
    const int type = inputs.GetPortType(position);
    // An unknown type still takes its colour from GetPortTypeColor but gets no speaker and no
    // badge text.
    look.unidentified = type == kPortTypeUnknown;
    look.badgeColor = GetPortTypeColor(type);
    if (!look.unidentified) {
        look.speaker = GetPortVolume(inputs, position) >= 0;
        look.badgeText = GetPortTypeShortName(type);
    }
    const std::string name = inputs.GetPortName(position).value_or(std::string{});
    switch (inputs.GetAddressLevel(position)) {
    case 0: {
        char number[16];
        // "%-2d." pads the number to two characters on the left: position 0 gives "1 .", position
        // 11 gives "12.".
        std::snprintf(number, sizeof number, "%-2d.", position + 1);
        look.name = number + name;
        break;
    }
    case 1:
        look.name = name;
        look.nameIndent = kIndentPerLevel;
        break;
    case 2:
        look.name = name;
        look.nameIndent = 2 * kIndentPerLevel;
        break;
    // Any other level leaves the name empty and the indent at 0.
    default:
        break; // no such input
    }
    return look;
}

bool OffersSourceRefresh(const CInputManager& inputs, int position) {
    const int code = inputs.GetSubPortCode(position);
    return code != kParentPort && code != kChildParentOfFour;
}

int LastFirstInput(int inputCount, int visibleRows) {
    return std::max(0, inputCount - visibleRows);
}

int WheelFirstInput(int first, int delta, int inputCount, int visibleRows) {
    // Integer division rounds the notch count toward zero: from first 5, delta 240 gives 3 and
    // delta -360 gives 8, clamped to LastFirstInput; a delta of 100 moves nothing.
    return std::min(std::max(0, first - delta / kNotchDelta), LastFirstInput(inputCount, visibleRows));
}

int RelayoutFirstInput(int first, int inputCount, int visibleRows) {
    // Ten inputs, 8 visible rows and first 5: 10 < 13, so first becomes 2.
    if (inputCount < visibleRows + first) {
        // Never above the list's start, even for a bar taller than the list.
        return LastFirstInput(inputCount, visibleRows);
    }
    return first;
}

} // namespace quorlen

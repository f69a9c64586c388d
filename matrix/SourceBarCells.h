#pragma once
// The switch page's source bar without its widgets: where a cell and its parts lie, what a cell shows
// for a matrix input, and how far the bar may scroll.
#include <cstdint>
#include <string>

namespace quorlen {

class CInputManager;

// A rectangle in the bar's client coordinates; right and bottom are exclusive.
struct SourceCellRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    int Right() const { return x + width; }
    bool Contains(int px, int py) const { return px >= x && px < x + width && py >= y && py < y + height; }
    bool operator==(const SourceCellRect&) const = default;
};

inline constexpr int kSourceScrollBarWidth = 19;
inline constexpr int kSourceCellLeft = 20;
inline constexpr int kSourceBadgeWidth = 48;
inline constexpr int kSourceBadgeHeight = 18;
inline constexpr int kSourceRefreshSize = 18;

// Cell i of a bar `barWidth` wide: the rows line up with the grid's.
SourceCellRect SourceCellAt(int index, int barWidth, int cellHeight);
// The type badge: its right edge on the cell's, centred vertically.
SourceCellRect SourceBadgeRect(const SourceCellRect& cell);
// The speaker mark left of the badge.
SourceCellRect SourceSpeakerRect(const SourceCellRect& cell);
// The name, moved right by the input's indent.
SourceCellRect SourceNameRect(const SourceCellRect& cell, int indent);
// The refresh button over a cell, near its left edge.
SourceCellRect SourceRefreshRect(const SourceCellRect& cell);
// The help window shows while the mouse is 48 to 10 pixels left of the cell's right edge.
bool InSourceHelpZone(const SourceCellRect& cell, int x);
// A double click from 28 pixels right of the cell's left edge up to the badge renames the input.
bool InSourceNameZone(const SourceCellRect& cell, int x);

// What the cell of input `position` of the matrix input list shows.
struct SourceCellLook {
    bool unidentified = true;     // type 255: grey cell and badge, no type text, no speaker
    bool speaker = false;         // the input has an audio value
    std::string badgeText;        // the type's short name
    std::uint32_t badgeColor = 0; // 0x00BBGGRR
    std::string name;             // "1 .Name" for a plain port, the bare name for a sub-port
    int nameIndent = 0;           // 0, 18 or 36 by the addressing depth

    bool operator==(const SourceCellLook&) const = default;
};
SourceCellLook DescribeSourceCell(const CInputManager& inputs, int position);

// Whether an input's cell offers the refresh button: not for a parent port (sub-port code 2) nor for
// the parent of four.
bool OffersSourceRefresh(const CInputManager& inputs, int position);

// The last first-visible input that still fills the bar.
int LastFirstInput(int inputCount, int visibleRows);
// The first visible input after a wheel turn of `delta` (120 a notch, positive away from the user).
int WheelFirstInput(int first, int delta, int inputCount, int visibleRows);
// The first visible input after a layout: pulled back when the list has shrunk under the bar.
int RelayoutFirstInput(int first, int inputCount, int visibleRows);

} // namespace quorlen

#pragma once
// What the window properties dialog does to a window of the wall shown: its list entry, Apply (name,
// rectangle within the layer budget, SIZE, then the source cut) and clearing the cut. Outcomes carry the
// text to show.
#include <array>
#include <string>

#include "wall/DrawWndPage.h"

namespace quorlen {

// "%2d - [%d.%s]" with the 1-based position, source and name, and "Locked" after it for a locked window.
std::string WindowListEntry(const CDrawWndObj& window, int index);

struct WindowPropertyInput {
    std::string name;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool cutEnabled = false;
    std::array<int, 4> cut{}; // horizontal start, vertical start, width, height
};

// Empty when applied or refused silently by the layer budget; the too-small text otherwise.
std::string ApplyWindowProperties(CDrawWndPage& page, CDrawWndObj& window, const WindowPropertyInput& input);

// WICT with four zeros; the window's cut becomes 0 when the device accepts.
bool ClearWindowCut(CDrawWndPage& page, CDrawWndObj& window);

} // namespace quorlen

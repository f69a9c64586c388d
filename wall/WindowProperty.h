#pragma once
// What the window properties dialog does to a window of the wall shown: its list entry, Apply (name,
// rectangle within the layer budget, SIZE, then the source cut) and clearing the cut. Outcomes carry the
// text to show. The commands go through the page's link without waiting: from the GUI thread the device's
// answers come later, in the model's edit turn.
#include <array>
#include <functional>
#include <optional>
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

// Nothing when applied or refused silently by the layer budget; the too-small notice otherwise.
std::optional<Notice> ApplyWindowProperties(CDrawWndPage& page, CDrawWndObj& window,
                                            const WindowPropertyInput& input);

// Whether the device accepted a cut.
using CutAnswer = std::function<void(bool accepted)>;

// WICT with four zeros; the window's cut becomes 0 when the device accepts, then `answer` runs.
void ClearWindowCut(CDrawWndPage& page, CDrawWndObj& window, CutAnswer answer);

} // namespace quorlen

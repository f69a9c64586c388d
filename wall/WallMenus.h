#pragma once
// The context menus of a window and of a screen, as data: the canvas builds the popup from the items
// and hands the chosen id back to the page.
#include <string>
#include <vector>

namespace quorlen {

// Popup-only ids; the others are the frame's window commands.
inline constexpr int kWindowMenuLock = 32924;
inline constexpr int kWindowMenuZoomToScreen = 32926;

struct WallMenuItem {
    int command = 0; // 0: a separator
    std::string text;
    bool checked = false;
};

class CDrawWndObj;

// Property, the four level moves, zoom to one screen, lock (checked while locked), close.
std::vector<WallMenuItem> WindowMenuItems(const CDrawWndObj& window);
// Set and reset the active area.
std::vector<WallMenuItem> ScreenMenuItems();

} // namespace quorlen

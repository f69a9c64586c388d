#pragma once
// What the port trees and the output menu ask of the wall view. The main window fills it in from the
// view it has; a hook left empty does nothing. Drags go to the canvas as drops of their own (PortDrag).
#include <cstdint>
#include <functional>
#include <vector>

#include "link/ScreenInfo.h"
#include "model/SpliceModel.h"
#include "shell/FrameView.h"

namespace quorlen {

struct PortTreeView {
    // The wall canvas is the view shown (a double click does nothing otherwise).
    std::function<bool()> isWallView;
    // A double-clicked input goes into the selected window; a double-clicked output onto the selected
    // screen (screen number -1, the output's address).
    std::function<void(std::int32_t source)> sourceToSelectedWindow;
    std::function<void(tagScreenInfo& screen)> outputToScreen;
    // The current wall, its windows and screens.
    std::function<int()> currentWall;
    std::function<int(int wall)> windowCount;
    std::function<tagSpliceModel(int wall)> wallLayout;
    std::function<std::vector<FrameScreen>(int wall)> screens;
    std::function<void(int wall, int index, std::int32_t port)> setScreenOutputPort;
    std::function<void()> redraw;
    // 1 signal preview, 2 wall echo, 3 single view, 4 idle.
    std::function<int()> previewMode;
};

// The main window's view for the trees; an empty one until it sets one.
PortTreeView& GetPortTreeView();
void SetPortTreeView(PortTreeView view);

} // namespace quorlen

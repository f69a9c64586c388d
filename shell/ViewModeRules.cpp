#include "shell/ViewModeRules.h"

#include <algorithm>
#include <array>

namespace quorlen {

namespace {

// Commands that act on the wall canvas, its panes or its windows.
constexpr std::array kWallOnlyCommands{222,   35128, 35130, 35146, 35147, 35148, 35149, 35150, 35151, 35152,
                                       35158, 35159, 35162, 35163, 35164, 35168, 35174, 35175, 35181};
// The device's sync mode is set from the matrix page only.
constexpr std::array kMatrixOnlyCommands{35182, 35183};

constexpr int kSwitchZoomMin = 1;
constexpr int kSwitchZoomMax = 3;

} // namespace

int ViewModeRules::NextMode(int currentMode) {
    return currentMode == kViewModeMatrix ? kViewModeWall : kViewModeMatrix;
}

FrameModeLayout ViewModeRules::LayoutFor(int mode, int switchZoomLevel) {
    FrameModeLayout layout;
    if (mode != kViewModeMatrix) {
        return layout;
    }
    layout.viewMode = kViewModeMatrix;
    layout.sourcePane = false;
    layout.switchPage = true;
    layout.quickCallBar = false;
    layout.wallBar = false;
    layout.zoomLabel = false;
    layout.hideOutputPane = true;
    layout.hidePreviewPane = true;
    layout.sliderMin = kSwitchZoomMin;
    layout.sliderMax = kSwitchZoomMax;
    layout.sliderStep = 1;
    layout.sliderPos = std::clamp(switchZoomLevel, kSwitchZoomMin, kSwitchZoomMax);
    layout.matrixScenes = true;
    return layout;
}

bool ViewModeRules::IsSwitchEnabled(int viewModeLocked) {
    return viewModeLocked != 1;
}

bool ViewModeRules::IsCommandAllowed(int mode, int commandId) {
    const auto has = [commandId](const auto& list) {
        return std::find(list.begin(), list.end(), commandId) != list.end();
    };
    if (mode == kViewModeMatrix) {
        return !has(kWallOnlyCommands);
    }
    return !has(kMatrixOnlyCommands);
}

} // namespace quorlen

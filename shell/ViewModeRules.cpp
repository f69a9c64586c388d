/*
 * Decides what switching between the matrix page and the wall canvas does. NextMode flips between
 * the two, LayoutFor builds the frame arrangement for the mode being entered, and IsCommandAllowed
 * checks a command against two fixed lists. The functions are static and keep no state, so callers
 * may use them in any order.
 */
#include "shell/ViewModeRules.h"

#include <algorithm>
#include <array>

#include "shell/CommandIds.h"

namespace quorlen {

namespace {

// Commands that act on the wall canvas, its panes or its windows.
constexpr std::array kWallOnlyCommands{
    cmd::kSourcePane,    cmd::kOutputPane,      cmd::kAutoFit,          cmd::kFirstWall,  cmd::kFirstWall + 1,
    cmd::kFirstWall + 2, cmd::kFirstWall + 3,   cmd::kFirstWall + 4,    cmd::kLastWall,   cmd::kWallsOnOff,
    cmd::kSetActiveArea, cmd::kResetActiveArea, cmd::kSyncToScreenWall, cmd::kEcho,       cmd::kEchoSettings,
    cmd::kUnmapOutputs,  cmd::kSnapToWindows,   cmd::kSnapToGridLines,  cmd::kSnapToBoth, cmd::kLayoutPlan};
// The device's sync mode is set from the matrix page only.
constexpr std::array kMatrixOnlyCommands{cmd::kSyncBackplane, cmd::kSyncOff};

// The matrix page's zoom slider range. LayoutFor clamps the saved level into it, so a stored 0
// starts the slider at 1 and a stored 7 at 3.
constexpr int kSwitchZoomMin = 1;
constexpr int kSwitchZoomMax = 3;

} // namespace

int ViewModeRules::NextMode(int currentMode) {
    return currentMode == kViewModeMatrix ? kViewModeWall : kViewModeMatrix;
}

FrameModeLayout ViewModeRules::LayoutFor(int mode, int switchZoomLevel) {
    FrameModeLayout layout;
    // Any mode other than matrix, unknown values included, gets the default-initialized layout,
    // which is the wall arrangement.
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
    // Only the value 1 locks the switch; 0, 2 or any other value leaves it enabled.
    return viewModeLocked != 1;
}

bool ViewModeRules::IsCommandAllowed(int mode, int commandId) {
    const auto has = [commandId](const auto& list) {
        return std::find(list.begin(), list.end(), commandId) != list.end();
    };
    // Matrix mode rules out the wall list. Every other mode, wall or unknown, rules out only the
    // two sync commands.
    if (mode == kViewModeMatrix) {
        return !has(kWallOnlyCommands);
    }
    return !has(kMatrixOnlyCommands);
}

} // namespace quorlen

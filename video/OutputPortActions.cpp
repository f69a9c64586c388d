/*
 * Checks and carries out placing or removing an output port on a wall, through a PortTreeView of
 * optional callbacks and the output port model. CheckOutputDrop refuses a drop while the current
 * wall has windows, or when an assigned output in the same group of four sits on a wall of another
 * active size. DeleteOutputMappings clears each screen of the current wall that shows the output,
 * updating the view, the model and the device (SOPS) one screen at a time.
 */
#include "video/OutputPortActions.h"

#include "base/LangText.h"
#include "link/CommunicateManager.h"
#include "link/LinkStatus.h"
#include "model/InputManager.h"

namespace quorlen {

namespace {

// Without the callback, wall 0 is current.
int currentWall(const PortTreeView& view) {
    return view.currentWall ? view.currentWall() : 0;
}

// Without a window count, the wall is taken to hold no windows.
bool wallHoldsWindows(const PortTreeView& view, int wall) {
    return view.windowCount && view.windowCount(wall) > 0;
}

} // namespace

std::pair<std::int32_t, std::int32_t> OutputCardGroup(std::int32_t address) {
    // Groups of four counted from 1: address 6 gives 5..8, and address 8, a multiple of four, also
    // gives 5..8.
    const std::int32_t first = address % 4 != 0 ? (address / 4) * 4 + 1 : address - 3;
    return {first, first + 3};
}

std::optional<std::string> CheckOutputDrop(std::int32_t output, const PortTreeView& view,
                                           const CInputManager& outputs) {
    const int wall = currentWall(view);
    if (wallHoldsWindows(view, wall)) {
        return GetLangText("KDTreeCtrl", "strMessBox12");
    }
    // Without layouts there are no timings to compare, so the drop is allowed.
    if (!view.wallLayout) {
        return std::nullopt;
    }
    const tagTiming current = view.wallLayout(wall).timing;
    const auto [first, last] = OutputCardGroup(output);
    for (std::int32_t address = first; address <= last; ++address) {
        const int index = outputs.IndexFromAddress(address);
        if (index < 0 || outputs.GetScreenAssigned(index) == 0) {
            continue;
        }
        const int mateWall = outputs.GetWallIndex(index);
        const tagTiming mate = view.wallLayout(mateWall).timing;
        // Only active width and height are compared; the wall number in the message is 1-based.
        if (mate.hActive != current.hActive || mate.vActive != current.vActive) {
            return GetLangText("KDTreeCtrl", "strFormat1") + GetLangText("KDTreeCtrl", "strFormat2") +
                   std::to_string(mateWall + 1) + GetLangText("KDTreeCtrl", "strFormat3");
        }
    }
    return std::nullopt;
}

UnmapOutcome DeleteOutputMappings(std::int32_t output, const PortTreeView& view, CInputManager& outputs,
                                  const std::function<void()>& afterEach) {
    const int wall = currentWall(view);
    if (wallHoldsWindows(view, wall)) {
        return UnmapOutcome::WindowsOpen;
    }
    const int index = outputs.IndexFromAddress(output);
    if (outputs.GetScreenAssigned(index) == 0) {
        return UnmapOutcome::NotAssigned;
    }
    if (outputs.GetWallIndex(index) != wall) {
        return UnmapOutcome::OtherWall;
    }
    // Without the screens callback no screen matches, and the call still returns Unmapped.
    const std::vector<FrameScreen> screens = view.screens ? view.screens(wall) : std::vector<FrameScreen>{};
    for (std::size_t i = 0; i < screens.size(); ++i) {
        const FrameScreen& screen = screens[i];
        if (screen.outputPort != output) {
            continue;
        }
        if (view.setScreenOutputPort) {
            view.setScreenOutputPort(wall, static_cast<int>(i), -1);
        }
        outputs.SetScreenAssigned(index, 0);
        outputs.SetWallIndex(index, -1);
        tagScreenInfo info;
        info.nScreenNo = screen.screenNo;
        info.nOutputPort = -1;
        info.left = screen.rect.left;
        info.top = screen.rect.top;
        // Right and bottom are sent one less than the rectangle's: a screen spanning 0..1920 goes
        // to SOPS as 0..1919.
        info.right = screen.rect.right - 1;
        info.bottom = screen.rect.bottom - 1;
        GetCommunicateManager()->CmdSOPS(kUnitDevice, kPrefixNone, wall, info);
        if (view.redraw) {
            view.redraw();
        }
        // afterEach runs once per unmapped screen, after its redraw.
        if (afterEach) {
            afterEach();
        }
    }
    return UnmapOutcome::Unmapped;
}

std::string UnmapOutcomeText(UnmapOutcome outcome) {
    switch (outcome) {
    case UnmapOutcome::WindowsOpen:
        return GetLangText("KDTreeCtrl", "strMessBox10");
    case UnmapOutcome::OtherWall:
        return GetLangText("KDTreeCtrl", "strMessBox11");
    // NotAssigned and Unmapped have no text, so the caller gets an empty string.
    default:
        return {};
    }
}

} // namespace quorlen

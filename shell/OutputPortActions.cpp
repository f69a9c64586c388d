/*
 * Answers the output tree's two wall operations from the PortTreeView callbacks and the output
 * list. CheckOutputDrop runs before an output is mapped, and DeleteOutputMappings takes an output
 * off the current wall. Unset callbacks are tolerated: no current-wall callback means wall 0, no
 * window count means no windows, and no layout skips the timing check. The release itself is done
 * by UnmapWallOutputs, with a redraw after each released screen.
 */
#include "shell/OutputPortActions.h"

#include "base/LangText.h"
#include "link/CommunicateManager.h"
#include "model/InputManager.h"
#include "shell/WallUnmap.h"

namespace quorlen {

namespace {

int currentWall(const PortTreeView& view) {
    return view.currentWall ? view.currentWall() : 0;
}

bool wallHoldsWindows(const PortTreeView& view, int wall) {
    return view.windowCount && view.windowCount(wall) > 0;
}

} // namespace

std::pair<std::int32_t, std::int32_t> OutputCardGroup(std::int32_t address) {
    // Groups are 1-4, 5-8 and so on; e.g. address 6 gives (6/4)*4+1 = 5, and address 8, a multiple
    // of 4, gives 8-3 = 5, so both yield (5, 8).
    const std::int32_t first = address % 4 != 0 ? (address / 4) * 4 + 1 : address - 3;
    return {first, first + 3};
}

std::optional<std::string> CheckOutputDrop(std::int32_t output, const PortTreeView& view,
                                           const CInputManager& outputs) {
    const int wall = currentWall(view);
    if (wallHoldsWindows(view, wall)) {
        return GetLangText("KDTreeCtrl", "strMessBox12");
    }
    if (!view.wallLayout) {
        return std::nullopt;
    }
    const tagTiming current = view.wallLayout(wall).timing;
    const auto [first, last] = OutputCardGroup(output);
    for (std::int32_t address = first; address <= last; ++address) {
        const int index = outputs.IndexFromAddress(address);
        // Mates missing from the list or driving no screen are skipped; the dropped output itself
        // is checked too, against its own wall.
        if (index < 0 || outputs.GetScreenAssigned(index) == 0) {
            continue;
        }
        const int mateWall = outputs.GetWallIndex(index);
        const tagTiming mate = view.wallLayout(mateWall).timing;
        // Only the active width and height are compared, so other timing fields may differ.
        if (mate.hActive != current.hActive || mate.vActive != current.vActive) {
            return GetLangText("KDTreeCtrl", "strFormat1") + GetLangText("KDTreeCtrl", "strFormat2") +
                   std::to_string(mateWall + 1) + GetLangText("KDTreeCtrl", "strFormat3");
        }
    }
    return std::nullopt;
}

UnmapOutcome DeleteOutputMappings(CCommunicateManager& link, std::int32_t output, const PortTreeView& view,
                                  CInputManager& outputs, const std::function<void()>& afterEach) {
    const int wall = currentWall(view);
    if (wallHoldsWindows(view, wall)) {
        return UnmapOutcome::WindowsOpen;
    }
    const int index = outputs.IndexFromAddress(output);
    if (outputs.GetScreenAssigned(index) == 0) {
        return UnmapOutcome::NotAssigned;
    }
    // An output driving another wall's screens is left alone.
    if (outputs.GetWallIndex(index) != wall) {
        return UnmapOutcome::OtherWall;
    }
    const std::vector<FrameScreen> screens = view.screens ? view.screens(wall) : std::vector<FrameScreen>{};
    UnmapRequest request;
    request.wall = wall;
    request.screens = screens;
    request.output = output;
    // Both lambdas capture by reference and are used only during the UnmapWallOutputs call below.
    request.screenReleased = [&](int i) {
        if (view.setScreenOutputPort) {
            view.setScreenOutputPort(wall, i, -1);
        }
    };
    request.afterEach = [&] {
        if (view.redraw) {
            view.redraw();
        }
        if (afterEach) {
            afterEach();
        }
    };
    UnmapWallOutputs(link, outputs, request);
    return UnmapOutcome::Unmapped;
}

std::string UnmapOutcomeText(UnmapOutcome outcome) {
    switch (outcome) {
    case UnmapOutcome::WindowsOpen:
        return GetLangText("KDTreeCtrl", "strMessBox10");
    case UnmapOutcome::OtherWall:
        return GetLangText("KDTreeCtrl", "strMessBox11");
    default:
        return {};
    }
}

} // namespace quorlen

/*
 * Clears the outputs of a wall's screens. ReleaseScreenOutput clears one screen's output in the
 * view and in the output list, then yields the record to send. UnmapWallOutputs sends that record
 * over the link for each screen in turn and collects the numbers of the screens the device
 * refused. Local state is cleared before sending, so a refusal does not restore it.
 */
#include "shell/WallUnmap.h"

#include "link/CommunicateManager.h"
#include "link/LinkStatus.h"
#include "model/InputManager.h"
#include "model/ScreenRecord.h"

namespace quorlen {

std::optional<tagScreenInfo> ReleaseScreenOutput(CInputManager& outputs, const UnmapRequest& request,
                                                 std::size_t index) {
    const FrameScreen& screen = request.screens[index];
    // With an output filter, screens driven by other outputs are skipped with no change and no
    // callback.
    if (request.output && screen.outputPort != *request.output) {
        return std::nullopt;
    }
    if (request.screenReleased) {
        request.screenReleased(static_cast<int>(index));
    }
    // A port missing from the output list (negative index) leaves the list alone, but the screen
    // is still released in the view and sent.
    if (const int at = outputs.IndexFromAddress(screen.outputPort); at >= 0) {
        outputs.SetScreenAssigned(at, 0);
        outputs.SetWallIndex(at, -1);
    }
    return ScreenRecordOf(screen.screenNo, -1, screen.rect);
}

std::vector<std::int32_t> UnmapWallOutputs(CCommunicateManager& link, CInputManager& outputs,
                                           const UnmapRequest& request) {
    std::vector<std::int32_t> refused;
    for (std::size_t i = 0; i < request.screens.size(); ++i) {
        std::optional<tagScreenInfo> info = ReleaseScreenOutput(outputs, request, i);
        if (!info) {
            continue;
        }
        // A refusal is recorded and the loop goes on; afterEach runs whether or not the device
        // accepted.
        if (!IsAccepted(link.CmdSOPS(kUnitDevice, kPrefixNone, request.wall, *info))) {
            refused.push_back(request.screens[i].screenNo);
        }
        if (request.afterEach) {
            request.afterEach();
        }
    }
    return refused;
}

} // namespace quorlen

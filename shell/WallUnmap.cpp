#include "shell/WallUnmap.h"

#include "link/CommunicateManager.h"
#include "link/LinkStatus.h"
#include "model/InputManager.h"
#include "model/ScreenRecord.h"

namespace quorlen {

std::vector<std::int32_t> UnmapWallOutputs(CCommunicateManager& link, CInputManager& outputs,
                                           const UnmapRequest& request) {
    std::vector<std::int32_t> refused;
    for (std::size_t i = 0; i < request.screens.size(); ++i) {
        const FrameScreen& screen = request.screens[i];
        if (request.output && screen.outputPort != *request.output) {
            continue;
        }
        if (request.screenReleased) {
            request.screenReleased(static_cast<int>(i));
        }
        if (const int index = outputs.IndexFromAddress(screen.outputPort); index >= 0) {
            outputs.SetScreenAssigned(index, 0);
            outputs.SetWallIndex(index, -1);
        }
        tagScreenInfo info = ScreenRecordOf(screen.screenNo, -1, screen.rect);
        if (!IsAccepted(link.CmdSOPS(kUnitDevice, kPrefixNone, request.wall, info))) {
            refused.push_back(screen.screenNo);
        }
        if (request.afterEach) {
            request.afterEach();
        }
    }
    return refused;
}

} // namespace quorlen

#pragma once
// Unmapping a wall's outputs: each screen lets go of its output in the view and the list, then is sent with
// no output, whatever the device answers.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "model/ScreenRecord.h"
#include "shell/FrameView.h"

namespace quorlen {

class CCommunicateManager;
class CInputManager;

struct UnmapRequest {
    int wall = 0;
    std::span<const FrameScreen> screens; // the wall's screens, in the view's order
    std::optional<std::int32_t> output;   // only the screens this output drives; all when empty
    // The view's screen at this position lost its output.
    std::function<void(int index)> screenReleased;
    // After each screen sent.
    std::function<void()> afterEach;
};

// Lets screen `index` of the request go of its output (view and list): the record its SOPS sends, nothing
// for a screen the request leaves as it is.
std::optional<tagScreenInfo> ReleaseScreenOutput(CInputManager& outputs, const UnmapRequest& request,
                                                 std::size_t index);

// Every screen in turn, each SOPS sent on the calling thread. The numbers of the screens the device
// refused, in order.
std::vector<std::int32_t> UnmapWallOutputs(CCommunicateManager& link, CInputManager& outputs,
                                           const UnmapRequest& request);

} // namespace quorlen

#pragma once
// Unmapping a wall's outputs: each screen is sent with no output and its output is free again in the list.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "shell/FrameView.h"

namespace quorlen {

class CCommunicateManager;
class CInputManager;

// What the list and the view do with a screen the device refuses to unmap.
enum class UnmapRefusal {
    KeepOutput,  // they follow the device: the screen keeps its output
    UnmapAnyway, // they let go before the device answers, as the port tree's command always has
};

struct UnmapRequest {
    int wall = 0;
    std::span<const FrameScreen> screens; // the wall's screens, in the view's order
    std::optional<std::int32_t> output;   // only the screens this output drives; all when empty
    UnmapRefusal onRefusal = UnmapRefusal::KeepOutput;
    // The view's screen at this position lost its output.
    std::function<void(int index)> screenReleased;
    // After each screen sent.
    std::function<void()> afterEach;
};

// The numbers of the screens the device refused, in order.
std::vector<std::int32_t> UnmapWallOutputs(CCommunicateManager& link, CInputManager& outputs,
                                           const UnmapRequest& request);

} // namespace quorlen

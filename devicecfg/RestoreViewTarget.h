#pragma once
// What the system restore asks of the window once it has written: the port panes, the walls' windows and
// the matrix switching page show what the device now holds. The window hands it to the restore dialog's
// registration. Called on the restore's worker: the receiver hands what touches its widgets to its own
// thread.
#include <cstdint>
#include <span>

namespace quorlen {

class RestoreViewTarget {
public:
    virtual ~RestoreViewTarget() = default;
    // The source tree and the output list.
    virtual void RefreshPortPanes() = 0;
    // A wall's windows as the device reports them, taken as they are: nothing is shut.
    virtual void ReplaceWallWindows(std::span<const std::int32_t> values, int wall) = 0;
    virtual void RefreshSwitchPage() = 0;
};

} // namespace quorlen

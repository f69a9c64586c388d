#pragma once
// What the scene stores and their tours do to the wall view. The window hands its view over when it
// registers the scene commands; without one (no window yet, or a store on its own) a recall still reads
// the device and shows nothing.
#include <cstdint>
#include <span>

namespace quorlen {

class SceneWallTarget {
public:
    virtual ~SceneWallTarget() = default;
    // 1 matrix switching page, 2 wall canvas.
    virtual int GetViewMode() const = 0;
    // A recalled scene's windows, 9 values a window; windows outside the wall's active area are shut on
    // the device.
    virtual void LoadWindowList(std::span<const std::int32_t> values, int wall) = 0;
    // Windows the device already shows, taken as they are: nothing is shut.
    virtual void ReplaceWallWindows(std::span<const std::int32_t> values, int wall) = 0;
    // Called from a tour worker too: the receiver hands the repaint to its own thread.
    virtual void InvalidateCanvas() = 0;
    // A matrix scene's switch list, as its recall reads it back.
    virtual void ApplySwitchList(std::span<const std::int32_t> values) = 0;
};

} // namespace quorlen

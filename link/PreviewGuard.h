#pragma once
// While the operator previews on the wall canvas, window edits stay local: the window commands that
// would change the wall ask this guard first. The preview-card controller provides the real answer;
// until one is set nothing is held.
#include <memory>

namespace quorlen {

class IPreviewGuard {
public:
    virtual ~IPreviewGuard() = default;
    // True while window edits must not reach the device.
    virtual bool HoldsWindowEdits() const = 0;
};

// Preview display state 1 (previewing on the canvas) holds edits unless sync-to-screen is on.
constexpr bool PreviewStateHoldsWindowEdits(int previewMode, int syncToScreen) {
    return previewMode == 1 && syncToScreen == 0;
}

// Process-wide, like the preview-card controller behind it. Null restores "no preview".
// Returns the guard that was set before.
std::shared_ptr<const IPreviewGuard> SetPreviewGuard(std::shared_ptr<const IPreviewGuard> guard);
bool PreviewHoldsWindowEdits();

} // namespace quorlen

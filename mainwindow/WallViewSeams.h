#pragma once
// The window's wall view as the subsystems below the window reach it: each owns a narrow interface of the
// calls it makes, and this one object serves them over the wall view model, handed to their
// registrations.
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>

#include "devicecfg/RestoreViewTarget.h"
#include "scenes/SceneWallTarget.h"
#include "shell/VideoCanvasTarget.h"

namespace quorlen {

class MainFrameTarget;
class WallViewModel;

class WallViewSeams : public SceneWallTarget, public VideoCanvasTarget, public RestoreViewTarget {
public:
    // Repaints go to `canvas` until Detach.
    WallViewSeams(std::shared_ptr<WallViewModel> view, QWidget* canvas);

    // The window is going: repaints asked for from now on are dropped. Call before the canvas goes.
    void Detach();
    // The window's panes as the loads reach them: it hands their refreshes to its own thread.
    void SetPortPanes(std::shared_ptr<MainFrameTarget> panes);

    int GetViewMode() const override;
    void LoadWindowList(std::span<const std::int32_t> values, int wall) override;
    void ReplaceWallWindows(std::span<const std::int32_t> values, int wall) override;
    // Any thread: the repaint is queued to the canvas's thread.
    void InvalidateCanvas() override;
    void ApplySwitchList(std::span<const std::int32_t> values) override;
    void RefreshPortPanes() override;
    void RefreshSwitchPage() override;

private:
    std::shared_ptr<WallViewModel> m_view;
    std::mutex m_canvasMutex;
    QPointer<QWidget> m_canvas;
    std::shared_ptr<MainFrameTarget> m_panes; // guarded by m_canvasMutex
};

} // namespace quorlen

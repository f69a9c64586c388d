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

#include "scenes/SceneWallTarget.h"
#include "video/VideoCanvasTarget.h"

namespace quorlen {

class WallViewModel;

class WallViewSeams : public SceneWallTarget, public VideoCanvasTarget {
public:
    // Repaints go to `canvas` until Detach.
    WallViewSeams(std::shared_ptr<WallViewModel> view, QWidget* canvas);

    // The window is going: repaints asked for from now on are dropped. Call before the canvas goes.
    void Detach();

    int GetViewMode() const override;
    void LoadWindowList(std::span<const std::int32_t> values, int wall) override;
    void ReplaceWallWindows(std::span<const std::int32_t> values, int wall) override;
    // Any thread: the repaint is queued to the canvas's thread.
    void InvalidateCanvas() override;

private:
    std::shared_ptr<WallViewModel> m_view;
    std::mutex m_canvasMutex;
    QPointer<QWidget> m_canvas;
};

} // namespace quorlen

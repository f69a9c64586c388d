/*
 * One object serves the scene, video-canvas and restore-view targets, and most calls go straight
 * to the shared WallViewModel. Only the canvas and the port panes are guarded by the mutex, since
 * loads may call in from another thread while the window detaches them.
 */
#include "mainwindow/WallViewSeams.h"

#include <QMetaObject>
#include <utility>

#include "model/LoadTargets.h"
#include "platform/HandOffMark.h"
#include "wall/WallViewModel.h"

namespace quorlen {

WallViewSeams::WallViewSeams(std::shared_ptr<WallViewModel> view, QWidget* canvas)
    : m_view(std::move(view)), m_canvas(canvas) {}

void WallViewSeams::Detach() {
    std::lock_guard lock(m_canvasMutex);
    m_canvas = nullptr;
    // Dropping the panes too means a later RefreshPortPanes finds nothing to refresh.
    m_panes.reset();
}

void WallViewSeams::SetPortPanes(std::shared_ptr<MainFrameTarget> panes) {
    std::lock_guard lock(m_canvasMutex);
    m_panes = std::move(panes);
}

int WallViewSeams::GetViewMode() const {
    return m_view->GetViewMode();
}

void WallViewSeams::LoadWindowList(std::span<const std::int32_t> values, int wall) {
    m_view->LoadWindowList(values, wall);
}

void WallViewSeams::ReplaceWallWindows(std::span<const std::int32_t> values, int wall) {
    m_view->ReplaceWallWindows(values, wall);
}

void WallViewSeams::InvalidateCanvas() {
    // Held while posting, so the window cannot delete the canvas in between (it detaches first).
    std::lock_guard lock(m_canvasMutex);
    // The QPointer is null once the canvas has been deleted, and then no repaint is posted.
    if (QWidget* canvas = m_canvas.data()) {
        QMetaObject::invokeMethod(canvas, MarkHandOff([canvas] { canvas->update(); }), Qt::QueuedConnection);
    }
}

void WallViewSeams::ApplySwitchList(std::span<const std::int32_t> values) {
    m_view->ApplySwitchList(values);
}

void WallViewSeams::RefreshPortPanes() {
    std::shared_ptr<MainFrameTarget> panes;
    {
        std::lock_guard lock(m_canvasMutex);
        // Copying the shared pointer keeps the panes alive for the calls below, even if Detach
        // resets the member in the meantime.
        panes = m_panes;
    }
    // Outside the lock: the refreshes wait for the window's thread, which may be detaching.
    if (panes) {
        panes->RefreshSourceTree();
        panes->RefreshOutputList();
    }
}

void WallViewSeams::RefreshSwitchPage() {
    m_view->RefreshSwitchPage();
}

} // namespace quorlen

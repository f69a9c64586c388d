// The port trees' ties to the rest of the window: one tooltip per source row after every rebuild, the
// output texts after an output drop on the canvas, and the wall view the trees double-click onto.
#include "mainwindow/MainFrame.h"
#include "mainwindow/ViewArea.h"
#include "shell/PortTreeView.h"
#include "shell/RecordCardCtrl.h"
#include "shell/ViewModeRules.h"
#include "wall/WallViewModel.h"
#include "wall/ui/GridView.h"
#include "widgets/KDTreeCtrl.h"

namespace quorlen {

void CMainFrame::installPortTrees() {
    auto* sources = static_cast<CKDTreeCtrl*>(m_sourceTree);
    connect(this, &CMainFrame::sourceTreeRefreshed, sources, &CKDTreeCtrl::CreatePortTooltips);
    sources->CreatePortTooltips(m_sourceItemCount);

    PortTreeView view;
    if (auto* grid = qobject_cast<CGridView*>(m_view->GetCanvasWidget())) {
        view.sourceToSelectedWindow = [grid](std::int32_t source) { grid->SourceToSelectedWindow(source); };
        view.outputToScreen = [grid](tagScreenInfo& screen) { grid->OutputToScreen(screen); };
        // The canvas takes dragged ports in its own drop; the output list's texts follow an output's.
        connect(grid, &CGridView::outputDropped, this, [this] { UpdateOutputListTexts(); });
    }
    view.isWallView = [this] { return m_view->GetViewMode() == kViewModeWall; };
    view.currentWall = [this] { return m_wallView->GetCurrentWall(); };
    view.windowCount = [this](int wall) { return m_wallView->GetWindowCount(wall); };
    view.wallLayout = [this](int wall) { return m_wallView->GetWallLayout(wall); };
    view.screens = [this](int wall) { return m_wallView->GetScreens(wall); };
    view.setScreenOutputPort = [this](int wall, int index, std::int32_t port) {
        m_wallView->SetScreenOutputPort(wall, index, port);
    };
    view.redraw = [this] { m_view->update(); };
    view.previewMode = [] { return GetRecordCardCtrl()->GetPreviewMode(); };
    SetPortTreeView(std::move(view));
}

} // namespace quorlen

/*
 * Adapts the CMainFrame to the FrameHost interface the commands call. Each method either reaches
 * into the frame for a pane, bar, slider or view area and reads or sets it, or forwards to a frame
 * method, the command registry or the notice presenter. The host is a QObject child of the frame
 * and holds the frame by reference, so it relies on the frame outliving it. The only state it
 * keeps itself is the refresh timer. Commands start and stop that timer through this host, and
 * each timeout is passed on as refreshTimerTicked.
 */
#include "mainwindow/MainFrameHost.h"

#include <QStatusBar>
#include <QToolButton>

#include "mainwindow/ApplicationLook.h"
#include "mainwindow/MYToolBar.h"
#include "mainwindow/MainFrame.h"
#include "mainwindow/OutlookBar.h"
#include "mainwindow/SwitchPageSite.h"
#include "mainwindow/ViewArea.h"
#include "mainwindow/ZoomSlider.h"
#include "matrix/ui/SwitchPage.h"
#include "shell/FrameCommands.h"
#include "widgets/CommandRegistry.h"
#include "widgets/NoticePresenter.h"

namespace quorlen {

// Parenting to the frame means the frame's destruction also deletes the host, which the m_frame
// reference depends on.
MainFrameHost::MainFrameHost(CMainFrame& frame) : QObject(&frame), m_frame(frame) {
    // The name is built from kRefreshTimerId and gives the timer a fixed identity; it has no
    // effect on when the timer fires.
    m_refreshTimer.setObjectName(QStringLiteral("refreshTimer%1").arg(kRefreshTimerId));
    connect(&m_refreshTimer, &QTimer::timeout, this, &MainFrameHost::refreshTimerTicked);
}

// The look is applied first and the frame is then painted at once (update schedules, repaint
// paints now). Only after that is the choice saved, so a saved look has already been shown.
void MainFrameHost::ApplyLook(int look) {
    ApplyApplicationLook(look);
    m_frame.update();
    m_frame.repaint();
    SaveApplicationLook(look);
}

// Only schedules repaints of the status bar and frame; no geometry is recomputed here.
void MainFrameHost::RecalcLayout() {
    m_frame.statusBar()->update();
    m_frame.update();
}

bool MainFrameHost::IsSourcePaneVisible() const {
    return !m_frame.GetSourcePane()->isHidden();
}

void MainFrameHost::SetSourcePaneVisible(bool visible) {
    m_frame.GetSourcePane()->setVisible(visible);
}

bool MainFrameHost::HasOutputPane() const {
    return m_frame.GetOutputPane() != nullptr;
}

bool MainFrameHost::IsOutputPaneVisible() const {
    // Short-circuits when the pane is missing, so before the output pane exists the answer is
    // false rather than a call on a null pane.
    return m_frame.GetOutputPane() && !m_frame.GetOutputPane()->isHidden();
}

void MainFrameHost::SetOutputPaneVisible(bool visible) {
    // Does nothing while the output pane does not exist yet. The source pane and quick-call bar
    // setters have no such check and expect their widgets to exist.
    if (COutlookBar* pane = m_frame.GetOutputPane()) {
        pane->setVisible(visible);
    }
}

void MainFrameHost::CreateOutputPane() {
    // CreateOutputListPane returns the existing pane if there is one, so calling this again only
    // shows that pane.
    m_frame.CreateOutputListPane()->show();
}

bool MainFrameHost::IsQuickCallBarVisible() const {
    return !m_frame.GetSceneCallBar()->isHidden();
}

void MainFrameHost::SetQuickCallBarVisible(bool visible) {
    m_frame.GetSceneCallBar()->setVisible(visible);
}

int MainFrameHost::GetClientWidth() const {
    return m_frame.GetViewArea()->width();
}

int MainFrameHost::GetClientHeight() const {
    return m_frame.GetViewArea()->height();
}

int MainFrameHost::GetZoomSliderPosition() const {
    return m_frame.GetZoomSlider()->GetPosition();
}

void MainFrameHost::SetZoomSliderPosition(int position) {
    // Blocks the slider's signals while the position is set from code, so positionChanged does not
    // re-trigger the zoom-slider command. Signals resume when quiet leaves scope.
    const QSignalBlocker quiet(m_frame.GetZoomSlider());
    m_frame.GetZoomSlider()->SetPosition(position);
}

void MainFrameHost::SetZoomLabel(const std::string& text) {
    m_frame.SetZoomLabelText(QString::fromStdString(text));
}

// Both the switch page and the saved setting read the level back from the view, so they agree with
// whatever the view kept rather than with the raw request.
void MainFrameHost::SetSwitchZoomLevel(int level) {
    ViewArea* view = m_frame.GetViewArea();
    view->SetSwitchZoomLevel(level);
    // The page is only updated when the view's switch widget really is a CSwitchPage; otherwise
    // only the view and the saved level change.
    if (auto* page = qobject_cast<CSwitchPage*>(view->GetSwitchPageWidget())) {
        page->SetZoomLevel(view->GetSwitchZoomLevel());
    }
    SaveSwitchZoomLevel(view->GetSwitchZoomLevel());
}

void MainFrameHost::InvalidateCanvas() {
    // With no canvas widget there is nothing to repaint.
    if (QWidget* canvas = m_frame.GetViewArea()->GetCanvasWidget()) {
        canvas->update();
    }
}

void MainFrameHost::UpdateWallButtons() {
    m_frame.UpdateWallButtons();
    m_frame.GetWallScreenBar()->update();
}

void MainFrameHost::UpdateQuickCallButtons() {
    m_frame.UpdateQuickCallButtons();
}

void MainFrameHost::RefreshSceneLists() {
    m_frame.RefreshSceneLists();
}

void MainFrameHost::RefreshOutputList() {
    m_frame.RefreshOutputList();
}

void MainFrameHost::SetCommandCaption(int commandId, const std::string& caption) {
    m_frame.SetRibbonCaption(commandId, caption);
}

// Starting an already running QTimer restarts it with the new period.
void MainFrameHost::StartRefreshTimer(int periodMs) {
    m_refreshTimer.start(periodMs);
}

void MainFrameHost::StopRefreshTimer() {
    m_refreshTimer.stop();
}

bool MainFrameHost::HasDialog(int commandId) const {
    return m_frame.GetCommandRegistry()->HasDialog(commandId);
}

bool MainFrameHost::RunDialog(int commandId) {
    return m_frame.GetCommandRegistry()->RunDialog(commandId);
}

void MainFrameHost::ShowNotice(const Notice& notice) {
    PresentNotice(notice);
}

bool MainFrameHost::AskYesNo(const Notice& question) {
    Notice asked = question;
    // Copies the question so the caller's notice stays untouched, and asks with Yes/No buttons.
    // Any result other than kIdYes counts as no.
    return PresentNotice(asked.Asking(MsgButtons::YesNo)) == kIdYes;
}

} // namespace quorlen

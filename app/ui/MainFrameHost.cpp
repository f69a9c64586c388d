/*
 * Adapter that gives non-widget code plain calls onto the main frame: pane visibility, client
 * size, zoom slider and label, canvas repaint, ribbon captions, a refresh timer and four command
 * dialogs. It holds the frame by reference and is a child QObject of it, so it is destroyed along
 * with the frame.
 */
#include "app/ui/MainFrameHost.h"

#include <QApplication>
#include <QStatusBar>
#include <QToolButton>

#include "app/FrameCommands.h"
#include "app/base/SysConfManager.h"
#include "app/ui/ApplicationLook.h"
#include "app/ui/DlgTimerSet.h"
#include "app/ui/LoginDlg.h"
#include "app/ui/MYToolBar.h"
#include "app/ui/MainFrame.h"
#include "app/ui/OpenCloseWallSetDlg.h"
#include "app/ui/OutlookBar.h"
#include "app/ui/UserDlg.h"
#include "app/ui/ViewArea.h"
#include "app/ui/ZoomSlider.h"

namespace quorlen {

CMainFrameHost::CMainFrameHost(CMainFrame& frame) : QObject(&frame), m_frame(frame) {
    m_refreshTimer.setObjectName(QStringLiteral("refreshTimer%1").arg(kRefreshTimerId));
    // The timer runs only between StartRefreshTimer and StopRefreshTimer, and each tick goes to
    // refreshTimerTicked.
    connect(&m_refreshTimer, &QTimer::timeout, this, &CMainFrameHost::refreshTimerTicked);
}

void CMainFrameHost::BeginWait() {
    // Qt stacks override cursors, so each BeginWait needs exactly one EndWait to restore the
    // previous cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void CMainFrameHost::EndWait() {
    QApplication::restoreOverrideCursor();
}

void CMainFrameHost::ApplyLook(int look) {
    ApplyApplicationLook(look);
    m_frame.update();
    m_frame.repaint();
    // The look is stored only after it has been applied and the frame repainted.
    SaveApplicationLook(look);
}

void CMainFrameHost::RecalcLayout() {
    m_frame.statusBar()->update();
    m_frame.update();
}

bool CMainFrameHost::IsSourcePaneVisible() const {
    return !m_frame.GetSourcePane()->isHidden();
}

void CMainFrameHost::SetSourcePaneVisible(bool visible) {
    m_frame.GetSourcePane()->setVisible(visible);
}

bool CMainFrameHost::HasOutputPane() const {
    return m_frame.GetOutputPane() != nullptr;
}

bool CMainFrameHost::IsOutputPaneVisible() const {
    // False while the output pane has not been created yet.
    return m_frame.GetOutputPane() && !m_frame.GetOutputPane()->isHidden();
}

void CMainFrameHost::SetOutputPaneVisible(bool visible) {
    if (COutlookBar* pane = m_frame.GetOutputPane()) {
        pane->setVisible(visible);
    }
}

void CMainFrameHost::CreateOutputPane() {
    m_frame.CreateOutputListPane()->show();
}

bool CMainFrameHost::IsQuickCallBarVisible() const {
    return !m_frame.GetSceneCallBar()->isHidden();
}

void CMainFrameHost::SetQuickCallBarVisible(bool visible) {
    m_frame.GetSceneCallBar()->setVisible(visible);
}

int CMainFrameHost::GetClientWidth() const {
    return m_frame.GetViewArea()->width();
}

int CMainFrameHost::GetClientHeight() const {
    return m_frame.GetViewArea()->height();
}

int CMainFrameHost::GetZoomSliderPosition() const {
    return m_frame.GetZoomSlider()->GetPosition();
}

void CMainFrameHost::SetZoomSliderPosition(int position) {
    // The slider's signals are blocked while it moves, so setting the position from code does not
    // trigger the slider's own change handling.
    const QSignalBlocker quiet(m_frame.GetZoomSlider());
    m_frame.GetZoomSlider()->SetPosition(position);
}

void CMainFrameHost::SetZoomLabel(const std::string& text) {
    m_frame.SetZoomLabelText(QString::fromStdString(text));
}

void CMainFrameHost::SetSwitchZoomLevel(int level) {
    m_frame.GetViewArea()->SetSwitchZoomLevel(level);
}

void CMainFrameHost::InvalidateCanvas() {
    if (QWidget* canvas = m_frame.GetViewArea()->GetCanvasWidget()) {
        canvas->update();
    }
}

void CMainFrameHost::UpdateWallButtons() {
    m_frame.UpdateWallButtons();
    m_frame.GetWallScreenBar()->update();
}

void CMainFrameHost::UpdateQuickCallButtons() {
    m_frame.UpdateQuickCallButtons();
}

void CMainFrameHost::RefreshSceneLists() {
    m_frame.RefreshSceneLists();
}

void CMainFrameHost::RefreshOutputList() {
    m_frame.RefreshOutputList();
}

void CMainFrameHost::SetCommandCaption(int commandId, const std::string& caption) {
    m_frame.SetRibbonCaption(commandId, caption);
}

void CMainFrameHost::StartRefreshTimer(int periodMs) {
    m_refreshTimer.start(periodMs);
}

void CMainFrameHost::StopRefreshTimer() {
    m_refreshTimer.stop();
}

// Lists exactly the command ids that RunDialog handles; any other id has no dialog.
bool CMainFrameHost::HasDialog(int commandId) const {
    switch (commandId) {
    case frame_cmd::kUserManagement:
    case frame_cmd::kSwitchUser:
    case frame_cmd::kWallsOnOff:
    case frame_cmd::kPeriodicRefresh:
        return true;
    default:
        return false;
    }
}

// Runs the matching dialog modally and returns true only when it is accepted. Unknown ids return
// false without showing anything.
bool CMainFrameHost::RunDialog(int commandId) {
    CFrameCommands& commands = m_frame.GetFrameCommands();
    switch (commandId) {
    case frame_cmd::kUserManagement: {
        CUserDlg dialog(&m_frame);
        return dialog.exec() == QDialog::Accepted;
    }
    case frame_cmd::kSwitchUser: {
        CLoginDlg dialog(CSysConfManager().GetInt("Lang", "CurLang", 0), &m_frame);
        const bool ok = dialog.exec() == QDialog::Accepted;
        if (ok) {
            // Calling UpdateCommandStates now sees the new user's level and rebuilds the ribbon at
            // once, instead of on the next timer tick.
            m_frame.UpdateCommandStates(); // the new user's ribbon
        }
        return ok;
    }
    case frame_cmd::kWallsOnOff: {
        // Each wall change the dialog reports is handed to CFrameCommands as it happens. The
        // captured reference stays valid because the dialog lives only inside this block.
        COpenCloseWallSetDlg dialog([&commands](int wall, int flag) { commands.SetWallEnabled(wall, flag); },
                                    &m_frame);
        return dialog.exec() == QDialog::Accepted;
    }
    case frame_cmd::kPeriodicRefresh: {
        CDlgTimerSet dialog([&commands](int seconds) { commands.SetRefreshInterval(seconds); }, &m_frame);
        return dialog.exec() == QDialog::Accepted;
    }
    default:
        return false;
    }
}

} // namespace quorlen

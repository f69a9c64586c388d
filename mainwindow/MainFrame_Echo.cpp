// The wall echo in the main window: the echo command and its settings dialog, the echo start and stop
// messages, and the echo's end when the preview command meets it.
#include "mainwindow/MainFrame.h"
#include "mainwindow/ViewArea.h"

#include <atomic>
#include <memory>

#include "base/LangText.h"
#include "link/CommunicateManager.h"
#include "link/LinkStatus.h"
#include "mainwindow/OutlookBar.h"
#include "model/InputManager.h"
#include "platform/BackgroundJob.h"
#include "platform/Waits.h"
#include "shell/CommandIds.h"
#include "shell/RecordCardCtrl.h"
#include "shell/SarnovaApp.h"
#include "shell/VideoChannel.h"
#include "shell/ViewModeRules.h"
#include "video/EchoGeometry.h"
#include "video/ui/DlgEchoMainWnd.h"
#include "video/ui/DlgEchoSet.h"
#include "wall/ui/GridView.h"
#include "widgets/CommandRegistry.h"
#include "widgets/NoticePresenter.h"

namespace quorlen {

namespace {

// The popup the echo start shows; lives with the frame so its worker is joined before the frame goes.
class EchoPopupJob : public QObject {
public:
    using QObject::QObject;
    BackgroundJob job{"echo popup"};
};

// Name under which echoStarted looks for an existing holder among the frame's direct children, so
// repeated starts reuse one job instead of adding holders.
const QString kEchoJobName = QStringLiteral("echoPopupJob");

// Shared by the command lambdas and echoStarted, so all of them use the same check for whether the
// video decoders run.
bool decodersStarted() {
    return VideoDecodersStarted();
}

} // namespace

// Echo is enabled only with at least one record card and started decoders, and shows checked while
// the cards are in wall-echo preview mode. The settings command is enabled only in that mode.
void CMainFrame::registerEchoCommands() {
    m_registry->Register(
        cmd::kEcho, {.run = [this] { OnEcho(); },
                     .enabled = [] { return GetRecordCardCtrl()->GetCardCount() > 0 && decodersStarted(); },
                     .checked = [] { return GetRecordCardCtrl()->GetPreviewMode() == kPreviewWallEcho; }});
    m_registry->Register(
        cmd::kEchoSettings,
        {.run = [this] { OnEchoSettings(); },
         .enabled = [] { return GetRecordCardCtrl()->GetPreviewMode() == kPreviewWallEcho; }});
}

// Returns null when no echo window exists.
CDlgEchoMainWnd* CMainFrame::GetEchoWindow() const {
    return m_echoWnd.data();
}

// Returns null without creating anything when the canvas is not a grid view.
CDlgEchoMainWnd* CMainFrame::createEchoWindow(int x, int y, int width, int height) {
    auto* grid = qobject_cast<CGridView*>(m_view->GetCanvasWidget());
    if (!grid) {
        return nullptr;
    }
    // A tour may replace the wall's windows meanwhile: read them in one go.
    const std::vector<EchoWindowSource> windows = grid->Model().WithPage([](const CDrawWndPage& page) {
        std::vector<EchoWindowSource> out;
        const int wall = page.GetCurrentWall();
        for (int i = 0; i < page.GetWindowCount(wall); ++i) {
            const CDrawWndObj* w = page.GetWindowAt(i, wall);
            out.push_back({w->GetViewRect(), w->GetSource()});
        }
        return out;
    });
    // EchoWindowRect turns the requested wall area into canvas coordinates using the grid's canvas
    // rect and zoom.
    const tagPortRect area = EchoWindowRect(grid->GetCanvasRect(), grid->GetZoom(), x, y, width, height);
    // Canvas coordinates are the viewport's plus the scroll position.
    const QPoint screen = grid->viewport()->mapToGlobal(QPoint(area.left, area.top) - grid->ScrollPosition());
    auto* echo = new CDlgEchoMainWnd(area, screen, windows, m_context.Link(), *m_context.Model().inputs,
                                     *m_context.PreviewCards(), grid);
    m_echoWnd = echo;
    echo->show();
    return echo;
}

void CMainFrame::destroyEchoWindow() {
    // The pointer is cleared before the delete, so anything reached while the window is being
    // destroyed already sees no echo window.
    if (CDlgEchoMainWnd* echo = m_echoWnd.data()) {
        m_echoWnd = nullptr;
        delete echo;
    }
}

void CMainFrame::OnEcho() {
    if (m_cardLayoutPending) {
        return; // a start waits for the device's answer
    }
    CRecordCardCtrl* cards = GetRecordCardCtrl();
    // A second Echo turns it off. With a window, its close handler runs and the window is deleted;
    // if the mode is set but no window exists, only the mode goes back to idle.
    if (cards->GetPreviewMode() == kPreviewWallEcho) {
        if (m_echoWnd) {
            m_echoWnd->OnClose();
            destroyEchoWindow();
        } else {
            cards->SetPreviewMode(kPreviewIdle);
        }
        return;
    }
    auto* grid = qobject_cast<CGridView*>(m_view->GetCanvasWidget());
    // Counts the current wall's windows whose source has at least one preview area. A missing grid
    // counts as none, and with none a notice is shown and echo does not start.
    int live = 0;
    if (grid) {
        live = grid->Model().WithPage([](const CDrawWndPage& page) {
            int count = 0;
            const int wall = page.GetCurrentWall();
            for (int i = 0; i < page.GetWindowCount(wall); ++i) {
                if (GetInputManager()->GetPreviewAreaCount(page.GetWindowAt(i, wall)->GetSource()) > 0) {
                    ++count;
                }
            }
            return count;
        });
    }
    if (live == 0) {
        PresentNotice(Notice("无回显窗口！", {}, MsgIcon::Information));
        return;
    }
    // The Echo command hides the preview pane once echo starts, while OnEchoStart leaves the pane
    // as it is.
    echoStart(true);
}

// Returns 0 when echo started or is waiting for the device. Returns -1 when echo is already on, a
// layout read is pending, or the canvas is not a grid.
int CMainFrame::OnEchoStart() {
    return echoStart(false);
}

int CMainFrame::echoStart(bool hidePreview) {
    CRecordCardCtrl* cards = GetRecordCardCtrl();
    if (cards->GetPreviewMode() == kPreviewWallEcho || m_cardLayoutPending) {
        return -1;
    }
    auto* grid = qobject_cast<CGridView*>(m_view->GetCanvasWidget());
    if (!grid) {
        return -1;
    }
    // Without a device connection there is no layout to ask for, so echo starts at once and its
    // result is returned.
    if (!GetCommunicateManager()->IsConnected()) {
        return echoStarted(hidePreview);
    }
    // The echo starts once the device told the layout; a refused layout starts none.
    readCardLayout(kPreviewWallEcho, grid->Model().GetCurrentWall(), [this, hidePreview](bool laidOut) {
        if (laidOut) {
            echoStarted(hidePreview);
        }
    });
    return 0;
}

int CMainFrame::echoStarted(bool hidePreview) {
    auto* grid = qobject_cast<CGridView*>(m_view->GetCanvasWidget());
    if (!grid) {
        return -1;
    }
    CRecordCardCtrl* cards = GetRecordCardCtrl();
    // Decoders are started here if needed, before the mode switches to wall echo.
    if (!decodersStarted()) {
        startDecoders();
    }
    cards->SetPreviewMode(kPreviewWallEcho);
    const tagPortRect canvas = grid->GetCanvasRect();
    // A canvas with no width has nothing to echo onto, so -1 is returned.
    if (canvas.right - canvas.left == 0) {
        return -1;
    }
    // EchoArea is left, top, right, bottom. An empty area means the whole wall: for example
    // {0,0,0,0} with a 3840x2160 layout becomes {0,0,3840,2160} and is passed on as x 0, y 0,
    // width 3840, height 2160.
    std::array<std::int32_t, 4> e = cards->EchoArea();
    if (e[2] - e[0] == 0 && e[3] - e[1] == 0) {
        const tagSpliceModel layout =
            grid->Model().WithPage([](const CDrawWndPage& page) { return page.GetLayout(); });
        e[2] = layout.nTotalWidth;
        e[3] = layout.nTotalHeight;
    }
    // The wall windows' pictures give their targets back while hidden; the preview re-attaches them.
    ClearPreviewFlags();
    grid->Model().WithPage([](CDrawWndPage& page) { page.HidePreviewWindows(); });
    // Only a start without a window builds one and runs the wait popup; otherwise the viewport is
    // just repainted.
    if (!m_echoWnd) {
        createEchoWindow(e[0], e[1], e[2] - e[0], e[3] - e[1]);
        // The tiles were registered as the window showed; the popup tells so and closes.
        auto* holder =
            static_cast<EchoPopupJob*>(findChild<QObject*>(kEchoJobName, Qt::FindDirectChildrenOnly));
        if (!holder) {
            holder = new EchoPopupJob(this);
            holder->setObjectName(kEchoJobName);
        }
        holder->job.SetPopup(GetLangText("MainFrm", "strProcessWaitData"));
        // The popup is shown only if the job actually started. The worker sets its progress text
        // and then pauses for the configured close pause.
        if (holder->job.Start([](JobControl& control) {
                control.SetProgress(GetLangText("DlgEchoMainWnd", "ProcessMess1"));
                control.Pause(GetWaits().echoClosePause);
            })) {
            holder->job.ShowPopup();
        }
    }
    grid->viewport()->update();
    if (hidePreview && m_previewPane) {
        m_previewPane->hide();
    }
    return 0;
}

// Stops without any checks: it clears the flags, closes and deletes any window, returns the cards
// to idle and always returns 0.
int CMainFrame::OnEchoStop() {
    ClearPreviewFlags();
    if (m_echoWnd) {
        m_echoWnd->OnClose();
    }
    destroyEchoWindow();
    GetRecordCardCtrl()->SetPreviewMode(kPreviewIdle);
    if (auto* grid = qobject_cast<CGridView*>(m_view->GetCanvasWidget())) {
        grid->viewport()->update();
    }
    return 0;
}

bool CMainFrame::StopEchoForPreview() {
    if (!m_echoWnd) {
        return false;
    }
    CRecordCardCtrl* cards = GetRecordCardCtrl();
    // Wall commands on the cards are turned off before the close handler runs.
    cards->SetWallCommandsAllowed(0);
    // The close handler removes the tiles and ends echo before the window goes.
    m_echoWnd->OnClose();
    ClearPreviewFlags();
    // The atomic counter lets each removal callback count safely. The callback whose count reaches
    // GetPendingCardCount posts the toggle; with 3 pending cards, the third callback posts it.
    auto done = std::make_shared<std::atomic<int>>(0);
    cards->FlushRemovedTargets([this, done, cards] {
        if (done->fetch_add(1) + 1 == cards->GetPendingCardCount()) {
            postPreviewToggleAfterEcho();
        }
    });
    if (cards->GetPendingCardCount() == 0) {
        // No card had anything pending, so no removal will ever post the toggle.
        postPreviewToggleAfterEcho();
    }
    destroyEchoWindow();
    return true;
}

// The notification is emitted first, then the preview toggle is posted.
void CMainFrame::postPreviewToggleAfterEcho() {
    emit previewToggleAfterEchoPosted();
    PostPreviewToggle();
}

void CMainFrame::OnEchoSettings() {
    auto* grid = qobject_cast<CGridView*>(m_view->GetCanvasWidget());
    if (!grid) {
        return;
    }
    // The dialog gets the current wall and its total size, plus callbacks into this frame to test,
    // close or rebuild the echo window, so it never holds m_echoWnd itself.
    EchoSetContext context;
    const tagSpliceModel layout = grid->Model().WithPage([&context](const CDrawWndPage& page) {
        context.wall = page.GetCurrentWall();
        return page.GetLayout();
    });
    context.totalWidth = layout.nTotalWidth;
    context.totalHeight = layout.nTotalHeight;
    context.hasEchoWindow = [this] { return !m_echoWnd.isNull(); };
    // Dereferences m_echoWnd, so the dialog may call this only while hasEchoWindow returns true.
    context.closeEchoWindow = [this] {
        m_echoWnd->OnClose();
        destroyEchoWindow();
    };
    context.rebuildEchoWindow = [this](int x, int y, int w, int h) {
        destroyEchoWindow(); // its tiles leave the channels as it goes
        createEchoWindow(x, y, w, h);
    };
    CDlgEchoSet dialog(std::move(context), m_context.Link(), *m_context.PreviewCards(), this);
    // Modal: OnEchoSettings returns only after the dialog closes, while context's callbacks still
    // point at this frame.
    dialog.exec();
}

} // namespace quorlen

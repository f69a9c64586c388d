// The frame's side of live preview: the preview and sync-to-screen-wall commands, the preview toggle
// and its messages, the decoders' start, and the attach step of the wall windows.
#include <QTimer>
#include <array>
#include <cstdio>
#include <set>

#include "base/LangText.h"
#include "link/CommunicateManager.h"
#include "link/LinkCalls.h"
#include "link/LinkStatus.h"
#include "mainwindow/MainFrame.h"
#include "mainwindow/OutlookBar.h"
#include "mainwindow/ViewArea.h"
#include "matrix/ui/SwitchPage.h"
#include "matrix/ui/SwitchSourceBar.h"
#include "model/InputManager.h"
#include "platform/BackgroundJob.h"
#include "platform/Waits.h"
#include "shell/CommandIds.h"
#include "shell/RecordCardCtrl.h"
#include "shell/SarnovaApp.h"
#include "shell/VideoChannel.h"
#include "shell/ViewModeRules.h"
#include "video/ui/DlgEchoMainWnd.h"
#include "video/ui/PreviewCardCommands.h"
#include "video/ui/PreviewDlg.h"
#include "wall/WallViewModel.h"
#include "wall/ui/GridView.h"
#include "wall/ui/LiveWindows.h"
#include "widgets/CommandRegistry.h"
#include "widgets/KDTreeCtrl.h"
#include "widgets/NoticePresenter.h"

namespace quorlen {

namespace {

// Looks up a text of the main frame's section in the interface language.
std::string frameText(const char* key) {
    return GetLangText("MainFrm", key);
}

std::string macText(const recordCard& card) {
    char text[32];
    // Masking with 0xFF keeps a byte whose char value is negative to two digits, so -1 prints as
    // FF and not as FFFFFFFF; six pairs and five dashes take 17 of the 32 bytes.
    std::snprintf(text, sizeof text, "%02X-%02X-%02X-%02X-%02X-%02X", card.network[0] & 0xFF,
                  card.network[1] & 0xFF, card.network[2] & 0xFF, card.network[3] & 0xFF,
                  card.network[4] & 0xFF, card.network[5] & 0xFF);
    return text;
}

// One window of the layout that a sync sends again.
struct SyncWindow {
    int wall;
    int id;
    std::int32_t source;
    // Windows carry one wall, its id, its source and its rect, copied out so the sync worker needs
    // no window object.
    tagPortRect rect; // right and bottom exclusive
};

} // namespace

CGridView* CMainFrame::GetGridView() const {
    return qobject_cast<CGridView*>(m_view->GetCanvasWidget());
}

void CMainFrame::registerPreviewCommands() {
    m_commands->SetPreviewFacts({
        .cardCount = [] { return GetRecordCardCtrl()->GetCardCount(); },
        .previewMode = [] { return GetRecordCardCtrl()->GetPreviewMode(); },
        .syncToScreenWall = [] { return GetRecordCardCtrl()->GetWallCommandsAllowed(); },
    });
    // Whichever way the view switched, the preview stops and the live pictures hide.
    connect(this, &CMainFrame::viewModeSwitched, this, [this] {
        // A layout read still under way is dropped first, so a later preview start is not held
        // back by m_cardLayoutPending.
        dropCardLayoutRead();
        GetRecordCardCtrl()->SetPreviewMode(kPreviewIdle);
        CGridView* canvas = GetGridView();
        canvas->WithLockedPage([canvas] { canvas->Page().HidePreviewWindows(); });
    });
    // Enabled and checked are asked of m_commands on each query; a command without a checked state
    // counts as unchecked.
    m_registry->Register(
        cmd::kPreview, {.run = [this] { OnPreview(); },
                        .enabled = [this] { return m_commands->IsEnabled(cmd::kPreview); },
                        .checked = [this] { return m_commands->IsChecked(cmd::kPreview).value_or(false); }});
    m_registry->Register(
        cmd::kSyncToScreenWall,
        {.run = [this] { OnSyncToScreenWall(); },
         .enabled = [this] { return m_commands->IsEnabled(cmd::kSyncToScreenWall); },
         .checked = [this] { return m_commands->IsChecked(cmd::kSyncToScreenWall).value_or(false); }});
}

void CMainFrame::OnPreview() {
    if (m_cardLayoutPending) {
        return; // a start waits for the device's answer
    }
    CRecordCardCtrl* ctrl = GetRecordCardCtrl();
    const std::vector<recordCard> loaded = ctrl->GetCards();
    // Taking the smaller of the count and the loaded list keeps the index in range when the
    // control reports more cards than it holds.
    const int cards = std::min(ctrl->GetCardCount(), static_cast<int>(loaded.size()));
    // Addresses are compared only for two to four cards; with three cards whose first and third
    // share an address, the second insert into seen fails and the start stops with the notice.
    if (cards >= 2 && cards <= 4) {
        std::set<std::string> seen;
        for (int c = 0; c < cards; ++c) {
            if (!seen.insert(macText(loaded[static_cast<std::size_t>(c)])).second) {
                PresentNotice(Notice("Two preview cards have the same mac address!!"));
                return;
            }
        }
    }
    // When the echo has to stop first, the preview does not start in this call.
    if (StopEchoForPreview()) {
        return;
    }
    // OnSyncToScreenWall flips the wall-command flag and starts or stops the sync job to match.
    OnSyncToScreenWall();
    // With true, a frame in matrix view shows the pane without the canvas preview windows; the
    // posted toggle passes false and always shows them.
    previewToggle(true);
}

int CMainFrame::OnPreviewToggleMessage() {
    return previewToggle(false);
}

void CMainFrame::PostPreviewToggle() {
    QMetaObject::invokeMethod(
        this, [this] { OnPreviewToggleMessage(); }, Qt::QueuedConnection);
}

// Three cases, in order: a shown pane is hidden and the preview reset; a hidden pane is shown
// again; with no pane, a new preview starts, after a card layout read when the link is up. Returns
// 0, or -1 from previewStart when the card count is out of range.
int CMainFrame::previewToggle(bool matrixTest) {
    CRecordCardCtrl* ctrl = GetRecordCardCtrl();
    CGridView* canvas = GetGridView();
    if (m_previewPane && !m_previewPane->isHidden()) {
        m_previewPane->hide();
        ctrl->SetPreviewMode(kPreviewIdle);
        ctrl->SetWallCommandsAllowed(0);
        canvas->WithLockedPage([canvas] { canvas->Page().HidePreviewWindows(); });
        canvas->ZoomToFit();
        canvas->viewport()->update();
        return 0;
    }
    if (m_previewPane) {
        ctrl->SetPreviewMode(kPreviewSignals);
        m_previewPane->show();
        if (!matrixTest || m_view->GetViewMode() != kViewModeMatrix) {
            canvas->Live().ShowPreviewWindows();
            OnAttachWallWindows();
        }
        canvas->ZoomToFit();
        canvas->viewport()->update();
        return 0;
    }
    // A read already in flight answers for this start as well.
    if (m_cardLayoutPending) {
        return 0;
    }
    if (GetCommunicateManager()->IsConnected()) {
        // Refused or not, the start goes on with the card count the read left.
        readCardLayout(kPreviewSignals, -1, [this](bool) { previewStart(); });
        return 0;
    }
    return previewStart();
}

int CMainFrame::previewStart() {
    CRecordCardCtrl* ctrl = GetRecordCardCtrl();
    CGridView* canvas = GetGridView();
    const int cards = ctrl->GetCardCount();
    // Only one to four cards can preview; zero or five gives the notice and -1, and nothing is
    // created.
    if (cards < 1 || cards > 4) {
        PresentNotice(Notice::FromPack("MainFrm", "strMessBox11", {}, MsgIcon::Information,
                                       frameText("strRecordPanel")));
        return -1;
    }
    // Decoders start before the dialog, whose streams need them.
    startDecoders();
    // The preview dialog starts the streams and posts 0x855 once its cells are in.
    ctrl->SetPreviewMode(kPreviewSignals);
    auto* dialog = new CPreviewDlg(m_context.Link(), *ctrl, *m_context.Model().inputs, nullptr);
    connect(
        dialog, &CPreviewDlg::cellsAttached, this, [this] { OnAttachWallWindows(); }, Qt::QueuedConnection);
    connect(dialog, &CPreviewDlg::previewFlagsToClear, this, &CMainFrame::ClearPreviewFlags);
    CreatePreviewPane(dialog);
    // The page posts 0x855 when it shows; a frame not on screen yet still gets its windows attached.
    // Both steps do nothing the second time.
    ctrl->ConnectAllCards();
    // A zero-delay timer runs the attach step once the event loop is back, after the pane is in
    // place.
    QTimer::singleShot(0, this, [this] { OnAttachWallWindows(); });
    canvas->ZoomToFit();
    canvas->viewport()->update();
    return 0;
}

namespace {

// laidOut is nonzero when the cards were laid out; echo takes the four values the echo-area query
// returns.
struct CardLayoutRead {
    int laidOut = 0;
    std::array<std::int32_t, 4> echo{};
};

} // namespace

void CMainFrame::readCardLayout(int mode, int echoWall, std::function<void(bool laidOut)> then) {
    // Set before the call, so OnPreview and previewToggle turn away new starts until the reply
    // clears it.
    m_cardLayoutPending = true;
    CRecordCardCtrl* cards = m_context.PreviewCards().get();
    CallLink<CardLayoutRead>(
        m_context.Link().Calls(), m_layoutCalls, "GMNN",
        [cards, &inputs = *m_context.Model().inputs, mode, echoWall](CCommunicateManager& link) {
            CardLayoutRead read;
            read.laidOut = cards->BuildCardLayout(link, inputs, mode);
            // The echo area is asked for only after a layout succeeded and for a wall given as 0
            // or more; wall 0 is sent as 1.
            if (read.laidOut != 0 && echoWall >= 0) {
                std::array<std::int32_t, 4>& e = read.echo;
                link.CmdGMNR(kUnitDevice, kPrefixNone, echoWall + 1, e[0], e[1], e[2], e[3]);
            }
            return read;
        },
        [this, echoWall, then = std::move(then)](const LinkReply<CardLayoutRead>& reply) {
            m_cardLayoutPending = false;
            // A cancelled reply counts as not laid out, and its value is not read.
            const bool laidOut = !reply.Cancelled() && reply.Value().laidOut != 0;
            if (laidOut && echoWall >= 0) {
                // The echo area is overwritten only when a layout came back for a real wall;
                // otherwise the old one stays.
                GetRecordCardCtrl()->EchoArea() = reply.Value().echo;
            }
            // Pending is cleared before then runs, so the continuation may itself start another
            // read.
            then(laidOut);
        });
}

void CMainFrame::dropCardLayoutRead() {
    // Cancels the calls issued through m_layoutCalls and frees the start gate.
    m_layoutCalls.Cancel();
    m_cardLayoutPending = false;
}

void CMainFrame::startDecoders() {
    if (VideoDecodersStarted()) {
        return;
    }
    BackgroundJob job("video decoder start");
    job.SetPopup(frameText("strProcessVlcStaring"));
    // The job starts the decoders and shows the started text between two pauses; when the first
    // pause is cut short, the text and the second pause are skipped.
    const bool started = job.Start([started = frameText("strProcessVlcStarted")](JobControl& control) {
        StartVideoDecoders();
        if (control.Pause(GetWaits().decoderStartPause)) {
            control.SetProgress(started);
            control.Pause(GetWaits().decoderStartPause);
        }
    });
    // When the job cannot start, the decoders start on this thread with no popup, and the started
    // mark is not set on the application.
    if (!started) {
        StartVideoDecoders();
        return;
    }
    job.ShowPopup();
    // Blocks until the job has ended, so the decoders run before previewStart goes on.
    job.Join();
    if (CSarnovaApp* app = GetSarnovaApp()) {
        app->SetDecodersStarted();
    }
}

void CMainFrame::OnSyncToScreenWall() {
    CRecordCardCtrl* ctrl = GetRecordCardCtrl();
    // Flips the flag: 0 becomes 1 and any nonzero becomes 0.
    const int on = ctrl->GetWallCommandsAllowed() == 0 ? 1 : 0;
    ctrl->SetWallCommandsAllowed(on);
    // A running sync is cancelled and waited for before the next starts, so two never send at
    // once; turning off ends here.
    if (m_syncJob && m_syncJob->Running()) {
        m_syncJob->Cancel();
        m_syncJob->Join();
    }
    if (on == 0) {
        return;
    }
    // The layout as it stands now; the worker touches no window object.
    std::vector<SyncWindow> windows;
    for (int wall = 0; wall < WallViewModel::kWallCount; ++wall) {
        for (const WallWindow& w : m_wallView->GetWindows(wall)) {
            windows.push_back({wall, w.windowId, w.source, w.rect});
        }
    }
    const int current = m_wallView->GetCurrentWall();
    if (!m_syncJob) {
        m_syncJob = std::make_shared<BackgroundJob>("sync to screen wall");
    }
    // Failures are not examined: the device keeps whatever it took.
    m_syncJob->Start([windows = std::move(windows), current](JobControl& control) {
        WallJobLink link;
        // The current wall is shut first, then each window is opened again in wall order.
        link.Shut(current, 0);
        if (!control.Pause(GetWaits().syncPacing)) {
            return;
        }
        for (const SyncWindow& w : windows) {
            // The rect's exclusive right and bottom become inclusive: left 0, right 1920 is sent
            // as 0 to 1919.
            link.Open(w.wall, w.id, w.source, w.rect.left, w.rect.top, w.rect.right - 1, w.rect.bottom - 1);
            // Each pause that returns false ends the job between sends.
            if (!control.Pause(GetWaits().syncPacing)) {
                return;
            }
        }
    });
}

int CMainFrame::OnRebuildVideoWindows() {
    if (m_previewPane) {
        // Deleting the pane ends its preview, so the mode goes back to idle.
        delete m_previewPane;
        GetRecordCardCtrl()->SetPreviewMode(kPreviewIdle);
    }
    CGridView* canvas = GetGridView();
    // Video windows are recreated under the page lock; help texts and tooltips are rebuilt after,
    // against the new windows.
    canvas->WithLockedPage([canvas] { canvas->Live().RecreateVideoWindows(); });
    canvas->ZoomToFit();
    canvas->viewport()->update();
    rebuildSwitchPortHelpTexts();
    RebuildPortTooltips();
    return 0;
}

void CMainFrame::RebuildPortTooltips() {
    if (auto* tree = qobject_cast<CKDTreeCtrl*>(m_sourceTree)) {
        tree->CreatePortTooltips(m_sourceItemCount);
    }
}

void CMainFrame::rebuildSwitchPortHelpTexts() {
    if (auto* page = qobject_cast<CSwitchPage*>(m_view->GetSwitchPageWidget())) {
        if (CSwitchSourceBar* bar = page->GetSourceBar()) {
            bar->RebuildPortHelpTexts();
        }
    }
}

int CMainFrame::OnAttachWallWindows() {
    GetGridView()->Live().ScheduleAttachStep();
    return 0;
}

// Runs on the dialog's previewFlagsToClear signal.
void CMainFrame::ClearPreviewFlags() {
    if (auto* tree = qobject_cast<CKDTreeCtrl*>(m_sourceTree)) {
        tree->ClearPreviewFlags();
    }
    CGridView* canvas = GetGridView();
    canvas->WithLockedPage([canvas] { canvas->Live().ClearAttachedFlags(); });
}

void CMainFrame::CloseAllPreviews() {
    dropCardLayoutRead();
    RebuildPortTooltips();
    rebuildSwitchPortHelpTexts();
    CGridView* canvas = GetGridView();
    // The windows stay on the canvas, as the wall view still holds them; their pictures go back.
    canvas->WithLockedPage([canvas] {
        for (int wall = 0; wall < CDrawWndPage::kWallCount; ++wall) {
            canvas->Page().DetachPreviewCards(wall);
        }
    });
    // Taken before the echo window and pane are torn down, so the canvas refits only when one of
    // them was open.
    const bool closing = m_echoWnd || m_previewPane;
    if (m_echoWnd) {
        m_echoWnd->OnClose();
        destroyEchoWindow();
    }
    // Echo and the port tooltips run channels without a preview pane too: every channel stops.
    ClosePreviewStreams(*m_context.PreviewCards());
    if (m_previewPane) {
        delete m_previewPane;
    }
    if (closing) {
        canvas->ZoomToFit();
        canvas->viewport()->update();
    }
}

} // namespace quorlen

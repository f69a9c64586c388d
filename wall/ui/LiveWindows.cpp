/*
 * Gives each wall window object a live picture widget laid over the canvas viewport, and registers
 * that picture, or its sub-pictures, as display targets on the preview cards' channel of the
 * window's source. CLiveWindows makes one CLiveVideoWindow per window through CreateVideoWindow.
 * Widgets are only made on the canvas's thread, so a window made on a worker gets its widget at
 * its first EnsureWidget there. AttachPreview and ScheduleAttachStep called from a worker are
 * queued to that thread and touch the page only through the canvas's locked page. At each paint
 * PlaceVideoWindows sizes and stacks the current wall's widgets and hides the others; the delayed
 * attach step registers every window not yet attached, card by card.
 */
#include "wall/ui/LiveWindows.h"

#include <QThread>
#include <QTimer>
#include <algorithm>

#include "model/InputManager.h"
#include "model/ModelParts.h"
#include "platform/HandOffMark.h"
#include "platform/Waits.h"
#include "shell/AppContext.h"
#include "shell/RecordCardCtrl.h"
#include "wall/LivePicture.h"
#include "wall/ui/GridView.h"
#include "widgets/DeleteWhenUnwound.h"

namespace quorlen {

// ---- One window's live picture ----

namespace {

// True when the caller runs on the thread `object` lives on; every widget creation, show and hide
// below is guarded by it.
bool onGuiThread(const QObject& object) {
    return QThread::currentThread() == object.thread();
}

} // namespace

// The returned parts hold references into `context`, so the context has to outlive the canvas that
// keeps them.
CanvasParts CanvasPartsOf(AppContext& context) {
    return {context.Model(), context.PreviewCards()};
}

CLiveVideoWindow::CLiveVideoWindow(CLiveWindows& live, CDrawWndObj& window) : m_live(live), m_window(window) {
    // A window the start-up load makes on its worker gets its widget at its first use on this thread.
    if (onGuiThread(live.View())) {
        EnsureWidget();
    }
}

// Does nothing when a widget already exists or when called off the canvas's thread, so callers may
// call it before each use and then check Widget(). The new widget is a child of the viewport,
// starts hidden until PlaceVideoWindows shows it, and takes the source's preview fields at once.
void CLiveVideoWindow::EnsureWidget() {
    if (m_widget || !onGuiThread(m_live.View())) {
        return;
    }
    m_widget = new CVideoBackgroundWnd(m_live.View(), m_window.GetWindowId(), m_live.View().viewport());
    m_widget->hide();
    RefreshPreviewFields();
}

// Detach comes first, so the cards no longer hold the widget or its sub-pictures as targets by the
// time the widget is scheduled for deletion.
CLiveVideoWindow::~CLiveVideoWindow() {
    Detach();
    if (m_widget) {
        // Hiding is done only on the widget's own thread; from a worker the widget is left as it
        // is until it is deleted.
        if (onGuiThread(*m_widget)) {
            m_widget->hide();
        }
        // It may be the widget whose mouse handler made the page rebuild its windows; deleteLater also
        // serves a window that goes on a worker.
        DeleteWhenUnwound(m_widget);
    }
}

// The area count, display code and channel follow the window's current source, which can change,
// so every placement and every attach step reads them again. The widget, if made, is pointed at
// the same source.
void CLiveVideoWindow::RefreshPreviewFields() {
    const CInputManager* inputs = m_live.View().Parts().model.inputs.get();
    const std::int32_t source = m_window.GetSource();
    m_areaCount = inputs->GetPreviewAreaCount(source);
    m_displayCode = inputs->GetPreviewMode(source);
    m_channel = inputs->GetPreviewIndex(source);
    if (m_widget) {
        m_widget->SetSource(source);
    }
}

// Makes the widget if it can, sets its window id and gives it a tooltip once (only when it has
// none and the id is not 0), then refreshes the fields and repaints. Targets are registered only
// while the cards preview signals and the source has at least one area; otherwise the window stays
// unattached for AttachWall or the attach step.
void CLiveVideoWindow::AttachPreview(int windowId) {
    EnsureWidget();
    if (!m_widget) {
        return;
    }
    m_widget->SetWindowId(windowId);
    CDrawWndPage& page = m_live.View().Page();
    if (!m_widget->HasTooltip() && windowId != 0) {
        // The window's own wall: a window attached while another wall is shown may share its id.
        const int wall = page.WallOf(&m_window);
        // When WallOf finds the window on no wall (below 0), the current wall is searched instead.
        if (const CDrawWndObj* found =
                page.FindWindowById(windowId, wall < 0 ? page.GetCurrentWall() : wall)) {
            m_widget->SetTooltipText(QString::fromStdString(LiveTooltipText(*found)));
        }
    }
    RefreshPreviewFields();
    m_live.View().viewport()->update();
    if (m_live.PreviewMode() == kPreviewSignals && m_areaCount > 0) {
        RegisterTargets();
    }
}

// Returns early when already attached, without a widget or areas, or when the input list gives no
// areas. Halves and quadrants register one sub-picture per area, capped by the area count, the
// widget's sub-picture count and the list's size; e.g. four areas with a list of three register
// three. Any other display code registers the first area on the whole widget. Only registrations
// the channel accepts are kept for Detach.
void CLiveVideoWindow::RegisterTargets() {
    if (m_attached || !m_widget || m_areaCount <= 0) {
        return;
    }
    const auto areas = m_live.View().Parts().model.inputs->GetPreviewAreas(m_window.GetSource());
    if (!areas) {
        return;
    }
    const auto add = [this](const tagPortRect& r, CVideoSinkWidget* sink) {
        if (AddDisplayTargetForWindow(m_channel, r.left, r.top, r.right, r.bottom, sink)) {
            m_registered.push_back(sink);
        }
    };
    if (m_displayCode == kPreviewHalves || m_displayCode == kPreviewQuadrants) {
        const int n =
            std::min({m_areaCount, CVideoBackgroundWnd::kSubPictures, static_cast<int>(areas->size())});
        for (int k = 0; k < n; ++k) {
            add((*areas)[static_cast<std::size_t>(k)], m_widget->SubPicture(k));
        }
    } else {
        add((*areas)[0], m_widget);
    }
    // The channel is kept so that Detach removes the targets from the channel they were added to,
    // even after the source's channel changes.
    m_registeredChannel = m_channel;
    // Set whatever the channel made of it, as a failed registration is reported by the channel.
    m_attached = true;
}

// Removes every kept target in one call, and clears the attached flag even when nothing was
// registered, so a later AttachPreview or attach step registers again.
void CLiveVideoWindow::Detach() {
    if (!m_registered.empty()) {
        m_live.View().Parts().cards->RemoveTargets(m_registeredChannel, m_registered);
        m_registered.clear();
    }
    m_attached = false;
}

// The fields are read again first, so the answer follows the source the window has now.
bool CLiveVideoWindow::ShowsLiveVideo() {
    RefreshPreviewFields();
    return m_live.PreviewMode() == kPreviewSignals && m_areaCount > 0;
}

void CLiveVideoWindow::Hide() {
    if (m_widget) {
        m_widget->hide();
    }
}

// ---- All windows ----

CLiveWindows::CLiveWindows(CGridView& view) : m_view(view) {}

// The caller takes the returned video window; when this runs on a worker its widget does not exist
// yet.
std::unique_ptr<WallVideoWindow> CLiveWindows::CreateVideoWindow(CDrawWndObj& window) {
    return std::make_unique<CLiveVideoWindow>(*this, window);
}

// Null for a window with no video window or with one of another type.
CLiveVideoWindow* CLiveWindows::Of(const CDrawWndObj& window) {
    return dynamic_cast<CLiveVideoWindow*>(window.GetVideoWindow());
}

void CLiveWindows::AttachPreview(int wall, int windowId) {
    if (!onGuiThread(m_view)) {
        // A worker's window list (a tour, the start-up read-back, a restore) makes no widget there: the
        // picture is attached on this thread once the worker's apply has let go of the page. A window
        // gone by then is not there to attach.
        auto attach = [this, wall, windowId] {
            m_view.WithLockedPage([&] { AttachPreview(wall, windowId); });
        };
        // The queued call looks the window up again by id and wall under the page lock, since the
        // page may have changed before it runs.
        QMetaObject::invokeMethod(&m_view, MarkHandOff(std::move(attach)), Qt::QueuedConnection);
        return;
    }
    // Searched on the given wall only; a window that is not there is skipped.
    if (CDrawWndObj* window = m_view.Page().FindWindowById(windowId, wall)) {
        window->AttachPreview(windowId);
    }
}

// Only live video windows not yet attached are asked, each with its own window id.
void CLiveWindows::AttachWall(int wall) {
    if (PreviewMode() != kPreviewSignals) {
        return;
    }
    CDrawWndPage& page = m_view.Page();
    for (int i = 0; i < page.GetWindowCount(wall); ++i) {
        CDrawWndObj* window = page.GetWindowAt(i, wall);
        const CLiveVideoWindow* live = Of(*window);
        if (live && !live->IsAttached()) {
            window->AttachPreview(window->GetWindowId());
        }
    }
}

int CLiveWindows::PreviewMode() const {
    return m_view.Parts().cards->GetPreviewMode();
}

void CLiveWindows::ScheduleAttachStep() {
    if (!onGuiThread(m_view)) {
        // A worker's thread has no timers: the step is scheduled from this canvas's thread.
        QMetaObject::invokeMethod(&m_view, MarkHandOff([this] { ScheduleAttachStep(); }),
                                  Qt::QueuedConnection);
        return;
    }
    // The wall is noted now, under the lock, so the step hides the pictures of other walls by the
    // wall current at scheduling, even if it changes during the pause.
    int wall = 0;
    m_view.WithLockedPage([&] { wall = m_view.Page().GetCurrentWall(); });
    QTimer::singleShot(GetWaits().previewAttachPause, &m_view,
                       [this, wall] { m_view.WithLockedPage([&] { AttachAllWindows(wall); }); });
}

// Runs after the pause under the page lock. Cards form the outer loop, so windows register grouped
// by channel: a window on channel 2 registers in the pass for card 2, and one whose channel is -1
// or not below the card count never registers here. Windows off the noted wall are hidden in every
// card pass.
void CLiveWindows::AttachAllWindows(int notedWall) {
    CDrawWndPage& page = m_view.Page();
    if (notedWall < 0) {
        notedWall = page.GetCurrentWall();
    }
    const CRecordCardCtrl* ctrl = m_view.Parts().cards.get();
    // An echo that started since the step was scheduled shows the pictures; the windows stay hidden.
    if (ctrl->GetPreviewMode() == kPreviewWallEcho) {
        return;
    }
    const int cards = ctrl->GetCardCount();
    for (int card = 0; card < cards; ++card) {
        for (int wall = 0; wall < CDrawWndPage::kWallCount; ++wall) {
            for (int i = 0; i < page.GetWindowCount(wall); ++i) {
                CLiveVideoWindow* live = Of(*page.GetWindowAt(i, wall));
                if (!live) {
                    continue;
                }
                live->RefreshPreviewFields();
                if (live->Channel() == card && !live->IsAttached() && live->AreaCount() > 0) {
                    live->RegisterTargets();
                }
                if (wall != notedWall) {
                    live->Hide();
                }
            }
        }
    }
    m_view.viewport()->update();
}

// Called at each paint. Windows of other walls are hidden. For each current-wall window,
// DecideLivePicture chooses from the preview mode, area count, view rectangle and visible part;
// Frame windows are returned for the painter, and only Video windows show their widget. View
// rectangles are canvas points, so the scroll is taken off: a window at left 500 with the view
// scrolled by 120 sits at viewport x 380.
std::vector<const CDrawWndObj*> CLiveWindows::PlaceVideoWindows(const tagPortRect& visible) {
    CDrawWndPage& page = m_view.Page();
    const int current = page.GetCurrentWall();
    const int mode = PreviewMode();
    const QPoint scroll = m_view.ScrollPosition();
    std::vector<const CDrawWndObj*> framed;
    for (int wall = 0; wall < CDrawWndPage::kWallCount; ++wall) {
        for (int i = 0; i < page.GetWindowCount(wall); ++i) {
            const CDrawWndObj* window = page.GetWindowAt(i, wall);
            CLiveVideoWindow* live = Of(*window);
            if (wall != current) {
                if (live) {
                    live->Hide();
                }
                continue;
            }
            int areas = 0;
            if (live) {
                live->RefreshPreviewFields();
                areas = live->AreaCount();
            }
            const tagPortRect r = window->GetViewRect();
            const LivePictureDrawing drawing = DecideLivePicture(mode, areas, r, visible);
            if (drawing == LivePictureDrawing::Frame) {
                framed.push_back(window);
            }
            if (live) {
                live->EnsureWidget();
            }
            CVideoBackgroundWnd* widget = live ? live->Widget() : nullptr;
            if (!widget) {
                continue;
            }
            if (drawing != LivePictureDrawing::Video) {
                widget->hide();
                continue;
            }
            const int w = r.right - r.left;
            const int h = r.bottom - r.top;
            widget->setGeometry(r.left - scroll.x(), r.top - scroll.y(), w, h);
            widget->SetPending(window->IsPending());
            widget->show();
            // In list order, so the last window's picture lies on top.
            widget->raise();
            // Sub-picture rectangles are relative to the widget; sub-pictures beyond those the
            // display code divides into are hidden.
            const std::vector<tagPortRect> subs = SubPictureRects(live->DisplayCode(), w, h);
            for (int k = 0; k < CVideoBackgroundWnd::kSubPictures; ++k) {
                CVideoSinkWidget* sub = widget->SubPicture(k);
                if (static_cast<std::size_t>(k) < subs.size()) {
                    const tagPortRect& s = subs[static_cast<std::size_t>(k)];
                    sub->setGeometry(s.left, s.top, s.right - s.left, s.bottom - s.top);
                    sub->show();
                } else {
                    sub->hide();
                }
            }
        }
    }
    return framed;
}

// Only repaints; the next paint's PlaceVideoWindows does the showing.
void CLiveWindows::ShowPreviewWindows() {
    m_view.viewport()->update();
}

// Detach runs on each window's video window whatever its type, so all registrations go and every
// attached flag clears.
void CLiveWindows::ClearAttachedFlags() {
    CDrawWndPage& page = m_view.Page();
    for (int wall = 0; wall < CDrawWndPage::kWallCount; ++wall) {
        for (int i = 0; i < page.GetWindowCount(wall); ++i) {
            if (WallVideoWindow* video = page.GetWindowAt(i, wall)->GetVideoWindow()) {
                video->Detach();
            }
        }
    }
}

// A repaint follows so that the next paint places the new widgets.
void CLiveWindows::RecreateVideoWindows() {
    CDrawWndPage& page = m_view.Page();
    for (int wall = 0; wall < CDrawWndPage::kWallCount; ++wall) {
        for (int i = 0; i < page.GetWindowCount(wall); ++i) {
            page.GetWindowAt(i, wall)->RecreateVideoWindow();
        }
    }
    m_view.viewport()->update();
}

} // namespace quorlen

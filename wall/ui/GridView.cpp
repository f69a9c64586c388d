/*
 * A scrollable canvas that paints one wall's window page from a WallViewModel and turns mouse,
 * wheel, key, drop and context-menu input into edits. Page reads and edits go through locked or
 * readLocked, because the model also reports changes from worker threads. Those changes are merged
 * into one queued onModelChanged, and SyncFromModel with placeCanvas then resizes the scroll
 * ranges and records the canvas rectangle. The tracker turns pointer events into TrackerOutcome
 * values, which apply carries out as a repaint, a notice or a command run through RunCommand. Live
 * picture widgets hand their clicks back through the Live* methods, so those clicks act like
 * clicks on the canvas.
 */
#include "wall/ui/GridView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <QScrollBar>
#include <QSettings>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "base/LangText.h"
#include "base/SysConfManager.h"
#include "model/ModelParts.h"
#include "model/OutputManager.h"
#include "platform/HandOffMark.h"
#include "platform/Paths.h"
#include "shell/CommandIds.h"
#include "shell/FrameCommands.h"
#include "shell/GlobalManager.h"
#include "shell/OutputPortActions.h"
#include "shell/PortDrag.h"
#include "shell/Singletons.h"
#include "wall/CanvasPlacement.h"
#include "wall/LivePicture.h"
#include "wall/WallMenus.h"
#include "wall/ui/LiveWindows.h"
#include "wall/ui/ScreenWallSetDlg.h"
#include "widgets/NoticePresenter.h"

namespace quorlen {

namespace {

// Used both as the scroll bars' page step and as the distance one wheel notch of 120 units
// scrolls.
constexpr int kPageStep = 200;
constexpr int kLineStep = 20;
constexpr int kFirstFitDelayMs = 100;
constexpr double kZoomStep = 1.1;
// Pixels around a moved window's rectangles repainted with them.
constexpr int kRepaintMargin = 2;
// Window menu entries, in their order.
constexpr int kCmdZoomToScreen = cmd::kZoomWindowToScreen;
// The only window menu entry made checkable, and the one that toggles the selected window's lock.
constexpr int kCmdLockWindow = cmd::kLockWindow;

// Holds the ShowGridLines flag, which is read in the constructor and written by SetShowGridLines.
QString settingsFile() {
    return QString::fromStdString((ConfigFolder() / "Workspace.ini").string());
}

} // namespace

// m_page is a reference to the model's own page, taken through WithPage, so edits made here change
// the model's page itself. The tracker gets callables that read the frame state on every use, so
// switching the snap mode or auto-fit takes effect without rebuilding the tracker.
CGridView::CGridView(WallViewModel& model, FrameCommands* commands, CanvasParts parts, QWidget* parent)
    : QAbstractScrollArea(parent), m_model(model), m_commands(commands), m_parts(parts),
      m_page(model.WithPage([](CDrawWndPage& page) -> CDrawWndPage& { return page; })),
      m_live(std::make_shared<CLiveWindows>(*this)),
      m_tracker(m_page, TrackerSettings{
                            .autoFit = [commands] { return commands && commands->State().autoFit != 0; },
                            .snapMode =
                                [commands] {
                                    // Without a frame there is no snapping, and the autoFit
                                    // callable likewise returns false.
                                    if (!commands) {
                                        return SnapMode::None;
                                    }
                                    const MainFrameState& s = commands->State();
                                    // The first flag that is set wins: with both snapToWindows and
                                    // snapToBoth set, the mode is Windows.
                                    return s.snapToWindows     ? SnapMode::Windows
                                           : s.snapToGridLines ? SnapMode::GridLines
                                           : s.snapToBoth      ? SnapMode::Both
                                                               : SnapMode::None;
                                },
                            .distances = ReadSnapDistances,
                        }) {
    setObjectName(QStringLiteral("gridView"));
    setAcceptDrops(true);
    // Arrow keys nudge the selected window once the canvas has the focus.
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    horizontalScrollBar()->setSingleStep(kLineStep);
    verticalScrollBar()->setSingleStep(kLineStep);
    horizontalScrollBar()->setPageStep(kPageStep);
    verticalScrollBar()->setPageStep(kPageStep);
    // A missing key counts as 1, so grid lines show until the user turns them off.
    m_showGridLines = QSettings(settingsFile(), QSettings::IniFormat).value("ShowGridLines", 1).toInt() != 0;
    // Changes come from workers too: one queued look at a time, whatever the number of changes.
    QPointer<CGridView> self(this);
    // The flag lives in a shared_ptr copied into the listener, so the listener does not need the
    // view itself to reach the flag.
    std::shared_ptr<std::atomic<bool>> posted = m_changePosted;
    m_model.SetChangeListener([self, posted] {
        // exchange returns false only for the first change after the last queued call has started.
        // Later changes post nothing until then. The flag is cleared before onModelChanged runs,
        // so a change that arrives during that call queues one more.
        if (!posted->exchange(true)) {
            QMetaObject::invokeMethod(self.data(), MarkHandOff([self, posted] {
                                          posted->store(false);
                                          if (self) {
                                              self->onModelChanged();
                                          }
                                      }),
                                      Qt::QueuedConnection);
        }
    });
    // The model's windows get their live pictures from this canvas.
    locked([&] { m_page.SetPreviewHooks(m_live); });
    // The first sync sets the enabled state and the scroll ranges before the view is ever shown.
    SyncFromModel();
}

CGridView::~CGridView() {
    // The dialog unlocks this view's windows as it goes, so it goes while the page is still here.
    delete m_screenWallDlg.data();
    // The windows' video widgets are children of this canvas; they go before it, the windows stay.
    locked([&] { m_page.SetPreviewHooks(nullptr); });
    // After this the model no longer calls into this view when it changes.
    m_model.SetChangeListener({});
}

// Lets other parts run code under the same lock this view uses around the page.
void CGridView::WithLockedPage(const std::function<void()>& f) {
    locked([&] { f(); });
}

QPoint CGridView::ScrollPosition() const {
    return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

// Adds the scroll offsets: client point (10, 10) scrolled to (200, 0) becomes canvas point (210,
// 10).
QPoint CGridView::toCanvas(const QPoint& client) const {
    return client + ScrollPosition();
}

// Returns true when placing the canvas changed its rectangle, and false when it stayed the same.
bool CGridView::SyncFromModel() {
    // A scene user may look at the wall but never change it.
    setEnabled(WallEditAllowed());
    const tagPortRect before = m_placed;
    placeCanvas();
    return !(before == m_placed);
}

void CGridView::onModelChanged() {
    SyncFromModel();
    // TakeFitRequest consumes the request, so a fit asked for while hidden is left to fitOnceReady
    // through m_fitted staying false.
    if (m_model.TakeFitRequest()) {
        // The device's wall 0 screens replace those the canvas was fitted to (the restored layout's): it
        // fits again now, or once it is shown.
        m_fitted = m_firstFitDue && isVisible();
        if (m_fitted) {
            ZoomToFit();
        }
    }
    // Retries the first fit on each model change, so a fit that waited for the start-up load
    // happens once the screens arrive.
    fitOnceReady();
    const int wall = m_model.GetCurrentWall();
    // The live pictures are moved only when the shown wall actually changes, not on every model
    // change.
    if (wall != m_shownWall) {
        // A wall shown during preview shows its windows' live pictures, whoever built them.
        m_shownWall = wall;
        locked([&] { m_live->AttachWall(wall); });
    }
    viewport()->update();
}

void CGridView::showEvent(QShowEvent* event) {
    QAbstractScrollArea::showEvent(event);
    if (!m_fitted) {
        // Every showing before the first fit starts a timer. Passing this as the context means the
        // timer does not fire once the view is destroyed.
        QTimer::singleShot(kFirstFitDelayMs, this, [this] {
            m_firstFitDue = true;
            fitOnceReady();
        });
    }
}

void CGridView::fitOnceReady() {
    // Before the start-up load brings the wall's screens there is nothing to fit, and the canvas
    // would stay at full size.
    if (m_fitted || !m_firstFitDue || !isVisible()) {
        return;
    }
    // Fits only once the current wall has at least one screen. With none, m_fitted stays false and
    // a later model change tries again.
    if (locked([this] { return m_page.GetScreenCount(m_page.GetCurrentWall()); }) > 0) {
        m_fitted = true;
        ZoomToFit();
    }
}

// The wall number is ignored: any window change repaints the whole viewport.
void CGridView::PushWindows(int /*wall*/) {
    viewport()->update();
}

void CGridView::PushActiveArea(int wall) {
    // A wall without an active area sends empty device and canvas rectangles with enabled set to
    // false.
    WallActiveArea area;
    locked([&] {
        area.enabled = m_page.HasActiveArea(wall);
        area.device = area.enabled ? m_page.GetActiveArea(wall) : tagPortRect{};
        area.canvas = area.enabled ? m_page.WallToCanvas(area.device) : tagPortRect{};
    });
    m_model.SetActiveArea(wall, area);
}

void CGridView::PushScreens(int wall) {
    locked([&] {
        // Sends every screen of the wall, by index, with its wall geometry and rotation to the
        // model.
        for (int i = 0; i < m_page.GetScreenCount(wall); ++i) {
            const CDrawScreenObj* s = m_page.GetScreenAt(i, wall);
            m_model.SetScreenGeometry(wall, i, s->wall, static_cast<std::int32_t>(s->rotation));
        }
    });
}

void CGridView::LockWallWindows(int wall, bool lock) {
    locked([&] {
        for (int i = 0; i < m_page.GetWindowCount(wall); ++i) {
            m_page.GetWindowAt(i, wall)->SetLocked(lock);
        }
    });
    viewport()->update();
}

void CGridView::OpenScreenWallSettings() {
    // Only one settings dialog exists at a time. Another call while it is open does nothing.
    if (m_screenWallDlg) {
        return;
    }
    // Syncs first, so the dialog is built from the current layout and wall. That wall's windows
    // stay locked until the dialog unlocks them.
    SyncFromModel();
    const int wall = m_page.GetCurrentWall();
    m_screenWallDlg = new CScreenWallSetDlg(m_model.GetWallLayout(wall), *this, wall);
    LockWallWindows(wall, true);
    m_screenWallDlg->show();
}

CScreenWallSetDlg* CGridView::GetScreenWallSettings() const {
    return m_screenWallDlg.data();
}

void CGridView::ScreenWallSettingsClosed(const CScreenWallSetDlg* dialog) {
    // Clears the pointer only for the dialog now held, so a stale dialog closing cannot drop a
    // newer one.
    if (m_screenWallDlg == dialog) {
        m_screenWallDlg = nullptr;
    }
}

void CGridView::ReplaceWallWindows(const std::vector<std::int32_t>& values, int wall) {
    m_model.ReplaceWallWindows(values, wall);
    viewport()->update();
}

void CGridView::placeCanvas() {
    const int cw = viewport()->width();
    const int ch = viewport()->height();
    const int m = kMargin;
    m_model.SetClientSize(cw, ch);
    const auto [extentWidth, extentHeight] = m_model.GetCanvasExtent();
    // The total size is the canvas extent plus kMargin on each side, but never less than the
    // viewport. For example, an extent 1000 wide in an 800 wide viewport gives a horizontal range
    // of 200 + 2 × kMargin, and a canvas that fits gives a range of 0.
    m_total = QSize(std::max(extentWidth + 2 * m, cw), std::max(extentHeight + 2 * m, ch));
    horizontalScrollBar()->setRange(0, std::max(0, m_total.width() - cw));
    verticalScrollBar()->setRange(0, std::max(0, m_total.height() - ch));
    m_placed = m_model.GetCanvasRect();
}

void CGridView::SetZoom(double zoom) {
    // Unlike ZoomToFit, this neither emits zoomChanged nor tells the frame; wheelEvent does both
    // itself.
    m_model.SetZoom(zoom);
    placeCanvas();
    viewport()->update();
}

void CGridView::ZoomToFit() {
    // The model works out the zoom that fits the viewport. The canvas is then placed again, and
    // listeners and the frame get the new ratio.
    const double z = m_model.ZoomToFit(viewport()->width(), viewport()->height());
    placeCanvas();
    viewport()->update();
    emit zoomChanged(z);
    if (m_commands) {
        m_commands->SetZoomRatio(z);
    }
}

void CGridView::SetShowGridLines(bool show) {
    m_showGridLines = show;
    // The choice persists to Workspace.ini, so the next view opens the same way.
    QSettings(settingsFile(), QSettings::IniFormat).setValue("ShowGridLines", show ? 1 : 0);
    viewport()->update();
}

// ---- Painting and input ----

void CGridView::paintEvent(QPaintEvent* event) {
    QPainter p(viewport());
    const QPoint scroll = ScrollPosition();
    // View mode 1 is the matrix page: the canvas then paints only the gradient and nothing of the
    // wall.
    if (m_model.GetViewMode() == 1) {
        // The matrix page paints itself over this; the canvas only gives it its background.
        const QRect all = viewport()->rect();
        QLinearGradient gradient(all.topLeft(), all.bottomRight());
        gradient.setColorAt(0, QColor(120, 150, 223));
        gradient.setColorAt(1, QColor(180, 245, 255));
        p.fillRect(all, gradient);
        return;
    }
    p.fillRect(viewport()->rect(), QColor(235, 240, 235));
    p.translate(-scroll);
    // The viewport's area in canvas coordinates, which the live pictures are placed against.
    const tagPortRect visible{scroll.x(), scroll.y(), scroll.x() + viewport()->width(),
                              scroll.y() + viewport()->height()};
    // Only what meets the region to repaint is drawn; Qt clips the rest away anyway.
    const QRect dirty = event->rect().translated(scroll);
    // QRect's right and bottom are inclusive, while this rectangle's are one past: a dirty area at
    // x 0 with width 100 has right() 99, which becomes 100 here.
    const tagPortRect drawn{dirty.left(), dirty.top(), dirty.right() + 1, dirty.bottom() + 1};
    // Painting takes the read lock only, since it changes nothing on the page.
    const bool noRows = readLocked([&] {
        // The live pictures are placed for the whole viewport, whatever part of it is repainted.
        std::vector<const CDrawWndObj*> framed = m_live->PlaceVideoWindows(visible);
        // Sorted so the per-window check in Draw is a binary search instead of a scan of the whole
        // list.
        std::sort(framed.begin(), framed.end());
        m_page.Draw(p, drawn, m_showGridLines, [&framed](const CDrawWndObj& w) {
            return std::binary_search(framed.begin(), framed.end(), &w);
        });
        // A layout with no screen rows gets the tip text drawn at the viewport's top-left.
        return m_page.GetLayout().nVertScreens == 0;
    });
    if (noRows) {
        p.setPen(Qt::black);
        p.drawText(QRect(scroll, viewport()->size()), Qt::AlignLeft | Qt::AlignTop,
                   QString::fromStdString(GetLangText("GridView", "strTitleTip")));
    }
}

void CGridView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // Resizing changes the viewport size that placeCanvas uses for scroll ranges and for the
    // minimum total size.
    placeCanvas();
}

void CGridView::scrollContentsBy(int /*dx*/, int /*dy*/) {
    // Painting already translates by the scroll position, so a scroll only needs a full repaint
    // rather than a pixel shift.
    viewport()->update();
}

void CGridView::wheelEvent(QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    if (event->modifiers() & Qt::ControlModifier) {
        const double zoom = GetZoom();
        // At a limit, a notch toward that limit returns at once, so no zoomChanged is emitted for
        // a zoom that did not change.
        if ((zoom >= 1.0 && delta > 0) || (zoom <= kZoomMin && delta <= 0)) {
            return;
        }
        // Clamped into [kZoomMin, 1.0]: from 0.95, one notch up gives 1.045 and is stored as 1.0.
        const double z = std::clamp(delta > 0 ? zoom * kZoomStep : zoom / kZoomStep, kZoomMin, 1.0);
        SetZoom(z);
        emit zoomChanged(z);
        if (m_commands) {
            m_commands->SetZoomRatio(z);
        }
        return;
    }
    if (m_total.height() < viewport()->height()) {
        return;
    }
    QScrollBar* bar = verticalScrollBar();
    // Whole notches scroll a page each, against the wheel direction: delta 240 moves up by 400
    // pixels. Integer division makes a delta under 120, such as 60 from a fine wheel, scroll
    // nothing.
    bar->setValue(std::clamp(bar->value() + (-delta / 120) * kPageStep, 0, bar->maximum()));
    viewport()->update();
}

void CGridView::apply(const TrackerOutcome& outcome, const QRegion& changed) {
    if (outcome.repaint) {
        // With no region, apply repaints the whole viewport; canvasMove passes a region only for a
        // window it followed.
        if (changed.isEmpty()) {
            viewport()->update();
        } else {
            viewport()->update(changed);
        }
    }
    if (outcome.notice) {
        PresentNotice(*outcome.notice);
    }
    // A non-zero command from the tracker runs as though it came from a menu.
    if (outcome.command != 0) {
        RunCommand(outcome.command);
    }
}

void CGridView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    canvasPress(toCanvas(event->position().toPoint()));
}

void CGridView::canvasPress(const QPoint& c) {
    // Syncs first, so the tracker acts on the current layout and enabled state.
    SyncFromModel();
    // The viewport grabs: events grabbed by the scroll area itself never reach these handlers, so the
    // release would be lost and the grab would hold every later click.
    viewport()->grabMouse();
    // Each press, whether from the canvas or from a live picture, sets the grab that canvasRelease
    // lets go.
    apply(locked([&] { return m_tracker.OnLButtonDown(c.x(), c.y()); }));
}

void CGridView::mouseMoveEvent(QMouseEvent* event) {
    canvasMove(toCanvas(event->position().toPoint()));
}

void CGridView::canvasMove(const QPoint& c) {
    // A window dragged, sized or drawn further changes nothing but its own rectangle: the region to
    // repaint is where it was and where it is now, and whatever lies there is drawn again with it.
    QRegion changed;
    const TrackerOutcome outcome = locked([&] {
        const CDrawWndObj* moving = m_tracker.GetCurrentWindow();
        // The rectangle is taken before the move so both the old and the new place can be
        // repainted.
        const tagPortRect before = moving ? moving->GetViewRect() : tagPortRect{};
        TrackerOutcome o = m_tracker.OnMouseMove(c.x(), c.y());
        // A region is built only when the same window is followed before and after the move;
        // otherwise changed stays empty and apply repaints everything.
        if (moving && m_tracker.GetCurrentWindow() == moving) {
            const QPoint scroll = ScrollPosition();
            for (const tagPortRect& r : {before, moving->GetViewRect()}) {
                // normalized flips a rectangle being drawn leftward or upward. Subtracting the
                // scroll turns canvas coordinates into viewport coordinates, and the margin
                // catches the edges.
                changed += QRect(QPoint(r.left, r.top), QPoint(r.right, r.bottom))
                               .normalized()
                               .translated(-scroll)
                               .adjusted(-kRepaintMargin, -kRepaintMargin, kRepaintMargin, kRepaintMargin);
            }
        }
        return o;
    });
    apply(outcome, changed);
    // The cursor follows the tracker's state on every move, for example a sizing cursor over a
    // window edge.
    viewport()->setCursor(m_tracker.GetCursor());
}

void CGridView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    canvasRelease(toCanvas(event->position().toPoint()));
}

void CGridView::canvasRelease(const QPoint& c) {
    // Every release ends a live press, so a later release from a live picture is ignored until the
    // next LivePress or LiveDoubleClick.
    m_livePressed = -1;
    viewport()->releaseMouse();
    apply(locked([&] { return m_tracker.OnLButtonUp(c.x(), c.y()); }));
}

void CGridView::LivePress(int windowId, const QPoint& canvas) {
    canvasPress(canvas);
    // Stored after the press, since canvasPress does not touch m_livePressed. It lets LiveRelease
    // know that a live press is active.
    m_livePressed = windowId;
}

void CGridView::LiveMove(const QPoint& canvas) {
    canvasMove(canvas);
}

void CGridView::LiveRelease(const QPoint& canvas) {
    // A release coming from a live picture with no live press active is dropped.
    if (m_livePressed < 0) {
        return;
    }
    canvasRelease(canvas);
}

void CGridView::LiveDoubleClick(int windowId, const QPoint& canvas) {
    // Only a window on the current wall may take a double-click from its live picture.
    if (!locked([&] { return m_page.FindWindowById(windowId, m_page.GetCurrentWall()) != nullptr; })) {
        return;
    }
    m_livePressed = windowId;
    canvasDoubleClick(canvas);
}

void CGridView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    canvasDoubleClick(toCanvas(event->position().toPoint()));
}

void CGridView::canvasDoubleClick(const QPoint& c) {
    apply(locked([&] { return m_tracker.OnLButtonDblClk(c.x(), c.y()); }));
}

void CGridView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Arrow keys nudge only where editing is allowed and a window is selected. Shift is passed
        // as a flag to the nudge.
        if (WallEditAllowed() && locked([&] {
                return m_page.NudgeSelectedWindow(event->key(), event->modifiers() & Qt::ShiftModifier);
            })) {
            viewport()->update();
        }
        break;
    default:
        break;
    }
    // Every key, handled here or not, also goes on to the scroll area.
    QAbstractScrollArea::keyPressEvent(event);
}

QMenu* CGridView::CreateContextMenu(const QPoint& canvasPoint) {
    const auto makeMenu = [this](const std::vector<WallMenuItem>& items) {
        auto* menu = new QMenu(this);
        for (const WallMenuItem& item : items) {
            // An item with command 0 becomes a separator.
            if (item.command == 0) {
                menu->addSeparator();
                continue;
            }
            QAction* action = menu->addAction(QString::fromStdString(item.text));
            action->setData(item.command);
            // Only the lock entry shows a check mark, taken from the item's checked state.
            if (item.command == kCmdLockWindow) {
                action->setCheckable(true);
                action->setChecked(item.checked);
            }
        }
        connect(menu, &QMenu::triggered, this,
                [this](QAction* action) { RunCommand(action->data().toInt()); });
        return menu;
    };
    std::vector<WallMenuItem> items = locked([&] {
        // A window under the point wins over the screen: it becomes selected and gets the window
        // menu.
        if (CDrawWndObj* w = m_tracker.HitTest(canvasPoint.x(), canvasPoint.y(), false)) {
            m_page.SelectWindow(w);
            return WindowMenuItems(*w);
        }
        // A screen's menu: only where the device lays its screens out freely and the canvas is shown.
        if (m_tracker.ScreenAt(canvasPoint.x(), canvasPoint.y()) &&
            GetGlobalManager()->GetDeviceSubType() == 0 && m_model.GetViewMode() != 1 &&
            (QApplication::mouseButtons() & (Qt::LeftButton | Qt::RightButton)) !=
                (Qt::LeftButton | Qt::RightButton)) {
            // The screen menu is shown only when the device subtype is 0, the view is not in
            // matrix mode, and not both mouse buttons are held.
            return ScreenMenuItems();
        }
        return std::vector<WallMenuItem>{};
    });
    // Returns nullptr when there is nothing to show. The caller owns the menu it gets back.
    return items.empty() ? nullptr : makeMenu(items);
}

void CGridView::contextMenuEvent(QContextMenuEvent* event) {
    SyncFromModel();
    if (QMenu* menu = CreateContextMenu(toCanvas(event->pos()))) {
        // The menu deletes itself once closed, so each right click makes a new one without
        // leaking.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(event->globalPos());
    }
}

void CGridView::dragEnterEvent(QDragEnterEvent* event) {
    // Only file URLs and port drags are accepted, so other drags show no drop cursor.
    if (event->mimeData()->hasUrls() || event->mimeData()->hasFormat(kPortMimeType)) {
        event->acceptProposedAction();
    }
}

void CGridView::dragMoveEvent(QDragMoveEvent* event) {
    if (event->mimeData()->hasUrls() || event->mimeData()->hasFormat(kPortMimeType)) {
        event->acceptProposedAction();
    }
}

void CGridView::dropEvent(QDropEvent* event) {
    if (event->mimeData()->hasFormat(kPortMimeType)) {
        const QByteArray data = event->mimeData()->data(kPortMimeType);
        // Port data that does not decode is neither dropped nor accepted.
        if (const auto port = DecodePortDrag(std::string_view(data.constData(), data.size()))) {
            // The drop lands in the viewport, where the event's position is.
            const QPoint at = event->position().toPoint();
            // A source lands on the canvas without checks. An output first passes
            // dropOutputChecked, which may refuse it.
            if (port->kind == PortDrag::kSource) {
                DropSource(port->address, at);
            } else {
                dropOutputChecked(port->address, at);
            }
            event->acceptProposedAction();
        }
        return;
    }
    for (const QUrl& url : event->mimeData()->urls()) {
        const QString file = url.toLocalFile();
        // The text after the last dot must hold "scr": "wall.scrx" loads, "plan.scr.bak" does not.
        const qsizetype dot = file.lastIndexOf('.');
        // Only the first matching file is loaded; later ones in the same drop are ignored.
        if (dot >= 0 && file.mid(dot + 1).contains(QStringLiteral("scr"))) {
            LoadLayoutFile(file.toStdString());
            break;
        }
    }
    // URL drops are accepted even when no file matched.
    event->acceptProposedAction();
}

// ---- What other parts hand to the view ----

void CGridView::SourceToSelectedWindow(std::int32_t source) {
    if (!WallEditAllowed()) {
        return;
    }
    // The source goes to the selected window, under the lock.
    locked([&] { m_page.SetSelectedWindowSource(source); });
    viewport()->update();
}

void CGridView::OutputToScreen(const tagScreenInfo& screen) {
    if (!WallEditAllowed()) {
        return;
    }
    // Repaints only when the page reports that the screen's output was assigned.
    if (locked([&] { return m_page.AssignScreenOutput(screen); })) {
        viewport()->update();
    }
}

void CGridView::DropSource(std::int32_t source, const QPoint& clientPoint) {
    // Callers pass viewport coordinates, which are turned into canvas coordinates here.
    const QPoint c = toCanvas(clientPoint);
    apply(locked([&] { return m_tracker.DropSource(source, c.x(), c.y()); }));
}

void CGridView::DropOutput(std::int32_t port, const QPoint& clientPoint) {
    const QPoint c = toCanvas(clientPoint);
    apply(locked([&] { return m_tracker.DropOutput(port, c.x(), c.y()); }));
}

void CGridView::dropOutputChecked(std::int32_t output, const QPoint& clientPoint) {
    // A refused output shows the refusal as a notice and is neither dropped nor signalled.
    if (const auto refusal = CheckOutputDrop(output, GetPortTreeView(), *m_parts.model.outputs)) {
        PresentNotice(Notice(*refusal));
        return;
    }
    DropOutput(output, clientPoint);
    emit outputDropped(output);
}

LayoutFileOutcome CGridView::LoadLayoutFile(const std::filesystem::path& path) {
    // The viewport is repainted whether or not the read succeeded, and any notice from the read is
    // shown.
    const LayoutFileOutcome outcome = locked([&] { return ReadLayoutFile(m_page, path); });
    viewport()->update();
    if (outcome.notice) {
        PresentNotice(*outcome.notice);
    }
    return outcome;
}

LayoutFileOutcome CGridView::SaveLayoutFile(const std::filesystem::path& path) {
    const LayoutFileOutcome outcome = locked([&] { return WriteLayoutFile(m_page, path); });
    if (outcome.notice) {
        PresentNotice(*outcome.notice);
    }
    return outcome;
}

namespace {

QString initialFile() {
    QString folder = QString::fromStdString(CSysConfManager().GetDefaultSceneFilePath());
    const QFileInfo info(folder);
    // A default path that names an existing file gives its folder. Anything else is used as the
    // folder as it stands.
    if (info.exists() && info.isFile()) {
        folder = info.absolutePath();
    }
    return folder + QStringLiteral("/Splice.scr");
}

const QString kFilter = QStringLiteral("scr File (*.scr);;All Files (*)");

} // namespace

void CGridView::OnFileOpen() {
    const QString path = QFileDialog::getOpenFileName(this, {}, initialFile(), kFilter, nullptr,
                                                      QFileDialog::DontResolveSymlinks);
    if (!path.isEmpty()) {
        LoadLayoutFile(path.toStdString());
    }
}

void CGridView::OnFileSave() {
    QFileDialog dialog(this, {}, initialFile(), kFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("scr"));
    // An existing file is overwritten without asking. A name typed without an extension gets
    // ".scr".
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        SaveLayoutFile(dialog.selectedFiles().front().toStdString());
    }
}

// ---- Commands ----

bool CGridView::IsCommandEnabled(int id) const {
    // In view mode 1 everything but the grid-line command is disabled.
    const bool canvas = m_model.GetViewMode() != 1;
    switch (id) {
    case cmd::kCloseWindow:
    case cmd::kWindowProperties:
    case cmd::kWindowToTop:
    case cmd::kWindowToBottom:
    case cmd::kWindowUp:
    case cmd::kWindowDown:
    case kCmdLockWindow:
    case kCmdZoomToScreen:
    case cmd::kClearWindows:
        // Window commands also need at least one window on the current wall.
        return canvas && m_model.WithPage([](const CDrawWndPage& page) {
            return page.GetWindowCount(page.GetCurrentWall()) > 0;
        });
    case cmd::kLockWindows:
    case cmd::kNewWindow:
    case kScreenMenuSetActiveArea:
    case kScreenMenuResetActiveArea:
        return canvas;
    case cmd::kGridLine:
        // The grid-line toggle stays enabled in every view mode.
        return true;
    default:
        return false;
    }
}

std::optional<bool> CGridView::IsCommandChecked(int id) const {
    switch (id) {
    case cmd::kLockWindows:
        // Only these two commands report a checked state; the others give nullopt and show no
        // check mark.
        return m_model.WithPage([](const CDrawWndPage& page) { return page.IsLockAll(); });
    case cmd::kGridLine:
        return m_showGridLines;
    default:
        return std::nullopt;
    }
}

void CGridView::closeSelected() {
    // Called from RunCommand while the page is locked. A selected window on another wall is left
    // alone.
    CDrawWndObj* w = m_page.GetSelectedWindow();
    const int wall = m_page.GetCurrentWall();
    if (!w || m_page.WallOf(w) != wall) {
        return;
    }
    // The window's layers are committed and it is shut on the wall before removal, since w is not
    // used after RemoveWindow.
    m_page.CommitLayers(*w, true, wall);
    m_page.ShutWindowOnWall(w->GetWindowId(), wall);
    m_page.RemoveWindow(w);
}

void CGridView::RunCommand(int id) {
    std::optional<Notice> notice;
    bool handled = true;
    locked([&] {
        const int wall = m_page.GetCurrentWall();
        CDrawWndObj* selected = m_page.GetSelectedWindow();
        // A selection left on another wall counts as no selection, so the window commands do
        // nothing.
        if (selected && m_page.WallOf(selected) != wall) {
            selected = nullptr;
        }
        switch (id) {
        case cmd::kNewWindow: {
            // A new window opens at the viewport's centre, turned into canvas coordinates.
            const QPoint centre = toCanvas(viewport()->rect().center());
            notice = m_page.OpenSourceAt(centre.x(), centre.y()).notice;
            break;
        }
        case cmd::kCloseWindow:
            closeSelected();
            break;
        case cmd::kClearWindows:
            m_page.ShutWindowOnWall(0, wall);
            m_page.RemoveAllWindows(wall);
            break;
        case cmd::kWindowToTop:
            if (selected) {
                m_page.BringToTop(selected);
            }
            break;
        case cmd::kWindowToBottom:
            if (selected) {
                m_page.SendToBottom(selected);
            }
            break;
        case cmd::kWindowUp:
            if (selected) {
                m_page.MoveUpOneLevel(selected);
            }
            break;
        case cmd::kWindowDown:
            if (selected) {
                m_page.MoveDownOneLevel(selected);
            }
            break;
        case cmd::kLockWindows:
            m_page.ToggleLockAll();
            break;
        case kCmdLockWindow:
            if (selected) {
                selected->SetLocked(!selected->IsLocked());
            }
            break;
        case kCmdZoomToScreen:
            if (selected) {
                m_page.ZoomWindowToScreen(*selected);
            }
            break;
        case kScreenMenuResetActiveArea: {
            // The page answers later through the callback. The outcome is posted back to the event
            // loop and handled by activeAreaReset if the view still exists.
            int dialog = 0;
            // The answer comes in the model's edit turn; it is shown from the event loop, after it.
            m_page.RunScreenMenuCommand(
                id, dialog, [self = QPointer<CGridView>(this)](const PageOutcome& outcome) {
                    QMetaObject::invokeMethod(self.data(), MarkHandOff([self, outcome] {
                                                  if (self) {
                                                      self->activeAreaReset(outcome);
                                                  }
                                              }),
                                              Qt::QueuedConnection);
                });
            break;
        }
        default:
            handled = false;
            break;
        }
    });
    // The grid-line command reaches the default branch above but is handled here, before unhandled
    // ids go to the runner.
    if (id == cmd::kGridLine) {
        SetShowGridLines(!m_showGridLines);
        return;
    }
    if (!handled) {
        // The screen menu's "Set active area" is the frame's dialog command.
        if (m_runner) {
            // Every id the page does not handle goes to the frame's runner, with the screen menu's
            // set-active-area entry renamed to the frame's command.
            m_runner(id == kScreenMenuSetActiveArea ? cmd::kSetActiveArea : id);
        }
        return;
    }
    // Handled commands always repaint, and any notice from opening a new window is shown
    // afterward.
    viewport()->update();
    if (notice) {
        PresentNotice(*notice);
    }
}

void CGridView::activeAreaReset(const PageOutcome& outcome) {
    // The model gets the new active area only when the reset succeeded. The repaint and the notice
    // happen either way.
    if (outcome.done) {
        PushActiveArea(m_model.GetCurrentWall());
    }
    viewport()->update();
    if (outcome.notice) {
        PresentNotice(*outcome.notice);
    }
}

} // namespace quorlen

#include "wall/ui/GridView.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLinearGradient>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSettings>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "base/LangText.h"
#include "base/SysConfManager.h"
#include "platform/Paths.h"
#include "platform/UiNotifier.h"
#include "shell/CommandIds.h"
#include "shell/FrameCommands.h"
#include "wall/CanvasPlacement.h"
#include "wall/ui/ScreenWallSetDlg.h"

namespace quorlen {

namespace {

constexpr int kPageStep = 200;
constexpr int kLineStep = 20;
constexpr int kSyncPeriodMs = 100;
constexpr double kZoomStep = 1.1;
// Window menu entries, in their order.
constexpr int kCmdZoomToScreen = cmd::kZoomWindowToScreen;
constexpr int kCmdLockWindow = cmd::kLockWindow;

QString settingsFile() {
    return QString::fromStdString((ConfigFolder() / "Workspace.ini").string());
}

QColor fromRgb(std::uint32_t rgb) {
    return {static_cast<int>(rgb & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
            static_cast<int>((rgb >> 16) & 0xFF)};
}

QRect toQRect(const tagPortRect& r) {
    return {QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)};
}

std::vector<std::int32_t> windowValues(const CDrawWndPage& page, int wall) {
    std::vector<std::int32_t> values;
    for (int i = 0; i < page.GetWindowCount(wall); ++i) {
        const CDrawWndObj* w = page.GetWindowAt(i, wall);
        const tagPortRect r = w->GetWndRect();
        values.insert(values.end(), {1, w->GetWindowId(), w->GetSource(), w->GetLevel(), w->GetFifth(),
                                     r.left, r.top, r.right - 1, r.bottom - 1});
    }
    return values;
}

// The wall as plain shapes: screens, dotted grid lines, windows with a title bar. One place, so the
// page's own drawing can take over from it.
void drawWall(QPainter& p, const CDrawWndPage& page, int wall, bool gridLines) {
    p.setRenderHint(QPainter::Antialiasing, false);
    for (int i = 0; i < page.GetScreenCount(wall); ++i) {
        const CDrawScreenObj* s = page.GetScreenAt(i, wall);
        const QRect r = toQRect(s->view);
        p.fillRect(r, s->outputPort < 0 ? QColor(160, 160, 160) : QColor(40, 60, 90));
        p.setPen(QColor(200, 200, 200));
        p.drawRect(r);
        p.setPen(Qt::white);
        p.drawText(r.adjusted(4, 2, -2, -2), Qt::AlignLeft | Qt::AlignTop,
                   QString::fromStdString(GetLangText("DrawWndPage", "strScreen")) +
                       QString::number(s->screenNo));
    }
    if (gridLines) {
        const CAligningGrid grid(page.GetLayout(), page.HasActiveArea(wall), page.GetActiveArea(wall));
        const tagPortRect top = page.WallToCanvas({0, 0, 0, 0});
        const tagPortRect far =
            page.WallToCanvas({0, 0, page.GetLayout().nTotalWidth, page.GetLayout().nTotalHeight});
        p.setPen(QPen(QColor(120, 120, 120), 1, Qt::DotLine));
        for (const int x : grid.Xs()) {
            const int cx = page.WallToCanvasX(x);
            p.drawLine(cx, top.top, cx, far.bottom);
        }
        for (const int y : grid.Ys()) {
            const int cy = page.WallToCanvasY(y);
            p.drawLine(top.left, cy, far.right, cy);
        }
    }
    for (int i = 0; i < page.GetWindowCount(wall); ++i) {
        const CDrawWndObj* w = page.GetWindowAt(i, wall);
        const QRect r = toQRect(w->GetViewRect());
        const QColor colour = fromRgb(w->GetColor());
        p.fillRect(r, colour);
        const QRect title = toQRect(w->GetTitleRect()).intersected(r);
        QLinearGradient gradient(title.topLeft(), title.bottomLeft());
        gradient.setColorAt(0, colour.darker(110));
        gradient.setColorAt(1, colour.darker(160));
        p.fillRect(title, gradient);
        p.setPen(w->IsSelected() ? QPen(Qt::red, 2) : QPen(colour.darker(150), 1));
        p.drawRect(r);
        p.setPen(colour.darker(160).lightness() > 128 ? Qt::black : Qt::white);
        p.drawText(title.adjusted(3, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromStdString(w->GetName()));
        if (w->IsLocked()) {
            p.fillRect(r, QColor(100, 110, 135, 90));
        }
    }
}

} // namespace

CGridView::CGridView(WallViewModel& model, FrameCommands* commands, QWidget* parent,
                     std::shared_ptr<WallWindowLink> link)
    : QAbstractScrollArea(parent), m_model(model), m_commands(commands), m_page(std::move(link)),
      m_tracker(m_page, TrackerSettings{
                            .autoFit = [commands] { return commands && commands->State().autoFit != 0; },
                            .snapMode =
                                [commands] {
                                    if (!commands) {
                                        return SnapMode::None;
                                    }
                                    const MainFrameState& s = commands->State();
                                    return s.snapToWindows     ? SnapMode::Windows
                                           : s.snapToGridLines ? SnapMode::GridLines
                                           : s.snapToBoth      ? SnapMode::Both
                                                               : SnapMode::None;
                                },
                            .distances = ReadSnapDistances,
                        }) {
    setObjectName(QStringLiteral("gridView"));
    setAcceptDrops(true);
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    horizontalScrollBar()->setSingleStep(kLineStep);
    verticalScrollBar()->setSingleStep(kLineStep);
    horizontalScrollBar()->setPageStep(kPageStep);
    verticalScrollBar()->setPageStep(kPageStep);
    m_showGridLines = QSettings(settingsFile(), QSettings::IniFormat).value("ShowGridLines", 1).toInt() != 0;
    m_page.SetViewRect(m_canvas);
    m_syncTimer = new QTimer(this);
    connect(m_syncTimer, &QTimer::timeout, this, [this] {
        const bool changed = SyncFromModel();
        // The first fit waits for the start-up load to bring the wall's screens; before, there is
        // nothing to fit and the canvas would stay at full size.
        if (!m_fitted && isVisible() && m_page.GetScreenCount(m_page.GetCurrentWall()) > 0) {
            m_fitted = true;
            ZoomToFit();
        } else if (changed) {
            viewport()->update();
        }
    });
    m_syncTimer->start(kSyncPeriodMs);
    SyncFromModel();
}

CGridView::~CGridView() {
    // The dialog unlocks this view's windows as it goes, so it goes while the page is still here.
    delete m_screenWallDlg.data();
}

QPoint CGridView::ScrollPosition() const {
    return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

QPoint CGridView::toCanvas(const QPoint& client) const {
    return client + ScrollPosition();
}

bool CGridView::SyncFromModel() {
    // A scene user may look at the wall but never change it.
    setEnabled(WallEditAllowed());
    bool changed = false;
    const int current = m_model.GetCurrentWall();
    if (current != m_page.GetCurrentWall()) {
        m_page.SetCurrentWall(current);
        changed = true;
    }
    for (int wall = 0; wall < WallViewModel::kWallCount; ++wall) {
        std::vector<WallScreen> screens = m_model.GetWallScreens(wall);
        if (screens != m_seenScreens[static_cast<std::size_t>(wall)]) {
            std::vector<CDrawScreenObj> objects;
            for (const WallScreen& s : screens) {
                CDrawScreenObj o;
                o.screenNo = s.screenNo;
                o.outputPort = s.outputPort;
                o.wall = s.rect;
                o.rotation = s.rotation;
                objects.push_back(o);
            }
            m_page.SetScreens(wall, std::move(objects));
            m_seenScreens[static_cast<std::size_t>(wall)] = std::move(screens);
            changed = true;
        }
        const bool area = m_model.IsActiveAreaEnabled(wall);
        const tagPortRect areaRect = m_model.GetActiveAreaDevice(wall);
        if (area != m_page.HasActiveArea(wall) || !(areaRect == m_page.GetActiveArea(wall))) {
            m_page.SetActiveArea(wall, area, areaRect);
            changed = true;
        }
        std::vector<WallWindow> windows = m_model.GetWindows(wall);
        if (windows != m_seenWindows[static_cast<std::size_t>(wall)]) {
            std::vector<std::int32_t> values;
            for (const WallWindow& w : windows) {
                values.insert(values.end(), {1, w.windowId, w.source, w.level, w.fifth, w.rect.left,
                                             w.rect.top, w.rect.right - 1, w.rect.bottom - 1});
            }
            m_page.ReplaceWallWindows(values, wall);
            m_seenWindows[static_cast<std::size_t>(wall)] = std::move(windows);
            changed = true;
        }
    }
    const tagSpliceModel layout = m_model.GetWallLayout(current);
    const double zoom = m_model.GetZoomFactor();
    if (changed || current != m_placedWall || !(layout == m_placedLayout) || zoom != m_placedZoom) {
        m_page.SetLayout(layout);
        m_zoom = zoom;
        placeCanvas();
        changed = true;
    }
    return changed;
}

void CGridView::PushWindows(int wall) {
    m_model.TakeEditedWindows(windowValues(m_page, wall), wall);
    m_seenWindows[static_cast<std::size_t>(wall)] = m_model.GetWindows(wall);
}

void CGridView::PushActiveArea(int wall) {
    WallActiveArea area;
    area.enabled = m_page.HasActiveArea(wall);
    area.device = area.enabled ? m_page.GetActiveArea(wall) : tagPortRect{};
    area.canvas = area.enabled ? m_page.WallToCanvas(area.device) : tagPortRect{};
    m_model.SetActiveArea(wall, area);
}

void CGridView::PushScreens(int wall) {
    for (int i = 0; i < m_page.GetScreenCount(wall); ++i) {
        const CDrawScreenObj* s = m_page.GetScreenAt(i, wall);
        m_model.SetScreenGeometry(wall, i, s->wall, static_cast<std::int32_t>(s->rotation));
    }
    m_seenScreens[static_cast<std::size_t>(wall)] = m_model.GetWallScreens(wall);
}

void CGridView::LockWallWindows(int wall, bool locked) {
    for (int i = 0; i < m_page.GetWindowCount(wall); ++i) {
        m_page.GetWindowAt(i, wall)->SetLocked(locked);
    }
    viewport()->update();
}

void CGridView::OpenScreenWallSettings() {
    if (m_screenWallDlg) {
        return;
    }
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
    if (m_screenWallDlg == dialog) {
        m_screenWallDlg = nullptr;
    }
}

void CGridView::syncScreensToModel() {
    for (int wall = 0; wall < WallViewModel::kWallCount; ++wall) {
        for (int i = 0; i < m_page.GetScreenCount(wall); ++i) {
            m_model.SetScreenOutputPort(wall, i, m_page.GetScreenAt(i, wall)->outputPort);
        }
        m_seenScreens[static_cast<std::size_t>(wall)] = m_model.GetWallScreens(wall);
    }
}

void CGridView::ReplaceWallWindows(const std::vector<std::int32_t>& values, int wall) {
    m_model.LoadWindowList(values, wall);
    SyncFromModel();
    viewport()->update();
}

void CGridView::placeCanvas() {
    const int wall = m_page.GetCurrentWall();
    const tagSpliceModel& layout = m_page.GetLayout();
    const int cw = viewport()->width();
    const int ch = viewport()->height();
    const int m = kMargin;
    std::vector<tagPortRect> boxes;
    for (int i = 0; i < m_page.GetScreenCount(wall); ++i) {
        boxes.push_back(m_page.GetScreenAt(i, wall)->wall);
    }
    const tagPortRect a = m_page.GetActiveArea(wall);
    const CanvasPlacement placed =
        PlaceCanvas(layout, boxes, m_page.HasActiveArea(wall) ? &a : nullptr, m_zoom, cw, ch, m);
    m_total = QSize(std::max(placed.extentWidth + 2 * m, cw), std::max(placed.extentHeight + 2 * m, ch));
    m_canvas = placed.canvas;
    horizontalScrollBar()->setRange(0, std::max(0, m_total.width() - cw));
    verticalScrollBar()->setRange(0, std::max(0, m_total.height() - ch));
    m_page.SetViewRect(m_canvas);
    m_placedZoom = m_zoom;
    m_placedWall = wall;
    m_placedLayout = layout;
}

void CGridView::SetZoom(double zoom) {
    m_zoom = zoom;
    m_model.SetZoom(zoom);
    placeCanvas();
    viewport()->update();
}

void CGridView::ZoomToFit() {
    SyncFromModel();
    const int wall = m_page.GetCurrentWall();
    tagSpliceModel layout = m_page.GetLayout();
    int w = 0;
    int h = 0;
    const int count = std::min(m_page.GetScreenCount(wall), layout.nHorzScreens * layout.nVertScreens);
    for (int i = 0; i < count; ++i) {
        const tagPortRect s = m_page.GetScreenAt(i, wall)->wall;
        w = std::max(w, s.right);
        h = std::max(h, s.bottom);
    }
    layout.nTotalWidth = w;
    layout.nTotalHeight = h;
    m_model.SetWallLayout(wall, layout);
    m_page.SetLayout(layout);
    const double innerW = viewport()->width() - 2 * kMargin;
    const double innerH = viewport()->height() - 2 * kMargin;
    double z = std::min(innerW / w, innerH / h); // a wall without screens divides by zero: infinity
    if (!(z < 1.0)) {
        z = 1.0;
    }
    z = std::max(z, 0.0);
    SetZoom(z);
    emit zoomChanged(z);
    if (m_commands) {
        m_commands->SetZoomRatio(z);
    }
}

void CGridView::SetShowGridLines(bool show) {
    m_showGridLines = show;
    QSettings(settingsFile(), QSettings::IniFormat).setValue("ShowGridLines", show ? 1 : 0);
    viewport()->update();
}

// ---- Painting and input ----

void CGridView::paintEvent(QPaintEvent* /*event*/) {
    QPainter p(viewport());
    const QPoint scroll = ScrollPosition();
    p.fillRect(viewport()->rect(), QColor(235, 240, 235));
    p.translate(-scroll);
    const int wall = m_page.GetCurrentWall();
    drawWall(p, m_page, wall, m_showGridLines);
    if (m_page.GetLayout().nVertScreens == 0) {
        p.setPen(Qt::black);
        p.drawText(QRect(scroll, viewport()->size()), Qt::AlignLeft | Qt::AlignTop,
                   QString::fromStdString(GetLangText("GridView", "strTitleTip")));
    }
}

void CGridView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    placeCanvas();
}

void CGridView::scrollContentsBy(int /*dx*/, int /*dy*/) {
    viewport()->update();
}

void CGridView::wheelEvent(QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    if (event->modifiers() & Qt::ControlModifier) {
        if ((m_zoom >= 1.0 && delta > 0) || (m_zoom <= kZoomMin && delta <= 0)) {
            return;
        }
        const double z = std::clamp(delta > 0 ? m_zoom * kZoomStep : m_zoom / kZoomStep, kZoomMin, 1.0);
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
    bar->setValue(std::clamp(bar->value() + (-delta / 120) * kPageStep, 0, bar->maximum()));
    viewport()->update();
}

void CGridView::apply(const TrackerOutcome& outcome) {
    if (outcome.repaint) {
        viewport()->update();
    }
    if (!outcome.message.empty()) {
        ShowMessage(outcome.message, {}, MsgIcon::None);
    }
    if (outcome.command != 0) {
        RunCommand(outcome.command);
    }
}

void CGridView::afterEdit() {
    for (int wall = 0; wall < WallViewModel::kWallCount; ++wall) {
        if (windowValues(m_page, wall) != [&] {
                std::vector<std::int32_t> seen;
                for (const WallWindow& w : m_seenWindows[static_cast<std::size_t>(wall)]) {
                    seen.insert(seen.end(), {1, w.windowId, w.source, w.level, w.fifth, w.rect.left,
                                             w.rect.top, w.rect.right - 1, w.rect.bottom - 1});
                }
                return seen;
            }()) {
            PushWindows(wall);
        }
    }
}

void CGridView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    SyncFromModel();
    // The viewport grabs: events grabbed by the scroll area itself never reach these handlers, so the
    // release would be lost and the grab would hold every later click.
    viewport()->grabMouse();
    const QPoint c = toCanvas(event->position().toPoint());
    apply(m_tracker.OnLButtonDown(c.x(), c.y()));
}

void CGridView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint c = toCanvas(event->position().toPoint());
    apply(m_tracker.OnMouseMove(c.x(), c.y()));
    viewport()->setCursor(m_tracker.GetCursor());
}

void CGridView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    viewport()->releaseMouse();
    const QPoint c = toCanvas(event->position().toPoint());
    const TrackerOutcome outcome = m_tracker.OnLButtonUp(c.x(), c.y());
    afterEdit();
    apply(outcome);
}

void CGridView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const QPoint c = toCanvas(event->position().toPoint());
    const TrackerOutcome outcome = m_tracker.OnLButtonDblClk(c.x(), c.y());
    afterEdit();
    apply(outcome);
}

QMenu* CGridView::CreateContextMenu(const QPoint& canvasPoint) {
    CDrawWndObj* w = m_tracker.HitTest(canvasPoint.x(), canvasPoint.y(), false);
    if (!w) {
        return nullptr;
    }
    m_page.SelectWindow(w);
    auto* menu = new QMenu(this);
    const std::pair<int, const char*> entries[] = {
        {cmd::kWindowProperties, "strMenu1"}, {cmd::kWindowToTop, "strMenu2"},
        {cmd::kWindowToBottom, "strMenu3"},   {cmd::kWindowUp, "strMenu4"},
        {cmd::kWindowDown, "strMenu5"},       {kCmdZoomToScreen, "strMenu6"},
        {kCmdLockWindow, "strMenu7"},         {cmd::kCloseWindow, "strMenu8"},
    };
    for (const auto& [id, key] : entries) {
        QAction* action = menu->addAction(QString::fromStdString(GetLangText("DrawWndObj", key)));
        action->setData(id);
        if (id == kCmdLockWindow) {
            action->setCheckable(true);
            action->setChecked(w->IsLocked());
        }
    }
    connect(menu, &QMenu::triggered, this, [this](QAction* action) { RunCommand(action->data().toInt()); });
    return menu;
}

void CGridView::contextMenuEvent(QContextMenuEvent* event) {
    SyncFromModel();
    if (QMenu* menu = CreateContextMenu(toCanvas(event->pos()))) {
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(event->globalPos());
    }
}

void CGridView::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
    }
}

void CGridView::dropEvent(QDropEvent* event) {
    for (const QUrl& url : event->mimeData()->urls()) {
        const QString file = url.toLocalFile();
        // The text after the last dot must hold "scr": "wall.scrx" loads, "plan.scr.bak" does not.
        const qsizetype dot = file.lastIndexOf('.');
        if (dot >= 0 && file.mid(dot + 1).contains(QStringLiteral("scr"))) {
            LoadLayoutFile(file.toStdString());
            break;
        }
    }
    event->acceptProposedAction();
}

// ---- What other parts hand to the view ----

void CGridView::SourceToSelectedWindow(std::int32_t source) {
    if (!WallEditAllowed()) {
        return;
    }
    SyncFromModel();
    m_page.SetSelectedWindowSource(source);
    afterEdit();
    viewport()->update();
}

void CGridView::DropSource(std::int32_t source, const QPoint& clientPoint) {
    SyncFromModel();
    const QPoint c = toCanvas(clientPoint);
    const TrackerOutcome outcome = m_tracker.DropSource(source, c.x(), c.y());
    afterEdit();
    apply(outcome);
}

void CGridView::DropOutput(std::int32_t port, const QPoint& clientPoint) {
    SyncFromModel();
    const QPoint c = toCanvas(clientPoint);
    const TrackerOutcome outcome = m_tracker.DropOutput(port, c.x(), c.y());
    syncScreensToModel();
    apply(outcome);
}

LayoutFileOutcome CGridView::LoadLayoutFile(const std::filesystem::path& path) {
    SyncFromModel();
    const LayoutFileOutcome outcome = ReadLayoutFile(m_page, path);
    afterEdit();
    viewport()->update();
    if (!outcome.message.empty()) {
        ShowMessage(outcome.message, {}, outcome.error ? MsgIcon::Error : MsgIcon::Information);
    }
    return outcome;
}

LayoutFileOutcome CGridView::SaveLayoutFile(const std::filesystem::path& path) {
    SyncFromModel();
    const LayoutFileOutcome outcome = WriteLayoutFile(m_page, path);
    ShowMessage(outcome.message, {}, outcome.error ? MsgIcon::Error : MsgIcon::Information);
    return outcome;
}

namespace {

QString initialFile() {
    QString folder = QString::fromStdString(CSysConfManager().GetDefaultSceneFilePath());
    const QFileInfo info(folder);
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
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        SaveLayoutFile(dialog.selectedFiles().front().toStdString());
    }
}

// ---- Commands ----

bool CGridView::IsCommandEnabled(int id) const {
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
        return canvas && m_page.GetWindowCount(m_page.GetCurrentWall()) > 0;
    case cmd::kLockWindows:
    case cmd::kNewWindow:
        return canvas;
    case cmd::kGridLine:
        return true;
    default:
        return false;
    }
}

std::optional<bool> CGridView::IsCommandChecked(int id) const {
    switch (id) {
    case cmd::kLockWindows:
        return m_page.IsLockAll();
    case cmd::kGridLine:
        return m_showGridLines;
    default:
        return std::nullopt;
    }
}

void CGridView::closeSelected() {
    CDrawWndObj* w = m_page.GetSelectedWindow();
    const int wall = m_page.GetCurrentWall();
    if (!w || m_page.WallOf(w) != wall) {
        return;
    }
    m_page.CommitLayers(*w, true, wall);
    m_page.ShutWindowOnWall(w->GetWindowId(), wall);
    m_page.RemoveWindow(w);
}

void CGridView::RunCommand(int id) {
    SyncFromModel();
    const int wall = m_page.GetCurrentWall();
    CDrawWndObj* selected = m_page.GetSelectedWindow();
    if (selected && m_page.WallOf(selected) != wall) {
        selected = nullptr;
    }
    switch (id) {
    case cmd::kNewWindow: {
        const QPoint centre = toCanvas(viewport()->rect().center());
        const PageOutcome outcome = m_page.OpenSourceAt(centre.x(), centre.y());
        if (!outcome.message.empty()) {
            ShowMessage(outcome.message);
        }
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
            const tagPortRect r = selected->GetWndRect();
            for (int i = m_page.GetScreenCount(wall) - 1; i >= 0; --i) {
                const tagPortRect s = m_page.GetScreenAt(i, wall)->wall;
                if (s.left <= r.left && r.left < s.right && s.top <= r.top && r.top < s.bottom) {
                    selected->SetWallRectFromScreen(s.left, s.top, s.right - s.left, s.bottom - s.top);
                    selected->CmdSIZE();
                    break;
                }
            }
        }
        break;
    case cmd::kGridLine:
        SetShowGridLines(!m_showGridLines);
        break;
    default:
        if (m_runner) {
            m_runner(id);
        }
        return;
    }
    afterEdit();
    viewport()->update();
}

} // namespace quorlen

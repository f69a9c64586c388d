/*
 * The switch page's input column: a fixed set of drawn cells, one per visible row, shows the
 * matrix inputs starting at the shared index g_nFirstInput, moved by the bar's own scroll bar or
 * the wheel, and the page follows through the hooks. Mouse moves run trackHover, which moves the
 * hovered flag, the refresh button and the cell's help window, while a 100 ms timer clears all
 * three once the cursor has left. Device reads and writes go through CallLink on the link's calls,
 * and their reply lambdas repaint the bar or apply the result. The context menu first reads the
 * input's facts, then runs the chosen command either at once or as a link call. Relayout must
 * follow SetMetrics: it clamps the first input, rebuilds the cells and help windows and places the
 * child widgets.
 */
#include "matrix/ui/SwitchSourceBar.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <memory>
#include <utility>

#include "base/LangText.h"
#include "link/CommunicateManager.h"
#include "link/LinkCalls.h"
#include "matrix/MatrixInputRename.h"
#include "matrix/SourceBarCells.h"
#include "matrix/SourceBarMenu.h"
#include "matrix/ui/DrawSourceItem.h"
#include "matrix/ui/SourceBarArt.h"
#include "model/InitialManager.h"
#include "model/InputManager.h"
#include "model/ModelParts.h"
#include "model/OutputManager.h"
#include "shell/CommandIds.h"
#include "widgets/BnItem.h"
#include "widgets/EdidUploadCall.h"
#include "widgets/InplaceEdit.h"
#include "widgets/KDTreeCtrl.h"
#include "widgets/NoticePresenter.h"
#include "widgets/PortHelpText.h"
#include "widgets/PortMenuEntries.h"
#include "widgets/SourcePropertyDlg.h"

namespace quorlen {

namespace {

// Only kRefreshId reaches a call (the refresh button's CreateItem); the other two ids are stored
// as the "id" property of the scroll bar and the rename edit.
constexpr int kRefreshId = 501;
constexpr int kScrollBarId = 1125;
constexpr int kEditId = 1001;
// Period of the leave check; the timer starts on a hover change in trackHover and stops once
// checkCursorLeft finds the cursor outside.
constexpr int kHoverWatchMs = 100;
constexpr int kLeaveInset = 18; // the scroll bar's strip does not count as the bar for the hover
// Margin on each side of a cell for the rename edit: a 100x20 cell at (x, y) gives a 96x16 edit at
// (x+2, y+2).
constexpr int kEditInset = 2;

// Copies the cell geometry field for field into a QRect for Qt's update and setGeometry calls.
QRect toQt(const SourceCellRect& r) {
    return {r.x, r.y, r.width, r.height};
}

} // namespace

// The bar's private state; the header names only the pointer, so none of these types leak into it.
struct CSwitchSourceBar::Impl {
    PageHooks hooks;
    tagSwitchMetrics metrics;
    CBnItem* refresh = nullptr;
    QScrollBar* scroll = nullptr;
    CInplaceEdit* edit = nullptr;
    // One drawn cell per visible row; cell i shows input g_nFirstInput + i, so indexes here are
    // cell indexes, not input numbers.
    std::vector<std::unique_ptr<CDrawSourceItem>> cells;
    // Help windows matched by index to cells; RebuildPortHelpTexts remakes one per cell, and they
    // are deleted by hand there and in the destructor.
    std::vector<CPortHelpText*> helps;
    // The window last handed to the page as its current help window.
    QPointer<CPortHelpText> current;
    QTimer hoverWatch;
    // Cell index under the mouse, -1 none; trackHover, SetHoverRow and checkCursorLeft all write
    // it.
    int hovered = -1;
    // Cell index of the rename; the renamed input is editIndex + g_nFirstInput, -1 when no rename
    // is open.
    int editIndex = -1;
    // The cell whose help window shows, -1 none.
    int shownHelpCell = -1;
    // The input menu's reads, cancelled by a newer right-click.
    LinkCallReceiver menuCalls;
    LinkCallReceiver calls; // last: no reply reaches a bar being destroyed
};

CSwitchSourceBar::CSwitchSourceBar(ModelParts& parts, QWidget* parent)
    : QWidget(parent), m_parts(parts), m_impl(new Impl) {
    setObjectName(QStringLiteral("switchSourceBar"));
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    setCursor(Qt::ArrowCursor);
    // The scroll bar is made here first, because BeginEdit and EndEdit use it unconditionally.
    placeScrollBar();

    auto* refresh = new CBnItem(this);
    refresh->SetImages(
        SourceRefreshPicture(SourceRefreshLook::Normal), SourceRefreshPicture(SourceRefreshLook::Hover),
        SourceRefreshPicture(SourceRefreshLook::Pressed), SourceRefreshPicture(SourceRefreshLook::Normal));
    refresh->SetGradientBackground(false);
    refresh->CreateItem(QStringLiteral("sourceRefresh"), 0, 0, kSourceRefreshSize, kSourceRefreshSize, this,
                        kRefreshId);
    refresh->SetItemRect(0, 0, kSourceRefreshSize, kSourceRefreshSize);
    // Hidden until trackHover finds a hovered cell whose input OffersSourceRefresh accepts.
    refresh->hide();
    refresh->setToolTip(QString::fromStdString(GetLangText("SwitchSourceBar", "strTip1")));
    // The click reads whatever cell is hovered at that moment, not the one the button was placed
    // for.
    connect(refresh, &CBnItem::clicked, this, [this](int) { RefreshHoveredSource(); });
    m_impl->refresh = refresh;

    RebuildCells();

    auto* edit = new CInplaceEdit(this);
    edit->setObjectName(QStringLiteral("sourceRename"));
    edit->setProperty("id", kEditId);
    edit->setFrame(true);
    edit->hide();
    // Escape drops the typed name; Enter goes through commitEdit, which stores it and then calls
    // EndEdit too.
    connect(edit, &CInplaceEdit::escapePressed, this, [this] { EndEdit(); });
    connect(edit, &CInplaceEdit::enterPressed, this, [this] { commitEdit(); });
    m_impl->edit = edit;

    // Made after RebuildCells, since it creates one window per cell that exists at this point.
    RebuildPortHelpTexts();

    // Configured but not started here; only a hover change starts it.
    m_impl->hoverWatch.setInterval(kHoverWatchMs);
    connect(&m_impl->hoverWatch, &QTimer::timeout, this, [this] { checkCursorLeft(); });
}

CSwitchSourceBar::~CSwitchSourceBar() {
    // The help windows are windows of their own; they go with the bar.
    for (CPortHelpText* window : m_impl->helps) {
        delete window;
    }
    delete m_impl;
}

void CSwitchSourceBar::SetPageHooks(PageHooks hooks) {
    m_impl->hooks = std::move(hooks);
}

void CSwitchSourceBar::SetMetrics(const tagSwitchMetrics& metrics) {
    m_impl->metrics = metrics;
}

int CSwitchSourceBar::inputCount() const {
    // Bounds every scroll computation; the count comes from the matrix input list as currently
    // loaded.
    return m_parts.matrixInputs->GetPortCount();
}

// ---- Cells ----

void CSwitchSourceBar::RebuildCells() {
    // A negative row count counts as zero. Surplus cells are dropped from the end, missing ones
    // appended, and every kept cell gets its rect and input again: with 8 cells, 5 rows and first
    // input 10, cells 5 to 7 go and the rest show inputs 10 to 14.
    const int rows = std::max(0, m_impl->metrics.visibleRowCount);
    auto& cells = m_impl->cells;
    if (static_cast<int>(cells.size()) > rows) {
        cells.resize(static_cast<std::size_t>(rows));
    }
    for (int i = 0; i < rows; ++i) {
        if (i >= static_cast<int>(cells.size())) {
            cells.push_back(std::make_unique<CDrawSourceItem>());
        }
        const SourceCellRect r = SourceCellAt(i, m_impl->metrics.sourceWidth, m_impl->metrics.cellHeight);
        cells[static_cast<std::size_t>(i)]->SetRect(r.x, r.y, r.width, r.height);
        cells[static_cast<std::size_t>(i)]->SetPosition(g_nFirstInput + i);
    }
    // Cells only shrink from the end, so a hovered index below the new count still names an
    // existing cell.
    if (m_impl->hovered >= rows) {
        // The hovered row went with its cell.
        m_impl->hovered = -1;
        m_impl->refresh->hide();
    }
}

// Only the input numbers change; the rects stay as RebuildCells placed them.
void CSwitchSourceBar::RenumberCells() {
    for (std::size_t i = 0; i < m_impl->cells.size(); ++i) {
        m_impl->cells[i]->SetPosition(g_nFirstInput + static_cast<int>(i));
    }
    // The scroll bar value is synced to g_nFirstInput with its signals blocked, so this sync emits
    // nothing.
    const QSignalBlocker block(m_impl->scroll);
    m_impl->scroll->setValue(g_nFirstInput);
}

void CSwitchSourceBar::Relayout() {
    // The edit sits over a cell that the rebuild may drop or renumber, so a rename open now is
    // dropped, not stored.
    if (IsEditing()) {
        EndEdit();
    }
    // The first input is clamped to the new input count and row count before any cell is numbered
    // from it.
    g_nFirstInput = RelayoutFirstInput(g_nFirstInput, inputCount(), m_impl->metrics.visibleRowCount);
    RebuildCells();
    RebuildPortHelpTexts();
    placeRefreshButton();
    placeScrollBar();
    update();
}

void CSwitchSourceBar::RebuildPortHelpTexts() {
    // The page must not keep a window that is about to go.
    if (m_impl->current && m_impl->hooks.setHelpWindow) {
        m_impl->hooks.setHelpWindow(nullptr);
    }
    m_impl->current = nullptr;
    m_impl->shownHelpCell = -1;
    // Windows are remade rather than reused, so after this call helps and cells have equal length.
    for (CPortHelpText* window : m_impl->helps) {
        delete window;
    }
    m_impl->helps.clear();
    for (std::size_t i = 0; i < m_impl->cells.size(); ++i) {
        auto* window = new CPortHelpText(kHelpKindInput, this);
        // Sized to the tree control's tooltip size before LayoutRects lays out the window's inner
        // parts.
        window->resize(CKDTreeCtrl::kTooltipSize, CKDTreeCtrl::kTooltipSize);
        window->LayoutRects();
        m_impl->helps.push_back(window);
    }
}

const std::vector<CPortHelpText*>& CSwitchSourceBar::GetPortHelpTexts() const {
    return m_impl->helps;
}

CDrawSourceItem* CSwitchSourceBar::GetHoverItem() const {
    return GetItem(m_impl->hovered);
}

CDrawSourceItem* CSwitchSourceBar::GetItem(int index) const {
    // Any index outside the cells, -1 included, yields null, so callers can pass the hovered index
    // as is.
    if (index < 0 || index >= static_cast<int>(m_impl->cells.size())) {
        return nullptr;
    }
    return m_impl->cells[static_cast<std::size_t>(index)].get();
}

int CSwitchSourceBar::GetItemCount() const {
    return static_cast<int>(m_impl->cells.size());
}

// At most one cell carries the hovered flag: the loop clears the first flagged cell it meets; an
// index out of range (other than -1) or an already hovered cell changes nothing.
void CSwitchSourceBar::SetHoverItem(int index) {
    if (index == -1) {
        for (const auto& cell : m_impl->cells) {
            cell->SetHover(false);
        }
        return;
    }
    CDrawSourceItem* cell = GetItem(index);
    if (!cell || cell->IsHovered()) {
        return;
    }
    for (const auto& other : m_impl->cells) {
        if (other->IsHovered()) {
            other->SetHover(false);
            break;
        }
    }
    cell->SetHover(true);
}

void CSwitchSourceBar::SetHoverRow(int row) {
    // Same row again is a no-op, so the grid's hover can call this on every move.
    if (row == m_impl->hovered) {
        return;
    }
    const int old = m_impl->hovered;
    m_impl->hovered = row;
    // During a rename only the stored row changes; flags and repaints wait, leaving the cell under
    // the edit as drawn.
    if (IsEditing()) {
        return;
    }
    SetHoverItem(row);
    // Old then new: both the cleared and the set highlight get repainted.
    repaintCell(old);
    repaintCell(row);
}

void CSwitchSourceBar::repaintCell(int index) {
    // Repaints just that cell's rect; an invalid index does nothing.
    if (const CDrawSourceItem* cell = GetItem(index)) {
        update(toQt(cell->GetRect()));
    }
}

// ---- Scroll bar and refresh button ----

void CSwitchSourceBar::placeScrollBar() {
    // The first call (from the constructor) creates the bar; every call after that only moves and
    // re-ranges it.
    if (!m_impl->scroll) {
        m_impl->scroll = new QScrollBar(Qt::Vertical, this);
        m_impl->scroll->setObjectName(QStringLiteral("sourceScroll"));
        m_impl->scroll->setProperty("id", kScrollBarId);
        connect(m_impl->scroll, &QScrollBar::actionTriggered, this,
                [this](int action) { scrollBarMoved(action); });
    }
    QScrollBar* scroll = m_impl->scroll;
    scroll->setGeometry(0, 0, kSourceScrollBarWidth, height());
    // The range runs from 0 to the last first input that still fills the rows; the page step is
    // the row count, at least 1.
    const int last = LastFirstInput(inputCount(), m_impl->metrics.visibleRowCount);
    {
        // Blocked so the range and value changes reach no listener.
        const QSignalBlocker block(scroll);
        scroll->setRange(0, last);
        scroll->setSingleStep(1);
        scroll->setPageStep(std::max(1, m_impl->metrics.visibleRowCount));
        scroll->setValue(g_nFirstInput);
    }
    // Hidden when everything fits, e.g. 5 inputs on 8 rows, assuming LastFirstInput then gives 0.
    scroll->setVisible(last > 0);
}

// Works out the next first input from the action, clamped to the bar's range: with first input 4
// and range 0 to 10, page-up gives 3, a drag to 7 gives 7, Home gives 0. Actions not listed are
// ignored.
void CSwitchSourceBar::scrollBarMoved(int action) {
    QScrollBar* scroll = m_impl->scroll;
    int next = g_nFirstInput;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
    case QAbstractSlider::SliderPageStepSub:
        next = std::max(scroll->minimum(), g_nFirstInput - 1);
        break;
    case QAbstractSlider::SliderSingleStepAdd:
    case QAbstractSlider::SliderPageStepAdd:
        next = std::min(scroll->maximum(), g_nFirstInput + 1);
        break;
    case QAbstractSlider::SliderMove:
        next = scroll->sliderPosition();
        break;
    case QAbstractSlider::SliderToMinimum:
        next = scroll->minimum();
        break;
    case QAbstractSlider::SliderToMaximum:
        next = scroll->maximum();
        break;
    default:
        return;
    }
    // One row a step or a page, whatever the style would move.
    scroll->setSliderPosition(next);
    // A step that changes nothing (e.g. step-up at 0) renumbers nothing and does not call the
    // page.
    if (next == g_nFirstInput) {
        return;
    }
    g_nFirstInput = next;
    RenumberCells();
    // The bar redraws immediately, then the page renumbers its grid through inputsScrolled.
    repaint();
    if (m_impl->hooks.inputsScrolled) {
        m_impl->hooks.inputsScrolled();
    }
}

void CSwitchSourceBar::placeRefreshButton() {
    // With no hovered cell the button keeps its last place; trackHover hides it in that case.
    if (const CDrawSourceItem* cell = GetHoverItem()) {
        const SourceCellRect r = SourceRefreshRect(cell->GetRect());
        m_impl->refresh->setGeometry(toQt(r));
        m_impl->refresh->SetItemRect(r.x, r.y, r.width, r.height);
    }
}

// The refresh reads the input, not the cell: the position is copied into the call so a scroll
// during the read does not change which input is read.
void CSwitchSourceBar::RefreshHoveredSource() {
    const CDrawSourceItem* cell = GetHoverItem();
    if (!cell) {
        return;
    }
    // Read on the link's calls; the cell shows the answer once it came.
    const int position = cell->GetPosition();
    CallLink<int>(
        m_parts.link->Calls(), m_impl->calls, "RPM3",
        [inputs = m_parts.matrixInputs.get(), position](CCommunicateManager&) {
            return inputs->RefreshPortStatus(position);
        },
        [this](const LinkReply<int>&) { update(); });
}

// ---- Painting ----

void CSwitchSourceBar::paintEvent(QPaintEvent*) {
    // Frame around the cell area to the right of the scroll bar strip; each cell then draws itself
    // from the matrix input list.
    QPainter p(this);
    p.setPen(QPen(QColor(101, 147, 207), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(kSourceScrollBarWidth, 0, width() - kSourceScrollBarWidth - 1, height() - 1);
    for (const auto& cell : m_impl->cells) {
        cell->Draw(p, *m_parts.matrixInputs);
    }
}

void CSwitchSourceBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The scroll bar's height follows the bar's.
    placeScrollBar();
}

// ---- Hover and help windows ----

void CSwitchSourceBar::showHelp(bool show, const QPoint& at) {
    // With the page's showHelpText hook the page places the window and the bar's own handling is
    // skipped.
    if (m_impl->hooks.showHelpText) {
        m_impl->hooks.showHelpText(show, at.x(), at.y());
        return;
    }
    // Without a page the bar places the window itself.
    CPortHelpText* window = m_impl->current;
    if (!window) {
        return;
    }
    if (!show) {
        // Clearing the port before hiding leaves the window showing no input when it is next
        // shown.
        window->SetPort(-1, -1);
        window->hide();
        return;
    }
    window->move(at);
    if (window->isVisible()) {
        window->update();
    } else {
        window->show();
    }
}

// Finds the first cell containing pt (-1 none). On a change it hides every other help window,
// moves the hover flag, repaints the old and new cells, places the refresh button only for inputs
// OffersSourceRefresh accepts, and starts the leave timer.
void CSwitchSourceBar::trackHover(const QPoint& pt) {
    int index = -1;
    for (std::size_t i = 0; i < m_impl->cells.size(); ++i) {
        if (m_impl->cells[i]->GetRect().Contains(pt.x(), pt.y())) {
            index = static_cast<int>(i);
            break;
        }
    }
    if (index != m_impl->hovered) {
        for (std::size_t i = 0; i < m_impl->helps.size(); ++i) {
            if (static_cast<int>(i) != index) {
                m_impl->helps[i]->hide();
            }
        }
        SetHoverItem(index);
        repaintCell(index);
        repaintCell(m_impl->hovered);
        m_impl->hovered = index;
        const CDrawSourceItem* cell = GetItem(index);
        if (!cell || !OffersSourceRefresh(*m_parts.matrixInputs, cell->GetPosition())) {
            m_impl->refresh->hide();
        } else {
            placeRefreshButton();
            m_impl->refresh->show();
            m_impl->refresh->EnableItem(true);
        }
        m_impl->hoverWatch.start();
    }

    // Help shows only while the pointer is in the cell's help zone; shownHelpCell keeps it from
    // being set up again on every move within the same cell, and leaving the zone hides it.
    const CDrawSourceItem* cell = GetHoverItem();
    if (!cell) {
        showHelp(false, {});
        m_impl->shownHelpCell = -1;
    } else if (m_impl->hovered < static_cast<int>(m_impl->helps.size())) {
        CPortHelpText* window = m_impl->helps[static_cast<std::size_t>(m_impl->hovered)];
        m_impl->current = window;
        if (m_impl->hooks.setHelpWindow) {
            m_impl->hooks.setHelpWindow(window);
        }
        const SourceCellRect r = cell->GetRect();
        if (InSourceHelpZone(r, pt.x())) {
            if (m_impl->shownHelpCell != m_impl->hovered) {
                window->SetPort(cell->GetPosition(), kHelpKindInput);
                // Placed at the cell's right edge and top, in screen coordinates.
                showHelp(true, mapToGlobal(QPoint(r.Right(), r.y)));
                window->show();
                window->ShowPreview();
                m_impl->shownHelpCell = m_impl->hovered;
            }
        } else {
            showHelp(false, {});
            m_impl->shownHelpCell = -1;
        }
    }
    // The page hears the hovered row on every move, even when it did not change.
    if (m_impl->hooks.hoverRowChanged) {
        m_impl->hooks.hoverRowChanged(m_impl->hovered);
    }
}

// The test area is the bar's screen rect minus its left 18 px: a bar at screen x 100, 200 wide,
// counts x 118 to 299 as inside. Outside, it clears hover, hides refresh and help, tells the page
// -1 and stops the timer.
void CSwitchSourceBar::checkCursorLeft() {
    QRect area(mapToGlobal(QPoint(0, 0)), size());
    area.setLeft(area.left() + kLeaveInset);
    if (area.contains(QCursor::pos())) {
        return;
    }
    const int old = m_impl->hovered;
    m_impl->hovered = -1;
    SetHoverItem(-1);
    m_impl->refresh->hide();
    repaintCell(old);
    if (m_impl->hooks.hoverRowChanged) {
        m_impl->hooks.hoverRowChanged(-1);
    }
    showHelp(false, {});
    m_impl->shownHelpCell = -1;
    m_impl->hoverWatch.stop();
}

// ---- Mouse ----

void CSwitchSourceBar::mousePressEvent(QMouseEvent* event) {
    // A left or right press drops any open rename (no store), takes focus and re-hovers the point,
    // so a context menu that follows finds the pressed cell.
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) {
        if (IsEditing()) {
            EndEdit();
        }
        setFocus(Qt::MouseFocusReason);
        trackHover(event->position().toPoint());
    }
    QWidget::mousePressEvent(event);
}

void CSwitchSourceBar::mouseReleaseEvent(QMouseEvent* event) {
    // Nothing of its own; it only forwards to the base class.
    QWidget::mouseReleaseEvent(event);
}

void CSwitchSourceBar::mouseMoveEvent(QMouseEvent* event) {
    // While a rename is open, hover stays frozen on the edited cell.
    if (!IsEditing()) {
        setFocus(Qt::MouseFocusReason);
        trackHover(event->position().toPoint());
    }
    QWidget::mouseMoveEvent(event);
}

void CSwitchSourceBar::mouseDoubleClickEvent(QMouseEvent* event) {
    // The default handling is the second press; the edit starts after it, so the press does not end it.
    QWidget::mouseDoubleClickEvent(event);
    const CDrawSourceItem* cell = GetHoverItem();
    const QPoint pt = event->position().toPoint();
    // The press must still be in the hovered cell and in its name zone; the cell index is worked
    // back from the input: position 12 with first input 10 edits cell 2.
    if (event->button() == Qt::LeftButton && cell && cell->GetRect().Contains(pt.x(), pt.y()) &&
        InSourceNameZone(cell->GetRect(), pt.x())) {
        m_impl->editIndex = cell->GetPosition() - g_nFirstInput;
        BeginEdit();
    }
}

void CSwitchSourceBar::wheelEvent(QWheelEvent* event) {
    // No scrolling during a rename; WheelFirstInput turns the wheel delta into the new first input
    // within the count.
    if (IsEditing()) {
        return;
    }
    const int next = WheelFirstInput(g_nFirstInput, event->angleDelta().y(), inputCount(),
                                     m_impl->metrics.visibleRowCount);
    if (next != g_nFirstInput) {
        g_nFirstInput = next;
        RenumberCells();
        repaint();
        if (m_impl->hooks.inputsScrolled) {
            m_impl->hooks.inputsScrolled();
        }
        // The help window follows the input now under the mouse.
        CPortHelpText* window = m_impl->current;
        if (const CDrawSourceItem* cell = GetHoverItem(); window && cell && window->isVisible()) {
            window->SetPort(cell->GetPosition(), kHelpKindInput);
            window->update();
        }
    }
    event->accept();
}

// ---- Context menu ----

void CSwitchSourceBar::contextMenuEvent(QContextMenuEvent* event) {
    const CDrawSourceItem* cell = GetHoverItem();
    const Qt::MouseButtons buttons = QApplication::mouseButtons();
    // No menu during a rename, off every cell, or while both buttons are held.
    if (IsEditing() || !cell || ((buttons & Qt::LeftButton) && (buttons & Qt::RightButton))) {
        return;
    }
    // Stopping the timer keeps the hover while the menu is pending or open.
    m_impl->hoverWatch.stop();
    const int position = cell->GetPosition();
    const CInputManager* inputs = m_parts.matrixInputs.get();
    const auto row = SourceMenuRowOf(*inputs, position);
    // No menu row for this input: no menu and no device read.
    if (!row) {
        return;
    }
    // The menu shows once the device told what the input takes; a newer right-click replaces one that
    // still waits.
    m_impl->menuCalls.Cancel();
    CallLink<SourceMenuFacts>(
        m_parts.link->Calls(), m_impl->menuCalls, "source menu",
        [row = *row](CCommunicateManager& link) { return ReadSourceMenuFacts(link, row); },
        [this, inputs, position, address = row->address,
         at = event->globalPos()](const LinkReply<SourceMenuFacts>& reply) {
            // A lost link, a rename begun meanwhile or a list read again: the click's menu is no more.
            if (reply.Cancelled() || IsEditing() || inputs->GetPortAddress(position) != address) {
                return;
            }
            showMenu(reply.Value(), position, at);
        });
}

void CSwitchSourceBar::showMenu(const SourceMenuFacts& facts, int position, const QPoint& at) {
    // exec blocks until a choice, returning null when the menu is dismissed; each entry's data
    // holds its command id.
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("sourceInputMenu"));
    AddPortMenuEntries(menu, PlanSourceMenu(facts));
    // The choice is for the input the menu opened on, whatever the cell shows by now.
    if (const QAction* chosen = menu.exec(at)) {
        runCommand(chosen->data().toInt(), position);
    }
}

// Uses the cell hovered at call time; with none nothing runs.
void CSwitchSourceBar::RunInputCommand(int id) {
    if (const CDrawSourceItem* cell = GetHoverItem()) {
        runCommand(id, cell->GetPosition());
    }
}

void CSwitchSourceBar::runCommand(int id, int position) {
    // Id 0 does nothing.
    if (id == 0) {
        return;
    }
    CInputManager* inputs = m_parts.matrixInputs.get();
    COutputManager* outputs = m_parts.matrixOutputs.get();
    // Address and list type are read now, before any call, so the reply can tell whether the input
    // is still the one chosen.
    const std::int32_t address = inputs->GetPortAddress(position);
    const int listType = inputs->GetPortType(position);
    if (id == cmd::kEdidUpdate) {
        UpdateEdidFromWindow(*m_parts.link, m_impl->calls, *inputs, position);
        return;
    }
    // Commands that need no link call run at once and are applied directly.
    if (!SourceMenuCommandRunsOnTheLink(id)) {
        applyOutcome(RunSourceMenuCommand(*m_parts.link, *inputs, *outputs, position, id), position, address,
                     listType);
        return;
    }
    // The writes go to the device in the order they were chosen; the bar shows what it answered.
    CallLink<SourceMenuOutcome>(
        m_parts.link->Calls(), m_impl->calls, "source menu command",
        [inputs, outputs, position, address, id](CCommunicateManager& link) {
            // The list was read again meanwhile: the entry was for an input no longer there.
            if (inputs->GetPortAddress(position) != address) {
                return SourceMenuOutcome{};
            }
            return RunSourceMenuCommand(link, *inputs, *outputs, position, id);
        },
        [this, position, address, listType](const LinkReply<SourceMenuOutcome>& reply) {
            // A cancelled call applies a default-made outcome instead of the reply's value.
            applyOutcome(reply.Cancelled() ? SourceMenuOutcome{} : reply.Value(), position, address,
                         listType);
        });
}

// Applies each part of the outcome in a fixed order: repaint, notices, the page's routing hook,
// the property dialog, a rename, a source refresh.
void CSwitchSourceBar::applyOutcome(const SourceMenuOutcome& out, int position, std::int32_t address,
                                    int listType) {
    update();
    if (out.notice) {
        PresentNotice(*out.notice);
    }
    if (out.modelNotice) {
        PresentNotice(*out.modelNotice);
    }
    if (out.routingChanged && m_impl->hooks.routingChanged) {
        m_impl->hooks.routingChanged();
    }
    if (out.signalProperties) {
        OpenSourcePropertyDialog(this, *m_parts.link, *m_parts.inputs, address, listType);
    }
    if (out.rename) {
        // A rename for an input scrolled out of view finds no cell in BeginEdit, which then just
        // clears editIndex.
        m_impl->editIndex = position - g_nFirstInput;
        BeginEdit();
    }
    if (out.refreshSources) {
        m_parts.runner->StartSourceRefresh();
    }
}

// ---- Rename ----

bool CSwitchSourceBar::IsEditing() const {
    // A rename is open exactly while the edit exists and is shown.
    return m_impl->edit && !m_impl->edit->isHidden();
}

// While the edit is open the refresh button and scroll bar are disabled; the edit covers the cell
// inset by kEditInset, starts with the input's name (empty when it has none) and selects it all.
void CSwitchSourceBar::BeginEdit() {
    const CDrawSourceItem* cell = GetItem(m_impl->editIndex);
    if (!cell) {
        m_impl->editIndex = -1;
        return;
    }
    m_impl->refresh->EnableItem(false);
    m_impl->scroll->setEnabled(false);
    CInplaceEdit* edit = m_impl->edit;
    edit->setGeometry(toQt(cell->GetRect()).adjusted(kEditInset, kEditInset, -kEditInset, -kEditInset));
    const auto name = m_parts.matrixInputs->GetPortName(m_impl->editIndex + g_nFirstInput);
    edit->setText(QString::fromStdString(name.value_or(std::string{})));
    edit->selectAll();
    edit->show();
    edit->setFocus(Qt::OtherFocusReason);
}

void CSwitchSourceBar::EndEdit() {
    m_impl->edit->hide();
    m_impl->refresh->EnableItem(true);
    // The scroll bar is re-enabled only while shown; when hidden it stays disabled.
    if (!m_impl->scroll->isHidden()) {
        m_impl->scroll->setEnabled(true);
    }
    m_impl->editIndex = -1;
}

void CSwitchSourceBar::commitEdit() {
    // No rename open: only the edit is hidden.
    if (m_impl->editIndex != -1) {
        const int index = m_impl->editIndex;
        // The list takes the name at once; the file keeps it once the device told the card's type.
        if (const auto rename = NameMatrixInput(*m_parts.matrixInputs, index + g_nFirstInput,
                                                m_impl->edit->text().toStdString())) {
            CallLink<std::optional<int>>(
                m_parts.link->Calls(), m_impl->calls, "GCTP",
                [rename = *rename](CCommunicateManager& link) { return ReadRenameType(link, rename); },
                [rename = *rename](const LinkReply<std::optional<int>>& reply) {
                    // A cancelled read still stores the rename, with no card type.
                    StoreMatrixRename(rename, reply.Cancelled() ? std::nullopt : reply.Value());
                });
        }
        repaintCell(index);
    }
    EndEdit();
}

} // namespace quorlen

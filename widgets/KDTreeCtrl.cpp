/*
 * Shows the input or output ports as a tree whose items each carry a port index, and ties the
 * mouse to the shared selection and the wall view. A press selects the port and stamps the time
 * used to guard against accidental drags. A drag carries the port's kind and address as encoded
 * text. Hovering a row's middle band opens a help tooltip beside the pane: for inputs one tip per
 * row is made ahead, and for outputs a single tip is made on first use. OnSaveTreeState and
 * OnRestoreTreeState bracket a rebuild of the items.
 */
#include "widgets/KDTreeCtrl.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTreeWidgetItemIterator>

#include "model/InputManager.h"
#include "model/ModelParts.h"
#include "model/OutputManager.h"
#include "platform/Clock.h"
#include "shell/OutputPortActions.h"
#include "shell/PortDrag.h"
#include "shell/PortSelection.h"
#include "shell/PortTreeView.h"
#include "widgets/PortHelpText.h"
#include "widgets/UiNotifier.h"

namespace quorlen {

namespace {

// Badges are 24 pixels square and are drawn just after the item's text, at the top of the text
// rect.
constexpr int kBadgeSize = 24;
// The text band of a row: its top and bottom 10 pixels show no tooltip.
constexpr int kBandInset = 10;
// Fill and frame colours of a selected row while another control has the focus.
const QColor kUnfocusedSelection(251, 153, 55);
const QColor kUnfocusedFrame(51, 153, 255);

// Main input and backups 1 to 3 of a port's switching.
const QPixmap& SwitchBadge(int switchInput) {
    // Built once, on the first call, and kept for the program's life. Index 0 is the main input's
    // "M" badge; indexes 1 to 3 are the backups.
    static const std::array<QPixmap, 4> badges = [] {
        std::array<QPixmap, 4> made;
        const std::array<QColor, 4> colours = {QColor(40, 160, 60), QColor(40, 110, 200),
                                               QColor(200, 140, 30), QColor(170, 60, 170)};
        const std::array<const char*, 4> marks = {"M", "1", "2", "3"};
        for (std::size_t i = 0; i < made.size(); ++i) {
            QPixmap badge(kBadgeSize, kBadgeSize);
            badge.fill(Qt::transparent);
            QPainter p(&badge);
            p.setRenderHint(QPainter::Antialiasing);
            p.setBrush(colours[i]);
            p.setPen(Qt::NoPen);
            p.drawEllipse(2, 2, kBadgeSize - 4, kBadgeSize - 4);
            p.setPen(Qt::white);
            QFont font = p.font();
            font.setPixelSize(12);
            font.setBold(true);
            p.setFont(font);
            p.drawText(QRect(0, 0, kBadgeSize, kBadgeSize), Qt::AlignCenter, QString::fromLatin1(marks[i]));
            made[i] = badge;
        }
        return made;
    }();
    static const QPixmap none;
    // Any other value, -1 included, gets a null pixmap, which the delegate skips.
    return switchInput >= 0 && switchInput < 4 ? badges[static_cast<std::size_t>(switchInput)] : none;
}

// A selected port stays marked while another control has the focus; inputs show their switch badge.
class PortItemDelegate : public QStyledItemDelegate {
public:
    PortItemDelegate(CKDTreeCtrl* tree, const ModelParts& parts)
        : QStyledItemDelegate(tree), m_tree(tree), m_parts(parts) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        const bool unfocused =
            m_tree->isEnabled() && (opt.state & QStyle::State_Selected) && !m_tree->hasFocus();
        const QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
        const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, opt.widget);
        if (unfocused) {
            // The selected state is cleared so the style draws no highlight of its own. The text
            // rect is filled by hand instead, and the text is drawn black.
            opt.state &= ~QStyle::State_Selected;
            opt.palette.setColor(QPalette::Text, Qt::black);
            opt.backgroundBrush = kUnfocusedSelection;
            painter->fillRect(textRect, kUnfocusedSelection);
        }
        QStyledItemDelegate::paint(painter, opt, index);
        // A disabled tree gets neither the frame nor badges.
        if (!m_tree->isEnabled()) {
            return;
        }
        // The right end of the text plus a 4-pixel gap. The frame stops there, or at the text
        // rect's right edge if that comes first, and the badge starts there.
        const int textRight = textRect.left() + opt.fontMetrics.horizontalAdvance(opt.text) + 4;
        if (unfocused) {
            painter->save();
            painter->setPen(QPen(kUnfocusedFrame, 2));
            painter->setBrush(Qt::NoBrush);
            const QRect frame(textRect.left(), textRect.top(),
                              std::min(textRight, textRect.right()) - textRect.left(), textRect.height());
            painter->drawRect(frame.adjusted(1, 1, -1, -1));
            painter->restore();
        }
        if (m_tree->GetKind() == CKDTreeCtrl::kInputTree) {
            // The item's index role is the input port whose switch state picks the badge.
            const int port = index.data(CKDTreeCtrl::kIndexRole).toInt();
            const QPixmap& badge = SwitchBadge(m_parts.inputs->GetSwitchInput(port));
            if (!badge.isNull()) {
                painter->drawPixmap(textRight, textRect.top(), badge);
            }
        }
    }

private:
    CKDTreeCtrl* m_tree;
    const ModelParts& m_parts;
};

Clock::TimePoint now() {
    return GetClock()->Now();
}

} // namespace

CKDTreeCtrl::CKDTreeCtrl(ModelParts& parts, int kind, QWidget* parent)
    : QTreeWidget(parent), m_parts(parts), m_kind(kind) {
    setHeaderHidden(true);
    setRootIsDecorated(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setMouseTracking(true);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setExpandsOnDoubleClick(false);
    // Items stay expanded so that rows stay port indexes.
    setItemsExpandable(false);
    // A collapse that still happens is undone at once, so every item stays visible.
    connect(this, &QTreeWidget::itemCollapsed, this, [](QTreeWidgetItem* item) { item->setExpanded(true); });
    setItemDelegate(new PortItemDelegate(this, m_parts));
    // startDrag hands each drag to this runner. The default runs it as a copy and returns only
    // when the drop has ended.
    m_dragRunner = [](QDrag& drag) { drag.exec(Qt::CopyAction); };
}

const CInputManager& CKDTreeCtrl::portList() const {
    return m_kind == kInputTree ? *m_parts.inputs : *m_parts.outputs;
}

CKDTreeCtrl::~CKDTreeCtrl() {
    // The tooltips are top-level windows of their own; they go with the tree.
    for (CPortHelpText* tip : m_inputTips) {
        delete tip;
    }
    delete m_outputTip;
}

int CKDTreeCtrl::GetItemRow(const QTreeWidgetItem* item) const {
    if (!item) {
        return -1;
    }
    // Counts visible rows from the top item through itemBelow. The result is the item's place in
    // the tree, not its port index, and each call walks the rows up to the item.
    int row = 0;
    for (QTreeWidgetItem* it = topLevelItem(0); it; it = itemBelow(it), ++row) {
        if (it == item) {
            return row;
        }
    }
    return -1;
}

int CKDTreeCtrl::GetPortIndex(const QTreeWidgetItem* item) {
    return item ? item->data(0, kIndexRole).toInt() : -1;
}

std::int32_t CKDTreeCtrl::GetPortAddress(const QTreeWidgetItem* item) const {
    return item ? portList().GetPortAddress(GetPortIndex(item)) : -1;
}

QTreeWidgetItem* CKDTreeCtrl::findByIndex(int index) const {
    if (index < 0) {
        return nullptr;
    }
    // Visits every item in tree order and returns the first one carrying the port index.
    for (QTreeWidgetItemIterator it(const_cast<CKDTreeCtrl*>(this)); *it; ++it) {
        if (GetPortIndex(*it) == index) {
            return *it;
        }
    }
    return nullptr;
}

void CKDTreeCtrl::selectPort(QTreeWidgetItem* item) {
    // Also gives the tree the focus, so the normal selected look is drawn rather than the
    // unfocused one. The port's address is stored as the shared selected source or output.
    setCurrentItem(item);
    setFocus();
    (m_kind == kInputTree ? g_nSelectedSource : g_nSelectedOutput) = GetPortAddress(item);
}

void CKDTreeCtrl::mousePressEvent(QMouseEvent* event) {
    QTreeWidgetItem* item = itemAt(event->position().toPoint());
    // A press on empty space never reaches the base class, so the current selection stays.
    if (!item) {
        return;
    }
    if (event->button() == Qt::RightButton) {
        return; // the context menu selects the item itself
    }
    if (event->button() == Qt::LeftButton) {
        selectPort(item);
        // This press time starts the drag guard that OnBeginDrag checks.
        m_lastPress = now();
    }
    QTreeWidget::mousePressEvent(event);
}

void CKDTreeCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    QTreeWidgetItem* item = itemAt(event->position().toPoint());
    if (!item || event->button() != Qt::LeftButton) {
        return;
    }
    const PortTreeView& view = GetPortTreeView();
    // Acts only when the view has a wall-view callback and it returns true; an unset callback
    // counts as no wall view.
    if (!view.isWallView || !view.isWallView()) {
        return;
    }
    const std::int32_t address = GetPortAddress(item);
    if (m_kind == kInputTree) {
        g_nSelectedSource = address;
        if (view.sourceToSelectedWindow) {
            view.sourceToSelectedWindow(g_nSelectedSource);
        }
        return;
    }
    g_nSelectedOutput = address;
    tagScreenInfo screen;
    screen.nScreenNo = -1;
    screen.nOutputPort = address;
    if (view.outputToScreen) {
        view.outputToScreen(screen);
    }
}

void CKDTreeCtrl::contextMenuEvent(QContextMenuEvent* event) {
    // Falls back to the event's own position when the point mapped from the global position hits
    // no item.
    QTreeWidgetItem* item = itemAt(viewport()->mapFromGlobal(event->globalPos()));
    if (!item) {
        item = itemAt(event->pos());
    }
    if (!item) {
        return;
    }
    // Stored before the item is selected and before the handler runs, so it is already set inside
    // the handler.
    m_contextIndex = GetPortIndex(item);
    selectPort(item);
    if (m_menuHandler) {
        m_menuHandler(*this, item, event->globalPos());
    }
}

// ---- Drag and drop ----

bool CKDTreeCtrl::OnBeginDrag(QTreeWidgetItem* item) {
    // Refuses a null item, and any drag that begins within kDragGuard of the last left press.
    if (!item || now() - m_lastPress < kDragGuard) {
        return false;
    }
    m_dragIndex = GetPortIndex(item);
    m_dragging = true;
    // The hover tooltip is emptied and hidden; while m_dragging is set, mouseMoveEvent shows no
    // new one.
    if (m_currentTip) {
        m_currentTip->SetPort(-1, -1);
        m_currentTip->hide();
    }
    return true;
}

void CKDTreeCtrl::startDrag(Qt::DropActions /*supportedActions*/) {
    QTreeWidgetItem* item = currentItem();
    if (!item) {
        return;
    }
    const QRect rect = visualItemRect(item);
    // The row's picture becomes the drag image. An empty grab ends the call before any drag state
    // is set.
    const QPixmap image = viewport()->grab(rect);
    if (image.isNull() || !OnBeginDrag(item)) {
        return;
    }
    const std::int32_t address = portList().GetPortAddress(m_dragIndex);
    auto* drag = new QDrag(this);
    auto* mime = new QMimeData;
    const std::string port =
        EncodePortDrag({m_kind == kInputTree ? PortDrag::kSource : PortDrag::kOutput, address});
    mime->setData(kPortMimeType, QByteArray::fromStdString(port));
    drag->setMimeData(mime);
    drag->setPixmap(image);
    drag->setHotSpot(QPoint(8, 8));
    // With the default runner this blocks until the drop ends. Only afterwards is the drag deleted
    // later and hovering turned back on.
    m_dragRunner(*drag);
    drag->deleteLater();
    m_dragging = false;
}

// ---- Tooltips ----

void CKDTreeCtrl::CreatePortTooltips(int count) {
    // Cleared first because it points at a tip that is about to be deleted.
    m_currentTip = nullptr;
    for (CPortHelpText* tip : m_inputTips) {
        delete tip;
    }
    m_inputTips.clear();
    // Resetting the last row lets the next hover show a tip even on the same row as before.
    g_nLastInputTipRow = -1;
    for (int row = 0; row < count; ++row) {
        auto* tip = new CPortHelpText(1, row, 1, this);
        tip->resize(kTooltipSize, kTooltipSize);
        tip->LayoutRects();
        m_inputTips.push_back(tip);
    }
}

void CKDTreeCtrl::SetHoverTooltipPort(int port, int kind) {
    if (m_currentTip) {
        m_currentTip->SetPort(port, kind);
    }
}

void CKDTreeCtrl::ClearPreviewFlags() {
    for (CPortHelpText* tip : m_inputTips) {
        // Visible tips restart their preview at once; hidden ones get it from hoverInput when next
        // shown.
        tip->ResetPreview();
        if (tip->isVisible()) {
            tip->ShowPreview();
        }
    }
}

bool CKDTreeCtrl::inTextBand(QTreeWidgetItem* item, const QPoint& pos) const {
    const QRect band = visualItemRect(item).adjusted(0, kBandInset, 0, -kBandInset);
    // Rows are shorter than two insets: the band is then the row's middle line.
    const QRect row = visualItemRect(item);
    // For a 16-pixel row at y 0..15, the band is 10..5, which is inverted. The row's centre is 7,
    // so top = min(10, 7) = 7 and bottom = max(5, 7) = 7: only y 7 shows a tip.
    const int top = std::min(band.top(), row.center().y());
    const int bottom = std::max(band.bottom(), row.center().y());
    return pos.y() >= top && pos.y() <= bottom && pos.x() >= row.left() && pos.x() <= row.right();
}

void CKDTreeCtrl::placeTooltip(CPortHelpText* tip, int globalY, bool rightOfPane) {
    const QPoint paneTopLeft = mapToGlobal(QPoint(0, 0));
    const int paneBottom = paneTopLeft.y() + height();
    // Input tips go to the right of the pane and output tips to its left. The tip follows the
    // pointer's y but is pulled up so its bottom never passes the pane's bottom.
    const int x = rightOfPane ? paneTopLeft.x() + width() : paneTopLeft.x() - tip->width();
    int y = globalY;
    if (y + tip->height() > paneBottom) {
        y = paneBottom - tip->height();
    }
    tip->move(x, y);
}

void CKDTreeCtrl::hideInputTooltip() {
    if (m_currentTip) {
        m_currentTip->SetPort(-1, -1);
        m_currentTip->hide();
    }
    g_nLastInputTipRow = -1;
}

void CKDTreeCtrl::hideOutputTooltip() {
    if (m_outputTip) {
        m_outputTip->SetPort(-1, -1);
        m_outputTip->hide();
    }
    g_nLastOutputTipRow = -1;
}

void CKDTreeCtrl::hoverInput(const QPoint& pos) {
    QTreeWidgetItem* item = itemAt(pos);
    const int row = GetItemRow(item);
    // With no tips made yet, or with the pointer over no row, the tip is hidden.
    if (m_inputTips.empty() || row < 0) {
        hideInputTooltip();
        return;
    }
    const int port = GetPortIndex(item);
    // A port index beyond the tips that were made leaves the current tip exactly as it is.
    if (port < 0 || port >= static_cast<int>(m_inputTips.size())) {
        return;
    }
    if (!inTextBand(item, pos)) {
        hideInputTooltip();
        return;
    }
    m_currentTip = m_inputTips[static_cast<std::size_t>(port)];
    // Only one input tip may show, so the one for another row is hidden.
    for (CPortHelpText* tip : m_inputTips) {
        if (tip != m_currentTip && tip->isVisible()) {
            tip->hide();
        }
    }
    // Moving within the same row while its tip shows does nothing, so the tip stays put instead of
    // following the pointer.
    if (row == g_nLastInputTipRow && m_currentTip->isVisible()) {
        return;
    }
    m_currentTip->SetPort(port, kHelpKindInput);
    placeTooltip(m_currentTip, viewport()->mapToGlobal(pos).y(), true);
    m_currentTip->show();
    m_currentTip->update();
    m_currentTip->ShowPreview();
    g_nLastInputTipRow = row;
}

void CKDTreeCtrl::hoverOutput(const QPoint& pos) {
    QTreeWidgetItem* item = itemAt(pos);
    if (!item || !inTextBand(item, pos)) {
        hideOutputTooltip();
        return;
    }
    if (!m_outputTip) {
        // Made on the first hover and kept until the tree is destroyed.
        m_outputTip = new CPortHelpText(1, -1, kHelpKindOutput, this);
        m_outputTip->resize(kTooltipSize, kTooltipSize);
        m_outputTip->LayoutRects();
    }
    const int output = GetPortIndex(item);
    // Compared against the port index here, whereas the input side compares against the row.
    if (output == g_nLastOutputTipRow && m_outputTip->isVisible()) {
        return;
    }
    m_outputTip->SetPort(output, kHelpKindOutput);
    placeTooltip(m_outputTip, viewport()->mapToGlobal(pos).y(), false);
    m_outputTip->show();
    m_outputTip->update();
    g_nLastOutputTipRow = output;
}

void CKDTreeCtrl::mouseMoveEvent(QMouseEvent* event) {
    // Tooltips follow only a hovering pointer: none appear during a drag or while any button is
    // held.
    if (!m_dragging && event->buttons() == Qt::NoButton) {
        const QPoint pos = event->position().toPoint();
        if (m_kind == kInputTree) {
            hoverInput(pos);
        } else {
            hoverOutput(pos);
        }
    }
    QTreeWidget::mouseMoveEvent(event);
}

void CKDTreeCtrl::leaveEvent(QEvent* event) {
    if (m_kind == kInputTree) {
        hideInputTooltip();
    } else {
        hideOutputTooltip();
    }
    QTreeWidget::leaveEvent(event);
}

// ---- Around a refresh of the sources ----

void CKDTreeCtrl::OnSaveTreeState() {
    // Saves the scroll position and the current row, then keeps the tree hidden until
    // OnRestoreTreeState shows it again.
    m_savedScroll = verticalScrollBar()->value();
    m_savedRow = GetItemRow(currentItem());
    hide();
}

void CKDTreeCtrl::OnRestoreTreeState() {
    verticalScrollBar()->setValue(m_savedScroll);
    // Counted from the top: the rebuilt tree starts there, whatever the scroll bar says.
    int count = 0;
    for (QTreeWidgetItem* it = topLevelItem(0); it; it = itemBelow(it), ++count) {
        if (count == m_savedRow) {
            setCurrentItem(it);
            break;
        }
    }
    // Only the input tree republishes its selection. The press time is renewed so the drag guard
    // counts from the restore.
    if (m_kind == kInputTree && currentItem() && GetItemRow(currentItem()) >= 0) {
        g_nSelectedSource = GetPortAddress(currentItem());
        m_lastPress = now();
    }
    show();
    update();
}

} // namespace quorlen

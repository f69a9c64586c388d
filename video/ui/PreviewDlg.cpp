/*
 * Builds the preview pane: a bottom tab for each preview card, each holding a grid of square
 * cells. A cell draws one source's live picture, or two or four side-by-side sub-pictures for a
 * split source. The cells' own visibility records which page is shown: paging and relayout find
 * the first shown cell and place the following rows × columns cells from there. A left drag from a
 * cell carries its source in the port drag format. A double click sends the card a single-signal
 * mode command and opens the single-signal view once the card replies. Cells are registered as
 * display targets with their card's channel a pause after each show, and removed on hide or
 * destruction.
 */
#include "video/ui/PreviewDlg.h"

#include <QApplication>
#include <QComboBox>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>

#include <algorithm>

#include "base/LangText.h"
#include "link/CommunicateManager.h"
#include "link/LinkStatus.h"
#include "model/InputManager.h"
#include "platform/Waits.h"
#include "shell/PortDrag.h"
#include "shell/PortSelection.h"
#include "shell/RecordCardCtrl.h"
#include "video/ui/DlgSignalShow.h"

namespace quorlen {

namespace {

// Display codes of split sources: 18 gives a cell two sub-pictures and 20 gives four; any other
// code draws the whole picture in the cell.
constexpr int kSplitTwo = 18;
constexpr int kSplitFour = 20;
// When a placement drops cells near the right edge, a cell whose right edge comes closer than this
// to the pane's right edge is hidden.
constexpr int kRightEdgeGap = 50;
constexpr int kTabHeight = 25;
constexpr int kMaxRows = 8;

// One runner is shared by all cells through a function-local static; by default the drag runs
// modally with a copy action.
CPreviewChildDlg::DragRunner& dragRunner() {
    static CPreviewChildDlg::DragRunner runner = [](QDrag& drag) { drag.exec(Qt::CopyAction); };
    return runner;
}

// Converts edges to Qt's x, y, width, height: (0, 221, 40, 248) gives a 40 by 27 rectangle at 0,
// 221.
QRect fromLtrb(int l, int t, int r, int b) {
    return {l, t, r - l, b - t};
}

} // namespace

// ---- One cell ----

CPreviewChildDlg::CPreviewChildDlg(QWidget* parent, const CInputManager& inputs, std::int32_t source,
                                   std::int32_t displayCode, int index)
    : CVideoSinkWidget(parent), m_inputs(inputs), m_source(source), m_displayCode(displayCode),
      m_index(index) {
    setObjectName(QStringLiteral("previewCell"));
    const int parts = source == 0 ? 0 : displayCode == kSplitTwo ? 2 : displayCode == kSplitFour ? 4 : 0;
    for (int i = 0; i < parts; ++i) {
        auto* part = new CVideoSinkWidget(this);
        // Sub-pictures let the mouse through, so presses, drags and double clicks reach the cell
        // itself.
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_subPictures.push_back(part);
    }
}

void CPreviewChildDlg::SetDragRunner(DragRunner runner) {
    dragRunner() = runner ? std::move(runner) : [](QDrag& drag) { drag.exec(Qt::CopyAction); };
}

void CPreviewChildDlg::resizeEvent(QResizeEvent* event) {
    CVideoSinkWidget::resizeEvent(event);
    const int cx = width();
    const int l = 0;
    const int t = 0;
    const int r = width();
    const int b = height();
    // The halves overlap by one pixel: with width 200 the first covers x 0 to 100 and the second x
    // 99 to 200. The size checks skip the layout when the sub-picture count does not match the
    // code.
    if (m_displayCode == kSplitTwo && m_subPictures.size() == 2) {
        m_subPictures[0]->setGeometry(fromLtrb(l, t, l + cx / 2, b));
        m_subPictures[1]->setGeometry(fromLtrb(l + cx / 2 - 1, t, r, b));
    } else if (m_displayCode == kSplitFour && m_subPictures.size() == 4) {
        // Each quarter is cx / 4 wide, so a width of 202 gives four 50-pixel parts and leaves 2
        // pixels uncovered at the right.
        for (int k = 0; k < 4; ++k) {
            m_subPictures[static_cast<std::size_t>(k)]->setGeometry(
                fromLtrb(l + k * (cx / 4), t, l + (k + 1) * (cx / 4), b));
        }
    }
    for (CVideoSinkWidget* part : m_subPictures) {
        part->show();
    }
}

void CPreviewChildDlg::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        m_pressPos = event->position().toPoint();
    }
    CVideoSinkWidget::mousePressEvent(event);
}

void CPreviewChildDlg::mouseMoveEvent(QMouseEvent* event) {
    // A drag starts only after the left button has moved at least the platform drag distance since
    // the press. Clearing m_pressed first means one press starts at most one drag.
    if (m_pressed && (event->buttons() & Qt::LeftButton) &&
        (event->position().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
        m_pressed = false;
        dragSource();
        return;
    }
    CVideoSinkWidget::mouseMoveEvent(event);
}

void CPreviewChildDlg::dragSource() {
    // Selected as a press in the port tree selects it; the canvas takes the drop from the drag's data.
    g_nSelectedSource = m_source;
    auto* drag = new QDrag(this);
    auto* mime = new QMimeData;
    mime->setData(kPortMimeType, QByteArray::fromStdString(EncodePortDrag({PortDrag::kSource, m_source})));
    drag->setMimeData(mime);
    drag->setPixmap(grab());
    drag->setHotSpot(QPoint(8, 8));
    dragRunner()(*drag);
    drag->deleteLater();
}

void CPreviewChildDlg::mouseDoubleClickEvent(QMouseEvent* event) {
    m_pressed = false;
    if (event->button() == Qt::LeftButton && m_inputs.GetPreviewAreaCount(m_source) > 0) {
        // Queued, so the double click has ended before the view opens.
        QMetaObject::invokeMethod(
            this, [this] { emit openSingleSignal(this); }, Qt::QueuedConnection);
    }
    CVideoSinkWidget::mouseDoubleClickEvent(event);
}

// ---- The pane's page ----

CPreviewDlg::CPreviewDlg(CCommunicateManager& link, CRecordCardCtrl& cards, CInputManager& inputs,
                         QWidget* parent)
    : QWidget(parent), m_link(link), m_cards(cards), m_inputs(inputs) {
    setObjectName(QStringLiteral("previewDlg"));
    // The card count is the smaller of the controller's count and its loaded cards, kept within 0
    // to kCards: 6 reported and 5 loaded gives 4.
    const std::vector<recordCard> loaded = cards.GetCards();
    m_cardCount = std::clamp(std::min(cards.GetCardCount(), static_cast<int>(loaded.size())), 0, kCards);

    m_tabCtrl = new QWidget(this);
    m_tabBar = new QTabBar(m_tabCtrl);
    m_tabBar->setShape(QTabBar::RoundedSouth);
    const std::string title = GetLangText("PreviewDlg", "strRecord");
    for (int c = 0; c < m_cardCount; ++c) {
        m_tabBar->addTab(QString::fromStdString(title) + QString::number(c + 1));
    }
    m_prev = new QPushButton(QStringLiteral("<"), m_tabCtrl);
    m_play = new QPushButton(QStringLiteral("play"), m_tabCtrl);
    m_stop = new QPushButton(QStringLiteral("stop"), m_tabCtrl);
    m_next = new QPushButton(QStringLiteral(">"), m_tabCtrl);
    m_rowsList = new QComboBox(m_tabCtrl);
    for (int r = 1; r <= kMaxRows; ++r) {
        m_rowsList->addItem(QString::number(r));
    }
    m_set = new QPushButton(QStringLiteral("set"), m_tabCtrl);
    // The buttons act on the press, as a quick operator expects.
    connect(m_prev, &QPushButton::pressed, this, &CPreviewDlg::OnPrevPage);
    connect(m_next, &QPushButton::pressed, this, &CPreviewDlg::OnNextPage);
    connect(m_set, &QPushButton::pressed, this, &CPreviewDlg::OnSetRows);
    connect(m_tabBar, &QTabBar::currentChanged, this, &CPreviewDlg::OnSelChangeTab);

    // Each card gets one cell per node, numbered within its card and hidden until a layout places
    // it.
    for (int c = 0; c < m_cardCount; ++c) {
        const recordCard& card = loaded[static_cast<std::size_t>(c)];
        int k = 0;
        for (const RecordNode& node : card.nodes) {
            auto* cell = new CPreviewChildDlg(m_tabCtrl, m_inputs, node.source, node.displayCode, k++);
            cell->hide();
            connect(cell, &CPreviewChildDlg::openSingleSignal, this, &CPreviewDlg::OnOpenSingleSignal);
            m_cells[static_cast<std::size_t>(c)].push_back(cell);
        }
    }
}

CPreviewDlg::~CPreviewDlg() {
    // Registrations are removed before the cells go. The single-signal view is parented to the
    // window, not to this pane, so it is deleted here; the QPointer is null if the view is already
    // gone.
    removeRegistrations();
    delete m_single.data();
}

const std::vector<CPreviewChildDlg*>& CPreviewDlg::GetCellArray(int card) const {
    static const std::vector<CPreviewChildDlg*> none;
    return card >= 0 && card < kCards ? m_cells[static_cast<std::size_t>(card)] : none;
}

void CPreviewDlg::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (width() <= 0 || height() <= 0) {
        return;
    }
    layoutControls(width(), height());
    layoutCells(width(), height());
}

// The left column holds <, play and stop, the right column >, the rows list and set, each
// kButtonWidth wide, above a 25-pixel tab bar. With cy 300, < spans y 0 to 221, play 221 to 248,
// stop 248 to 275, and the tab bar 275 to 300.
void CPreviewDlg::layoutControls(int cx, int cy) {
    m_tabCtrl->setGeometry(0, 0, cx, cy);
    m_tabBar->setGeometry(0, cy - kTabHeight, cx, kTabHeight);
    m_prev->setGeometry(fromLtrb(0, 0, kButtonWidth, cy - 79));
    m_play->setGeometry(fromLtrb(0, cy - 79, kButtonWidth, cy - 52));
    m_stop->setGeometry(fromLtrb(0, cy - 52, kButtonWidth, cy - 25));
    m_next->setGeometry(fromLtrb(cx - kButtonWidth, 0, cx, cy - 79));
    m_rowsList->setGeometry(fromLtrb(cx - kButtonWidth, cy - 79, cx, cy - 52));
    m_set->setGeometry(fromLtrb(cx - kButtonWidth, cy - 52, cx, cy - 25));
}

// The first shown cell marks where the current page starts; -1 means no cell is shown.
int CPreviewDlg::firstVisible(const std::vector<CPreviewChildDlg*>& cells) const {
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (!cells[i]->isHidden()) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void CPreviewDlg::hideAllCells() {
    for (auto& cells : m_cells) {
        for (CPreviewChildDlg* cell : cells) {
            cell->hide();
        }
    }
}

void CPreviewDlg::layoutCells(int cx, int cy) {
    // Cells are square, with 49 pixels of height and 90 of width kept for the margins and buttons.
    // With cy 309 and 2 rows the side is 130, and with cx 500 that gives 3 columns.
    const int side = std::max(1, (cy - 49) / m_rows);
    m_cellWidth = side;
    m_cellHeight = side;
    m_columns = std::max(0, (cx - 90) / side);
    // m_currentCard is 1-based; subtracting one and taking the remainder maps it to its slot in
    // m_cells.
    const auto& cells = m_cells[static_cast<std::size_t>(m_currentCard - 1) % kCards];
    const int start = std::max(0, firstVisible(cells));
    hideAllCells();
    placeFrom(start, true);
}

// Fills row by row from cell `first`, one pixel apart between columns and flush between rows,
// starting 5 pixels from the top. With the drop on, width 480 and side 130, the third column ends
// at 432, 48 pixels from the edge, so its cells are hidden and the next page begins there.
void CPreviewDlg::placeFrom(int first, bool dropNearRightEdge) {
    const auto& cells = m_cells[static_cast<std::size_t>(m_currentCard - 1) % kCards];
    const int side = m_cellWidth;
    std::size_t i = static_cast<std::size_t>(std::max(0, first));
    for (int m = 0; m < m_rows && i < cells.size(); ++m) {
        for (int n = 0; n < m_columns && i < cells.size(); ++n, ++i) {
            const int left = kButtonWidth + n * (side + 1);
            const int top = 5 + m * side;
            cells[i]->setGeometry(left, top, side, side);
            cells[i]->show();
            if (dropNearRightEdge && width() - (left + side) < kRightEdgeGap) {
                cells[i]->hide();
            }
        }
    }
}

void CPreviewDlg::OnSelChangeTab(int index) {
    if (index < 0 || index >= m_cardCount) {
        return;
    }
    hideAllCells();
    m_currentCard = index + 1;
    const int side = std::max(1, (height() - 49) / m_rows);
    m_cellWidth = side;
    m_cellHeight = side;
    m_columns = std::max(0, (width() - 90) / side);
    placeFrom(0, true);
}

void CPreviewDlg::OnPrevPage() {
    const auto& cells = m_cells[static_cast<std::size_t>(m_currentCard - 1) % kCards];
    const int f = firstVisible(cells);
    if (f <= 0) {
        return;
    }
    const int page = m_rows * m_columns;
    for (CPreviewChildDlg* cell : cells) {
        cell->hide();
    }
    // Goes back one full page of rows × columns, stopping at 0: with 2 rows, 3 columns and cell 6
    // first, cells 0 to 5 show. Unlike placeFrom, this drops no cell near the right edge.
    const int start = std::max(0, f - page);
    const int side = m_cellWidth;
    int placed = 0;
    for (int i = start; i < static_cast<int>(cells.size()) && placed < page; ++i, ++placed) {
        const int m = placed / std::max(1, m_columns);
        const int n = placed % std::max(1, m_columns);
        cells[static_cast<std::size_t>(i)]->setGeometry(kButtonWidth + n * (side + 1), 5 + m * side, side,
                                                        side);
        cells[static_cast<std::size_t>(i)]->show();
    }
}

void CPreviewDlg::OnNextPage() {
    const auto& cells = m_cells[static_cast<std::size_t>(m_currentCard - 1) % kCards];
    const int f = firstVisible(cells);
    if (f < 0) {
        return;
    }
    int h = -1;
    for (int i = f + 1; i < static_cast<int>(cells.size()); ++i) {
        if (cells[static_cast<std::size_t>(i)]->isHidden()) {
            h = i;
            break;
        }
    }
    if (h < 0) {
        return; // everything from the first shown cell to the end is shown
    }
    // The next n cells take the current cells' rectangles in order: if cells 0 to 5 are shown and
    // there are 9 cells in all, cells 6 to 8 move into the first three places.
    const int n = h - f;
    std::vector<QRect> places;
    for (int i = f; i < h; ++i) {
        places.push_back(cells[static_cast<std::size_t>(i)]->geometry());
    }
    for (CPreviewChildDlg* cell : cells) {
        cell->hide();
    }
    for (int k = 0; k < n && h + k < static_cast<int>(cells.size()); ++k) {
        CPreviewChildDlg* cell = cells[static_cast<std::size_t>(h + k)];
        cell->setGeometry(places[static_cast<std::size_t>(k)]);
        cell->show();
    }
}

void CPreviewDlg::OnSetRows() {
    const int r = m_rowsList->currentIndex() + 1;
    // An empty rows list gives 0 and is ignored, as is the row count already in use.
    if (r == m_rows || r < 1) {
        return;
    }
    // Sizes scale by old rows over new rows, dividing first: 130 going from 1 to 2 rows gives 65,
    // and 65 going from 2 to 3 gives 42.
    m_cellWidth = m_cellWidth / r * m_rows;
    m_cellHeight = m_cellHeight / r * m_rows;
    m_rows = r;
    if (m_cellWidth <= 0) {
        m_cellWidth = 1;
    }
    m_columns = std::max(0, (width() - 2 * m_prev->width() - 4) / m_cellWidth);
    const auto& cells = m_cells[static_cast<std::size_t>(m_currentCard - 1) % kCards];
    for (CPreviewChildDlg* cell : cells) {
        cell->hide();
    }
    const int w0 = m_prev->width();
    // Placement restarts at cell 0 from the top edge, and each cell is one pixel wider than the
    // stored width.
    std::size_t i = 0;
    for (int j = 0; j < r && i < cells.size(); ++j) {
        for (int k = 0; k < m_columns && i < cells.size(); ++k, ++i) {
            cells[i]->setGeometry(w0 + k * (m_cellWidth + 1) + 1, j * m_cellWidth, m_cellWidth + 1,
                                  m_cellHeight);
            cells[i]->show();
        }
    }
    // The stored width now includes that extra pixel, and later paging uses it as the side.
    m_cellWidth += 1;
}

// ---- Live pictures ----

void CPreviewDlg::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Each show and hide raises the generation, so a timer left from an earlier show does nothing:
    // after show, hide and show again, the first timer sees 1 against 3.
    const std::uint64_t generation = ++m_showGeneration;
    // The cards settle before their cells are registered.
    QTimer::singleShot(GetWaits().previewCellsPause, this, [this, generation] {
        if (generation == m_showGeneration && isVisible()) {
            registerCells();
        }
    });
}

void CPreviewDlg::hideEvent(QHideEvent* event) {
    ++m_showGeneration;
    removeRegistrations();
    QWidget::hideEvent(event);
}

void CPreviewDlg::registerCells() {
    if (!m_registered.empty()) {
        return; // registered once while shown
    }
    // The channel is the card's 0-based index. Only cells with a positive source and preview areas
    // are registered.
    for (int c = 0; c < m_cardCount; ++c) {
        for (CPreviewChildDlg* cell : m_cells[static_cast<std::size_t>(c)]) {
            const std::int32_t source = cell->GetSource();
            const int count = source > 0 ? m_inputs.GetPreviewAreaCount(source) : 0;
            const auto areas = source > 0 ? m_inputs.GetPreviewAreas(source) : std::nullopt;
            if (count < 1 || !areas) {
                continue;
            }
            const auto add = [&](int area, CVideoSinkWidget* sink) {
                const tagPortRect& a = (*areas)[static_cast<std::size_t>(area)];
                if (AddDisplayTargetForWindow(c, a.left, a.top, a.right, a.bottom, sink)) {
                    m_registered.emplace_back(c, sink);
                }
            };
            const auto& parts = cell->SubPictures();
            const int limit = cell->GetDisplayCode() == kSplitTwo    ? 2
                              : cell->GetDisplayCode() == kSplitFour ? 4
                                                                     : 0;
            if (limit > 0) {
                // A split cell registers sub-picture i on area i, up to the smallest of its split
                // count, the source's area count and its sub-picture count; any other cell
                // registers itself on area 0.
                for (int i = 0; i < limit && i < count && i < static_cast<int>(parts.size()); ++i) {
                    add(i, parts[static_cast<std::size_t>(i)]);
                }
            } else {
                add(0, cell);
            }
        }
    }
    if (m_link.IsConnected()) {
        m_cards.ConnectAllCards();
    }
    emit cellsAttached();
}

void CPreviewDlg::removeRegistrations() {
    // Each sink is removed from the channel it was added to, one per call; clearing the list
    // afterwards lets the next show register again.
    for (const auto& [channel, sink] : m_registered) {
        const IVideoSink* one[] = {sink};
        m_cards.RemoveTargets(channel, one);
    }
    m_registered.clear();
}

// ---- The single-signal view ----

void CPreviewDlg::OnOpenSingleSignal(CPreviewChildDlg* cell) {
    // Ignored while the view is open or its mode command is still out, so only one view opens at a
    // time.
    if (!cell || m_single || m_openingSingle) {
        return;
    }
    emit previewFlagsToClear();
    // The card, source and code are taken at request time, so a tab change before the reply does
    // not redirect the view.
    const int card = m_currentCard;
    const std::int32_t source = cell->GetSource();
    const std::int32_t displayCode = cell->GetDisplayCode();
    m_openingSingle = true;
    // The view opens once the card has its mode command, whatever it answered.
    CallLink<int>(
        m_link.Calls(), m_calls, "SMNM",
        [card, source](CCommunicateManager& link) {
            return link.CmdSMNM(kUnitDevice, kPrefixNone, card, kPreviewSingleSignal, source);
        },
        [this, card, source, displayCode](const LinkReply<int>&) {
            // The reply is not checked. The view is parented to the window and held by a QPointer,
            // which becomes null when the view is destroyed so that a new one can open.
            m_openingSingle = false;
            m_cards.SetPreviewMode(kPreviewSingleSignal);
            const int index = m_inputs.GetPreviewIndex(source);
            m_single = new CDlgSignalShow(window(), m_link, m_cards, m_inputs, m_calls, card, source,
                                          displayCode, index);
            m_single->show();
        });
}

} // namespace quorlen

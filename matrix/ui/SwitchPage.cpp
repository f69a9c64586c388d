/*
 * Builds the matrix switching page from its head bar, source bar, crosspoint grid, output tree,
 * output scroll bar and two input-scroll buttons, and keeps them in step. RecalcLayout computes
 * one tagSwitchMetrics from the page size, zoom level and port counts and hands it to every bar,
 * so all of them use the same column and row sizes. The scroll positions live in g_nFirstOutput
 * and g_nFirstInput, which the bars read while painting; the Scroll methods go through
 * setFirstOutput or setFirstInput, which repaint only on a real change. Hooks set in the
 * constructor carry hover, button, scroll and routing events between the bars, and load results
 * reach the page through calls queued on its own thread.
 */
#include "matrix/ui/SwitchPage.h"

#include <QLinearGradient>
#include <QPainter>
#include <QScrollBar>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>
#include <utility>

#include "base/LangText.h"
#include "matrix/SwitchLayout.h"
#include "matrix/SwitchPageLoader.h"
#include "matrix/ui/SwitchHeadBar.h"
#include "matrix/ui/SwitchSelectBar.h"
#include "matrix/ui/SwitchSourceBar.h"
#include "model/InputManager.h"
#include "model/ModelParts.h"
#include "model/OutputManager.h"
#include "platform/HandOffMark.h"
#include "widgets/PortHelpText.h"

namespace quorlen {

namespace {

constexpr int kPageButtonSize = 18;
constexpr int kHelpListMatrix = 1;

const QColor kPageBackground(240, 240, 255);
const QColor kStripDark(213, 220, 255);
const QColor kStripLight(245, 250, 255);
const QColor kCountText(116, 101, 131);
const QColor kBandOutline(136, 0, 73);

// A vertical gradient from `top` at the strip's upper edge to `bottom` at its lower edge.
void fillStrip(QPainter& p, const QRect& strip, const QColor& top, const QColor& bottom) {
    QLinearGradient gradient(strip.topLeft(), strip.bottomLeft());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    p.fillRect(strip, gradient);
}

// Stacks the text one character per line for the narrow band boxes, so "Out" becomes "O", "u" and
// "t" on three lines.
QString verticalText(const QString& text) {
    QStringList characters;
    for (const QChar c : text) {
        characters << QString(c);
    }
    return characters.join(QLatin1Char('\n'));
}

// The font family comes from the language text. The size is given in pixels, so the text fits the
// fixed-pixel boxes it is drawn in.
QFont pageFont(int pixels, bool bold) {
    QFont font(QString::fromStdString(GetLangText("SwitchPage", "strFont")));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

} // namespace

CSwitchPage::CSwitchPage(ModelParts& parts, QWidget* parent) : QWidget(parent), m_parts(parts) {
    setObjectName(QStringLiteral("switchPage"));
    setAttribute(Qt::WA_OpaquePaintEvent);

    // All bars exist before any hook is set and before RecalcLayout, which places each of them.
    m_head = new CSwitchHeadBar(m_parts, this);
    m_source = new CSwitchSourceBar(m_parts, this);
    m_source->setObjectName(QStringLiteral("switchSourceBar"));
    m_grid = new CSwitchSelectBar(m_parts, this);
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("matrixOutputTree"));
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(true);
    // A double click on a tree entry renames that output through the rename hook.
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { RenameOutput(item); });

    m_scrollBar = new QScrollBar(Qt::Horizontal, this);
    m_scrollBar->setObjectName(QStringLiteral("switchOutputScroll"));
    // One step is one output column, and a page step of 1 makes a click in the trough also move by
    // just one column.
    m_scrollBar->setSingleStep(1);
    m_scrollBar->setPageStep(1);
    // Dragging the bar writes the shared first output directly. placeScrollBar blocks signals
    // while it sets the value, so this runs only on user changes and cannot loop back through
    // outputsScrolled.
    connect(m_scrollBar, &QScrollBar::valueChanged, this, [this](int value) {
        if (value != g_nFirstOutput) {
            g_nFirstOutput = value;
            outputsScrolled();
        }
    });

    // Both page-owned buttons report through buttonPressed with their id, the same path the head
    // bar's buttons take, so one switch handles every button.
    auto pageButton = [this](int id, const char* glyph, const char* tipKey) {
        auto* button = new QToolButton(this);
        button->setObjectName(QStringLiteral("switchPage%1").arg(id));
        button->setAutoRaise(true);
        button->setFixedSize(kPageButtonSize, kPageButtonSize);
        button->setText(QString::fromUtf8(glyph));
        button->setToolTip(QString::fromStdString(GetLangText("SwitchPage", tipKey)));
        connect(button, &QToolButton::clicked, this, [this, id] { buttonPressed(id); });
        return button;
    };
    m_inputsLast = pageButton(kInputsLastButton, "\u21ca", "strTip1");
    m_inputsPageDown = pageButton(kInputsPageDownButton, "\u2193", "strTip2");

    // Hover in the head bar highlights the whole grid column (row -1). The volume dialog is passed
    // through to the page's own hook and answers -1 when the page has none.
    m_head->SetHooks({.buttonPressed = [this](int id) { buttonPressed(id); },
                      .hoverColumn = [this](int column) { m_grid->SetHover(column, -1); },
                      .outputsScrolled = [this] { outputsScrolled(); },
                      .volumeChanged = [this] { update(); },
                      .runVolumeDialog =
                          [this](const std::string& label) {
                              return m_hooks.runVolumeDialog ? m_hooks.runVolumeDialog(label) : -1;
                          },
                      .sourceEditing = [this] { return m_source->IsEditing(); }});
    // Hover in the grid is mirrored to the head bar's column and the source bar's row. After a
    // switch to all outputs, every head column may have changed, so all of them are invalidated.
    m_grid->SetHooks({.hoverColumn = [this](int column) { m_head->SetHoverColumn(column); },
                      .hoverRow = [this](int row) { m_source->SetHoverRow(row); },
                      .allOutputsSwitched = [this] { m_head->InvalidateColumns(); }});
    CSwitchSourceBar::PageHooks sourceHooks;
    sourceHooks.inputsScrolled = [this] { m_grid->repaint(); };
    sourceHooks.hoverRowChanged = [this](int row) { m_grid->SetHover(-1, row); };
    // The source bar may hand over its own help window; ShowHelpText creates one only if none was
    // set.
    sourceHooks.setHelpWindow = [this](CPortHelpText* window) { m_helpWindow = window; };
    sourceHooks.showHelpText = [this](bool show, int x, int y) { ShowHelpText(show, x, y); };
    sourceHooks.routingChanged = [this] { RoutingChanged(); };
    m_source->SetPageHooks(std::move(sourceHooks));

    // Places the children for the widget's current size; resizeEvent calls this again whenever the
    // size changes.
    RecalcLayout();
}

CSwitchPage::~CSwitchPage() = default;

QToolButton* CSwitchPage::GetPageButton(int id) const {
    // Only the two page-owned buttons are found here; any other id, including a head bar id, gives
    // null.
    return id == kInputsLastButton ? m_inputsLast : id == kInputsPageDownButton ? m_inputsPageDown : nullptr;
}

void CSwitchPage::SetZoomLevel(int level) {
    // Out-of-range levels are normalised before the metrics are rebuilt. repaint paints at once
    // rather than waiting for the event loop.
    m_zoomLevel = ValidSwitchZoomLevel(level);
    RecalcLayout();
    repaint();
}

int CSwitchPage::matrixOutputCount() const {
    return m_parts.matrixOutputs->GetPortCount();
}

int CSwitchPage::matrixInputCount() const {
    return m_parts.matrixInputs->GetPortCount();
}

void CSwitchPage::RecalcLayout() {
    const int outputCount = matrixOutputCount();
    const int inputCount = matrixInputCount();
    // The tree takes a fixed kTreeWidth at the right, and the rest, never negative, is the layout
    // area; a 1000-pixel page leaves 750 pixels.
    m_layoutRect = QRect(0, 0, std::max(0, width() - kTreeWidth), height());
    const int W = m_layoutRect.width();
    const int L = m_layoutRect.left();
    const int T = m_layoutRect.top();
    m_metrics = ComputeSwitchMetrics(W, m_layoutRect.height(), m_zoomLevel, outputCount, inputCount);
    const tagSwitchMetrics& m = m_metrics;

    // From the top: the scroll strip, the band of output names, the head bar, then the source bar
    // and grid side by side, then the bottom strip.
    const QRect headRect(L, T + m.topStripHeight + kSwitchBandHeight, W, m.headHeight);
    // A shrunk output list or a wider page may leave the old first output past the end, so it is
    // clamped before the head bar places its columns.
    g_nFirstOutput = ClampFirstOutput(g_nFirstOutput, m.columnCount, outputCount);
    m_head->SetMetrics(m);
    m_head->SetRect(headRect);
    m_head->setGeometry(headRect);
    m_head->PlaceButtons();

    const int gridHeight = std::max(0, m.gridHeight);
    // bottom() is the head's last row, so the first +1 is the row after it and the second leaves a
    // one-pixel gap.
    const QRect sourceRect(L, headRect.bottom() + 1 + 1, m.sourceWidth, gridHeight);
    if (inputCount < g_nFirstInput + m.inputTestOffset) {
        g_nFirstInput = std::max(0, inputCount - m.visibleRowCount + 1);
    }
    // Caps the first input so the last page stays full. With 10 inputs and 4 visible rows, it is
    // at most 6, showing inputs 6 to 9; with fewer inputs than rows, it is 0.
    g_nFirstInput = std::min(g_nFirstInput, std::max(0, inputCount - m.visibleRowCount));
    m_source->SetMetrics(m);
    m_source->setGeometry(sourceRect);
    // Relayout comes after SetMetrics and setGeometry, so it works from the new values.
    m_source->Relayout();

    const QRect gridRect(sourceRect.right() + 1 + 1, sourceRect.top(), std::max(0, m.totalWidth), gridHeight);
    m_grid->SetMetrics(m);
    m_grid->setGeometry(gridRect);

    // The tree sits right of the grid and reaches from the page's top down to the grid's last row.
    m_tree->setGeometry(gridRect.right() + 1, 0, kTreeWidth, gridRect.bottom() + 1);
    placeScrollBar();

    // Both input buttons sit at the top of the bottom strip, 5 pixels apart.
    const int buttonY = m_layoutRect.bottom() + 1 - m.bottomStripHeight;
    m_inputsLast->move(L + 53, buttonY);
    m_inputsPageDown->move(L + 53 + kPageButtonSize + 5, buttonY);
}

void CSwitchPage::placeScrollBar() {
    const int outputCount = matrixOutputCount();
    // The scroll bar lies in the top strip, over the output columns and right of the source
    // column.
    m_scrollBar->setGeometry(m_layoutRect.left() + m_metrics.sourceWidth, m_layoutRect.top(),
                             std::max(0, m_metrics.columnsAreaWidth), m_metrics.topStripHeight);
    const int maximum = OutputScrollMaximum(m_metrics.columnCount, outputCount);
    // Blocks valueChanged while the range and value are set. Otherwise, matching the bar to
    // g_nFirstOutput would call outputsScrolled, which calls this method again.
    const QSignalBlocker quiet(m_scrollBar);
    m_scrollBar->setRange(0, maximum);
    m_scrollBar->setValue(g_nFirstOutput);
    // Hidden when every output fits, that is, when the largest first output is 0.
    m_scrollBar->setVisible(maximum > 0);
}

void CSwitchPage::buttonPressed(int id) {
    // Head bar ids and the page's own ids share one numbering, so one switch serves both; unknown
    // ids are ignored.
    switch (id) {
    case CSwitchHeadBar::kInputsPageUp:
        ScrollInputsPageUp();
        break;
    case CSwitchHeadBar::kRefreshAll:
        if (m_hooks.refreshAll) {
            m_hooks.refreshAll();
        }
        break;
    case CSwitchHeadBar::kInputsFirst:
        ScrollInputsFirst();
        break;
    case CSwitchHeadBar::kOutputsFirst:
        ScrollOutputsFirst();
        break;
    case CSwitchHeadBar::kOutputsPageLeft:
        ScrollOutputsPageLeft();
        break;
    case CSwitchHeadBar::kOutputsPageRight:
        ScrollOutputsPageRight();
        break;
    case CSwitchHeadBar::kOutputsLast:
        ScrollOutputsLast();
        break;
    case kInputsLastButton:
        ScrollInputsLast();
        break;
    case kInputsPageDownButton:
        ScrollInputsPageDown();
        break;
    default:
        break;
    }
}

// ---- Scrolling ----

void CSwitchPage::setFirstOutput(int first) {
    // Repaints only on a real change, so pressing First while already at the first output does
    // nothing.
    if (first != g_nFirstOutput) {
        g_nFirstOutput = first;
        outputsScrolled();
    }
}

void CSwitchPage::outputsScrolled() {
    // The head's columns, the scroll bar's value, the grid and the band of output names all depend
    // on the first output. The grid repaints at once; the band strip is only scheduled.
    m_head->InvalidateColumns();
    placeScrollBar();
    m_grid->repaint();
    update(QRect(m_layoutRect.left(), m_layoutRect.top() + m_metrics.topStripHeight, m_layoutRect.width(),
                 kSwitchBandHeight));
}

void CSwitchPage::setFirstInput(int first) {
    if (first != g_nFirstInput) {
        g_nFirstInput = first;
        inputsScrolled();
    }
}

void CSwitchPage::inputsScrolled() {
    // The source cells are renumbered for the new first input before the source bar and grid
    // repaint.
    m_source->RenumberCells();
    m_source->repaint();
    m_grid->repaint();
}

void CSwitchPage::ScrollOutputsFirst() {
    setFirstOutput(0);
}

void CSwitchPage::ScrollOutputsPageLeft() {
    // The From helpers compute the new first position from the current one and the visible count;
    // the right and last ones also take the output count so they stop at the end.
    setFirstOutput(ScrollOutputsPageLeftFrom(g_nFirstOutput, m_metrics.columnCount));
}

void CSwitchPage::ScrollOutputsPageRight() {
    setFirstOutput(ScrollOutputsPageRightFrom(g_nFirstOutput, m_metrics.columnCount, matrixOutputCount()));
}

void CSwitchPage::ScrollOutputsLast() {
    setFirstOutput(ScrollOutputsLastFrom(g_nFirstOutput, m_metrics.columnCount, matrixOutputCount()));
}

void CSwitchPage::ScrollInputsFirst() {
    setFirstInput(0);
}

void CSwitchPage::ScrollInputsPageUp() {
    setFirstInput(ScrollInputsPageUpFrom(g_nFirstInput, m_metrics.visibleRowCount));
}

void CSwitchPage::ScrollInputsPageDown() {
    setFirstInput(ScrollInputsPageDownFrom(g_nFirstInput, m_metrics.visibleRowCount, matrixInputCount()));
}

void CSwitchPage::ScrollInputsLast() {
    setFirstInput(ScrollInputsLastFrom(g_nFirstInput, m_metrics.visibleRowCount, matrixInputCount()));
}

// ---- Routing and loads ----

void CSwitchPage::ApplySwitchList(std::span<const std::int32_t> values) {
    // Changes the routing on the caller's thread. The repaint is queued so it runs on the page's
    // thread, the only thread where Qt widgets may be painted.
    ApplySwitchListToRouting(values, *m_parts.matrixInputs, *m_parts.matrixOutputs);
    QMetaObject::invokeMethod(
        this, [this] { RoutingChanged(); }, Qt::QueuedConnection);
}

void CSwitchPage::RoutingChanged() {
    // Both the head bar's routing squares and the grid's switched dots show the routing.
    m_head->InvalidateColumns();
    m_grid->repaint();
}

void CSwitchPage::Refresh() {
    // A load may change the port counts, so the metrics are recomputed before the source cells are
    // rebuilt and every part is scheduled for repaint.
    RecalcLayout();
    m_source->RebuildCells();
    update();
    m_head->update();
    m_grid->update();
    m_source->update();
}

void CSwitchPage::SetOutputTreeEntries(const std::vector<OutputTreeEntry>& entries) {
    // Replaces every entry. Each item keeps its output address in Qt::UserRole, where RenameOutput
    // reads it back.
    m_tree->clear();
    for (const OutputTreeEntry& entry : entries) {
        auto* item = new QTreeWidgetItem(m_tree, QStringList{QString::fromStdString(entry.text)});
        item->setData(0, Qt::UserRole, entry.address);
    }
}

void CSwitchPage::ReloadOutputTree() {
    SetOutputTreeEntries(BuildOutputTreeEntries(*m_parts.matrixOutputs));
}

void CSwitchPage::RenameOutput(QTreeWidgetItem* item) {
    // Without an item or a rename hook, there is nothing to ask.
    if (!item || !m_hooks.askOutputName) {
        return;
    }
    const std::int32_t address = item->data(0, Qt::UserRole).toInt();
    // The dialog starts from the stored name for the address; a cancelled dialog returns nothing
    // and leaves the name as it is.
    const auto name = m_hooks.askOutputName(QString::fromStdString(StoredMatrixOutputName(address)));
    if (!name) {
        return;
    }
    StoreMatrixOutputName(address, name->toStdString());
    // The tree is rebuilt from the output list so that it shows the new name.
    ReloadOutputTree();
    update();
}

std::shared_ptr<SwitchPageTarget> CSwitchPage::MakeLoadTarget() {
    // Each sink holds only a guarded pointer, since the loader may outlive the page.
    QPointer<CSwitchPage> page(this);
    // Queues `work` on the page's thread; if the page is already gone, nothing is queued.
    auto post = [page](auto work) {
        if (page) {
            QMetaObject::invokeMethod(page.data(), MarkHandOff(std::move(work)), Qt::QueuedConnection);
        }
    };
    SwitchPageLoader::Sinks sinks;
    sinks.blocked = [page, post](BlockedCrosspoints blocked) {
        // The page is checked again inside, because it may be destroyed between queuing and
        // running; mutable lets the captured list be moved into the select bar.
        post([page, blocked = std::move(blocked)]() mutable {
            if (page) {
                page->GetSelectBar()->SetBlockedCrosspoints(std::move(blocked));
            }
        });
    };
    sinks.tree = [page, post](std::vector<OutputTreeEntry> entries) {
        post([page, entries = std::move(entries)] {
            if (page) {
                page->SetOutputTreeEntries(entries);
            }
        });
    };
    sinks.volumes = [page, post] {
        post([page] {
            if (page) {
                page->update();
                page->GetHeadBar()->update();
                page->GetSourceBar()->update();
            }
        });
    };
    // The loader is returned through its SwitchPageTarget base and passes its results on only
    // through these sinks.
    return std::make_shared<SwitchPageLoader>(m_parts, std::move(sinks));
}

// ---- Help window ----

void CSwitchPage::ShowHelpText(bool show, int x, int y) {
    // Created only if the source bar did not hand one over through setHelpWindow.
    if (!m_helpWindow) {
        auto* help = new CPortHelpText(kHelpListMatrix, this);
        // A frameless tool-tip window floats at screen coordinates, outside the page's layout.
        help->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
        m_helpWindow = help;
    }
    if (!show) {
        // Clears the port before hiding, so a later show has no port until SetHelpPort sets one.
        m_helpWindow->SetPort(-1, -1);
        if (m_helpWindow->isVisible()) {
            m_helpWindow->hide();
        }
        return;
    }
    const QSize size = m_helpWindow->size();
    const int bottom = mapToGlobal(m_layoutRect.topLeft()).y() + m_layoutRect.height();
    // Moves the window up when it would run past the page's bottom. With the layout's bottom at
    // screen y 900, a 120-pixel window asked for at y 820 would end at 940, so it is placed at 900
    // minus the bottom strip minus 120.
    if (bottom < size.height() + y) {
        y = bottom - m_metrics.bottomStripHeight - size.height();
    }
    // A cell's own window may be a child widget rather than a window of its own.
    const QPoint at = m_helpWindow->isWindow() || !m_helpWindow->parentWidget()
                          ? QPoint(x, y)
                          : m_helpWindow->parentWidget()->mapFromGlobal(QPoint(x, y));
    m_helpWindow->setGeometry(at.x(), at.y(), size.width(), size.height());
    if (m_helpWindow->isVisible()) {
        m_helpWindow->update();
    } else {
        m_helpWindow->show();
    }
}

void CSwitchPage::SetHelpPort(int position, int kind) {
    if (m_helpWindow) {
        m_helpWindow->SetPort(position, kind);
    }
}

bool CSwitchPage::IsHelpTextVisible() const {
    return m_helpWindow && m_helpWindow->isVisible();
}

void CSwitchPage::InvalidateHelpText() {
    if (m_helpWindow) {
        m_helpWindow->update();
    }
}

// ---- Painting ----

std::vector<QString> CSwitchPage::BandNames() const {
    std::vector<QString> names;
    COutputManager* outputs = m_parts.matrixOutputs.get();
    // Column 0 is the all-outputs column and has no name, so column i names output g_nFirstOutput
    // + i - 1, and names[0] belongs to column 1.
    for (int i = 1; i < m_metrics.columnCount; ++i) {
        names.push_back(QString::fromStdString(MatrixOutputBandName(*outputs, g_nFirstOutput + i - 1)));
    }
    return names;
}

void CSwitchPage::drawOutputLabels(QPainter& p) {
    const std::vector<QString> names = BandNames();
    p.setFont(pageFont(12, false));
    for (int i = 1; i < m_metrics.columnCount; ++i) {
        // Each box is one column wide, shifted past the source column plus 6 pixels, in the band
        // below the top strip.
        const QRect box(m_layoutRect.left() + m_metrics.sourceWidth + 1 + 5 + i * m_metrics.columnWidth,
                        m_layoutRect.top() + m_metrics.topStripHeight, m_metrics.columnWidth,
                        kSwitchBandHeight);
        p.setPen(QPen(kBandOutline, 1));
        p.setBrush(Qt::NoBrush);
        // The outline is inset by 2 and the fill by 3, so the fill leaves the outline's top and
        // left edges visible.
        p.drawRect(box.adjusted(2, 2, -3, -3));
        p.fillRect(box.adjusted(3, 3, -3, -3), kStripLight);
        p.setPen(kCountText);
        p.drawText(box, Qt::AlignCenter, verticalText(names[static_cast<std::size_t>(i - 1)]));
    }
}

void CSwitchPage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), kPageBackground);
    const tagSwitchMetrics& m = m_metrics;
    const int W = m_layoutRect.width();
    fillStrip(p, QRect(0, 0, W, m.topStripHeight), kStripDark, kStripLight);
    // The bottom strip starts below the top strip, the head bar, the grid and the band.
    const int bottomTop = m.topStripHeight + m.headHeight + std::max(0, m.gridHeight) + kSwitchBandHeight;
    fillStrip(p, QRect(0, bottomTop, W, m.bottomStripHeight), kStripLight, kStripDark);

    p.setFont(pageFont(12, true));
    p.setPen(kCountText);
    // Inset by 5 pixels on each side within the source column's width.
    const QRect countRect(m_layoutRect.left() + 5, m_layoutRect.top() + 1, m.sourceWidth - 10,
                          m.topStripHeight - 1);
    const QString counts =
        QString::fromStdString(SwitchPortCountText(*m_parts.matrixInputs, *m_parts.matrixOutputs));
    // Elided at the right, so a long count text stays on one line inside the source column.
    p.drawText(countRect, Qt::AlignCenter | Qt::TextSingleLine,
               p.fontMetrics().elidedText(counts, Qt::ElideRight, countRect.width()));
    drawOutputLabels(p);
}

void CSwitchPage::resizeEvent(QResizeEvent* event) {
    // Every resize recomputes the metrics and places all children again.
    RecalcLayout();
    QWidget::resizeEvent(event);
}

void CSwitchPage::showEvent(QShowEvent* event) {
    m_tree->show();
    QWidget::showEvent(event);
}

void CSwitchPage::hideEvent(QHideEvent* event) {
    // The help window may be a tool-tip window of its own, so it is hidden with the page rather
    // than left on screen.
    if (m_helpWindow && m_helpWindow->isVisible()) {
        m_helpWindow->hide();
    }
    QWidget::hideEvent(event);
}

} // namespace quorlen

/*
 * Implements the input crop dialog and its preview area. The constructor lays out the list,
 * buttons and preview, queues device reads of each top-level input's timing and crop, and fills
 * the list only when the reading gate reports them done. Rows map to input ports through
 * m_rowPorts. Columns 3 to 6 hold x, y, width and height; they are edited by hand or by a drag on
 * the preview, which rewrites them and redraws the outline. Apply and cancel send the checked
 * rows' crops in a background run, then mark each row and store the results in the input list.
 */
#include "devicecfg/ui/InCutDlg.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "base/LangText.h"
#include "devicecfg/ui/PortGridList.h"
#include "link/CommunicateManager.h"
#include "link/InputPortValues.h"
#include "link/LinkStatus.h"
#include "model/InputManager.h"
#include "model/ResolutionManager.h"
#include "widgets/ColourButton.h"
#include "widgets/NoticePresenter.h"
#include "widgets/PackText.h"
#include "widgets/ReadingGate.h"
#include "widgets/RedrawLock.h"
#include "widgets/TemplateText.h"

namespace quorlen {

namespace {

// Columns 3 to 6 are the crop's x, y, width and height, as setColumns lays them out; column 7
// shows each row's apply outcome.
constexpr int kFirstCutColumn = 3;
constexpr int kResultColumn = 7;
// Fixed size of the preview area; fitToPreview widens or narrows the dialog by its width.
constexpr QSize kPreviewAreaSize{360, 260};

const PackSection lang{"InCutDlg"};

// Not auto-default: a focused button does not become the dialog's default for the Enter key.
QPushButton* button(const QString& label, const char* name, QWidget* parent) {
    auto* b = new QPushButton(label, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

// The four cells of a port's crop: its record keeps x, y, width and height in that order.
CutCells CellsOf(const tagPortRect& rect) {
    return {rect.left, rect.top, rect.right, rect.bottom};
}
// Inverse of CellsOf: x, y, width and height go back into left, top, right and bottom.
tagPortRect RectOf(const CutCells& cells) {
    return {cells.x, cells.y, cells.width, cells.height};
}

} // namespace

// ---- Preview area ----

CutPreviewArea::CutPreviewArea(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("cutPreview"));
    setFixedSize(kPreviewAreaSize);
    setMouseTracking(true);
    // The band shows the drag in progress; as a child of the area its geometry is in area
    // coordinates.
    m_band = new QRubberBand(QRubberBand::Rectangle, this);
}

// A new box drops any drag in progress, since its start point belongs to the old box.
void CutPreviewArea::SetBox(const PreviewBox& box, const QColor& background) {
    m_box = box;
    m_background = background;
    m_band->hide();
    m_dragging = false;
    update();
}

void CutPreviewArea::SetOutline(const std::optional<CutCells>& cut) {
    m_outline = cut;
    update();
}

void CutPreviewArea::paintEvent(QPaintEvent* event) {
    (void)event;
    QPainter painter(this);
    const QRect box(m_box.left, m_box.top, m_box.width, m_box.height);
    painter.fillRect(box, m_background);
    if (m_outline) {
        // CutOutline maps the crop, in input pixels, onto the box; a (40, 40, 40) background gives
        // a (215, 215, 215) outline.
        const PreviewBox outline = CutOutline(m_box, *m_outline);
        // Drawn in the colour opposite to the background, so it shows on any of them.
        painter.setPen(
            QColor(255 - m_background.red(), 255 - m_background.green(), 255 - m_background.blue()));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(outline.left, outline.top, outline.width, outline.height);
    }
}

void CutPreviewArea::mousePressEvent(QMouseEvent* event) {
    // Only a left press inside the box starts a drag; the band starts as an empty rectangle at the
    // press point.
    if (event->button() != Qt::LeftButton || !inBox(event->position().toPoint())) {
        return;
    }
    m_dragging = true;
    m_start = event->position().toPoint();
    setCursor(Qt::CrossCursor);
    m_band->setGeometry(QRect(m_start, QSize()));
    m_band->show();
}

void CutPreviewArea::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (!inBox(p)) {
        // Leaving the box ends the drag; nothing is kept.
        unsetCursor();
        m_dragging = false;
        m_band->hide();
        return;
    }
    setCursor(Qt::CrossCursor);
    if (m_dragging) {
        // normalized() keeps the band valid when dragging up or left of the start point.
        m_band->setGeometry(QRect(m_start, p).normalized());
    }
}

void CutPreviewArea::mouseReleaseEvent(QMouseEvent* event) {
    // A release with no drag in progress, such as after leaving the box, or of another button, is
    // ignored.
    if (!m_dragging || event->button() != Qt::LeftButton) {
        return;
    }
    m_dragging = false;
    m_band->hide();
    const QPoint end = event->position().toPoint();
    // The drag is reported only if it also ends inside the box; the two corners are passed
    // unordered.
    if (inBox(end)) {
        emit rectDrawn(m_start, end);
    }
}

// ---- Dialog ----

CInCutDlg::CInCutDlg(CInputManager& inputs, InCutDeps deps, QWidget* parent)
    : QDialog(parent), m_inputs(inputs), m_deps(deps) {
    setWindowTitle(lang("strTitle"));
    auto* portGroup = new QGroupBox(TemplateText("Input ports list", "输入端口列表", "輸入端口列表"), this);
    m_list = new CMylistCtrl(portGroup);
    m_list->setObjectName(QStringLiteral("cutList"));
    m_list->SetRecolourOnCheck(false);
    // Only the four crop columns are editable.
    for (int column = kFirstCutColumn; column < kFirstCutColumn + 4; ++column) {
        m_list->SetColumnEditable(column, true);
    }
    m_list->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                            QAbstractItemView::EditKeyPressed);
    auto* selectAll = button(TemplateText("select all", "全选", "全選"), "selectAll", portGroup);
    auto* uncheck = button(TemplateText("uncheck", "全不选", "全不選"), "uncheck", portGroup);
    auto* invert = button(TemplateText("Invert", "反选", "反選"), "invert", portGroup);
    auto* cancelCut =
        button(TemplateText("Cancel the cutting", "取消切割", "取消切割"), "cancelCut", portGroup);
    auto* checks = new QHBoxLayout;
    checks->addWidget(selectAll);
    checks->addWidget(uncheck);
    checks->addWidget(invert);
    checks->addStretch();
    checks->addWidget(cancelCut);
    auto* portLayout = new QVBoxLayout(portGroup);
    portLayout->addWidget(m_list);
    portLayout->addLayout(checks);

    auto* outputGroup =
        new QGroupBox(TemplateText("Analog output Settings", "模拟输出设置", "模擬輸出設定"), this);
    m_previewButton =
        button(TemplateText("Output Preview>>", "输出预览>>", "輸出預覽>>"), "preview", outputGroup);
    m_colour = new ColourButton(outputGroup);
    m_colour->setObjectName(QStringLiteral("colour"));
    m_colour->setText(TemplateText("Choose Color", "选择颜色", "選擇顏色"));
    m_colour->SetColour(Qt::black);
    auto* outputLayout = new QHBoxLayout(outputGroup);
    outputLayout->addWidget(m_previewButton);
    outputLayout->addWidget(new QLabel(TemplateText("bgcolor:", "背景色：", "背景色："), outputGroup));
    outputLayout->addWidget(m_colour);
    outputLayout->addStretch();

    auto* apply = button(TemplateText("apply", "应用", "應用"), "apply", this);
    auto* close = button(TemplateText("close", "关闭", "關閉"), "close", this);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(apply);
    bottom->addWidget(close);
    bottom->addStretch();
    auto* left = new QVBoxLayout;
    left->addWidget(portGroup, 1);
    left->addWidget(outputGroup);
    left->addLayout(bottom);
    m_preview = new CutPreviewArea(this);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addWidget(m_preview, 0, Qt::AlignTop);

    connect(selectAll, &QPushButton::clicked, this, &CInCutDlg::OnSelectAll);
    connect(uncheck, &QPushButton::clicked, this, &CInCutDlg::OnSelectNone);
    connect(invert, &QPushButton::clicked, this, &CInCutDlg::OnInvertSelection);
    connect(cancelCut, &QPushButton::clicked, this, &CInCutDlg::OnCancelCut);
    connect(m_previewButton, &QPushButton::clicked, this, &CInCutDlg::OnTogglePreview);
    connect(apply, &QPushButton::clicked, this, &CInCutDlg::OnApply);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    connect(m_preview, &CutPreviewArea::rectDrawn, this, &CInCutDlg::OnCutRectDrawn);
    connect(m_colour, &ColourButton::ColourChanged, this,
            [this](const QColor& colour) { m_preview->SetBox(m_preview->Box(), colour); });
    connect(m_list, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        // Edits to the previewed row's crop columns redraw the outline at once; other rows and
        // columns leave the preview alone.
        if (item->row() == m_previewRow && item->column() >= kFirstCutColumn &&
            item->column() < kResultColumn) {
            updateOutline();
        }
    });

    // Close stays usable while the device is read: the operator may leave before it answers.
    m_gate = new CReadingGate(this, {close});
    // The list is filled only when the gate reports the reads done, so rows show the timings and
    // crops the device answered; OnTimer then sets the preview button for the filled list.
    setColumns();
    loadPortData();
    fitToPreview();
    m_gate->WhenDone([this] {
        fillPortList();
        OnTimer();
    });
    // Polls the checked rows every 100 ms to enable or disable the preview button.
    m_timer = new QTimer(this);
    m_timer->setInterval(100);
    connect(m_timer, &QTimer::timeout, this, &CInCutDlg::OnTimer);
    m_timer->start();
    OnTimer();
    resize(760, 420);
}

void CInCutDlg::reject() {
    QDialog::reject();
    close();
}

void CInCutDlg::done(int result) {
    m_calls.Cancel();
    QDialog::done(result);
}

bool CInCutDlg::Busy() const {
    return m_gate->Reading() || m_run.Busy();
}

// The index bound is tested first, so a list that shrank is never indexed past its end.
bool CInCutDlg::samePort(int port, std::uint32_t address) const {
    // The program's list may have been read again meanwhile.
    return port < m_inputs.GetPortCount() &&
           static_cast<std::uint32_t>(m_inputs.GetPortAddress(port)) == address;
}

void CInCutDlg::loadPortData() {
    for (int i = 0; i < m_inputs.GetPortCount(); ++i) {
        // Only top-level inputs that are not sub-ports are read; fillPortList applies the same
        // test plus the cut flag.
        if (m_inputs.GetAddressLevel(i) != 0 || m_inputs.GetSubPortCode(i) != 0) {
            continue;
        }
        const auto address = static_cast<std::uint32_t>(m_inputs.GetPortAddress(i));
        // The timing is read only while it is marked unread; the crop is read for every such port.
        if (m_inputs.GetTiming(i).lastMember == kTimingFlagUnread) {
            CallLink<DeviceRead<TimingValues>>(
                m_deps.link->Calls(), m_calls, "RINT",
                ReadWork<TimingValues>([address](CCommunicateManager& link, TimingValues& value) {
                    return link.CmdRINT(address, kPrefixInput, 0, value);
                }),
                GatedReply<DeviceRead<TimingValues>>(*m_gate, [this, i, address](const auto& reply) {
                    // A reply is used only if it carries a value and the port index still names
                    // the same address.
                    if (const TimingValues* values = Answered(reply); values && samePort(i, address)) {
                        m_inputs.SetTiming(i, FromTimingValues(*values));
                    }
                }));
        }
        CallLink<DeviceRead<PortRect>>(
            m_deps.link->Calls(), m_calls, "RCUT",
            // Not asked once the link is gone (a silent answer before it ends the link).
            ReadWork<PortRect>([address](CCommunicateManager& link, PortRect& cut) {
                return link.IsConnected() ? link.CmdRCUT(address, kPrefixInput, cut) : -1;
            }),
            GatedReply<DeviceRead<PortRect>>(*m_gate, [this, i, address](const auto& reply) {
                if (const PortRect* cut = Answered(reply); cut && samePort(i, address)) {
                    // The device's left, top, width and height go into the record through RectOf,
                    // in the order CellsOf reads them back.
                    m_inputs.SetPortRect(i, RectOf({cut->left, cut->top, cut->width, cut->height}));
                }
            }));
    }
}

void CInCutDlg::setColumns() {
    m_list->SetColumns({{lang("strNO"), Qt::AlignRight, 45},
                        {lang("strName"), Qt::AlignLeft, 65},
                        {lang("strResolution"), Qt::AlignRight, 135},
                        {lang("strStatrX"), Qt::AlignHCenter, 60},
                        {lang("strStatrY"), Qt::AlignHCenter, 60},
                        {lang("strWidth"), Qt::AlignHCenter, 60},
                        {lang("strHeight"), Qt::AlignHCenter, 60},
                        {lang("strApplyState"), Qt::AlignHCenter, 80}});
}

void CInCutDlg::fillPortList() {
    const CRedrawLock lock(m_list);
    for (int i = 0; i < m_inputs.GetPortCount(); ++i) {
        // Ports whose cut flag is 0 are not listed, so row numbers and m_rowPorts count only
        // listed ports.
        if (m_inputs.GetAddressLevel(i) != 0 || m_inputs.GetSubPortCode(i) != 0 ||
            m_inputs.GetCutFlag(i) == 0) {
            continue;
        }
        const tagTiming timing = m_inputs.GetTiming(i);
        // The stored crop is clamped to the active resolution, so the shown crop lies within
        // hActive by vActive.
        const CutCells cut = ClampCut(CellsOf(m_inputs.GetPortRect(i)), timing.hActive, timing.vActive);
        const int row = m_list->rowCount();
        m_list->AddRow(
            {QString::number(row + 1), QString::fromStdString(m_inputs.GetPortName(i).value_or("")),
             QString::fromStdString(CResolutionManager::FormatTiming(timing)), QString::number(cut.x),
             QString::number(cut.y), QString::number(cut.width), QString::number(cut.height), QString()},
            static_cast<std::uint32_t>(m_inputs.GetPortAddress(i)));
        // m_rowPorts[row] is each row's port index, pushed in step with AddRow; sendCuts and
        // OnTogglePreview index it by row.
        m_rowPorts.push_back(i);
    }
    if (m_list->rowCount() > 0) {
        m_list->selectRow(0);
    }
}

void CInCutDlg::fitToPreview() {
    // The dialog grows to the right by the preview area, the list keeping its width.
    const int extra = m_preview->width() + layout()->spacing();
    // The dialog is resized only when visibility changes. In the constructor the area starts
    // visible and is hidden here, which shrinks the dialog by extra.
    const bool wasShown = m_preview->isVisibleTo(this);
    m_preview->setVisible(m_previewShown);
    if (m_previewShown != wasShown) {
        // Example: a 360-wide area with 6 pixels of spacing widens the dialog by 366 when shown
        // and narrows it by 366 when hidden.
        resize(width() + (m_previewShown ? extra : -extra), height());
    }
}

void CInCutDlg::OnSelectAll() {
    const CRedrawLock lock(m_list);
    for (int row = 0; row < m_list->rowCount(); ++row) {
        m_list->SetChecked(row, true);
    }
}

void CInCutDlg::OnSelectNone() {
    const CRedrawLock lock(m_list);
    for (int row = 0; row < m_list->rowCount(); ++row) {
        m_list->SetChecked(row, false);
    }
}

void CInCutDlg::OnInvertSelection() {
    const CRedrawLock lock(m_list);
    for (int row = 0; row < m_list->rowCount(); ++row) {
        m_list->SetChecked(row, !m_list->IsChecked(row));
    }
}

void CInCutDlg::OnTimer() {
    // While the preview is shown the button keeps its state, so it can close the preview whatever
    // is checked.
    if (m_previewShown) {
        return;
    }
    // Opening the preview needs exactly one checked row, the one it draws.
    m_previewButton->setEnabled(m_list->CheckedRows().size() == 1);
}

void CInCutDlg::OnTogglePreview() {
    m_previewShown = !m_previewShown;
    fitToPreview();
    QString caption = m_previewButton->text();
    // Arrows and spaces are stripped from both ends before the new arrows go on: "Output
    // Preview>>" becomes "Output Preview<<" on opening and back on closing.
    while (!caption.isEmpty() && QStringLiteral("> <").contains(caption.front())) {
        caption.remove(0, 1);
    }
    while (!caption.isEmpty() && QStringLiteral("> <").contains(caption.back())) {
        caption.chop(1);
    }
    m_previewButton->setText(caption + (m_previewShown ? QStringLiteral("<<") : QStringLiteral(">>")));
    const std::vector<int> checked = m_list->CheckedRows();
    // The first checked row is previewed; with none checked, -1 leaves the box at a default timing
    // with no outline.
    m_previewRow = checked.empty() ? -1 : checked.front();
    tagTiming timing;
    if (m_previewRow >= 0) {
        timing = m_inputs.GetTiming(m_rowPorts[static_cast<std::size_t>(m_previewRow)]);
    }
    m_preview->SetBox(CutPreviewBox(m_preview->width(), m_preview->height(), timing.hActive, timing.vActive),
                      m_colour->Colour());
    updateOutline();
}

CutCells CInCutDlg::rowCells(int row) const {
    // Each cell is cut to 24 characters before toInt; text that is not a number reads as 0.
    const auto cell = [&](int column) { return m_list->Text(row, column).left(24).toInt(); };
    return {cell(3), cell(4), cell(5), cell(6)};
}

void CInCutDlg::updateOutline() {
    // No outline until a row is previewed.
    m_preview->SetOutline(m_previewRow >= 0 ? std::optional<CutCells>(rowCells(m_previewRow)) : std::nullopt);
}

void CInCutDlg::OnCutRectDrawn(QPoint start, QPoint end) {
    // Drags are ignored until a row is previewed.
    if (m_previewRow < 0) {
        return;
    }
    // CutFromDrag turns the two area corners into input-pixel cells; when it gives none, the row
    // is left unchanged.
    const auto cells = CutFromDrag(m_preview->Box(), start.x(), start.y(), end.x(), end.y());
    if (!cells) {
        return;
    }
    m_list->SetText(m_previewRow, 3, QString::number(cells->x));
    m_list->SetText(m_previewRow, 4, QString::number(cells->y));
    m_list->SetText(m_previewRow, 5, QString::number(cells->width));
    m_list->SetText(m_previewRow, 6, QString::number(cells->height));
    updateOutline();
}

void CInCutDlg::clearApplyState() {
    const CRedrawLock lock(m_list);
    for (int row = 0; row < m_list->rowCount(); ++row) {
        m_list->SetText(row, kResultColumn, QString());
        // Each row returns to its colour by check state, dropping the success or failure colours
        // of the last run.
        m_list->ColourByCheck(row);
    }
}

void CInCutDlg::showResult(int row, bool ok) {
    m_list->SetRowColour(row, ok ? CMylistCtrl::SucceededColour() : CMylistCtrl::FailedColour());
    m_list->SetText(row, kResultColumn, lang(ok ? "strItemText2" : "strItemText1"));
}

void CInCutDlg::OnApply() {
    clearApplyState();
    const std::vector<int> rows = m_list->CheckedRows();
    // cells[i] belongs to rows[i]; sendCuts relies on the two staying parallel.
    std::vector<CutCells> cells;
    for (const int row : rows) {
        cells.push_back(rowCells(row));
    }
    sendCuts(rows, cells, false);
}

void CInCutDlg::OnCancelCut() {
    const std::vector<int> rows = m_list->CheckedRows();
    // Default CutCells are sent for each checked row; the list is rewritten to the full frame only
    // for rows that succeed.
    sendCuts(rows, std::vector<CutCells>(rows.size()), true);
}

void CInCutDlg::sendCuts(const std::vector<int>& rows, const std::vector<CutCells>& cells, bool cleared) {
    std::vector<InputCut> cuts;
    std::vector<std::uint32_t> addresses;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Addresses are taken now, so results can be checked with samePort against a list read
        // again during the run.
        const int port = m_rowPorts[static_cast<std::size_t>(rows[i])];
        addresses.push_back(static_cast<std::uint32_t>(m_inputs.GetPortAddress(port)));
        cuts.push_back({addresses.back(), PortRect{cells[i].x, cells[i].y, cells[i].width, cells[i].height}});
    }
    CCommunicateManager& link = *m_deps.link;
    const std::chrono::milliseconds pause = m_deps.pause;
    // The work captures the link by reference and the cuts by copy; the result callback copies
    // rows, cells and addresses, since the run outlives this call.
    m_run.Start<std::vector<RowResult>>(
        [&link, pause, cuts](JobControl& control) { return ApplyInputCuts(link, control, pause, cuts); },
        [this, rows, cells, addresses, cleared](const std::vector<RowResult>& results) {
            // results may be shorter than rows when the run stopped early; only rows with a result
            // are marked.
            for (std::size_t i = 0; i < results.size(); ++i) {
                const int row = rows[i];
                const int port = m_rowPorts[static_cast<std::size_t>(row)];
                const bool ok = results[i] == RowResult::kSucceeded;
                showResult(row, ok);
                // A failed row, or a port no longer at its address, keeps its stored crop; the row
                // is still marked.
                if (!ok || !samePort(port, addresses[i])) {
                    continue;
                }
                m_inputs.SetPortRect(port, RectOf(cells[i]));
                if (cleared) {
                    const tagTiming timing = m_inputs.GetTiming(port);
                    // After a cancel the row shows the whole frame: origin 0, 0 and the input's
                    // active width and height.
                    m_list->SetText(row, 3, QStringLiteral("0"));
                    m_list->SetText(row, 4, QStringLiteral("0"));
                    m_list->SetText(row, 5, QString::number(timing.hActive));
                    m_list->SetText(row, 6, QString::number(timing.vActive));
                }
            }
            if (cleared) {
                updateOutline();
            } else if (results.size() == rows.size()) {
                // Not after Escape stopped the run: the rows sent are marked, nothing is said done.
                PresentNotice(Notice::FromPack("InCutDlg", "strMessBox1", {}, MsgIcon::Information,
                                               GetLangText("InCutDlg", "strMessBox2")));
            }
        });
}

} // namespace quorlen

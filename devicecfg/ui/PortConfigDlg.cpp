/*
 * Shared base of the input and output port dialogs. It builds the port list, the timing slider
 * over m_store, the reset, apply and close buttons and the reading gate, and it runs resets as
 * background jobs. The slider position is an index into m_store, and m_current mirrors it.
 * renewSlider and setCurrent move the slider with its signal blocked and call ShowTiming
 * themselves, while an operator's move updates m_current through valueChanged. m_rowPorts maps
 * list rows to port indexes for every per-row action. Per-row results come back in row order and
 * showResults paints them.
 */
#include "devicecfg/ui/PortConfigDlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "base/LangText.h"
#include "devicecfg/ui/PortGridList.h"
#include "link/CommunicateManager.h"
#include "link/LinkStatus.h"
#include "model/InputManager.h"
#include "widgets/ReadingGate.h"
#include "widgets/RedrawLock.h"
#include "widgets/TemplateText.h"
#include "widgets/UiNotifier.h"

namespace quorlen {

namespace {

// Each button gets a name so Button() can find it. Auto-default is off so Enter never presses
// whichever button has focus; keyPressEvent takes Enter instead.
QPushButton* button(const QString& label, const char* name, QWidget* parent) {
    auto* b = new QPushButton(label, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

// Takes ownership of the port model. output picks the language pack in text() and the prefix
// resetRows sends.
CPortConfigDlg::CPortConfigDlg(std::unique_ptr<CInputManager> ports, PortConfigDeps deps, bool output,
                               QWidget* parent)
    : QDialog(parent), m_ports(std::move(ports)), m_deps(std::move(deps)), m_output(output) {}

CPortConfigDlg::~CPortConfigDlg() = default;

std::string CPortConfigDlg::text(const char* key) const {
    return GetLangText(m_output ? "OutputConfigDlg" : "InputConfigDlg", key);
}

// Looks up a button by the name button() gave it; returns null when there is none.
QPushButton* CPortConfigDlg::Button(const char* name) const {
    return findChild<QPushButton*>(QString::fromLatin1(name));
}

// Must run before anything touches m_list, m_slider or m_gate, since all of them are created here.
void CPortConfigDlg::build(const QString& caption) {
    setWindowTitle(caption);
    QGroupBox* portGroup = buildPortGroup();
    QWidget* rightPanel = buildTimingPanel();
    auto* top = new QHBoxLayout;
    top->addWidget(portGroup, 1);
    top->addWidget(rightPanel);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    auto* reset = button(TemplateText("Reset channel", "复位通道", "復位通道"), "reset", this);
    auto* resetAll = button(TemplateText("Reset All", "全部复位", "全部復位"), "resetAll", this);
    auto* apply = button(TemplateText("Apply", "应用", "應用"), "apply", this);
    auto* close = button(TemplateText("Close", "关闭", "關閉"), "close", this);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(reset);
    bottom->addWidget(resetAll);
    bottom->addStretch();
    bottom->addWidget(apply);
    bottom->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(line);
    layout->addLayout(bottom);
    resize(1200, 560);

    // Close stays usable while the device is read: the operator may leave before it answers.
    m_gate = new CReadingGate(this, {close});

    connect(reset, &QPushButton::clicked, this, &CPortConfigDlg::OnResetPorts);
    connect(resetAll, &QPushButton::clicked, this, &CPortConfigDlg::OnResetAllPorts);
    connect(apply, &QPushButton::clicked, this, [this] { OnApply(); });
    // Close goes through reject, which ends in done below.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

// The port list with its check buttons.
QGroupBox* CPortConfigDlg::buildPortGroup() {
    m_list = new CMylistCtrl(this);
    m_list->setObjectName(QStringLiteral("portList"));

    auto* portGroup = new QGroupBox(TemplateText("Port List", "端口列表", "端口列表"), this);
    auto* selectAll = button(TemplateText("Select all", "全选", "全選"), "selectAll", portGroup);
    auto* uncheck = button(TemplateText("Uncheck", "全不选", "全不選"), "uncheck", portGroup);
    auto* invert = button(TemplateText("Invert", "反选", "反選"), "invert", portGroup);
    auto* note =
        new QLabel(TemplateText("Note: Check the channel to modify resolution. Green: Selected; Blue: "
                                "Success; Red: Failure",
                                "注意：勾选通道以修改分辨率。绿色：选中；蓝色：成功；红色：失败",
                                "注意：勾選通道以修改解析度。綠色：選中；藍色：成功；紅色：失敗"),
                   portGroup);
    note->setWordWrap(true);
    auto* checks = new QHBoxLayout;
    checks->addWidget(selectAll);
    checks->addWidget(uncheck);
    checks->addWidget(invert);
    checks->addWidget(note, 1);
    auto* portLayout = new QVBoxLayout(portGroup);
    portLayout->addWidget(m_list);
    portLayout->addLayout(checks);

    connect(selectAll, &QPushButton::clicked, this, &CPortConfigDlg::OnSelectAll);
    connect(uncheck, &QPushButton::clicked, this, &CPortConfigDlg::OnSelectNone);
    connect(invert, &QPushButton::clicked, this, [this] { OnInvertSelection(); });
    // Both row and column reach OnListClick; the output dialog uses the column for its rotation
    // cell.
    connect(m_list, &QTableWidget::cellClicked, this,
            [this](int row, int column) { OnListClick(row, column); });
    return portGroup;
}

// The screen timing, the refresh rate and the display modes, beside the port list.
QWidget* CPortConfigDlg::buildTimingPanel() {
    auto* screenGroup = new QGroupBox(TemplateText("screen resolution", "屏幕分辨率", "螢幕解析度"), this);
    m_slider = new QSlider(Qt::Horizontal, screenGroup);
    m_slider->setObjectName(QStringLiteral("timingSlider"));
    m_slider->setTickPosition(QSlider::TicksBelow);
    // One tick and one step per store entry, so each arrow or page key moves by exactly one
    // timing.
    m_slider->setTickInterval(1);
    m_slider->setSingleStep(1);
    m_slider->setPageStep(1);
    m_slider->setToolTip(QString::fromStdString(text("strTip1")));
    m_timingText = new QLabel(screenGroup);
    m_timingText->setObjectName(QStringLiteral("timingText"));
    m_readSecondary = button(TemplateText("Read secondary resolution", "读取二次分辨率", "讀取二次解析度"),
                             "readSecondary", screenGroup);
    auto* screenLayout = new QVBoxLayout(screenGroup);
    screenLayout->addWidget(m_slider);
    screenLayout->addWidget(m_timingText);
    screenLayout->addWidget(m_readSecondary);

    auto* monitorGroup = new QGroupBox(TemplateText("Monitor Setup", "显示器设置", "顯示器設定"), this);
    m_refresh = new QComboBox(monitorGroup);
    m_refresh->setObjectName(QStringLiteral("refresh"));
    auto* monitorLayout = new QHBoxLayout(monitorGroup);
    monitorLayout->addWidget(new QLabel(TemplateText("Refresh Rate:", "刷新率：", "刷新率："), monitorGroup));
    monitorLayout->addWidget(m_refresh, 1);
    monitorLayout->addWidget(new QLabel(QStringLiteral("Hz"), monitorGroup));

    auto* modeGroup =
        new QGroupBox(TemplateText("Display mode Settings", "显示模式设置", "顯示模式設定"), this);
    m_add = button(TemplateText("Add", "添加", "添加"), "add", modeGroup);
    m_delete = button(TemplateText("Delete", "删除", "刪除"), "delete", modeGroup);
    m_advanced = button(TemplateText("Advanced timing", "高级时序", "高級時序"), "advanced", modeGroup);
    m_lastTry = new QLabel(modeGroup);
    m_lastTry->setObjectName(QStringLiteral("lastTry"));
    auto* modeLayout = new QGridLayout(modeGroup);
    modeLayout->addWidget(m_add, 0, 0);
    modeLayout->addWidget(m_delete, 0, 1);
    modeLayout->addWidget(m_advanced, 0, 2);
    modeLayout->addWidget(
        new QLabel(TemplateText("Recently setting resolution:", "最近设置的分辨率：", "最近設定的解析度："),
                   modeGroup),
        1, 0, 1, 2);
    modeLayout->addWidget(m_lastTry, 1, 2);

    auto* rightPanel = new QWidget(this);
    rightPanel->setMaximumWidth(380);
    auto* right = new QVBoxLayout(rightPanel);
    right->setContentsMargins(0, 0, 0, 0);
    right->addWidget(screenGroup);
    right->addWidget(monitorGroup);
    right->addWidget(modeGroup);
    right->addStretch();

    connect(m_add, &QPushButton::clicked, this, &CPortConfigDlg::OnAddTiming);
    connect(m_delete, &QPushButton::clicked, this, &CPortConfigDlg::OnDeleteTiming);
    connect(m_advanced, &QPushButton::clicked, this, &CPortConfigDlg::OnAdvancedTiming);
    // Only operator moves arrive here; renewSlider and setCurrent block this signal.
    connect(m_slider, &QSlider::valueChanged, this, [this](int value) {
        m_current = value;
        ShowTiming(m_current);
    });
    return rightPanel;
}

void CPortConfigDlg::keyPressEvent(QKeyEvent* event) {
    // Neither Enter nor Escape closes the dialog; only Close does.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        // Both keys go to onEnterOrEscape. Accepting the event keeps QDialog from rejecting on
        // Escape.
        onEnterOrEscape();
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void CPortConfigDlg::done(int result) {
    // accept, reject and Close all end in done, so the link calls made through m_calls are
    // cancelled however the dialog closes.
    m_calls.Cancel();
    QDialog::done(result);
}

bool CPortConfigDlg::Busy() const {
    // The dialog is busy while the gate still waits for reads or a background run is going.
    return m_gate->Reading() || m_run.Busy();
}

int CPortConfigDlg::findPortTiming(int port) const {
    // A negative result means the port's timing is not in the store.
    return m_store.Find(m_ports->GetTiming(port));
}

void CPortConfigDlg::renewSlider() {
    const QSignalBlocker block(m_slider);
    // An empty store still gets the range 0..0, and an m_current of -1 shows as 0. The blocker
    // stops valueChanged from writing that 0 back into m_current.
    m_slider->setRange(0, std::max(0, m_store.GetCount() - 1));
    m_slider->setValue(std::max(0, m_current));
}

void CPortConfigDlg::setCurrent(int index) {
    m_current = index;
    {
        const QSignalBlocker block(m_slider);
        // Only setValue is silenced; ShowTiming then runs once, directly.
        m_slider->setValue(std::max(0, index));
    }
    ShowTiming(m_current);
}

void CPortConfigDlg::ShowTiming(int index) {
    // An index FormatAt cannot format shows as empty text.
    const QString shown = QString::fromStdString(m_store.FormatAt(index).value_or(std::string()));
    m_timingText->setText(shown);
    m_slider->setToolTip(shown.left(80));
    m_refresh->clear();
    // The refresh box holds only the current entry's rate, and nothing when the index is out of
    // range.
    if (index >= 0 && index < m_store.GetCount()) {
        m_refresh->addItem(QString::number(m_store.GetAt(index).refresh));
        m_refresh->setCurrentIndex(0);
    }
    // Delete is enabled only for entries with lastMember 1, which is how takeIntoStore marks
    // device timings.
    m_delete->setEnabled(m_store.GetAt(index).lastMember == 1);
}

void CPortConfigDlg::OnSelectAll() {
    // Repaints wait until every row is checked.
    const CRedrawLock lock(m_list);
    for (int row = 0; row < m_list->rowCount(); ++row) {
        m_list->SetChecked(row, true);
    }
}

void CPortConfigDlg::OnSelectNone() {
    const CRedrawLock lock(m_list);
    for (int row = 0; row < m_list->rowCount(); ++row) {
        m_list->SetChecked(row, false);
    }
}

void CPortConfigDlg::OnInvertSelection() {
    const CRedrawLock lock(m_list);
    for (int row = 0; row < m_list->rowCount(); ++row) {
        m_list->SetChecked(row, !m_list->IsChecked(row));
    }
}

void CPortConfigDlg::OnListClick(int row, int column) {
    (void)column;
    if (row < 0 || row >= static_cast<int>(m_rowPorts.size())) {
        return;
    }
    // A port whose timing is not in the store leaves the slider where it was.
    if (const int index = findPortTiming(m_rowPorts[static_cast<std::size_t>(row)]); index >= 0) {
        setCurrent(index);
    }
}

void CPortConfigDlg::OnAddTiming() {
    // Without an editTiming hook, Add, Delete and Advanced do nothing.
    if (!m_deps.editTiming) {
        return;
    }
    // Add, Advanced and Delete each pass the current entry with their own number (0, 1, 2). A
    // timing that comes back is added as a new entry.
    if (const auto edited = m_deps.editTiming(this, m_store.GetAt(m_current), 0)) {
        insertEditedTiming(*edited);
    }
}

void CPortConfigDlg::OnDeleteTiming() {
    if (!m_deps.editTiming) {
        return;
    }
    if (const auto edited = m_deps.editTiming(this, m_store.GetAt(m_current), 2)) {
        removeEditedTiming(*edited);
    }
}

void CPortConfigDlg::OnAdvancedTiming() {
    if (!m_deps.editTiming) {
        return;
    }
    if (const auto edited = m_deps.editTiming(this, m_store.GetAt(m_current), 1)) {
        // Advanced overwrites the current entry in place; the slider and text are not refreshed
        // here.
        m_store.SetAt(m_current, *edited);
    }
}

void CPortConfigDlg::insertEditedTiming(const tagTiming& timing) {
    // A negative index means nothing was added, and the current entry stays.
    const int index = m_store.AddTiming(false, timing);
    if (index < 0) {
        return;
    }
    m_current = index;
    renewSlider();
    ShowTiming(m_current);
}

void CPortConfigDlg::removeEditedTiming(const tagTiming& timing) {
    m_store.Remove(timing);
    // With no row selected, row 0 is selected. If the port's timing was the one removed,
    // findPortTiming gives -1 and m_current falls back to 0.
    int row = m_list->SelectedRow();
    if (row < 0 && m_list->rowCount() > 0) {
        row = 0;
        m_list->selectRow(0);
    }
    const int port = row >= 0 && row < static_cast<int>(m_rowPorts.size())
                         ? m_rowPorts[static_cast<std::size_t>(row)]
                         : -1;
    m_current = std::max(0, port >= 0 ? findPortTiming(port) : 0);
    renewSlider();
    ShowTiming(m_current);
}

void CPortConfigDlg::clearApplyState() {
    const CRedrawLock lock(m_list);
    for (int row = 0; row < m_list->rowCount(); ++row) {
        // Each row's result is blanked and its colour reset from its check, so only the coming
        // run's outcome shows.
        m_list->SetText(row, resultColumn(), QString());
        m_list->ColourByCheck(row);
    }
}

void CPortConfigDlg::showResults(const std::vector<int>& rows, const std::vector<RowResult>& results,
                                 const QString& timingText) {
    const CRedrawLock lock(m_list);
    // Bounded by both sizes, so a run stopped early marks only the rows that got a result. Rows
    // whose result is neither failed nor succeeded keep the colour clearApplyState gave them.
    for (std::size_t i = 0; i < rows.size() && i < results.size(); ++i) {
        const int row = rows[i];
        if (results[i] == RowResult::kFailed) {
            m_list->SetRowColour(row, CMylistCtrl::FailedColour());
            m_list->SetText(row, resultColumn(), QString::fromStdString(text("strFailed")));
        } else if (results[i] == RowResult::kSucceeded) {
            m_list->SetRowColour(row, CMylistCtrl::SucceededColour());
            // Column 2 holds the timing, so a success shows the timing just sent.
            m_list->SetText(row, 2, timingText);
            m_list->SetText(row, resultColumn(), QString::fromStdString(text("strSuccess")));
        }
    }
}

void CPortConfigDlg::takeIntoStore(const tagTiming& timing) {
    // Only valid timings new to the store are added. Marking them lastMember 1 lets ShowTiming
    // enable Delete for them.
    if (m_store.Find(timing) < 0 && IsValidTiming(timing)) {
        tagTiming taken = timing;
        taken.lastMember = 1;
        m_store.AddTiming(false, taken);
    }
}

void CPortConfigDlg::OnResetPorts() {
    // Resets only the checked rows.
    resetRows(m_list->CheckedRows());
}

void CPortConfigDlg::OnResetAllPorts() {
    // Every row, checked or not.
    std::vector<int> rows;
    for (int row = 0; row < m_list->rowCount(); ++row) {
        rows.push_back(row);
    }
    resetRows(rows);
}

void CPortConfigDlg::resetRows(const std::vector<int>& rows) {
    clearApplyState();
    // Succeeded rows are recorded as having the slider's current entry after the reset.
    const tagTiming timing = m_store.GetAt(m_current);
    std::vector<std::uint32_t> addresses;
    for (const int row : rows) {
        addresses.push_back(
            static_cast<std::uint32_t>(m_ports->GetPortAddress(m_rowPorts[static_cast<std::size_t>(row)])));
    }
    CCommunicateManager& link = *m_deps.link;
    const std::chrono::milliseconds pause = m_deps.pause;
    const int prefix = m_output ? kPrefixOutput : kPrefixInput;
    run<std::vector<RowResult>>(
        [&link, pause, prefix, addresses](JobControl& control) {
            return ResetPorts(link, control, pause, prefix, addresses);
        },
        [this, rows, timing](const std::vector<RowResult>& results) {
            // Results line up with rows by index; a shorter list leaves the later rows' ports
            // unchanged.
            for (std::size_t i = 0; i < results.size(); ++i) {
                if (results[i] == RowResult::kSucceeded) {
                    m_ports->SetTiming(m_rowPorts[static_cast<std::size_t>(rows[i])], timing);
                }
            }
            showResults(rows, results, QString::fromStdString(CResolutionManager::FormatTiming(timing)));
        });
}

} // namespace quorlen

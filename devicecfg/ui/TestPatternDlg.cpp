/*
 * Builds the "Image Test" dialog: two tabs of checkable port lists, inputs at index 0 and outputs
 * at 1, each filled from a target list kept in the same row order. It also holds a colour picker,
 * an OSD position choice, eight action buttons in a grid and a collapsible colour preview to the
 * right. An action collects the checked rows of its list and maps them to targets by row index. It
 * sends them in a background job with a busy popup and writes the per-row results back into the
 * list. Output-only actions always act on the output list and are enabled only while the output
 * tab is current.
 */
#include "devicecfg/ui/TestPatternDlg.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <optional>
#include <vector>

#include "base/LangText.h"
#include "devicecfg/ui/CheckedPortList.h"
#include "model/ModelParts.h"
#include "platform/BackgroundJob.h"
#include "widgets/ColourButton.h"
#include "widgets/PackText.h"
#include "widgets/TemplateText.h"

namespace quorlen {

namespace {

// Text pack section for the column headers and tab titles.
const PackSection lang{"TestPatternDlg"};

// With auto-default off, a focused button does not become the dialog's default.
QPushButton* button(const QString& text, const QString& name, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

// One action button: the action it runs, its object name and its text in the three languages.
struct ActionButtonText {
    TestAction action;
    const char* name;
    const char* english;
    const char* simplified;
    const char* traditional;
};

// Order sets grid position, four buttons a row, so the eight fill grid rows 1 and 2.
constexpr std::array<ActionButtonText, 8> kActionButtons = {{
    {TestAction::kBackgroundTest, "backgroundTest", "Background Test", "背景测试", "背景測試"},
    {TestAction::kCancelTest, "cancelTest", "Cancel Test", "取消测试", "取消測試"},
    {TestAction::kDisplayOsd, "displayOsd", "Display OSD", "显示OSD", "顯示OSD"},
    {TestAction::kCancelOsd, "cancelOsd", "Cancel OSD", "取消OSD", "取消OSD"},
    {TestAction::kSetBackground, "setBackground", "Set background color", "设置背景色", "設置背景色"},
    {TestAction::kDefaultBackground, "defaultBackground", "Default Background Color", "默认背景色",
     "默認背景色"},
    {TestAction::kSetWindowColour, "setWindowColour", "Set window color", "设置窗口颜色", "設置窗口顏色"},
    {TestAction::kDefaultWindowColour, "defaultWindowColour", "Default Window Color", "默认窗口颜色",
     "默認窗口顏色"},
}};

// The button's text without any trailing '>', '<' or space, then the arrows of the new state.
QString previewButtonText(const QString& text, bool shown) {
    // "Preview>>" with shown true becomes "Preview<<"; "Preview <<" with shown false becomes
    // "Preview>>", the space stripped too.
    QString base = text;
    while (!base.isEmpty() && (base.back() == u'>' || base.back() == u'<' || base.back() == u' ')) {
        base.chop(1);
    }
    return base + (shown ? QStringLiteral("<<") : QStringLiteral(">>"));
}

} // namespace

CTestPatternDlg::CTestPatternDlg(ModelParts& parts, bool matrixPage, QWidget* parent)
    : QDialog(parent), m_parts(parts) {
    setWindowTitle(TemplateText("Image Test", "图像测试", "圖像測試"));
    const CheckedPortList::Texts texts{lang("strNO"), lang("strName"), lang("strResult"), lang("strSuccess"),
                                       lang("strFailed")};
    m_tabs = new QTabWidget(this);
    // Index 1 is the output side; m_targets[i] stays row-aligned with m_lists[i], which RunAction
    // relies on to turn checked rows into targets.
    for (std::size_t i = 0; i < m_lists.size(); ++i) {
        const bool outputs = i == 1;
        m_targets[i] = TestPatternTargets(parts, outputs, matrixPage);
        m_lists[i] = new CheckedPortList(texts, true, m_tabs);
        m_lists[i]->Fill(m_targets[i]);
        m_tabs->addTab(m_lists[i], lang(outputs ? "strTab2" : "strTab1"));
    }
    m_tabs->setCurrentIndex(0);
    connect(m_tabs, &QTabWidget::currentChanged, this, &CTestPatternDlg::onTabChanged);

    auto* selectAll = button(TemplateText("Select All", "全选", "全選"), QStringLiteral("selectAll"), this);
    auto* uncheck = button(TemplateText("Uncheck", "全不选", "全不選"), QStringLiteral("uncheck"), this);
    auto* invert = button(TemplateText("Invert", "反选", "反選"), QStringLiteral("invert"), this);
    // Each button acts on whichever tab is current at click time.
    connect(selectAll, &QPushButton::clicked, this, [this] { VisibleList()->CheckAll(); });
    connect(uncheck, &QPushButton::clicked, this, [this] { VisibleList()->UncheckAll(); });
    connect(invert, &QPushButton::clicked, this, [this] { VisibleList()->InvertChecks(); });
    auto* selection = new QHBoxLayout;
    selection->addWidget(selectAll);
    selection->addWidget(uncheck);
    selection->addWidget(invert);
    selection->addStretch();

    m_colour = new ColourButton(this);
    m_colour->setObjectName(QStringLiteral("backgroundColour"));
    // The picker starts at black, which is also the first preview colour.
    m_colour->SetColour(Qt::black);
    m_osd = new QComboBox(this);
    m_osd->setObjectName(QStringLiteral("osdPosition"));
    for (const std::string& name : OsdPositionNames()) {
        m_osd->addItem(QString::fromStdString(name));
    }
    m_osd->setCurrentIndex(0);

    auto* actions = new QGroupBox(this);
    auto* grid = new QGridLayout(actions);
    grid->addWidget(new QLabel(TemplateText("Background color:", "背景颜色:", "背景顏色:"), actions), 0, 0);
    grid->addWidget(m_colour, 0, 1);
    grid->addWidget(new QLabel(TemplateText("OSD position:", "OSD位置:", "OSD位置:"), actions), 0, 2);
    grid->addWidget(m_osd, 0, 3);
    for (std::size_t i = 0; i < kActionButtons.size(); ++i) {
        const ActionButtonText& a = kActionButtons[i];
        auto* b = button(TemplateText(a.english, a.simplified, a.traditional), QString::fromLatin1(a.name),
                         actions);
        const TestAction action = a.action;
        connect(b, &QPushButton::clicked, this, [this, action] { RunAction(action); });
        m_actions.emplace_back(action, b);
        // Grid row 0 holds the colour and OSD controls; action i sits at row 1 + i/4, column i%4,
        // e.g. i = 5 lands on row 2, column 1.
        grid->addWidget(b, 1 + static_cast<int>(i / 4), static_cast<int>(i % 4));
    }

    // Starts with ">>" because the preview begins hidden (m_previewShown is false).
    m_previewButton = button(TemplateText("Preview>>", "预览>>", "預覽>>"), QStringLiteral("preview"), this);
    connect(m_previewButton, &QPushButton::clicked, this, &CTestPatternDlg::TogglePreview);
    auto* ok = button(TemplateText("OK", "确定", "確定"), QStringLiteral("ok"), this);
    auto* cancel = button(TemplateText("Cancel", "取消", "取消"), QStringLiteral("cancel"), this);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_previewButton);
    bottom->addStretch();
    bottom->addWidget(ok);
    bottom->addWidget(cancel);

    auto* main = new QVBoxLayout;
    main->addWidget(m_tabs);
    main->addLayout(selection);
    main->addWidget(actions);
    main->addLayout(bottom);

    // The preview is a separate column beside the main layout, so hiding it narrows the dialog
    // without touching the controls.
    m_previewPart = new QWidget(this);
    m_preview = new QFrame(m_previewPart);
    m_preview->setObjectName(QStringLiteral("previewBox"));
    m_preview->setFrameShape(QFrame::Box);
    m_preview->setAutoFillBackground(true);
    m_preview->setMinimumSize(200, 200);
    auto* previewLayout = new QVBoxLayout(m_previewPart);
    previewLayout->addWidget(m_preview);
    connect(m_colour, &ColourButton::ColourChanged, this, &CTestPatternDlg::updatePreviewColour);
    // Paints the initial colour once, since ColourChanged only fires on later changes.
    updatePreviewColour();

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(main, 1);
    layout->addWidget(m_previewPart);
    // The tab signal was connected after the first tab became current, so this call sets the
    // starting enabled state, leaving output-only buttons disabled.
    onTabChanged(0);
    // Hides the preview column and sizes the width to match.
    applyPreviewWidth();
}

// Any index other than 1, including -1 with no current tab, maps to the input list.
CheckedPortList* CTestPatternDlg::VisibleList() const {
    return m_lists[m_tabs->currentIndex() == 1 ? 1 : 0];
}

// Linear search over the eight buttons; null for an action that has none.
QPushButton* CTestPatternDlg::ActionButton(TestAction action) const {
    for (const auto& [a, b] : m_actions) {
        if (a == action) {
            return b;
        }
    }
    return nullptr;
}

void CTestPatternDlg::RunAction(TestAction action) {
    const bool outputOnly = IsOutputOnlyAction(action);
    // Output-only actions always target the output list, even when called directly while the input
    // tab is current.
    const std::size_t side = outputOnly ? 1 : (m_tabs->currentIndex() == 1 ? 1 : 0);
    CheckedPortList* list = m_lists[side];
    // Other actions clear old results first, even when nothing is checked; output-only actions
    // keep earlier results on rows not sent again.
    if (!outputOnly) {
        list->ClearResults();
    }
    const std::vector<int> rows = list->CheckedRows();
    // No checked rows means no request and no job.
    if (rows.empty()) {
        return;
    }
    std::vector<PortTarget> targets;
    for (const int row : rows) {
        // Row numbers index m_targets directly; this holds because the list was filled from that
        // same vector.
        targets.push_back(m_targets[side][static_cast<std::size_t>(row)]);
    }
    const QColor colour = m_colour->Colour();
    // The OSD value is the combo's index, i.e. the position in OsdPositionNames().
    const TestSettings settings{colour.red(), colour.green(), colour.blue(), m_osd->currentIndex()};
    // One request per checked port: a job with the busy popup.
    BackgroundJob job("test pattern");
    job.SetPopup(
        TemplateText("Sending to the ports...", "正在发送到端口...", "正在發送到端口...").toStdString());
    const std::optional<std::vector<RowResult>> results =
        job.Run<std::vector<RowResult>>([&link = *m_parts.link, action, targets, settings](JobControl&) {
            return SendTestActionToEach(link, action, targets, settings);
        });
    // Without a result vector the rows stay cleared and no results are shown.
    if (results) {
        list->ShowResults(rows, *results);
    }
}

void CTestPatternDlg::TogglePreview() {
    m_previewShown = !m_previewShown;
    applyPreviewWidth();
}

void CTestPatternDlg::keyPressEvent(QKeyEvent* event) {
    // Neither key ends the dialog; only OK and Cancel do.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CTestPatternDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Sizing again once the dialog is shown, when its layout and size hints apply to the real
    // window.
    applyPreviewWidth();
}

void CTestPatternDlg::onTabChanged(int index) {
    const bool outputs = index == 1;
    for (const auto& [action, b] : m_actions) {
        if (IsOutputOnlyAction(action)) {
            // Only output-only buttons change; the rest stay enabled on both tabs.
            b->setEnabled(outputs);
        }
    }
}

void CTestPatternDlg::applyPreviewWidth() {
    m_previewPart->setVisible(m_previewShown);
    m_previewButton->setText(previewButtonText(m_previewButton->text(), m_previewShown));
    // Activating the layout first makes sizeHint reflect the column's new visibility; the width
    // then follows it while the height is kept.
    layout()->activate();
    resize(sizeHint().width(), height());
}

void CTestPatternDlg::updatePreviewColour() {
    QPalette palette = m_preview->palette();
    // Sets the Window role, which the frame fills because auto-fill background was turned on in
    // the constructor.
    palette.setColor(QPalette::Window, m_colour->Colour());
    m_preview->setPalette(palette);
    m_preview->update();
}

// Modal; what was sent stays on the device after it returns.
void RunTestPatternDlg(ModelParts& parts, QWidget* parent, bool matrixPage) {
    CTestPatternDlg dialog(parts, matrixPage, parent);
    dialog.exec();
}

} // namespace quorlen

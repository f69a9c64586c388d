/*
 * A dialog for adding, modifying or deleting a display timing. Its controls mirror a TimingEdit.
 * Every edit reads all controls into it, runs one TimingEdit step and writes every control back,
 * so the arithmetic stays in TimingEdit and the widgets only show its state. configureForMode sets
 * which fields can be edited from the edit's mode. accept keeps the dialog open with a notice
 * while TimingEdit::Confirm returns a message. EditTiming wraps the modal run and returns the
 * timing, or nothing on cancel.
 */
#include "widgets/ResolutionEditDlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include "base/LangText.h"
#include "widgets/NoticePresenter.h"
#include "widgets/TemplateText.h"

namespace quorlen {

namespace {

constexpr const char* kSection = "ResolutionEditDlg";

// Spin boxes start at 0 with the given upper bound. QSpinBox clamps out-of-range values, so
// writing 12000 into a 10000 field shows 10000, and the next readControls feeds 10000 back.
QSpinBox* newField(QWidget* parent, const char* name, int high) {
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(QString::fromLatin1(name));
    spin->setRange(0, high);
    return spin;
}

// Index 0 is N and index 1 is P; readControls stores the index itself as the polarity.
QComboBox* newPolarity(QWidget* parent, const char* name) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->addItems({QStringLiteral("N (-)"), QStringLiteral("P (+)")});
    return combo;
}

// Signals are blocked so that writing a computed value does not fire valueChanged and re-enter
// onEdit partway through an update.
void setField(QSpinBox* spin, int value) {
    const QSignalBlocker block(spin);
    spin->setValue(value);
}

// Only 1 selects P. Any other stored value, such as -1, shows as N and reads back as 0.
int polarityIndex(std::int32_t polarity) {
    return polarity == 1 ? 1 : 0;
}

} // namespace

// Mode 0 is add, 2 is delete, and any other value becomes modify.
CResolutionEditDlg::CResolutionEditDlg(const tagTiming& timing, int mode, QWidget* parent)
    : QDialog(parent),
      m_edit(timing, mode == 0 ? TimingEditMode::kAdd
                               : (mode == 2 ? TimingEditMode::kDelete : TimingEditMode::kModify)) {
    setObjectName(QStringLiteral("resolutionEditDlg"));
    setWindowTitle(TemplateText("Detailed Resolution", "详细分辨率", "詳細解析度"));
    // build must run first because the next two steps touch its controls. onEdit ignores signals
    // until m_initialising is cleared after the setup.
    build();
    writeControls();
    configureForMode();
    m_initialising = false;
}

void CResolutionEditDlg::build() {
    auto* summary = new QGroupBox(TemplateText("Resolution summary", "分辨率概要", "解析度概要"), this);
    m_summaryWidth = newField(summary, "summaryWidth", 10000);
    m_summaryLines = newField(summary, "summaryLines", 10000);
    m_summaryRefresh = newField(summary, "summaryRefresh", 120);
    m_scanType = new QComboBox(summary);
    m_scanType->setObjectName(QStringLiteral("scanType"));
    m_scanType->addItems(
        {TemplateText("Interlaced", "隔行", "隔行"), TemplateText("Non-interlaced", "逐行", "逐行")});
    m_scanType->setCurrentIndex(0);
    auto* top = new QGridLayout(summary);
    top->addWidget(new QLabel(TemplateText("Horizontal Pixels(H):", "水平像素(H):", "水平像素(H):")), 0, 0);
    top->addWidget(m_summaryWidth, 0, 1);
    top->addWidget(
        new QLabel(TemplateText("Vertical Scanning Lines(V):", "垂直扫描线(V):", "垂直掃描線(V):")), 1, 0);
    top->addWidget(m_summaryLines, 1, 1);
    top->addWidget(new QLabel(TemplateText("Refresh Rate(R) (Hz):", "刷新率(R) (Hz):", "刷新率(R) (Hz):")), 2,
                   0);
    top->addWidget(m_summaryRefresh, 2, 1);
    top->addWidget(new QLabel(TemplateText("Scan Type(S):", "扫描类型(S):", "掃描類型(S):")), 3, 0);
    top->addWidget(m_scanType, 3, 1);

    auto* detail = new QGroupBox(TemplateText("Detailed timing", "详细时序", "詳細時序"), this);
    m_hActive = newField(detail, "hActive", 10000);
    m_vActive = newField(detail, "vActive", 10100);
    m_hFront = newField(detail, "hFrontPorch", 10100);
    m_vFront = newField(detail, "vFrontPorch", 10100);
    m_hSync = newField(detail, "hSync", 10100);
    m_vSync = newField(detail, "vSync", 10100);
    m_hTotal = newField(detail, "hTotal", 10100);
    m_vTotal = newField(detail, "vTotal", 10100);
    m_hPolarity = newPolarity(detail, "hPolarity");
    m_vPolarity = newPolarity(detail, "vPolarity");
    m_refresh = newField(detail, "refresh", 120);
    m_clock = new QLabel(detail);
    m_clock->setObjectName(QStringLiteral("pixelClock"));
    auto* grid = new QGridLayout(detail);
    grid->addWidget(new QLabel(TemplateText("Horizontal", "水平", "水平")), 0, 1);
    grid->addWidget(new QLabel(TemplateText("Vertical", "垂直", "垂直")), 0, 2);
    // Each row puts its label in column 0 and its horizontal and vertical controls in columns 1
    // and 2. Rows start at grid row 1 because row 0 holds the column headings.
    const struct {
        QString label;
        QWidget* h;
        QWidget* v;
    } rows[] = {
        {TemplateText("Active Pixel(A):", "有效像素(A):", "有效像素(A):"), m_hActive, m_vActive},
        {TemplateText("Front porch(F) (Pixel):", "前沿(F) (像素):", "前沿(F) (像素):"), m_hFront, m_vFront},
        {TemplateText("Sync Width(W) (Pixel):", "同步宽度(W) (像素):", "同步寬度(W) (像素):"), m_hSync,
         m_vSync},
        {TemplateText("Total Pixels(X) :", "总像素(X) :", "總像素(X) :"), m_hTotal, m_vTotal},
        {TemplateText("Polarity(Y):", "极性(Y):", "極性(Y):"), m_hPolarity, m_vPolarity},
    };
    // After the five rows r is 6: refresh goes on row 6, the range note on row 7 and the pixel
    // clock on row 8.
    int r = 1;
    for (const auto& row : rows) {
        grid->addWidget(new QLabel(row.label), r, 0);
        grid->addWidget(row.h, r, 1);
        grid->addWidget(row.v, r, 2);
        ++r;
    }
    grid->addWidget(new QLabel(TemplateText("Refresh Rate:", "刷新率:", "刷新率:")), r, 0);
    grid->addWidget(m_refresh, r, 1);
    grid->addWidget(new QLabel(QStringLiteral("Hz")), r, 2);
    ++r;
    grid->addWidget(
        new QLabel(TemplateText("(59.000 to 61.000)", "(59.000 至 61.000)", "(59.000 至 61.000)")), r, 1);
    ++r;
    grid->addWidget(new QLabel(TemplateText("Pixel Clock:", "像素时钟:", "像素時鐘:")), r, 0);
    grid->addWidget(m_clock, r, 1);
    grid->addWidget(new QLabel(QStringLiteral("MHz")), r, 2);

    m_default = new QPushButton(TemplateText("Default Setting", "默认设置", "預設設定"), this);
    m_default->setObjectName(QStringLiteral("defaultSetting"));
    m_ok = new QPushButton(this);
    m_ok->setObjectName(QStringLiteral("ok"));
    m_ok->setDefault(true);
    auto* cancel = new QPushButton(TemplateText("Cancel", "取消", "取消"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_default);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(summary);
    layout->addWidget(detail);
    layout->addLayout(buttons);

    // Only the three summary fields and the two totals trigger a recalculation. The other spin
    // boxes and the polarity combos are picked up by readControls on the next edit, on Default
    // Setting or on OK.
    connect(m_summaryWidth, &QSpinBox::valueChanged, this, [this] { onEdit(&TimingEdit::OnSummaryWidth); });
    connect(m_summaryLines, &QSpinBox::valueChanged, this, [this] { onEdit(&TimingEdit::OnSummaryLines); });
    connect(m_summaryRefresh, &QSpinBox::valueChanged, this,
            [this] { onEdit(&TimingEdit::OnSummaryRefresh); });
    connect(m_hTotal, &QSpinBox::valueChanged, this, [this] { onEdit(&TimingEdit::OnHTotal); });
    connect(m_vTotal, &QSpinBox::valueChanged, this, [this] { onEdit(&TimingEdit::OnVTotal); });
    connect(m_default, &QPushButton::clicked, this, &CResolutionEditDlg::OnDefaultSetting);
    // OK goes through the overridden accept, so Confirm runs before the dialog can close.
    connect(m_ok, &QPushButton::clicked, this, &CResolutionEditDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CResolutionEditDlg::configureForMode() {
    // The OK label comes from the language file, one key per mode, indexed by the mode's
    // underlying value, which must stay within 0 to 2.
    static constexpr const char* kOkKeys[] = {"strIDOKText1", "strIDOKText2", "strIDOKText3"};
    m_ok->setText(QString::fromStdString(GetLangText(kSection, kOkKeys[static_cast<int>(m_edit.Mode())])));
    const bool summary = m_edit.SummaryEditable();
    const bool detail = m_edit.DetailEditable();
    for (QSpinBox* spin : {m_summaryWidth, m_summaryLines, m_summaryRefresh}) {
        spin->setReadOnly(!summary);
    }
    for (QSpinBox* spin : {m_hFront, m_vFront, m_hSync, m_vSync, m_hTotal, m_vTotal}) {
        spin->setReadOnly(!detail);
    }
    // These three are always read-only; they change only when writeControls shows the TimingEdit's
    // values.
    for (QSpinBox* spin : {m_hActive, m_vActive, m_refresh}) {
        spin->setReadOnly(true);
    }
    m_hPolarity->setEnabled(detail);
    m_vPolarity->setEnabled(detail);
    m_scanType->setEnabled(true);
    m_default->setVisible(m_edit.OffersDefaultSetting());
}

// Copies every control, read-only ones included, into m_edit, so each step starts from what is on
// screen.
void CResolutionEditDlg::readControls() {
    tagTiming& t = m_edit.timing;
    m_edit.summaryWidth = m_summaryWidth->value();
    m_edit.summaryLines = m_summaryLines->value();
    m_edit.summaryRefresh = m_summaryRefresh->value();
    t.hActive = m_hActive->value();
    t.vActive = m_vActive->value();
    t.hFrontPorch = m_hFront->value();
    t.vFrontPorch = m_vFront->value();
    t.hSync = m_hSync->value();
    t.vSync = m_vSync->value();
    t.hTotal = m_hTotal->value();
    t.vTotal = m_vTotal->value();
    t.hPolarity = m_hPolarity->currentIndex();
    t.vPolarity = m_vPolarity->currentIndex();
    t.refresh = m_refresh->value();
}

// The pixel clock has no input control: it is shown as text from PixelClockText and never read
// back.
void CResolutionEditDlg::writeControls() {
    const tagTiming& t = m_edit.timing;
    setField(m_summaryWidth, m_edit.summaryWidth);
    setField(m_summaryLines, m_edit.summaryLines);
    setField(m_summaryRefresh, m_edit.summaryRefresh);
    setField(m_hActive, t.hActive);
    setField(m_vActive, t.vActive);
    setField(m_hFront, t.hFrontPorch);
    setField(m_vFront, t.vFrontPorch);
    setField(m_hSync, t.hSync);
    setField(m_vSync, t.vSync);
    setField(m_hTotal, t.hTotal);
    setField(m_vTotal, t.vTotal);
    m_hPolarity->setCurrentIndex(polarityIndex(t.hPolarity));
    m_vPolarity->setCurrentIndex(polarityIndex(t.vPolarity));
    setField(m_refresh, t.refresh);
    m_clock->setText(QString::fromStdString(PixelClockText(t.pixelClock)));
}

// For example, typing into the horizontal-pixels summary reads every field, runs OnSummaryWidth on
// the TimingEdit, then rewrites all controls from its result.
void CResolutionEditDlg::onEdit(void (TimingEdit::*step)()) {
    if (m_initialising) {
        return;
    }
    readControls();
    (m_edit.*step)();
    writeControls();
}

void CResolutionEditDlg::OnDefaultSetting() {
    readControls();
    // Controls are rewritten only when DefaultSetting reports true; otherwise the screen keeps
    // what the operator entered.
    if (m_edit.DefaultSetting()) {
        writeControls();
    }
}

void CResolutionEditDlg::accept() {
    readControls();
    // A message from Confirm means the timing is refused: the notice is shown and the dialog stays
    // open for correction.
    if (const auto message = m_edit.Confirm()) {
        PresentNotice(Notice(*message));
        return;
    }
    QDialog::accept();
}

// Finds a spin box by the object name build gave it, such as "hTotal". An unknown name, or a
// polarity combo's name, gives null.
QSpinBox* CResolutionEditDlg::Field(const char* name) const {
    return findChild<QSpinBox*>(QString::fromLatin1(name));
}

// The dialog lives on the stack for the modal run, and Timing() is read before it is destroyed.
std::optional<tagTiming> EditTiming(QWidget* parent, const tagTiming& timing, int mode) {
    CResolutionEditDlg dialog(timing, mode, parent);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.Timing();
}

} // namespace quorlen

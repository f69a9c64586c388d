/*
 * Builds the signal-property dialog for one input and carries its values between the device and
 * four groups of controls. The members m_brightness, m_contrast, m_phase and m_sampling hold the
 * working values. Slider moves and takeEdits write them; refreshEdits and the show helpers copy
 * them back to the edits and sliders; each device call captures them by value when it is queued.
 * Reads go through CallLink with the reading gate's Expect before the call and Arrived in the
 * reply, on cancelled and failed replies as well. Writes skip the gate and only report a failure.
 * The first show runs initialise once, and every show reads the sampling window again.
 */
#include "widgets/SourcePropertyDlg.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "base/LangText.h"
#include "link/CommunicateManager.h"
#include "link/InputPortValues.h"
#include "link/LinkStatus.h"
#include "model/ColorSpace.h"
#include "model/InputManager.h"
#include "widgets/MySliderCtrl.h"
#include "widgets/NoticePresenter.h"
#include "widgets/ReadingGate.h"
#include "widgets/TemplateText.h"

namespace quorlen {

namespace {

// Language-pack section from which the caption and every failure message are looked up.
constexpr const char* kSection = "SourcePropertyDlg";
constexpr int kWindow = 50; // a sampling slider shows its centre ± 50

QPushButton* button(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Enter never presses a button of this dialog.
    b->setAutoDefault(false);
    return b;
}

// Horizontal slider with ticks below. The sampling sliders have their range set again by recentre
// once values are known.
CMySliderCtrl* slider(QWidget* parent, const char* name, int minimum, int maximum, int tick) {
    auto* s = new CMySliderCtrl(Qt::Horizontal, parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(minimum, maximum);
    s->setTickInterval(tick);
    s->setTickPosition(QSlider::TicksBelow);
    return s;
}

// Digit-only edits accept 0 to 999999 through the validator, while the others take any text, so
// takeEdits is where a non-number is finally refused.
QLineEdit* edit(QWidget* parent, const char* name, bool digitsOnly) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    if (digitsOnly) {
        e->setValidator(new QIntValidator(0, 999999, e));
    }
    e->setMaximumWidth(70);
    return e;
}

void addRow(QGridLayout& grid, int row, const QString& label, CMySliderCtrl* s, QLineEdit* e) {
    grid.addWidget(new QLabel(label), row, 0);
    grid.addWidget(s, row, 1);
    grid.addWidget(e, row, 2);
}

// Blocks valueChanged so that a programmatic move never reaches onSliderMoved and is never taken
// as an operator change.
void setQuietly(CMySliderCtrl* s, int value) {
    const QSignalBlocker block(s);
    s->setValue(value);
}

} // namespace

const std::array<const char*, 7>& SignalColorSpaceCaptions() {
    // The combo's rows follow this order, so a row index is what ColorSpaceToEntry returns and
    // what EntryToColorSpace takes.
    static const std::array<const char*, 7> captions = {
        "\xE9\xBB\x98\xE8\xAE\xA4"
        "CSC\xE5\x8A\x9F\xE8\x83\xBD", // default conversion
        "\xE5\x85\xB3\xE9\x97\xAD"
        "CSC\xE5\x8A\x9F\xE8\x83\xBD", // conversion off
        "Rec601(0~255->RGB(0~255)",
        "Rec701(0~255)->RGB(0~255)",
        "Rec601(16~235)->RGB(0~255)",
        "Rec701(16~235)->RGB(0~255)",
        "RGB(16~235)->RGB(0~255)",
    };
    return captions;
}

CSourcePropertyDlg::CSourcePropertyDlg(CCommunicateManager& link, const CInputManager& names, QWidget* parent)
    : QDialog(parent), m_link(link), m_names(names) {
    setObjectName(QStringLiteral("sourcePropertyDlg"));
    // Replaced on first show by initialise, with the language-pack caption and the port's name.
    setWindowTitle(TemplateText("Signal Properties", "信号属性", "信號屬性"));
    setWindowIcon(QApplication::windowIcon());
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildBrightnessContrast());
    layout->addWidget(buildSampling());
    layout->addWidget(buildPhase());
    layout->addWidget(buildColorSpace());
    QPushButton* cancel = buildClosingButtons(*layout);
    // Cancel is handed to the gate as the control that stays usable while a read is out.
    m_gate = new CReadingGate(this, {cancel});

    // Every slider, the sampling ones included, reports moves to onSliderMoved and its release to
    // onSliderReleased, and both tell the sliders apart by pointer.
    std::vector<CMySliderCtrl*> all = {m_brightnessSlider, m_contrastSlider, m_phaseSlider};
    all.insert(all.end(), m_samplingSliders.begin(), m_samplingSliders.end());
    for (CMySliderCtrl* s : all) {
        connect(s, &QSlider::valueChanged, this, [this, s](int position) { onSliderMoved(s, position); });
        connect(s, &CMySliderCtrl::mouseReleased, this, &CSourcePropertyDlg::onSliderReleased);
    }
}

QGroupBox* CSourcePropertyDlg::buildBrightnessContrast() {
    auto* bc = new QGroupBox(TemplateText("Brightness/Contrast", "亮度/对比度", "亮度/對比度"), this);
    auto* bcGrid = new QGridLayout(bc);
    m_brightnessSlider = slider(bc, "brightness", 0, 100, 5);
    m_contrastSlider = slider(bc, "contrast", 0, 100, 5);
    m_brightnessEdit = edit(bc, "brightnessEdit", true);
    m_contrastEdit = edit(bc, "contrastEdit", true);
    addRow(*bcGrid, 0, TemplateText("Brightness", "亮度", "亮度"), m_brightnessSlider, m_brightnessEdit);
    addRow(*bcGrid, 1, TemplateText("Contrast", "对比度", "對比度"), m_contrastSlider, m_contrastEdit);
    auto* bcButtons = new QHBoxLayout;
    m_restoreBC = button(bc, "restoreBC", TemplateText("Restore Default", "恢复默认", "恢復默認"));
    m_detectBC = button(bc, "detectBC", TemplateText("Detection", "检测", "檢測"));
    m_applyBC = button(bc, "applyBC", TemplateText("Apply", "应用", "應用"));
    bcButtons->addWidget(m_restoreBC);
    bcButtons->addWidget(m_detectBC);
    bcButtons->addWidget(m_applyBC);
    bcGrid->addLayout(bcButtons, 2, 0, 1, 3);
    connect(m_restoreBC, &QPushButton::clicked, this, [this] { readBrightnessContrast(true); });
    connect(m_detectBC, &QPushButton::clicked, this, [this] { readBrightnessContrast(false); });
    connect(m_applyBC, &QPushButton::clicked, this, &CSourcePropertyDlg::applyBrightnessContrast);
    return bc;
}

QGroupBox* CSourcePropertyDlg::buildSampling() {
    auto* sampling = new QGroupBox(TemplateText("Sampling Properties", "采样属性", "採樣屬性"), this);
    auto* samplingGrid = new QGridLayout(sampling);
    const std::array<const char*, 4> keys = {"left", "top", "width", "height"};
    const std::array<QString, 4> labels = {
        TemplateText("Left margin", "左边距", "左邊距"), TemplateText("Top edge", "上边距", "上邊距"),
        TemplateText("Width", "宽度", "寬度"), TemplateText("Height", "高度", "高度")};
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // The range is 0 to 100 only until recentre centres each slider on its value.
        m_samplingSliders[i] = slider(sampling, keys[i], 0, 2 * kWindow, 5);
        // Left margin and top edge take digits only.
        m_samplingEdits[i] = edit(sampling, (std::string(keys[i]) + "Edit").c_str(), i == kLeft || i == kTop);
        addRow(*samplingGrid, static_cast<int>(i), labels[i], m_samplingSliders[i], m_samplingEdits[i]);
    }
    auto* samplingButtons = new QHBoxLayout;
    auto* restoreSampling =
        button(sampling, "restoreSampling", TemplateText("Restore Default", "恢复默认", "恢復默認"));
    auto* autoSampling = button(sampling, "autoSampling", TemplateText("Auto Set", "自动设置", "自動設置"));
    auto* detectSampling = button(sampling, "detectSampling", TemplateText("Detection", "检测", "檢測"));
    auto* applySampling = button(sampling, "applySampling", TemplateText("Apply", "应用", "應用"));
    for (QPushButton* b : {restoreSampling, autoSampling, detectSampling, applySampling}) {
        samplingButtons->addWidget(b);
    }
    samplingGrid->addLayout(samplingButtons, 4, 0, 1, 3);
    // Each caption key titles its read's failure message; the three buttons differ only in the
    // device command that readSampling picks.
    connect(restoreSampling, &QPushButton::clicked, this,
            [this] { readSampling(SamplingRead::Restore, "strMessBox5"); });
    connect(autoSampling, &QPushButton::clicked, this,
            [this] { readSampling(SamplingRead::Auto, "strMessBox6"); });
    connect(detectSampling, &QPushButton::clicked, this,
            [this] { readSampling(SamplingRead::Current, "strMessBox7"); });
    connect(applySampling, &QPushButton::clicked, this, &CSourcePropertyDlg::applySampling);
    return sampling;
}

QGroupBox* CSourcePropertyDlg::buildPhase() {
    auto* phase = new QGroupBox(TemplateText("Phase", "相位", "相位"), this);
    auto* phaseGrid = new QGridLayout(phase);
    // Phase spans 0 to 32, the same bounds readPhase clamps a read value into.
    m_phaseSlider = slider(phase, "phase", 0, 32, 1);
    m_phaseEdit = edit(phase, "phaseEdit", true);
    addRow(*phaseGrid, 0, TemplateText("Phase", "相位", "相位"), m_phaseSlider, m_phaseEdit);
    m_detectPhase = button(phase, "detectPhase", TemplateText("Detection", "检测", "檢測"));
    m_applyPhase = button(phase, "applyPhase", TemplateText("Apply", "应用", "應用"));
    auto* phaseButtons = new QHBoxLayout;
    phaseButtons->addWidget(m_detectPhase);
    phaseButtons->addWidget(m_applyPhase);
    phaseGrid->addLayout(phaseButtons, 1, 0, 1, 3);
    connect(m_detectPhase, &QPushButton::clicked, this, &CSourcePropertyDlg::readPhase);
    connect(m_applyPhase, &QPushButton::clicked, this, &CSourcePropertyDlg::applyPhase);
    return phase;
}

QGroupBox* CSourcePropertyDlg::buildColorSpace() {
    auto* colours =
        new QGroupBox(TemplateText("Color space conversion", "色彩空间转换", "色彩空間轉換"), this);
    auto* colourRow = new QHBoxLayout(colours);
    m_colorSpace = new QComboBox(colours);
    m_colorSpace->setObjectName(QStringLiteral("colorSpace"));
    // The captions hold UTF-8 bytes, so they are converted with fromUtf8.
    for (const char* caption : SignalColorSpaceCaptions()) {
        m_colorSpace->addItem(QString::fromUtf8(caption));
    }
    auto* setup = button(colours, "setupColorSpace", TemplateText("Setup", "设置", "設置"));
    colourRow->addWidget(m_colorSpace, 1);
    colourRow->addWidget(setup);
    connect(setup, &QPushButton::clicked, this, &CSourcePropertyDlg::setupColorSpace);
    return colours;
}

QPushButton* CSourcePropertyDlg::buildClosingButtons(QVBoxLayout& layout) {
    auto* closing = new QHBoxLayout;
    closing->addStretch(1);
    auto* ok = button(this, "ok", TemplateText("OK", "确定", "確定"));
    auto* cancel = button(this, "cancel", TemplateText("Cancel", "取消", "取消"));
    closing->addWidget(ok);
    closing->addWidget(cancel);
    layout.addLayout(closing);
    // OK closes only when every edit parses and brightness and contrast lie in range. Nothing is
    // sent to the device on closing.
    connect(ok, &QPushButton::clicked, this, [this] {
        if (takeEdits()) {
            accept();
        }
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    return cancel;
}

// Runs on the first show, after SetPortAddress and SetPortType, because the caption, the enabled
// controls and the colour-space read all use m_address or m_portType.
void CSourcePropertyDlg::initialise() {
    m_initialised = true;
    const int index = m_names.GetIndexByAddress(m_address);
    // A port that the name list cannot name leaves an empty name after the separator.
    const std::string name = m_names.GetPortName(index).value_or(std::string{});
    setWindowTitle(QString::fromStdString(GetLangText(kSection, "strSignalProperty") + " - " + name));
    m_quiet = true;
    setQuietly(m_brightnessSlider, m_brightness);
    setQuietly(m_contrastSlider, m_contrast);
    setQuietly(m_phaseSlider, m_phase);
    m_quiet = false;
    // Centres every sampling window on m_sampling before the edits are filled, so each slider's
    // range becomes its value ± 50.
    recentre();
    refreshEdits();

    enableByPortType();
    m_gate->Expect();
    // The colour-space read holds the gate like the other reads; its reply maps the device value
    // to a row and then releases the gate.
    CallLink<int>(
        m_link.Calls(), m_calls, "RICS",
        [unit = static_cast<std::uint32_t>(m_address)](CCommunicateManager& link) {
            int value = 0;
            // A failed read selects the entry of 0.
            return link.CmdRICS(unit, kPrefixInput, value) == kResultOk ? value : 0;
        },
        [this](const LinkReply<int>& reply) {
            // A cancelled read is treated as the value 0.
            const int entry = ColorSpaceToEntry(reply.Cancelled() ? 0 : reply.Value());
            // A value with no matching row clears the selection (index -1) rather than showing
            // another caption.
            m_colorSpace->setCurrentIndex(entry >= 0 && entry < m_colorSpace->count() ? entry : -1);
            m_gate->Arrived();
        });
}

bool CSourcePropertyDlg::Reading() const {
    return m_gate->Reading();
}

// Only disables controls. Since initialise runs once, the controls enabled for the port type are
// fixed after the first show.
void CSourcePropertyDlg::enableByPortType() {
    // CVBS, YPbPr and the four PAL/NTSC types have no phase; VGA has no brightness or contrast here.
    constexpr std::array<std::int32_t, 6> kNoPhase = {0, 1, 32, 33, 34, 35};
    // Port types are compared as raw numbers; a type in the list disables the whole phase group.
    if (std::find(kNoPhase.begin(), kNoPhase.end(), m_portType) != kNoPhase.end()) {
        for (QWidget* w :
             std::initializer_list<QWidget*>{m_phaseSlider, m_phaseEdit, m_detectPhase, m_applyPhase}) {
            w->setEnabled(false);
        }
    }
    if (m_portType == 2) {
        for (QWidget* w : std::initializer_list<QWidget*>{m_brightnessSlider, m_contrastSlider, m_restoreBC,
                                                          m_detectBC, m_applyBC}) {
            w->setEnabled(false);
        }
    }
}

void CSourcePropertyDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!m_initialised) {
        initialise();
    }
    // Brightness and contrast are read on show only for port type 0. Other types keep their
    // current values until Detection or Restore Default.
    if (m_portType == 0) {
        readBrightnessContrast(false);
    }
    // The sampling window is read on every show, with the Detection caption key for its failure
    // message.
    readSampling(SamplingRead::Current, "strMessBox7");
}

void CSourcePropertyDlg::keyPressEvent(QKeyEvent* event) {
    // Return and Enter are swallowed so that QDialog's default key handling cannot close the
    // dialog; with autoDefault off, no button is pressed either.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool CSourcePropertyDlg::takeEdits() {
    // Parses the trimmed text; on failure `out` keeps its earlier value.
    auto number = [](const QLineEdit* e, int& out) {
        bool ok = false;
        const int v = e->text().trimmed().toInt(&ok);
        if (ok) {
            out = v;
        }
        return ok;
    };
    // Works on copies so that a refusal leaves every member as it was: all seven values are
    // committed together or none is.
    int brightness = m_brightness;
    int contrast = m_contrast;
    int phase = m_phase;
    std::array<int, 4> sampling = m_sampling;
    bool ok = number(m_brightnessEdit, brightness) && number(m_contrastEdit, contrast) &&
              number(m_phaseEdit, phase);
    // Stops at the first bad sampling edit. Phase and sampling values get no range check here.
    for (std::size_t i = 0; ok && i < sampling.size(); ++i) {
        ok = number(m_samplingEdits[i], sampling[i]);
    }
    if (!ok) {
        PresentNotice(Notice(
            TemplateText("Please enter an integer.", "请输入一个整数。", "請輸入一個整數。").toStdString(),
            {}, MsgIcon::Warning));
        return false;
    }
    // Example: contrast typed as 120 parses, then fails here; the range notice is shown and
    // nothing is taken.
    for (int v : {brightness, contrast}) {
        if (v < 0 || v > 100) {
            PresentNotice(Notice(TemplateText("Please enter an integer between 0 and 100.",
                                              "请输入一个介于 0 和 100 之间的整数。",
                                              "請輸入一個介於 0 和 100 之間的整數。")
                                     .toStdString(),
                                 {}, MsgIcon::Warning));
            return false;
        }
    }
    m_brightness = brightness;
    m_contrast = contrast;
    m_phase = phase;
    m_sampling = sampling;
    return true;
}

void CSourcePropertyDlg::refreshEdits() {
    m_brightnessEdit->setText(QString::number(m_brightness));
    m_contrastEdit->setText(QString::number(m_contrast));
    m_phaseEdit->setText(QString::number(m_phase));
    for (std::size_t i = 0; i < m_samplingEdits.size(); ++i) {
        m_samplingEdits[i]->setText(QString::number(m_sampling[i]));
    }
}

// The sliders are moved quietly and every edit is rewritten, not only the two of this group, so
// unsaved typing elsewhere is replaced by the held values.
void CSourcePropertyDlg::showBrightnessContrast() {
    setQuietly(m_brightnessSlider, m_brightness);
    setQuietly(m_contrastSlider, m_contrast);
    refreshEdits();
}

void CSourcePropertyDlg::showPhase() {
    setQuietly(m_phaseSlider, m_phase);
    refreshEdits();
}

// Centres the window on the current value and sets the range to centre ± 50 with signals blocked.
// Example: a left margin of 120 gives a range of 70 to 170; a margin of 0 gives -50 to 50.
void CSourcePropertyDlg::recentre(int which) {
    const auto i = static_cast<std::size_t>(which);
    m_centres[i] = m_sampling[i];
    CMySliderCtrl* s = m_samplingSliders[i];
    const QSignalBlocker block(s);
    s->setRange(m_centres[i] - kWindow, m_centres[i] + kWindow);
    s->setValue(m_sampling[i]);
}

void CSourcePropertyDlg::recentre() {
    for (int i = 0; i < static_cast<int>(m_samplingSliders.size()); ++i) {
        recentre(i);
    }
}

// Updates only the member for the moved slider and mirrors it into the edits; the device is
// written later, on release.
void CSourcePropertyDlg::onSliderMoved(CMySliderCtrl* s, int position) {
    // Set while the dialog moves sliders itself or sends the forced release below.
    if (m_quiet) {
        return;
    }
    if (s == m_brightnessSlider) {
        m_brightness = position;
    } else if (s == m_contrastSlider) {
        m_contrast = position;
    } else if (s == m_phaseSlider) {
        m_phase = position;
    } else {
        // A sender that is none of the dialog's sliders is ignored, without refreshing the edits.
        const auto it = std::find(m_samplingSliders.begin(), m_samplingSliders.end(), s);
        if (it == m_samplingSliders.end()) {
            return;
        }
        const auto i = static_cast<std::size_t>(it - m_samplingSliders.begin());
        // Negative positions, reachable once a window sits around 0, are stored as 0.
        m_sampling[i] = std::max(0, position);
        // Example: with centre 120, a drag to 170 hits the edge, so the drag is ended and the
        // window becomes 120 to 220 around the new value.
        if (m_sampling[i] == m_centres[i] - kWindow || m_sampling[i] == m_centres[i] + kWindow) {
            // The drag ends at the window's end; the window moves so the operator can go on from there.
            if (s->isSliderDown()) {
                m_quiet = true;
                // The synthetic release, sent with signals blocked and m_quiet set, ends the drag
                // without running onSliderReleased, so reaching the edge writes nothing.
                QMouseEvent release(QEvent::MouseButtonRelease, QPointF(), QPointF(), Qt::LeftButton,
                                    Qt::NoButton, Qt::NoModifier);
                const QSignalBlocker block(s);
                QApplication::sendEvent(s, &release);
                s->setSliderDown(false);
                m_quiet = false;
            }
            recentre(static_cast<int>(i));
        }
    }
    refreshEdits();
}

void CSourcePropertyDlg::onSliderReleased(CMySliderCtrl* s) {
    // A release after a refused edit sends nothing; takeEdits has already shown the reason.
    if (m_quiet || !takeEdits()) {
        return;
    }
    const auto unit = static_cast<std::uint32_t>(m_address);
    // What the device says to a slider's write is not shown.
    const auto ignore = [](const LinkReply<int>&) {};
    if (s == m_brightnessSlider || s == m_contrastSlider) {
        // The values are captured when the call is queued, so later moves do not change what this
        // write sends.
        CallLink<int>(
            m_link.Calls(), m_calls, "WPM2",
            [unit, brightness = m_brightness, contrast = m_contrast](CCommunicateManager& link) {
                return link.CmdWPM2(unit, kPrefixInput, brightness, contrast);
            },
            ignore);
    } else if (std::find(m_samplingSliders.begin(), m_samplingSliders.end(), s) != m_samplingSliders.end()) {
        CallLink<int>(
            m_link.Calls(), m_calls, "WPM1",
            [unit, rect = PortRect{m_sampling[0], m_sampling[1], m_sampling[2], m_sampling[3]}](
                CCommunicateManager& link) { return link.CmdWPM1(unit, kPrefixInput, rect); },
            ignore);
    }
}

// Shows an error notice whose text and caption both come from the dialog's language-pack section.
void CSourcePropertyDlg::failed(const char* textKey, const char* captionKey) const {
    PresentNotice(Notice::FromPack(kSection, textKey, {}, MsgIcon::Error, GetLangText(kSection, captionKey)));
}

void CSourcePropertyDlg::readBrightnessContrast(bool restore) {
    // Keeps any valid typed values first. Its result is not checked, so the read goes ahead even
    // after a refusal.
    takeEdits();
    using Pair = std::optional<std::pair<int, int>>;
    m_gate->Expect();
    CallLink<Pair>(
        m_link.Calls(), m_calls, restore ? "RST2" : "RPM2",
        [unit = static_cast<std::uint32_t>(m_address), restore](CCommunicateManager& link) -> Pair {
            int brightness = 0;
            int contrast = 0;
            // Restore and read fill the same pair. Any result other than kResultOk becomes an
            // empty optional, which the reply reports as a failure.
            const int result = restore ? link.CmdRST2(unit, kPrefixInput, brightness, contrast)
                                       : link.CmdRPM2(unit, kPrefixInput, brightness, contrast);
            return result == kResultOk ? Pair(std::pair(brightness, contrast)) : std::nullopt;
        },
        [this](const LinkReply<Pair>& reply) {
            if (reply.Cancelled()) {
                // closed or disconnected: nothing to show
            } else if (!reply.Value()) {
                failed("strMessBox1", "strMessBox2");
            } else {
                // Device values are clamped to the slider range: 130 shows as 100, and -5 as 0.
                m_brightness = std::clamp(reply.Value()->first, 0, 100);
                m_contrast = std::clamp(reply.Value()->second, 0, 100);
                showBrightnessContrast();
            }
            // Arrived runs on every branch, the cancelled one included, matching the Expect above.
            m_gate->Arrived();
        });
}

void CSourcePropertyDlg::readSampling(SamplingRead read, const char* captionKey) {
    // As with brightness and contrast, typed values are taken first and a refusal does not stop
    // the read.
    takeEdits();
    using Rect = std::optional<PortRect>;
    m_gate->Expect();
    CallLink<Rect>(
        m_link.Calls(), m_calls,
        read == SamplingRead::Restore ? "RST1"
        : read == SamplingRead::Auto  ? "ATO1"
                                      : "RPM1",
        [unit = static_cast<std::uint32_t>(m_address), read](CCommunicateManager& link) -> Rect {
            PortRect rect;
            const int result = read == SamplingRead::Restore ? link.CmdRST1(unit, kPrefixInput, rect)
                               : read == SamplingRead::Auto  ? link.CmdATO1(unit, kPrefixInput, rect)
                                                             : link.CmdRPM1(unit, kPrefixInput, rect);
            return result == kResultOk ? Rect(rect) : std::nullopt;
        },
        [this, captionKey](const LinkReply<Rect>& reply) {
            if (reply.Cancelled()) {
                // closed or disconnected: nothing to show
            } else if (!reply.Value()) {
                failed("strMessBox4", captionKey);
            } else {
                const PortRect& rect = *reply.Value();
                // The read window replaces all four values and every slider is re-centred on it;
                // no clamping is applied.
                m_sampling = {rect.left, rect.top, rect.width, rect.height};
                recentre();
                refreshEdits();
            }
            m_gate->Arrived();
        });
}

void CSourcePropertyDlg::applyBrightnessContrast() {
    if (!takeEdits()) {
        return;
    }
    // Writes skip the gate: the controls stay usable and the reply is handled whenever it comes.
    CallLink<int>(
        m_link.Calls(), m_calls, "WPM2",
        [unit = static_cast<std::uint32_t>(m_address), brightness = m_brightness, contrast = m_contrast](
            CCommunicateManager& link) { return link.CmdWPM2(unit, kPrefixInput, brightness, contrast); },
        [this](const LinkReply<int>& reply) {
            if (reply.Cancelled()) {
                return;
            }
            // Only kResultOk and kResultFailed are acted on; any other result leaves the display
            // as it is.
            if (reply.Value() == kResultOk) {
                showBrightnessContrast();
            } else if (reply.Value() == kResultFailed) {
                failed("strMessBox3", "strMessBox2");
            }
        });
}

void CSourcePropertyDlg::applySampling() {
    if (!takeEdits()) {
        return;
    }
    CallLink<int>(
        m_link.Calls(), m_calls, "WPM1",
        [unit = static_cast<std::uint32_t>(m_address),
         rect = PortRect{m_sampling[0], m_sampling[1], m_sampling[2], m_sampling[3]}](
            CCommunicateManager& link) { return link.CmdWPM1(unit, kPrefixInput, rect); },
        [this](const LinkReply<int>& reply) {
            if (reply.Cancelled()) {
                return;
            }
            // A successful write re-centres the sliders on the values just sent.
            if (reply.Value() == kResultOk) {
                recentre();
            } else if (reply.Value() == kResultFailed) {
                failed("strMessBox8", "strMessBox9");
            }
        });
}

void CSourcePropertyDlg::readPhase() {
    takeEdits();
    m_gate->Expect();
    CallLink<std::optional<int>>(
        m_link.Calls(), m_calls, "RPHS",
        [unit = static_cast<std::uint32_t>(m_address)](CCommunicateManager& link) -> std::optional<int> {
            int phase = 0;
            return link.CmdRPHS(unit, kPrefixInput, phase) == kResultOk ? std::optional(phase) : std::nullopt;
        },
        [this](const LinkReply<std::optional<int>>& reply) {
            if (reply.Cancelled()) {
                // closed or disconnected: nothing to show
            } else if (!reply.Value()) {
                failed("strMessBox12", "strMessBox13");
            } else {
                // Clamped to 0 to 32, the phase slider's range.
                m_phase = std::clamp(*reply.Value(), 0, 32);
                showPhase();
            }
            m_gate->Arrived();
        });
}

void CSourcePropertyDlg::applyPhase() {
    if (!takeEdits()) {
        return;
    }
    CallLink<std::optional<int>>(
        m_link.Calls(), m_calls, "WPHS",
        [unit = static_cast<std::uint32_t>(m_address), phase = m_phase](CCommunicateManager& link) {
            // Passed by reference and returned as the result, so the reply shows whatever CmdWPHS
            // leaves in it, not necessarily the value sent.
            int applied = phase;
            return link.CmdWPHS(unit, kPrefixInput, applied) == kResultOk ? std::optional(applied)
                                                                          : std::nullopt;
        },
        [this](const LinkReply<std::optional<int>>& reply) {
            if (reply.Cancelled()) {
                return;
            }
            if (!reply.Value()) {
                failed("strMessBox14", "strMessBox15");
                return;
            }
            m_phase = *reply.Value();
            showPhase();
            recentre();
        });
}

void CSourcePropertyDlg::setupColorSpace() {
    // Typed values must parse before the colour-space write, even though the write sends only the
    // value of the selected row.
    if (!takeEdits()) {
        return;
    }
    CallLink<int>(
        m_link.Calls(), m_calls, "WICS",
        [unit = static_cast<std::uint32_t>(m_address),
         value = EntryToColorSpace(m_colorSpace->currentIndex())](CCommunicateManager& link) {
            return link.CmdWICS(unit, kPrefixInput, value);
        },
        [this](const LinkReply<int>& reply) {
            // Only kResultFailed is reported; success changes nothing on screen.
            if (!reply.Cancelled() && reply.Value() == kResultFailed) {
                failed("strMessBox10", "strMessBox11");
            }
        });
}

void OpenSourcePropertyDialog(QWidget* parent, CCommunicateManager& link, const CInputManager& names,
                              std::int32_t address, int portType) {
    // Runs modally and is destroyed on return. The address and type are set before exec, because
    // the first show reads the device with them.
    CSourcePropertyDlg dialog(link, names, parent);
    dialog.SetPortAddress(address);
    dialog.SetPortType(portType);
    dialog.exec();
}

} // namespace quorlen

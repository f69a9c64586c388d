/*
 * Builds the text page's controls and sends each of its settings as one write through the host
 * dialog. ShowSettings copies a read's text part into the controls. Each set handler captures the
 * current control values and passes SendClockWrite a command call, and the host supplies the
 * channel and clock id selected at that moment. Colours are packed into and out of 0xRRGGBB
 * integers by the two free functions, which ShowSettings and onSetColours use.
 */
#include "overlays/ui/ClockTextDialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "link/ClockCommand.h"
#include "overlays/ClockTexts.h"
#include "overlays/ui/ClockPageParts.h"
#include "overlays/ui/ClockSetDlg.h"
#include "widgets/ColourButton.h"
#include "widgets/DropListCombo.h"
#include "widgets/TemplateText.h"

namespace quorlen {

// Bits 16 to 23 are red, 8 to 15 green and 0 to 7 blue; the top byte is ignored, so 0x00FF8000
// gives (255, 128, 0).
QColor ClockColourFromWire(std::int32_t wire) {
    return QColor((wire >> 16) & 0xFF, (wire >> 8) & 0xFF, wire & 0xFF);
}

// Alpha is dropped: (255, 128, 0) packs to 0xFF8000, which is 16744448.
std::int32_t ClockColourToWire(const QColor& colour) {
    return (colour.red() << 16) | (colour.green() << 8) | colour.blue();
}

namespace {

// Named for lookup by objectName and filled with fixed entries whose positions are the values the
// handlers send and ShowSettings selects.
DropListCombo* makeCombo(QWidget* parent, const QString& name, const std::vector<std::string>& entries) {
    auto* combo = new DropListCombo(parent);
    combo->setObjectName(name);
    FillClockCombo(combo, entries);
    return combo;
}

} // namespace

CClockTextDialog::CClockTextDialog(CClockSetDlg* host, QWidget* parent) : QWidget(parent), m_host(host) {
    // The host must already answer TextsInChinese, which holds because it depends only on the
    // host's language member, set before the host builds its pages.
    const bool chinese = m_host->TextsInChinese();
    m_format = makeCombo(this, QStringLiteral("format"), ClockTextFormatEntries(chinese));
    m_backTransparency =
        makeCombo(this, QStringLiteral("backTransparency"), ClockTextBackTransparencyEntries(chinese));
    m_textTransparency =
        makeCombo(this, QStringLiteral("textTransparency"), ClockTextTransparencyEntries(chinese));
    m_fontColour = new ColourButton(this);
    m_fontColour->setObjectName(QStringLiteral("fontColour"));
    m_backColour = new ColourButton(this);
    m_backColour->setObjectName(QStringLiteral("backColour"));
    // The coordinates are parsed from these edits only when the position is set.
    m_x = MakeClockCoordinateEdit(this, QStringLiteral("x"));
    m_y = MakeClockCoordinateEdit(this, QStringLiteral("y"));
    QPushButton* setPosition = MakeClockSetButton(this, QStringLiteral("setPosition"));
    QPushButton* setFormat = MakeClockSetButton(this, QStringLiteral("setFormat"));
    QPushButton* setColours = MakeClockSetButton(this, QStringLiteral("setColours"));
    QPushButton* setBack = MakeClockSetButton(this, QStringLiteral("setBackTransparency"));
    QPushButton* setText = MakeClockSetButton(this, QStringLiteral("setTextTransparency"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("X"), this), 0, 0);
    grid->addWidget(m_x, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Y"), this), 0, 2);
    grid->addWidget(m_y, 0, 3);
    grid->addWidget(setPosition, 0, 4);
    grid->addWidget(new QLabel(TemplateText("Format selection:", "格式选择：", "格式選擇："), this), 1, 0);
    // The combos span columns 1 to 3, so every set button sits in column 4.
    grid->addWidget(m_format, 1, 1, 1, 3);
    grid->addWidget(setFormat, 1, 4);
    grid->addWidget(new QLabel(TemplateText("font color:", "字体颜色：", "字型顏色："), this), 2, 0);
    grid->addWidget(m_fontColour, 2, 1);
    grid->addWidget(new QLabel(TemplateText("Background Color:", "背景颜色：", "背景顏色："), this), 2, 2);
    grid->addWidget(m_backColour, 2, 3);
    grid->addWidget(setColours, 2, 4);
    grid->addWidget(
        new QLabel(TemplateText("Background transparency:", "背景透明度：", "背景透明度："), this), 3, 0);
    grid->addWidget(m_backTransparency, 3, 1, 1, 3);
    grid->addWidget(setBack, 3, 4);
    grid->addWidget(new QLabel(TemplateText("Text transparency:", "文字透明度：", "文字透明度："), this), 4,
                    0);
    grid->addWidget(m_textTransparency, 4, 1, 1, 3);
    grid->addWidget(setText, 4, 4);
    // The empty row 5 takes the spare height, keeping the rows at the top.
    grid->setRowStretch(5, 1);

    connect(setPosition, &QPushButton::clicked, this, &CClockTextDialog::onSetPosition);
    connect(setFormat, &QPushButton::clicked, this, &CClockTextDialog::onSetFormat);
    // Closing the format, background or text transparency drop list sends like its button;
    // position and colours are sent only by their buttons.
    connect(m_format, &DropListCombo::dropDownClosed, this, &CClockTextDialog::onSetFormat);
    connect(setColours, &QPushButton::clicked, this, &CClockTextDialog::onSetColours);
    connect(setBack, &QPushButton::clicked, this, &CClockTextDialog::onSetBackTransparency);
    connect(m_backTransparency, &DropListCombo::dropDownClosed, this,
            &CClockTextDialog::onSetBackTransparency);
    connect(setText, &QPushButton::clicked, this, &CClockTextDialog::onSetTextTransparency);
    connect(m_textTransparency, &DropListCombo::dropDownClosed, this,
            &CClockTextDialog::onSetTextTransparency);
}

void CClockTextDialog::ShowSettings(const ClockTextSettings& settings) {
    m_x->setText(QString::number(settings.x));
    m_y->setText(QString::number(settings.y));
    // Format and both transparencies are used directly as combo indexes, the same values their set
    // handlers send.
    m_format->setCurrentIndex(settings.format);
    m_backColour->SetColour(ClockColourFromWire(settings.background));
    m_fontColour->SetColour(ClockColourFromWire(settings.font));
    m_backTransparency->setCurrentIndex(settings.backTransparency);
    m_textTransparency->setCurrentIndex(settings.textTransparency);
}

void CClockTextDialog::onSetPosition() {
    // Both coordinates are read at the click and captured by value, and the success box is asked
    // for.
    m_host->SendClockWrite([x = ClockCoordinateOf(m_x), y = ClockCoordinateOf(m_y)](
                               const CClockCommand& clocks, const std::string& channel,
                               int clockId) { return clocks.SetTextPosition(channel, clockId, x, y); },
                           "Set Fail!", true);
}

void CClockTextDialog::onSetFormat() {
    m_host->SendClockWrite([format = m_format->currentIndex()](
                               const CClockCommand& clocks, const std::string& channel,
                               int clockId) { return clocks.SetTextFormat(channel, clockId, format); },
                           "Set Fail");
}

void CClockTextDialog::onSetColours() {
    m_host->SendClockWrite(
        [back = ClockColourToWire(m_backColour->Colour()), font = ClockColourToWire(m_fontColour->Colour())](
            const CClockCommand& clocks, const std::string& channel, int clockId) {
            return clocks.SetTextColors(channel, clockId, back, font);
        },
        "Set Fail！", true);
}

void CClockTextDialog::onSetBackTransparency() {
    m_host->SendClockWrite(
        [value = m_backTransparency->currentIndex()](const CClockCommand& clocks, const std::string& channel,
                                                     int clockId) {
            return clocks.SetTextBackTransparency(channel, clockId, value);
        },
        "Set Fail");
}

void CClockTextDialog::onSetTextTransparency() {
    m_host->SendClockWrite([value = m_textTransparency->currentIndex()](
                               const CClockCommand& clocks, const std::string& channel,
                               int clockId) { return clocks.SetTextTransparency(channel, clockId, value); },
                           "Set Fail！");
}

} // namespace quorlen

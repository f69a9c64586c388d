/*
 * Builds the picture page's fields and turns each change into one clock write through the host
 * dialog. Each write is a callback that the host's SendClockWrite runs with the clock command,
 * channel and clock id. Its values are taken from the widgets when a button is clicked or a list
 * closes, and ShowSettings fills the fields from settings read elsewhere.
 */
#include "overlays/ui/ClockImageDialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "link/ClockCommand.h"
#include "overlays/ClockTexts.h"
#include "overlays/ui/ClockPageParts.h"
#include "overlays/ui/ClockSetDlg.h"
#include "widgets/DropListCombo.h"
#include "widgets/TemplateText.h"

namespace quorlen {

CClockImageDialog::CClockImageDialog(CClockSetDlg* host, QWidget* parent) : QWidget(parent), m_host(host) {
    // The host's text language, read once here, picks the language of both transparency lists.
    const bool chinese = m_host->TextsInChinese();
    m_x = MakeClockCoordinateEdit(this, QStringLiteral("x"));
    m_y = MakeClockCoordinateEdit(this, QStringLiteral("y"));
    m_backTransparency = new DropListCombo(this);
    m_backTransparency->setObjectName(QStringLiteral("backTransparency"));
    FillClockCombo(m_backTransparency, ClockImageBackTransparencyEntries(chinese));
    m_transparency = new DropListCombo(this);
    m_transparency->setObjectName(QStringLiteral("transparency"));
    FillClockCombo(m_transparency, ClockImageTransparencyEntries(chinese));
    QPushButton* setPosition = MakeClockSetButton(this, QStringLiteral("setPosition"));
    QPushButton* setBack = MakeClockSetButton(this, QStringLiteral("setBackTransparency"));
    QPushButton* setTransparency = MakeClockSetButton(this, QStringLiteral("setTransparency"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("X:"), this), 0, 0);
    grid->addWidget(m_x, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Y:"), this), 0, 2);
    grid->addWidget(m_y, 0, 3);
    grid->addWidget(setPosition, 0, 4);
    grid->addWidget(
        new QLabel(TemplateText("Background transparency:", "背景透明度：", "背景透明度："), this), 1, 0);
    grid->addWidget(m_backTransparency, 1, 1, 1, 3);
    grid->addWidget(setBack, 1, 4);
    grid->addWidget(new QLabel(TemplateText("Transparency:", "透明度：", "透明度："), this), 2, 0);
    grid->addWidget(m_transparency, 2, 1, 1, 3);
    grid->addWidget(setTransparency, 2, 4);
    grid->setRowStretch(3, 1);

    connect(setPosition, &QPushButton::clicked, this, &CClockImageDialog::onSetPosition);
    connect(setBack, &QPushButton::clicked, this, &CClockImageDialog::onSetBackTransparency);
    // Each transparency is sent both from its button and as soon as its drop-down list closes.
    connect(m_backTransparency, &DropListCombo::dropDownClosed, this,
            &CClockImageDialog::onSetBackTransparency);
    connect(setTransparency, &QPushButton::clicked, this, &CClockImageDialog::onSetTransparency);
    connect(m_transparency, &DropListCombo::dropDownClosed, this, &CClockImageDialog::onSetTransparency);
}

void CClockImageDialog::ShowSettings(const ClockImageSettings& settings) {
    m_x->setText(QString::number(settings.x));
    m_y->setText(QString::number(settings.y));
    // A value without an entry leaves the list without a selection.
    m_backTransparency->setCurrentIndex(settings.backTransparency);
    m_transparency->setCurrentIndex(settings.transparency);
}

void CClockImageDialog::onSetPosition() {
    // X and Y are read at the click; an edit not holding a number sends 0.
    m_host->SendClockWrite([x = ClockCoordinateOf(m_x), y = ClockCoordinateOf(m_y)](
                               const CClockCommand& clocks, const std::string& channel,
                               int clockId) { return clocks.SetImagePosition(channel, clockId, x, y); },
                           "Set Fail!", true);
}

void CClockImageDialog::onSetBackTransparency() {
    m_host->SendClockWrite(
        [value = m_backTransparency->currentIndex()](const CClockCommand& clocks, const std::string& channel,
                                                     int clockId) {
            return clocks.SetImageBackTransparency(channel, clockId, value);
        },
        "Set Fail!");
}

void CClockImageDialog::onSetTransparency() {
    m_host->SendClockWrite([value = m_transparency->currentIndex()](
                               const CClockCommand& clocks, const std::string& channel,
                               int clockId) { return clocks.SetImageTransparency(channel, clockId, value); },
                           "Set Fail！");
}

} // namespace quorlen

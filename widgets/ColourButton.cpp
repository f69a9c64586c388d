/*
 * A push button painted in its current colour through a style sheet. A click opens the 16-swatch
 * palette menu once EnablePalette has built it, and otherwise asks the picker directly. A chosen
 * swatch, or a valid picked colour, goes through SetColour, which repaints the button and emits
 * ColourChanged.
 */
#include "widgets/ColourButton.h"
#include "widgets/TemplateText.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QMenu>
#include <QPixmap>
#include <QToolButton>
#include <QWidgetAction>

namespace quorlen {

ColourButton::ColourButton(QWidget* parent) : QPushButton(parent) {
    // Not auto-default, so it does not become the dialog's default button when it takes focus.
    setAutoDefault(false);
    // The default picker is the standard colour dialog, which returns an invalid colour when
    // cancelled.
    m_picker = [](QWidget* owner, const QColor& current) { return QColorDialog::getColor(current, owner); };
    connect(this, &QPushButton::clicked, this, &ColourButton::onClicked);
    // Paints the initial black; the ColourChanged emitted here comes before anyone can have
    // connected.
    SetColour(m_colour);
}

const std::array<QColor, 16>& ColourButton::PaletteColours() {
    static const std::array<QColor, 16> colours = {
        QColor(0, 0, 0),       QColor(128, 0, 0),   QColor(0, 128, 0),   QColor(128, 128, 0),
        QColor(0, 0, 128),     QColor(128, 0, 128), QColor(0, 128, 128), QColor(192, 192, 192),
        QColor(128, 128, 128), QColor(255, 0, 0),   QColor(0, 255, 0),   QColor(255, 255, 0),
        QColor(0, 0, 255),     QColor(255, 0, 255), QColor(0, 255, 255), QColor(255, 255, 255)};
    return colours;
}

void ColourButton::SetColour(const QColor& colour) {
    m_colour = colour;
    setStyleSheet(QStringLiteral("background-color: %1;").arg(colour.name()));
    emit ColourChanged(colour);
}

void ColourButton::SetPicker(Picker picker) {
    m_picker = std::move(picker);
}

void ColourButton::EnablePalette() {
    // A second call keeps the existing menu, so swatches are never added twice.
    if (m_menu) {
        return;
    }
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("colourPalette"));
    auto* swatches = new QWidget(m_menu);
    auto* grid = new QGridLayout(swatches);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setSpacing(2);
    const auto& colours = PaletteColours();
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const QColor colour = colours[i];
        QPixmap face(14, 14);
        face.fill(colour);
        auto* swatch = new QToolButton(swatches);
        swatch->setObjectName(QStringLiteral("swatch") + colour.name());
        swatch->setToolTip(colour.name());
        swatch->setIcon(QIcon(face));
        swatch->setAutoRaise(true);
        connect(swatch, &QToolButton::clicked, this, [this, colour] {
            m_menu->hide();
            SetColour(colour);
        });
        const int index = static_cast<int>(i);
        // Eight per row: index 9 goes to row 1, column 1, making a grid of 2 rows by 8.
        grid->addWidget(swatch, index / 8, index % 8);
    }
    auto* palette = new QWidgetAction(m_menu);
    palette->setDefaultWidget(swatches);
    m_menu->addAction(palette);
    m_menu->addSeparator();
    QAction* other = m_menu->addAction(TemplateText("Other", "其他", "其他"));
    other->setObjectName(QStringLiteral("otherColour"));
    connect(other, &QAction::triggered, this, &ColourButton::pick);
}

void ColourButton::onClicked() {
    if (m_menu) {
        // The menu opens at the button's bottom-left corner, just below it.
        m_menu->popup(mapToGlobal(rect().bottomLeft()));
        return;
    }
    pick();
}

void ColourButton::pick() {
    // Without a picker the result is invalid and nothing changes; a cancelled pick likewise keeps
    // the colour and emits nothing.
    const QColor chosen = m_picker ? m_picker(this, m_colour) : QColor();
    if (chosen.isValid()) {
        SetColour(chosen);
    }
}

} // namespace quorlen

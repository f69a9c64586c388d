/*
 * A push button that shows its colour as its background and, when clicked, asks the picker for a
 * new one, starting from the current colour; the standard colour dialog is the default picker, and
 * SetPicker replaces it.
 */
#include "overlays/ui/ColourButton.h"

#include <QColorDialog>

namespace quorlen {

CColourButton::CColourButton(QWidget* parent) : QPushButton(parent) {
    setAutoDefault(false);
    m_picker = [](QWidget* owner, const QColor& current) { return QColorDialog::getColor(current, owner); };
    connect(this, &QPushButton::clicked, this, &CColourButton::pick);
    SetColour(m_colour);
}

void CColourButton::SetColour(const QColor& colour) {
    m_colour = colour;
    setStyleSheet(QStringLiteral("background-color: %1;").arg(colour.name()));
}

void CColourButton::SetPicker(Picker picker) {
    m_picker = std::move(picker);
}

void CColourButton::pick() {
    const QColor chosen = m_picker ? m_picker(this, m_colour) : QColor();
    if (chosen.isValid()) {
        SetColour(chosen);
    }
}

} // namespace quorlen

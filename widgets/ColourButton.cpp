#include "widgets/ColourButton.h"

#include <QColorDialog>

namespace quorlen {

ColourButton::ColourButton(QWidget* parent) : QPushButton(parent) {
    setAutoDefault(false);
    m_picker = [](QWidget* owner, const QColor& current) { return QColorDialog::getColor(current, owner); };
    connect(this, &QPushButton::clicked, this, &ColourButton::pick);
    SetColour(m_colour);
}

void ColourButton::SetColour(const QColor& colour) {
    m_colour = colour;
    setStyleSheet(QStringLiteral("background-color: %1;").arg(colour.name()));
    emit ColourChanged(colour);
}

void ColourButton::SetPicker(Picker picker) {
    m_picker = std::move(picker);
}

void ColourButton::pick() {
    const QColor chosen = m_picker ? m_picker(this, m_colour) : QColor();
    if (chosen.isValid()) {
        SetColour(chosen);
    }
}

} // namespace quorlen

/*
 * Builds the shared position controls as children of `parent`, which owns them; this object only
 * keeps the pointers. ShowCustom switches between X and Y and the nine places, MarkPlace checks
 * one place, and SetPoint writes numbers into the edits.
 */
#include "overlays/ui/OverlayPosition.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <initializer_list>
#include <utility>

#include "widgets/TemplateText.h"

namespace quorlen {

OverlayPosition::OverlayPosition(QWidget* parent, const Names& names, const EditMaker& edit,
                                 const std::array<QString, kPlaces>& placeTexts,
                                 std::function<void(int place)> onPlace) {
    custom = new QCheckBox(TemplateText("customize", "自定义", "自訂"), parent);
    custom->setObjectName(QString::fromLatin1(names.custom));
    xLabel = new QLabel(QStringLiteral("X:"), parent);
    yLabel = new QLabel(QStringLiteral("Y:"), parent);
    x = edit(parent, names.x);
    y = edit(parent, names.y);
    for (int i = 0; i < kPlaces; ++i) {
        auto* place = new QPushButton(placeTexts[static_cast<std::size_t>(i)], parent);
        // With `names.place` set to "pos", the buttons are named pos1 to pos9.
        place->setObjectName(QString::fromLatin1(names.place) + QString::number(i + 1));
        place->setCheckable(true);
        // `i` is captured by value, so each button reports its own number from 1. The slot's
        // context is `parent`, so the connection ends when the parent goes.
        QObject::connect(place, &QPushButton::clicked, parent, [onPlace, i] { onPlace(i + 1); });
        places[static_cast<std::size_t>(i)] = place;
    }
}

void OverlayPosition::ShowCustom(bool isCustom) const {
    custom->setChecked(isCustom);
    ShowPoint(isCustom);
    ShowPlaces(!isCustom);
}

void OverlayPosition::ShowPoint(bool show) const {
    for (QWidget* w : std::initializer_list<QWidget*>{xLabel, yLabel, x, y}) {
        w->setVisible(show);
    }
}

void OverlayPosition::ShowPlaces(bool show) const {
    for (QPushButton* place : places) {
        place->setVisible(show);
    }
}

void OverlayPosition::MarkPlace(int place) const {
    for (int i = 0; i < kPlaces; ++i) {
        // A number outside 1-9, such as 0, leaves every place unchecked.
        places[static_cast<std::size_t>(i)]->setChecked(i + 1 == place);
    }
}

void OverlayPosition::SetPoint(int px, int py) const {
    x->setText(QString::number(px));
    y->setText(QString::number(py));
}

} // namespace quorlen

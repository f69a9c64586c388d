/*
 * Sets the same highlight, text and base colours for the active and inactive groups, so a
 * selection looks the same with or without the focus. Right clicks raise no context menu.
 */
#include "widgets/KDListCtrl.h"

namespace quorlen {

CKDListCtrl::CKDListCtrl(int rows, int columns, QWidget* parent) : QTableWidget(rows, columns, parent) {
    QPalette colours = palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        colours.setColor(group, QPalette::Highlight, QColor(51, 153, 255));
        colours.setColor(group, QPalette::HighlightedText, Qt::white);
        colours.setColor(group, QPalette::Base, Qt::white);
        colours.setColor(group, QPalette::Text, Qt::black);
    }
    setPalette(colours);
    setContextMenuPolicy(Qt::PreventContextMenu);
}

} // namespace quorlen

/*
 * Gives the icon combo box a tall selection field: the base is built with kItemHeight rows, and
 * paintField draws the field white with the icon at its top-left corner.
 */
#include "widgets/LargeIconComboBox.h"

#include <QPainter>

namespace quorlen {

CLargeIconComboBox::CLargeIconComboBox(QWidget* parent) : CSmallIconComboBox(kItemHeight, parent) {}

void CLargeIconComboBox::paintField(QPainter& painter, const QRect& field, const QIcon& icon) const {
    painter.fillRect(field, Qt::white);
    // A null icon leaves the field plain white.
    if (!icon.isNull()) {
        icon.paint(&painter, QRect(field.topLeft(), QSize(kFieldIconSize, kFieldIconSize)));
    }
}

} // namespace quorlen

/*
 * Gives a combo box whose entries are pictures tagged with integer ids, with no text. Inserting
 * stores the id as each item's user data, and both selecting and reading the selection go through
 * that data. Painting is taken over in two places. The item delegate draws each list row as a
 * 32-pixel picture on white or on the highlight colour. paintEvent lets the style draw only the
 * frame and arrow, then hands the edit field to the overridable paintField. ExchangeIconCombo
 * moves an id between a dialog variable and the selection, in whichever direction `saving` picks.
 */
#include "widgets/SmallIconComboBox.h"

#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>

namespace quorlen {

namespace {

// Default fixed height of the closed field, used by the public constructor. A 16-pixel picture
// drawn at offset 1 fits inside with a pixel to spare.
constexpr int kSmallFieldHeight = 18;

// Draws each list entry as its picture alone, on the highlight colour when selected.
class IconItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        // Takes the row width the view offers, or 34 (32 plus a pixel on each side) when it offers
        // none. Height is always kItemHeight, 34, which leaves the same 1-pixel border above and
        // below the picture.
        return {option.rect.width() > 0 ? option.rect.width() : CSmallIconComboBox::kListIconSize + 2,
                CSmallIconComboBox::kItemHeight};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const bool selected = option.state & QStyle::State_Selected;
        painter->fillRect(option.rect,
                          selected ? option.palette.color(QPalette::Highlight) : QColor(Qt::white));
        const QIcon icon = qvariant_cast<QIcon>(index.data(Qt::DecorationRole));
        if (!icon.isNull()) {
            const int size = CSmallIconComboBox::kListIconSize;
            icon.paint(painter, QRect(option.rect.left() + 1, option.rect.top() + 1, size, size));
        }
    }
};

} // namespace

CSmallIconComboBox::CSmallIconComboBox(QWidget* parent) : CSmallIconComboBox(kSmallFieldHeight, parent) {}

CSmallIconComboBox::CSmallIconComboBox(int fieldHeight, QWidget* parent) : QComboBox(parent) {
    setItemDelegate(new IconItemDelegate(this));
    setIconSize(QSize(kListIconSize, kListIconSize));
    setFixedHeight(fieldHeight);
}

int CSmallIconComboBox::InsertIcon(int position, int iconId, const QIcon& icon) {
    if (icon.isNull()) {
        return -1;
    }
    // Out-of-range positions append: with 3 items, a position of 7 or -1 becomes 3.
    if (position < 0 || position > count()) {
        position = count();
    }
    insertItem(position, icon, QString(), iconId);
    return position;
}

int CSmallIconComboBox::GetSelectedIcon() const {
    const int current = currentIndex();
    // The id is read back from the item's user data, so an item whose id is 0 reads the same as no
    // selection.
    return current < 0 ? 0 : itemData(current).toInt();
}

int CSmallIconComboBox::SelectIcon(int iconId) {
    const int position = findData(iconId);
    if (position >= 0) {
        setCurrentIndex(position);
    }
    return position;
}

void CSmallIconComboBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // Icon and text are cleared so the style paints only the frame and arrow, and paintField alone
    // decides what the edit field shows.
    option.currentIcon = QIcon();
    option.currentText.clear();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // With nothing selected, the field is still filled but no picture is drawn.
    paintField(painter, field, currentIndex() >= 0 ? itemIcon(currentIndex()) : QIcon());
}

void CSmallIconComboBox::paintField(QPainter& painter, const QRect& field, const QIcon& icon) const {
    painter.fillRect(field, palette().color(QPalette::Link));
    if (!icon.isNull()) {
        icon.paint(&painter, QRect(field.left() + 1, field.top() + 1, kFieldIconSize, kFieldIconSize));
    }
}

void ExchangeIconCombo(bool saving, CSmallIconComboBox& combo, int& iconId) {
    if (saving) {
        iconId = combo.GetSelectedIcon();
    } else {
        combo.SelectIcon(iconId);
    }
}

} // namespace quorlen

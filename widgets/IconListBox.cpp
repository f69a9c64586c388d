/*
 * Paints each row itself through a delegate that reads the list's current image list, so changing
 * the images only needs a repaint. Each item keeps its picture index under a private data role,
 * set to -1 when the item is inserted. Painting skips any index outside the current image list, so
 * an index left over from a longer list simply draws no picture.
 */
#include "widgets/IconListBox.h"

#include <QPainter>
#include <QStyledItemDelegate>

namespace quorlen {

namespace {

// Role holding each item's picture index; the delegate and GetItemImage both read it.
constexpr int kImageRole = Qt::UserRole + 1;

class IconListDelegate : public QStyledItemDelegate {
public:
    explicit IconListDelegate(CIconListBox* list) : QStyledItemDelegate(list), m_list(list) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // Every row is 16 pixels high, the height of one picture; the width stays whatever the
        // style gives.
        return {QStyledItemDelegate::sizeHint(option, index).width(), CIconListBox::kItemHeight};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const QRect item = option.rect;
        // With an image list, the text starts one picture width (16 pixels) to the right; it
        // always starts 2 pixels down.
        QRect textRect = item.adjusted(m_list->HasImageList() ? CIconListBox::kImageWidth : 0, 2, 0, 0);
        const bool selected = option.state & QStyle::State_Selected;
        const bool enabled = option.state & QStyle::State_Enabled;
        painter->save();
        if (selected) {
            // A selected row is highlighted only from the text's left edge. The picture column is
            // not filled at all then.
            painter->fillRect(QRect(textRect.topLeft(), item.bottomRight()),
                              option.palette.color(QPalette::Highlight));
        } else {
            painter->fillRect(item, option.palette.color(QPalette::Base));
        }
        const int image = index.data(kImageRole).toInt();
        if (m_list->HasImageList() && image >= 0 && image < m_list->GetImageList().size()) {
            painter->drawPixmap(item.topLeft(), m_list->GetImageList().at(image));
        }
        QPalette::ColorRole role = QPalette::Text;
        if (selected) {
            role = QPalette::HighlightedText;
        }
        painter->setPen(enabled ? option.palette.color(role)
                                : option.palette.color(QPalette::Disabled, QPalette::Text));
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextExpandTabs,
                          index.data(Qt::DisplayRole).toString());
        if (option.state & QStyle::State_HasFocus) {
            QPen dotted(option.palette.color(QPalette::Text), 1, Qt::DotLine);
            painter->setPen(dotted);
            painter->drawRect(item.adjusted(0, 0, -1, -1));
        }
        painter->restore();
    }

private:
    CIconListBox* m_list;
};

} // namespace

CIconListBox::CIconListBox(QWidget* parent) : QListWidget(parent) {
    setItemDelegate(new IconListDelegate(this));
    setUniformItemSizes(true);
}

void CIconListBox::SetImageList(const QList<QPixmap>& images) {
    m_images = images;
    m_hasImageList = true;
    viewport()->update();
}

void CIconListBox::ClearImageList() {
    m_images.clear();
    m_hasImageList = false;
    viewport()->update();
}

int CIconListBox::AddItem(const QString& text) {
    return InsertItem(-1, text);
}

int CIconListBox::InsertItem(int position, const QString& text) {
    // A negative or too large position appends. For example, inserting at 7 in a list of 3 puts
    // the text at 3, and 3 is returned.
    if (position < 0 || position > count()) {
        position = count();
    }
    auto* item = new QListWidgetItem(text);
    item->setData(kImageRole, -1);
    insertItem(position, item);
    return position;
}

void CIconListBox::SetItemImage(int position, int imageIndex) {
    // A position out of range gives a null item, and the call does nothing.
    if (QListWidgetItem* it = item(position)) {
        it->setData(kImageRole, imageIndex);
        viewport()->update();
    }
}

int CIconListBox::GetItemImage(int position) const {
    const QListWidgetItem* it = item(position);
    return it ? it->data(kImageRole).toInt() : -1;
}

} // namespace quorlen

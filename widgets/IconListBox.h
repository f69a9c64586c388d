#pragma once
// A list of texts, each with an optional picture from the owner's image list (image index -1: none).
// With an image list set, every text is indented by one picture width so the texts line up.
#include <QList>
#include <QListWidget>
#include <QPixmap>

namespace quorlen {

class CIconListBox : public QListWidget {
    Q_OBJECT
public:
    static constexpr int kItemHeight = 16;
    static constexpr int kImageWidth = 16;

    explicit CIconListBox(QWidget* parent = nullptr);

    void SetImageList(const QList<QPixmap>& images);
    void ClearImageList();
    bool HasImageList() const { return m_hasImageList; }
    const QList<QPixmap>& GetImageList() const { return m_images; }

    // Adds the text with no picture; returns its position.
    int AddItem(const QString& text);
    // Inserts the text with no picture at `position` (-1 or past the end: at the end); returns its position.
    int InsertItem(int position, const QString& text);
    void SetItemImage(int position, int imageIndex);
    // The image index of the item, -1 for none or no such item.
    int GetItemImage(int position) const;

private:
    QList<QPixmap> m_images;
    bool m_hasImageList = false;
};

} // namespace quorlen

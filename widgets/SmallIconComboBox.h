#pragma once
// A drop-down list of pictures, each known by an icon id (the item carries no text). The list shows the
// pictures at 32 x 32; the selection field shows the chosen one small, on the hot-light colour.
#include <QComboBox>
#include <QIcon>

namespace quorlen {

class CSmallIconComboBox : public QComboBox {
    Q_OBJECT
public:
    static constexpr int kItemHeight = 34;
    static constexpr int kListIconSize = 32;
    static constexpr int kFieldIconSize = 16;

    explicit CSmallIconComboBox(QWidget* parent = nullptr);

    // Inserts the picture at `position` (-1 or past the end: at the end). Returns the position, or -1 and
    // inserts nothing when the picture is empty.
    int InsertIcon(int position, int iconId, const QIcon& icon);
    // Id of the selected item, 0 when nothing is selected.
    int GetSelectedIcon() const;
    // Selects the first item with the id and returns its position; -1, selection kept, when none has it.
    int SelectIcon(int iconId);

protected:
    explicit CSmallIconComboBox(int fieldHeight, QWidget* parent);

    void paintEvent(QPaintEvent* event) override;
    // Fills the selection field and draws the chosen picture into it.
    virtual void paintField(QPainter& painter, const QRect& field, const QIcon& icon) const;
};

// Data exchange of a dialog: when saving, `iconId` receives the selected id; when loading, the item with
// `iconId` is selected.
void ExchangeIconCombo(bool saving, CSmallIconComboBox& combo, int& iconId);

} // namespace quorlen

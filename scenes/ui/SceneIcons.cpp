/*
 * Draws scene icon n as a rounded square in the n-th tint, holding a three-by-three grid of
 * lighter tiles in which tile n is white.
 */
#include "scenes/ui/SceneIcons.h"

#include <QPainter>
#include <QPixmap>
#include <array>

namespace quorlen {

QIcon SceneIcon(int index, int size) {
    static const std::array<QColor, kSceneIconCount> kTints{
        QColor(52, 101, 164), QColor(78, 154, 6),   QColor(204, 0, 0),
        QColor(196, 160, 0),  QColor(117, 80, 123), QColor(6, 152, 154),
        QColor(206, 92, 0),   QColor(85, 87, 83),   QColor(143, 89, 2)};
    if (index < 0 || index >= kSceneIconCount) {
        index = 0;
    }
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor tint = kTints[static_cast<std::size_t>(index)];
    p.setPen(tint.darker(140));
    p.setBrush(tint);
    const qreal s = size;
    p.drawRoundedRect(QRectF(0.5, 0.5, s - 1, s - 1), s / 8, s / 8);
    // The tiles of a wall, one of them lit by the icon's number.
    p.setPen(Qt::NoPen);
    // At the default size 16 each cell is 4 px and each tile 3 px, starting 2 px in. Tile i sits
    // at column i % 3 and row i / 3, so index 4 lights the centre tile.
    const qreal cell = (s - 4) / 3;
    for (int i = 0; i < kSceneIconCount; ++i) {
        p.setBrush(i == index ? QColor(Qt::white) : tint.lighter(140));
        p.drawRect(QRectF(2 + (i % 3) * cell + 0.5, 2 + (i / 3) * cell + 0.5, cell - 1, cell - 1));
    }
    return QIcon(pixmap);
}

} // namespace quorlen

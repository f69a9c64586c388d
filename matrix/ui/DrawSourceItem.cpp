/*
 * Paints one source-bar cell. It asks DescribeSourceCell for the input's look, then draws layer by
 * layer: the background picture for the hover or identification state, the type badge, the speaker
 * mark and badge text for identified inputs, and finally the name. Hovering switches every text to
 * bold. Texts that do not fit are cut with an ellipsis on the right.
 */
#include "matrix/ui/DrawSourceItem.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include "base/LangText.h"
#include "matrix/ui/SourceBarArt.h"
#include "model/InputManager.h"

namespace quorlen {

namespace {

constexpr int kFontPixels = 12;

QString fontFamily() {
    // The family name and its substitutions are set up once, on the first draw, and every later
    // font reuses them.
    static const QString family = [] {
        const QString name = QString::fromStdString(GetLangText("SwitchSourceBar", "strFont"));
        // The Windows face is not installed here; a CJK-capable face stands in for it.
        QFont::insertSubstitutions(
            name, {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Droid Sans Fallback")});
        return name;
    }();
    return family;
}

QFont cellFont(bool bold) {
    QFont font(fontFamily());
    font.setPixelSize(kFontPixels);
    font.setBold(bold);
    return font;
}

QRect toQt(const SourceCellRect& r) {
    return {r.x, r.y, r.width, r.height};
}

// 0x00BBGGRR, fully opaque.
QColor fromColorRef(std::uint32_t value) {
    // For example, 0x000000FF gives pure red and 0x00FF0000 pure blue; the top byte is ignored.
    return {static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
            static_cast<int>((value >> 16) & 0xFF)};
}

void drawElided(QPainter& p, const QRect& r, const QString& text, Qt::Alignment align) {
    const QString shown = QFontMetrics(p.font()).elidedText(text, Qt::ElideRight, r.width());
    p.drawText(r, static_cast<int>(align | Qt::TextSingleLine), shown);
}

} // namespace

void CDrawSourceItem::Draw(QPainter& p, const CInputManager& inputs) const {
    const SourceCellLook look = DescribeSourceCell(inputs, m_position);
    const SourceCellBackground background = m_hovered           ? SourceCellBackground::Hovered
                                            : look.unidentified ? SourceCellBackground::Unidentified
                                                                : SourceCellBackground::Plain;
    // The background is inset one pixel at the top and bottom, which leaves a line between stacked
    // cells.
    p.drawPixmap(QRect(m_rect.x, m_rect.y + 1, m_rect.width, m_rect.height - 2),
                 SourceCellPicture(background));

    const SourceCellRect badge = SourceBadgeRect(m_rect);
    p.drawPixmap(badge.x, badge.y, SourceBadgePicture(look.unidentified));
    // An unidentified input gets only the badge picture, with no speaker and no badge text.
    if (!look.unidentified) {
        if (look.speaker) {
            p.drawPixmap(toQt(SourceSpeakerRect(m_rect)), SourceSpeakerPicture());
        }
        p.setFont(cellFont(m_hovered));
        p.setPen(fromColorRef(look.badgeColor));
        drawElided(p, toQt(badge), QString::fromStdString(look.badgeText), Qt::AlignCenter);
    }

    p.setFont(cellFont(m_hovered));
    // The name is drawn even for an unidentified input, in a duller colour.
    p.setPen(look.unidentified ? QColor(135, 147, 134) : QColor(35, 67, 134));
    drawElided(p, toQt(SourceNameRect(m_rect, look.nameIndent)), QString::fromStdString(look.name),
               Qt::AlignLeft | Qt::AlignVCenter);
}

} // namespace quorlen

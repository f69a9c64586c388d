/*
 * Draws the source bar's pictures with QPainter onto new transparent pixmaps: a rounded gradient
 * cell, a rounded gradient badge that may carry an exclamation mark, a refresh arc with an arrow
 * head, and a speaker. The public functions only choose colours for each enum value and call the
 * shared drawing helpers; every call paints a fresh pixmap.
 */
#include "matrix/ui/SourceBarArt.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace quorlen {

namespace {

constexpr int kCellWidth = 126;
constexpr int kCellHeight = 29;
constexpr int kBadgeWidth = 48;
constexpr int kBadgeHeight = 18;
constexpr int kSpeakerWidth = 12;
constexpr int kButtonSize = 18;

// A new QPixmap's pixels are undefined, so it is cleared to transparent before anything is drawn.
QPixmap blank(int width, int height) {
    QPixmap picture(width, height);
    picture.fill(Qt::transparent);
    return picture;
}

QPixmap cell(const QColor& top, const QColor& bottom, const QColor& edge) {
    QPixmap picture = blank(kCellWidth, kCellHeight);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, kCellHeight);
    fill.setColorAt(0.0, top);
    fill.setColorAt(1.0, bottom);
    p.setPen(QPen(edge, 1));
    p.setBrush(fill);
    // Offsetting by half a pixel puts the 1-pixel pen on pixel centres, and the width minus 1
    // keeps the stroke inside: for 126 wide the outline runs from 0.5 to 125.5 and covers pixels 0
    // to 125.
    p.drawRoundedRect(QRectF(0.5, 0.5, kCellWidth - 1, kCellHeight - 1), 3, 3);
    return picture;
}

QPixmap badge(const QColor& top, const QColor& bottom, const QColor& edge, bool exclamation) {
    QPixmap picture = blank(kBadgeWidth, kBadgeHeight);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, kBadgeHeight);
    fill.setColorAt(0.0, top);
    fill.setColorAt(1.0, bottom);
    p.setPen(QPen(edge, 1));
    p.setBrush(fill);
    // Radius 6 on an 18-pixel height rounds the badge more than the cell's radius 3.
    p.drawRoundedRect(QRectF(0.5, 0.5, kBadgeWidth - 1, kBadgeHeight - 1), 6, 6);
    if (exclamation) {
        QFont font;
        font.setPixelSize(13);
        font.setBold(true);
        p.setFont(font);
        p.setPen(QColor(90, 90, 90));
        p.drawText(QRect(0, 0, kBadgeWidth, kBadgeHeight), Qt::AlignCenter, QStringLiteral("!"));
    }
    return picture;
}

QPixmap refresh(const QColor& colour) {
    QPixmap picture = blank(kButtonSize, kButtonSize);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // An 11 x 11 ring at 3.5 is centred at (9, 9), the middle of the 18 x 18 button.
    const QRectF ring(3.5, 3.5, 11, 11);
    p.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt angles count in sixteenths of a degree, counter-clockwise from three o'clock. The arc
    // runs from 60 to 350 degrees, leaving a 70-degree gap at the upper right. Its 60-degree end
    // lies near (11.75, 4.2), next to the head drawn below.
    p.drawArc(ring, 60 * 16, 290 * 16);
    // The arrow head at the arc's open end.
    QPainterPath head;
    head.moveTo(9.5, 0.5);
    head.lineTo(13.5, 3.5);
    head.lineTo(9.0, 6.5);
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(head);
    return picture;
}

} // namespace

// Plain, and any value not listed, falls through to the blue picture.
QPixmap SourceCellPicture(SourceCellBackground kind) {
    switch (kind) {
    case SourceCellBackground::Unidentified:
        return cell(QColor(236, 236, 236), QColor(200, 200, 200), QColor(160, 160, 160));
    case SourceCellBackground::Hovered:
        return cell(QColor(255, 226, 168), QColor(255, 178, 82), QColor(214, 128, 32));
    case SourceCellBackground::Plain:
        break;
    }
    return cell(QColor(236, 244, 255), QColor(196, 220, 250), QColor(130, 165, 214));
}

QPixmap SourceBadgePicture(bool unidentified) {
    return unidentified ? badge(QColor(225, 225, 225), QColor(185, 185, 185), QColor(140, 140, 140), true)
                        : badge(QColor(255, 246, 170), QColor(246, 214, 64), QColor(190, 150, 20), false);
}

QPixmap SourceSpeakerPicture() {
    // Same 18-pixel height as the badges, 12 wide.
    QPixmap picture = blank(kSpeakerWidth, kBadgeHeight);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colour(35, 67, 134);
    QPainterPath body;
    body.moveTo(1, 7);
    body.lineTo(4, 7);
    body.lineTo(8, 3);
    body.lineTo(8, 15);
    body.lineTo(4, 11);
    body.lineTo(1, 11);
    body.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(body);
    p.setPen(QPen(colour, 1));
    p.setBrush(Qt::NoBrush);
    // From -60 to +60 degrees, a curve opening to the right of the speaker body.
    p.drawArc(QRectF(6, 5, 5, 8), -60 * 16, 120 * 16);
    return picture;
}

// Normal, and any value not listed, gets the blue arrow.
QPixmap SourceRefreshPicture(SourceRefreshLook look) {
    switch (look) {
    case SourceRefreshLook::Hover:
        return refresh(QColor(230, 120, 20));
    case SourceRefreshLook::Pressed:
        return refresh(QColor(200, 40, 40));
    case SourceRefreshLook::Normal:
        break;
    }
    return refresh(QColor(40, 110, 200));
}

} // namespace quorlen

#pragma once
// What every frame and screen of one repaint shares: the fonts and the texts of the language, looked up
// once a repaint. A lookup reads the language pack, and a canvas of a hundred windows has seven hundred
// lines to label.
#include <QFont>
#include <QString>
#include <array>

class QPainter;
class QRectF;

namespace quorlen {

struct FrameLook {
    QFont windowFont;              // a window's title and info lines
    std::array<QString, 5> labels; // before the id, the source, the level, the position and the size
    QFont screenFont;
    QString screenName; // before a screen's number
    QString noOutput;   // a screen's second line without an output
    QString outputPort; // a screen's second line, before the output's name

    // From the current language pack and interface language.
    static FrameLook Current();
};

// One line of a frame's or a screen's text, left and top aligned and clipped to `line`, within any clip
// the painter has.
void DrawClippedText(QPainter& painter, const QRectF& line, const QString& text);

// The mark of a window whose command the device has not answered yet, on the rectangle's edge: a border
// two pixels deep of dark and light dashes in turn, the inner ring shifted by one dash, so one of the two
// tones stands out on any fill or picture.
void DrawPendingMark(QPainter& painter, const QRect& border, int alpha = 255);

} // namespace quorlen

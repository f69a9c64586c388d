/*
 * Draws one screen on the canvas and computes the box it takes in a wall's bounds. Draw saves the
 * painter and turns it about the view rectangle's centre when the screen is rotated. It fills
 * grey, adds a dark veil when no output is set, and writes the name and output lines through
 * drawLine, which clips each line to the screen. The two-argument Draw takes its look from
 * FrameLook::Current(). DrawOutline is drawn separately and is never rotated.
 */
#include "wall/DrawScreenObj.h"

#include <QFont>
#include <QPainter>
#include <QTransform>
#include <cmath>

#include "base/LangText.h"
#include "shell/ResourceStrings.h"
#include "wall/FrameLook.h"

namespace quorlen {

namespace {

constexpr int kTextInset = 5;
constexpr int kLineHeight = 20;

// One text line, cut at the screen's bottom; a line with nothing left of it is not drawn.
void drawLine(QPainter& painter, const QRectF& screen, double top, const QString& text) {
    // Each line is inset 5 px from the left and is 20 px tall. The width subtracts the inset once,
    // so the line reaches the screen's right edge.
    QRectF line(screen.left() + kTextInset, top, screen.width() - kTextInset, kLineHeight);
    // A line starting at 95 in a screen ending at 100 keeps 5 px. One starting at or past the
    // bottom ends up with zero or negative height and is skipped below.
    if (line.bottom() > screen.bottom()) {
        line.setBottom(screen.bottom());
    }
    if (line.height() <= 0.000001 || line.width() <= 0) {
        return;
    }
    DrawClippedText(painter, line, text);
}

} // namespace

tagPortRect RotatedScreenBox(const tagPortRect& wall, double rotation) {
    // fmod keeps the sign, so -360 and 720 both count as unturned, while -90 is turned.
    if (std::fmod(rotation, 360.0) == 0) {
        return wall;
    }
    const int x = wall.left;
    const int y = wall.top;
    const int w = wall.right - wall.left;
    const int h = wall.bottom - wall.top;
    // d is the diagonal, truncated. For example, 300x400 gives d = 500 and the box (x - 100, y -
    // 50, x + 400, y + 450): a 500-wide square on the screen's centre.
    const int d = static_cast<int>(std::sqrt(static_cast<double>(w) * w + static_cast<double>(h) * h));
    return {x + w / 2 - d / 2, y + h / 2 - d / 2, x + w + d / 2 - w / 2, y + h + d / 2 - h / 2};
}

std::string CDrawScreenObj::GetName() const {
    return GetLangText("DrawWndPage", "strScreen") + std::to_string(screenNo);
}

std::string CDrawScreenObj::OutputLine(const std::string& outputName) const {
    return HasNoOutput() ? GetResourceString(kIdsScreenNoOutput)
                         : GetResourceString(kIdsScreenOutputPort) + outputName;
}

void CDrawScreenObj::Draw(QPainter& painter, const std::string& outputName) const {
    Draw(painter, outputName, FrameLook::Current());
}

void CDrawScreenObj::Draw(QPainter& painter, const std::string& outputName, const FrameLook& look) const {
    const QRectF r(view.left, view.top, view.right - view.left, view.bottom - view.top);
    painter.save();
    // Unturned, the painter keeps its plain translation and fills rectangles as rectangles.
    if (rotation != 0) {
        QTransform turn;
        turn.translate(r.center().x(), r.center().y());
        turn.rotate(rotation);
        turn.translate(-r.center().x(), -r.center().y());
        // The turn is combined with the painter's existing transform, so any translation the
        // caller set stays in effect.
        painter.setTransform(turn, true);
    }
    painter.fillRect(r, QColor(128, 128, 128, 255));
    if (HasNoOutput()) {
        // The veil has alpha 200 and is drawn over the grey, darkening it rather than replacing
        // it.
        painter.fillRect(r, QColor(35, 35, 35, 200));
    }
    painter.setFont(look.screenFont);
    painter.setPen(QColor(0, 0, 0, 255));
    // The name line starts at top + 5 and the output line at top + 20. Both are clipped at the
    // screen's bottom, so a short screen may show only the first line.
    drawLine(painter, r, r.top() + kTextInset, look.screenName + QString::number(screenNo));
    drawLine(painter, r, r.top() + kLineHeight,
             HasNoOutput() ? look.noOutput : look.outputPort + QString::fromStdString(outputName));
    // restore undoes the rotation, font and pen, so screens and windows drawn afterwards are not
    // affected.
    painter.restore();
}

void CDrawScreenObj::DrawOutline(QPainter& painter) const {
    painter.save();
    painter.setPen(QPen(QColor(10, 28, 155, 255), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(view.left, view.top, view.right - view.left, view.bottom - view.top));
    painter.restore();
}

} // namespace quorlen

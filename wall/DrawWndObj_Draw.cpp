// The window's frame on the canvas, drawn with QPainter into any paint device.
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include "base/LangText.h"
#include "platform/Resources.h"
#include "shell/ResourceStrings.h"
#include "wall/DrawWndObj.h"
#include "wall/DrawWndPage.h"
#include "wall/FrameLook.h"

namespace quorlen {

namespace {

// Text is 12 pixels high and info lines sit 16 pixels apart; a locked frame uses alpha 100 of 255.
constexpr int kFontPixels = 12;
constexpr int kInfoLineStep = 16;
constexpr int kLockedAlpha = 100;

// Converts the half-open rectangle to Qt's width and height form, so 10..30 becomes width 20.
QRectF rectF(const tagPortRect& r) {
    return QRectF(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// One text line, cut at `bottom`; nothing when no height is left.
void drawLine(QPainter& painter, QRectF line, double bottom, const QString& text) {
    // A line that reaches past the body is shortened to end at the body's bottom, so text stays
    // inside the frame.
    if (line.bottom() > bottom) {
        line.setBottom(bottom);
    }
    // A line that starts at or below the body bottom ends up with no height and is skipped.
    if (line.height() <= 0.000001 || line.width() <= 0) {
        return;
    }
    DrawClippedText(painter, line, text);
}

// The four 16 x 16 title-button images, embedded under their resource numbers.
QImage loadButton(int id) {
    // A missing resource leaves the image null.
    const auto bytes = FindEmbeddedResource(id, "PNG");
    QImage image;
    if (bytes) {
        image.loadFromData(bytes->data(), static_cast<int>(bytes->size()), "PNG");
    }
    return image;
}

// Each image loads once, on the first call; any zone other than close, restore or maximise gets
// the fit image.
const QImage& buttonImage(int zone) {
    static const QImage close = loadButton(kButtonImageClose);
    static const QImage restore = loadButton(kButtonImageRestore);
    static const QImage maximize = loadButton(kButtonImageMaximize);
    static const QImage fit = loadButton(kButtonImageFit);
    switch (zone) {
    case kZoneClose:
        return close;
    case kZoneRestore:
        return restore;
    case kZoneMaximize:
        return maximize;
    default:
        return fit;
    }
}

} // namespace

// Draws two rings, the second one pixel inside the first. Each is a solid black outline overlaid
// with white dashes, 4 on and 4 off. The inner ring's dashes are shifted by one dash length, so
// they fall beside the outer ring's gaps.
void DrawPendingMark(QPainter& painter, const QRect& border, int alpha) {
    constexpr qreal kDash = 4;
    for (int inset = 0; inset < 2; ++inset) {
        const QRect ring = border.adjusted(inset, inset, -inset, -inset);
        painter.setPen(QPen(QColor(0, 0, 0, alpha), 1));
        painter.drawRect(ring);
        QPen light(QColor(255, 255, 255, alpha), 1, Qt::CustomDashLine);
        light.setDashPattern({kDash, kDash});
        light.setDashOffset(inset * kDash);
        painter.setPen(light);
        painter.drawRect(ring);
    }
}

void DrawClippedText(QPainter& painter, const QRectF& line, const QString& text) {
    constexpr int kFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;
    // With a clip already set, the line's rectangle is intersected with it inside a save and
    // restore, so the caller's clip stays intact.
    if (painter.hasClipping()) {
        painter.save();
        painter.setClipRect(line, Qt::IntersectClip);
        painter.drawText(line, kFlags, text);
        painter.restore();
        return;
    }
    // Without a clip of the caller's the line's own one is set and taken away again: the same pixels
    // as a saved and restored painter, without copying its state twice a line.
    painter.setClipRect(line);
    painter.drawText(line, kFlags, text);
    painter.setClipping(false);
}

// Reads the language texts again on each call, so a changed language appears in the next look
// built.
FrameLook FrameLook::Current() {
    const auto text = [](const char* section, const char* key) {
        return QString::fromStdString(GetLangText(section, key));
    };
    FrameLook look;
    look.windowFont = QFont(text("DrawWndObj", "strFont"));
    look.windowFont.setPixelSize(kFontPixels);
    look.labels = {text("DrawWndObj", "strWndID"), text("DrawWndObj", "strSource"),
                   text("DrawWndObj", "strZorder"), text("DrawWndObj", "strWndPos"),
                   text("DrawWndObj", "strWndSize")};
    look.screenFont = QFont(QStringLiteral("SimSun"));
    look.screenFont.setPixelSize(kFontPixels);
    look.screenName = text("DrawWndPage", "strScreen");
    look.noOutput = QString::fromStdString(GetResourceString(kIdsScreenNoOutput));
    look.outputPort = QString::fromStdString(GetResourceString(kIdsScreenOutputPort));
    return look;
}

// Builds a fresh look for each call; a repaint of many windows can build one look and pass it to
// the other overload.
void CDrawWndObj::DrawFrame(QPainter& painter, const std::string& sourceName) const {
    DrawFrame(painter, sourceName, FrameLook::Current());
}

void CDrawWndObj::DrawFrame(QPainter& painter, const std::string& sourceName, const FrameLook& look) const {
    const int w = m_view.right - m_view.left;
    const int h = m_view.bottom - m_view.top;
    if (w < kMinWindowPixels || h < kMinWindowPixels) {
        return;
    }
    // Colour bytes are red lowest, then green, then blue; a locked window draws everything at
    // alpha 100.
    const int a = m_locked ? kLockedAlpha : 255;
    const int red = static_cast<int>(m_color & 0xFF);
    const int green = static_cast<int>((m_color >> 8) & 0xFF);
    const int blue = static_cast<int>((m_color >> 16) & 0xFF);
    const QRectF body = rectF(m_view);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(body, QColor(red, green, blue, a));

    // The gradient runs over the whole body height but fills only the title rectangle, so the
    // title shows only its upper part.
    QLinearGradient title(body.topLeft(), body.bottomLeft());
    title.setColorAt(0, m_selected ? QColor(188, 188, 255, a) : QColor(48, 48, 105, a));
    title.setColorAt(1, m_selected ? QColor(188, 188, 205, a) : QColor(48, 48, 65, a));
    painter.fillRect(rectF(m_title), title);

    painter.setBrush(Qt::NoBrush);
    if (IsPending()) {
        // The outline rectangle is one pixel smaller, so its 1-pixel pen lands on the view's last
        // column and row.
        DrawPendingMark(painter, QRect(m_view.left, m_view.top, w - 1, h - 1), a);
    } else {
        painter.setPen(QPen(QColor(114, 115, 153, a), 1));
        painter.drawRect(QRect(m_view.left, m_view.top, w - 1, h - 1));
    }

    painter.setFont(look.windowFont);
    const QRectF titleText(m_title.left + 2, m_title.top + 1, m_title.right - m_title.left - 2,
                           m_title.bottom - m_title.top - 1);
    painter.setPen(QColor(255, 250, 220, a));
    drawLine(painter, titleText, body.bottom(), QString::fromStdString(m_name));

    QColor info(0, 0, 0, a);
    // Info text is light on dark colours (red + green under 128) and when locked, dark olive on
    // blues of 193 and up, and black otherwise. Example: red 50 and green 60 sum to 110 and get
    // light text.
    if (red + green < 128 || m_locked) {
        info = QColor(240, 240, 240, a);
    } else if (blue >= 193) {
        info = QColor(64, 64, 0, a);
    }
    painter.setPen(info);
    const QString lines[] = {
        look.labels[0] + QString::number(m_id),
        look.labels[1] + QString::fromStdString(sourceName),
        look.labels[2] + QString::number(m_level),
        look.labels[3] + QStringLiteral("<%1,%2>").arg(m_wall.left).arg(m_wall.top),
        look.labels[4] +
            QStringLiteral("<%1*%2>").arg(m_wall.right - m_wall.left).arg(m_wall.bottom - m_wall.top),
    };
    // Line k sits 16k pixels below the title text and is cut at the body's bottom.
    for (int k = 1; k <= 5; ++k) {
        drawLine(painter, titleText.translated(0, kInfoLineStep * k), body.bottom(), lines[k - 1]);
    }

    // A locked frame gets a translucent veil instead of buttons.
    if (m_locked) {
        painter.fillRect(body, QColor(110, 135, 90, 100));
    } else {
        for (int zone : {kZoneClose, kZoneRestore, kZoneMaximize, kZoneFit}) {
            const tagPortRect button = GetButtonRect(zone);
            // Buttons that did not fit have empty rectangles and are not drawn.
            if (button != tagPortRect{}) {
                painter.drawImage(rectF(button), buttonImage(zone));
            }
        }
    }
    painter.restore();
}

} // namespace quorlen

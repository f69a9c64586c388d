/*
 * Draws every main-window picture with QPainter on a 32-unit grid instead of loading image files.
 * Each public FrameIcons method wraps a drawing lambda, which captures only its index, in a
 * DrawnIconEngine. When Qt asks for a pixmap, the engine renders the lambda scaled to the
 * requested size, may let the style derive a dimmed or active variant, and caches the result by
 * size and mode. Shared helpers build the glyphs, and mainStrip and managementStrip pick one by
 * strip position, falling back to a plain rounded square.
 */
#include "mainwindow/FrameIcons.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>
#include <functional>
#include <map>
#include <utility>

namespace quorlen {

namespace {

// Every picture is drawn on a 32 x 32 grid and scaled to the size asked for.
using Draw = std::function<void(QPainter&)>;

// Fixed colours shared by the drawings; they do not follow the palette of the application look.
const QColor kInk(52, 73, 94);
const QColor kBlue(47, 109, 181);
const QColor kSky(223, 233, 245);
const QColor kGreen(46, 157, 91);
const QColor kRed(192, 57, 43);
const QColor kOrange(230, 126, 34);
const QColor kPaper(252, 252, 250);

// The transparent fill leaves everything outside the shapes see-through, and scaling by size/32
// maps the grid onto the pixmap: at 16 pixels one grid unit is half a pixel, and at 48 it is one
// and a half.
QPixmap render(const Draw& draw, int size) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 32.0, size / 32.0);
    draw(p);
    return pm;
}

// Draws the picture at whatever size and pixel ratio is asked for, so that it stays sharp on screens
// that scale by 2 or more; fixed pixmaps would be stretched there.
class DrawnIconEngine : public QIconEngine {
public:
    // greyWhenDisabled decides whether Disabled mode is handed to the style for a generated pixmap
    // or left as the plain drawing.
    DrawnIconEngine(Draw draw, bool greyWhenDisabled)
        : m_draw(std::move(draw)), m_greyWhenDisabled(greyWhenDisabled) {}

    // The copy takes the drawing, the flag and the cache built so far.
    QIconEngine* clone() const override { return new DrawnIconEngine(*this); }

    // Any request is answered with a square of the smaller side, so 24 x 16 gives 16 x 16, which
    // matches what pixmap and paint draw.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int side = std::min(size.width(), size.height());
        return {side, side};
    }

    // Only a hint for Qt's choice of size; pixmap draws any positive side, not just these three.
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        return {QSize(16, 16), QSize(24, 24), QSize(32, 32)};
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        const int side = std::min(size.width(), size.height());
        // An empty or negative size yields a null pixmap, and nothing is cached for it.
        if (side <= 0) {
            return {};
        }
        // Keyed by side and mode but not state, since no drawing differs between on and off.
        // Entries are never dropped, so a style-generated pixmap keeps the palette that was in
        // force when it was first asked for.
        const auto key = std::make_pair(side, static_cast<int>(mode));
        const auto it = m_cache.find(key);
        if (it != m_cache.end()) {
            return it->second;
        }
        QPixmap pm = render(m_draw, side);
        // Toolbar buttons keep their picture when disabled; the greyed caption tells the state.
        const bool keep = mode == QIcon::Normal || (mode == QIcon::Disabled && !m_greyWhenDisabled);
        // Every mode not kept, including Active and Selected, goes through the style's generated
        // pixmap, using the application palette of that moment.
        if (!keep) {
            QStyleOption option;
            option.palette = QGuiApplication::palette();
            pm = QApplication::style()->generatedIconPixmap(mode, pm, &option);
        }
        m_cache.emplace(key, pm);
        return pm;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        // Without a paint device the ratio is taken as 1.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        const int side = std::min(rect.width(), rect.height());
        // Asks for device pixels and tags the pixmap with the ratio so that it covers side logical
        // pixels. A 24 x 20 rect at ratio 2 gets a 40 x 40 pixmap, drawn as 20 x 20 and placed 2
        // pixels in from the left to centre it.
        QPixmap pm = pixmap(QSize(side, side) * ratio, mode, state);
        pm.setDevicePixelRatio(ratio);
        const QRect target(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2, side,
                           side);
        painter->drawPixmap(target, pm);
    }

private:
    Draw m_draw;
    bool m_greyWhenDisabled;
    // Rendered pixmaps by (side, mode), filled as pixmap() is asked for them.
    std::map<std::pair<int, int>, QPixmap> m_cache;
};

// Plain icons keep the undimmed drawing when disabled; only the wall and scene buttons use them.
QIcon icon(const Draw& draw) {
    return QIcon(new DrawnIconEngine(draw, false));
}

// The style dims the disabled picture; every ribbon, panel, plan, application, port and page
// picture is built this way.
QIcon greyingIcon(const Draw& draw) {
    return QIcon(new DrawnIconEngine(draw, true));
}

// Round caps and joins soften stroke ends and corners at the small sizes.
QPen pen(const QColor& c, qreal width = 2.0) {
    return QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A monitor with an optional stand, the base of several pictures.
void monitor(QPainter& p, const QRectF& r, const QColor& screen) {
    // The stand hangs 3 units below the screen, with a 10-unit foot at 3.5 below. With the port
    // icons' screen of 3, 4, 24, 17, the foot lies at 24.5, so the rectangle must leave room at
    // the bottom of the grid.
    p.setPen(pen(kInk, 1.6));
    p.setBrush(screen);
    p.drawRoundedRect(r, 2, 2);
    p.drawLine(QPointF(r.center().x(), r.bottom()), QPointF(r.center().x(), r.bottom() + 3));
    p.drawLine(QPointF(r.center().x() - 5, r.bottom() + 3.5), QPointF(r.center().x() + 5, r.bottom() + 3.5));
}

void arrow(QPainter& p, QPointF from, QPointF to, const QColor& c, qreal width = 2.4) {
    p.setPen(pen(c, width));
    p.drawLine(from, to);
    // The head strokes start at the tip. The line runs from to back toward from, is cut to 5.5
    // units and turned 35 degrees either way. For a rightward arrow the back line points at 180
    // degrees, so the strokes point at 215 and 145.
    const QLineF line(to, from);
    QLineF a = line;
    a.setLength(5.5);
    a.setAngle(line.angle() + 35);
    QLineF b = line;
    b.setLength(5.5);
    b.setAngle(line.angle() - 35);
    p.drawLine(a);
    p.drawLine(b);
}

// The default circle fills the lower right corner, from 17 to 31 on both axes, over the base
// picture.
void badge(QPainter& p, const QString& text, const QColor& c, const QRectF& r = QRectF(17, 17, 14, 14)) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(r);
    QFont f = p.font();
    // Two-character text such as "10" on the tenth scene button drops to 8 units to fit the
    // 14-unit circle; a single character gets 10.
    f.setPixelSize(text.size() > 1 ? 8 : 10);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(r, Qt::AlignCenter, text);
}

void window(QPainter& p, const QRectF& r, const QColor& title) {
    p.setPen(pen(kInk, 1.4));
    p.setBrush(kPaper);
    p.drawRect(r);
    p.setPen(Qt::NoPen);
    p.setBrush(title);
    // The title bar is inset by half of the 1.4 frame pen, so it fills just inside the outline.
    p.drawRect(QRectF(r.left() + 0.7, r.top() + 0.7, r.width() - 1.4, 5));
}

void sceneGlyph(QPainter& p, int index) {
    // The hue steps by 40 degrees, so positions 0 to 8 get nine distinct hues; index 9 (scene
    // button 10) wraps to 0 and repeats the first scene's hue.
    const QColor hue = QColor::fromHsv((index * 40) % 360, 150, 200);
    p.setPen(pen(kInk, 1.5));
    p.setBrush(kSky);
    p.drawRoundedRect(QRectF(3, 5, 26, 22), 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(hue);
    p.drawRect(QRectF(6, 8, 11, 8));
    p.setBrush(hue.darker(130));
    p.drawRect(QRectF(15, 14, 11, 10));
}

void layers(QPainter& p, bool up) {
    // Sheets are drawn back to front, each 4 units right of and 5 units below the one after it;
    // index 0 is drawn last and lies on top. Up highlights that front sheet and points the arrow
    // upward, while down highlights the rear sheet, index 2, with a downward arrow.
    for (int i = 2; i >= 0; --i) {
        const bool top = up ? i == 0 : i == 2;
        p.setPen(pen(kInk, 1.3));
        p.setBrush(top ? kBlue : kSky);
        p.drawRect(QRectF(3 + i * 4, 4 + i * 5, 15, 11));
    }
    arrow(p, QPointF(26, up ? 27 : 6), QPointF(26, up ? 7 : 26), kGreen);
}

void power(QPainter& p, const QColor& c) {
    p.setPen(pen(c, 3.2));
    p.setBrush(Qt::NoBrush);
    // Qt arc angles are in sixteenths of a degree, counter-clockwise from three o'clock. Starting
    // at 120 and spanning 300 leaves the gap from 60 to 120 degrees at the top, where the stem is
    // drawn.
    p.drawArc(QRectF(6, 7, 20, 20), 120 * 16, 300 * 16);
    p.drawLine(QPointF(16, 4), QPointF(16, 16));
}

void gear(QPainter& p, const QColor& c) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    // Eight teeth, one per 45 degrees, each drawn in a frame rotated about the centre; save and
    // restore undo the rotation before the next tooth. The teeth reach from 7 to 14 units out, so
    // they overlap the 10-unit body.
    for (int i = 0; i < 8; ++i) {
        p.save();
        p.translate(16, 16);
        p.rotate(i * 45);
        p.drawRoundedRect(QRectF(-2.5, -14, 5, 7), 1, 1);
        p.restore();
    }
    p.drawEllipse(QPointF(16, 16), 10, 10);
    p.setBrush(kPaper);
    p.drawEllipse(QPointF(16, 16), 4, 4);
}

// The file, link and device glyphs of the main strip; false for a position that has none.
bool fileGlyph(QPainter& p, int index) {
    // Covers positions 9 to 15 and 17 to 19; any other position returns false so the caller can
    // try the next glyph set.
    switch (index) {
    case 9: { // save
        p.setPen(pen(kInk, 1.5));
        p.setBrush(kBlue);
        p.drawRoundedRect(QRectF(4, 4, 24, 24), 2, 2);
        p.setBrush(kPaper);
        p.drawRect(QRectF(9, 4, 14, 9));
        p.drawRect(QRectF(8, 18, 16, 10));
        p.setBrush(kInk);
        p.drawRect(QRectF(18, 6, 3, 5));
        return true;
    }
    case 10: { // open
        p.setPen(pen(kInk, 1.4));
        p.setBrush(QColor(241, 196, 15));
        p.drawPolygon(QPolygonF({QPointF(3, 8), QPointF(12, 8), QPointF(15, 11), QPointF(27, 11),
                                 QPointF(27, 26), QPointF(3, 26)}));
        p.setBrush(QColor(248, 220, 110));
        p.drawPolygon(QPolygonF({QPointF(7, 15), QPointF(30, 15), QPointF(27, 26), QPointF(3, 26)}));
        return true;
    }
    case 11: { // edit
        p.setPen(pen(kInk, 1.3));
        p.setBrush(kPaper);
        p.drawRect(QRectF(4, 4, 18, 24));
        for (int y = 9; y <= 21; y += 4) {
            p.drawLine(QPointF(8, y), QPointF(18, y));
        }
        p.save();
        p.translate(22, 18);
        p.rotate(45);
        p.setBrush(kOrange);
        p.drawRect(QRectF(-3, -12, 6, 18));
        p.setBrush(kInk);
        p.drawPolygon(QPolygonF({QPointF(-3, 6), QPointF(3, 6), QPointF(0, 11)}));
        p.restore();
        return true;
    }
    case 12: { // refresh
        p.setPen(pen(kGreen, 3));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(6, 6, 20, 20), 30 * 16, 150 * 16);
        p.drawArc(QRectF(6, 6, 20, 20), 210 * 16, 150 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(kGreen);
        p.drawPolygon(QPolygonF({QPointF(25, 4), QPointF(27, 13), QPointF(18, 11)}));
        p.drawPolygon(QPolygonF({QPointF(7, 28), QPointF(5, 19), QPointF(14, 21)}));
        return true;
    }
    case 13: { // tour
        p.setPen(pen(kBlue, 3));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(4, 4, 24, 24), 60 * 16, 300 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(kGreen);
        p.drawPolygon(QPolygonF({QPointF(13, 10), QPointF(23, 16), QPointF(13, 22)}));
        return true;
    }
    case 14: { // connect
        p.setPen(pen(kInk, 1.5));
        p.setBrush(kSky);
        p.drawRoundedRect(QRectF(3, 11, 11, 10), 2, 2);
        p.drawRoundedRect(QRectF(18, 11, 11, 10), 2, 2);
        p.setPen(pen(kGreen, 3));
        p.drawLine(QPointF(10, 16), QPointF(22, 16));
        p.setPen(pen(kInk, 2));
        p.drawLine(QPointF(1, 16), QPointF(3, 16));
        p.drawLine(QPointF(29, 16), QPointF(31, 16));
        return true;
    }
    case 15: // display
        monitor(p, QRectF(3, 5, 26, 17), kBlue);
        return true;
    case 17: { // exit
        p.setPen(pen(kInk, 1.5));
        p.setBrush(kSky);
        p.drawRect(QRectF(4, 4, 14, 24));
        arrow(p, QPointF(12, 16), QPointF(29, 16), kRed, 3);
        return true;
    }
    case 18: { // input
        p.setPen(pen(kInk, 1.5));
        p.setBrush(kSky);
        p.drawPolygon(
            QPolygonF({QPointF(14, 8), QPointF(29, 8), QPointF(29, 24), QPointF(14, 24), QPointF(17, 16)}));
        arrow(p, QPointF(2, 16), QPointF(18, 16), kGreen, 3);
        return true;
    }
    case 19:
        gear(p, kInk);
        return true;
    default:
        return false;
    }
}

// The window and layout glyphs of the main strip; false for a position that has none.
bool windowGlyph(QPainter& p, int index) {
    // Covers 21, 23 to 25, 27 to 31 and 33.
    switch (index) {
    case 21: { // layout
        p.setPen(pen(kInk, 1.4));
        for (int r = 0; r < 2; ++r) {
            for (int c = 0; c < 2; ++c) {
                // The diagonal cells, where row equals column, are blue.
                p.setBrush(r == c ? kBlue : kSky);
                p.drawRect(QRectF(4 + c * 12.5, 5 + r * 11.5, 11.5, 10.5));
            }
        }
        return true;
    }
    case 23: { // input splitting
        p.setPen(pen(kInk, 1.4));
        p.setBrush(kSky);
        p.drawRect(QRectF(3, 6, 26, 20));
        p.setPen(QPen(kRed, 1.8, Qt::DashLine));
        p.drawLine(QPointF(16, 6), QPointF(16, 26));
        p.drawLine(QPointF(3, 16), QPointF(29, 16));
        return true;
    }
    case 24:
    case 25:
        // Position 24 gets the raised stack, and 25 the lowered one.
        layers(p, index == 24);
        return true;
    case 27: // new window
        window(p, QRectF(3, 5, 22, 18), kBlue);
        badge(p, QStringLiteral("+"), kGreen);
        return true;
    case 28: // close window
        window(p, QRectF(3, 5, 22, 18), kBlue);
        badge(p, QStringLiteral("×"), kRed);
        return true;
    case 29: { // clear
        window(p, QRectF(3, 5, 24, 20), kSky);
        p.setPen(pen(kOrange, 2.5));
        for (int x = 8; x <= 20; x += 6) {
            p.drawLine(QPointF(x, 22), QPointF(x + 6, 12));
        }
        return true;
    }
    case 30: { // lock
        p.setPen(pen(kInk, 3));
        p.setBrush(Qt::NoBrush);
        // The shackle is the upper half of an ellipse, with straight legs running from 11 down to
        // the body's top at 14.
        p.drawArc(QRectF(9, 3, 14, 16), 0, 180 * 16);
        p.drawLine(QPointF(9, 11), QPointF(9, 14));
        p.drawLine(QPointF(23, 11), QPointF(23, 14));
        p.setPen(pen(kInk, 1.4));
        p.setBrush(QColor(241, 196, 15));
        p.drawRoundedRect(QRectF(6, 14, 20, 15), 2, 2);
        p.setBrush(kInk);
        p.drawEllipse(QPointF(16, 21), 2, 2);
        return true;
    }
    case 31: { // property
        window(p, QRectF(4, 4, 24, 24), kBlue);
        p.setPen(pen(kInk, 1.6));
        for (int y = 14; y <= 24; y += 5) {
            p.drawLine(QPointF(8, y), QPointF(11, y));
            p.drawLine(QPointF(14, y), QPointF(24, y));
        }
        return true;
    }
    case 33: { // mapping
        p.setPen(pen(kInk, 1.3));
        p.setBrush(kSky);
        p.drawRect(QRectF(2, 4, 10, 8));
        p.drawRect(QRectF(2, 20, 10, 8));
        p.setBrush(kBlue);
        p.drawRect(QRectF(20, 12, 10, 8));
        arrow(p, QPointF(12, 8), QPointF(20, 15), kGreen, 2);
        arrow(p, QPointF(12, 24), QPointF(20, 17), kGreen, 2);
        return true;
    }
    default:
        return false;
    }
}

void mainStrip(QPainter& p, int index) {
    // Positions are resolved in order: 0 to 8 are scene glyphs, then the file set, then the window
    // set. Positions 16, 20, 22, 26 and 32, negative positions and anything above 33 fall through
    // to the plain rounded square.
    if (index >= 0 && index <= 8) {
        sceneGlyph(p, index);
        return;
    }
    if (fileGlyph(p, index) || windowGlyph(p, index)) {
        return;
    }
    // Strip positions this program leaves empty.
    p.setPen(pen(kInk, 1.4));
    p.setBrush(kSky);
    p.drawRoundedRect(QRectF(5, 5, 22, 22), 4, 4);
}

void managementStrip(QPainter& p, int index) {
    switch (index) {
    case 0:
    // Both share one drive drawing and differ only in the arrow: blue and pointing down into it
    // for 0, orange and pointing up out of it for 1.
    case 1: { // backup, restore
        p.setPen(pen(kInk, 1.5));
        p.setBrush(kSky);
        p.drawRoundedRect(QRectF(3, 16, 26, 12), 2, 2);
        p.setBrush(kGreen);
        p.drawEllipse(QPointF(24, 22), 1.8, 1.8);
        if (index == 0) {
            arrow(p, QPointF(16, 2), QPointF(16, 14), kBlue, 3);
        } else {
            arrow(p, QPointF(16, 14), QPointF(16, 2), kOrange, 3);
        }
        return;
    }
    case 3: { // user
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        p.drawEllipse(QPointF(16, 10), 6, 6);
        QPainterPath body;
        body.moveTo(4, 29);
        body.cubicTo(4, 15, 28, 15, 28, 29);
        body.closeSubpath();
        p.drawPath(body);
        return;
    }
    case 4:
        gear(p, kBlue);
        return;
    case 5:
        power(p, kGreen);
        return;
    case 6:
        power(p, kRed);
        return;
    default:
        // Position 2 and anything past 6 borrow the main strip's empty square by asking for
        // position -1, which no glyph set claims.
        mainStrip(p, -1);
        return;
    }
}

} // namespace

// The lambda keeps only the index, so the glyph is chosen afresh each time a size that is not yet
// cached is rendered.
QIcon FrameIcons::RibbonImage(RibbonImageStrip strip, int index) {
    if (strip == RibbonImageStrip::Management) {
        return greyingIcon([index](QPainter& p) { managementStrip(p, index); });
    }
    return greyingIcon([index](QPainter& p) { mainStrip(p, index); });
}

QIcon FrameIcons::PanelImage(int index) {
    return greyingIcon([index](QPainter& p) {
        // The hue steps by 53 degrees from 200: index 0 gives 200, 1 gives 253, 3 gives 359, and 4
        // wraps to 52.
        const QColor hue = QColor::fromHsv((index * 53 + 200) % 360, 120, 190);
        p.setPen(pen(kInk, 1.4));
        p.setBrush(hue);
        p.drawRoundedRect(QRectF(4, 6, 24, 20), 3, 3);
        p.setPen(pen(kPaper, 2.2));
        for (int y = 12; y <= 20; y += 4) {
            p.drawLine(QPointF(9, y), QPointF(23, y));
        }
    });
}

QIcon FrameIcons::PlanImage(int iconIndex) {
    // Indexes outside 0 to 9 are drawn as plan 0, including its "0" badge; the ten badge hues lie
    // 36 degrees apart, from 0 to 324.
    const int i = iconIndex >= 0 && iconIndex <= 9 ? iconIndex : 0;
    return greyingIcon([i](QPainter& p) {
        p.setPen(pen(kInk, 1.4));
        p.setBrush(kPaper);
        p.drawRoundedRect(QRectF(5, 4, 20, 25), 2, 2);
        p.setBrush(QColor(160, 120, 70));
        p.drawRoundedRect(QRectF(10, 2, 10, 5), 1.5, 1.5);
        p.setPen(pen(kInk, 1.3));
        for (int y = 12; y <= 20; y += 4) {
            p.drawLine(QPointF(9, y), QPointF(18, y));
        }
        badge(p, QString::number(i), QColor::fromHsv((i * 36) % 360, 170, 190));
    });
}

QIcon FrameIcons::ApplicationImage() {
    return greyingIcon([](QPainter& p) {
        // The gradient runs top to bottom in grid units, lighter blue above, under a 3 x 3 block
        // of near-white squares set 6.8 units apart.
        QLinearGradient g(0, 0, 0, 32);
        g.setColorAt(0, QColor(88, 150, 220));
        g.setColorAt(1, QColor(30, 80, 150));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(QRectF(1, 1, 30, 30), 7, 7);
        p.setBrush(QColor(255, 255, 255, 230));
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) {
                p.drawRect(QRectF(6.5 + c * 6.8, 6.5 + r * 6.8, 5.6, 5.6));
            }
        }
    });
}

QIcon FrameIcons::PortImage(int index) {
    return greyingIcon([index](QPainter& p) {
        // Indexes 0 and 1 are the connector shape, green for 0 and grey with a question badge for
        // 1. Indexes 3 to 8 are monitors numbered 1 to 6, with hues from 200 for index 3 through
        // 115 for index 8, where 475 wraps. Every other index is a grey monitor without a number.
        if (index == 0 || index == 1) {
            const bool known = index == 0;
            p.setPen(pen(kInk, 1.5));
            p.setBrush(known ? QColor(214, 238, 222) : QColor(225, 225, 225));
            p.drawPolygon(QPolygonF({QPointF(6, 8), QPointF(26, 8), QPointF(26, 20), QPointF(20, 26),
                                     QPointF(12, 26), QPointF(6, 20)}));
            p.setPen(pen(known ? kGreen : QColor(140, 140, 140), 2.4));
            for (int x = 11; x <= 21; x += 5) {
                p.drawLine(QPointF(x, 13), QPointF(x, 19));
            }
            if (!known) {
                badge(p, QStringLiteral("?"), kOrange);
            }
            return;
        }
        const bool hasWall = index >= 3 && index <= 8;
        monitor(p, QRectF(3, 4, 24, 17), hasWall ? kSky : QColor(225, 225, 225));
        if (hasWall) {
            badge(p, QString::number(index - 2), QColor::fromHsv(((index - 3) * 55 + 200) % 360, 170, 190));
        }
    });
}

QIcon FrameIcons::WallButtonImage(int button) {
    return icon([button](QPainter& p) {
        // Button 6 draws a two-track switch; every other button shows a 2 x 3 wall with its
        // one-based number, so button 0 reads 1.
        if (button == 6) {
            p.setPen(pen(kInk, 1.5));
            p.setBrush(kGreen);
            p.drawRoundedRect(QRectF(3, 6, 26, 9), 4.5, 4.5);
            p.setBrush(QColor(200, 200, 200));
            p.drawRoundedRect(QRectF(3, 18, 26, 9), 4.5, 4.5);
            p.setBrush(kPaper);
            p.drawEllipse(QPointF(24.5, 10.5), 3.5, 3.5);
            p.drawEllipse(QPointF(7.5, 22.5), 3.5, 3.5);
            return;
        }
        p.setPen(pen(kInk, 1.2));
        for (int r = 0; r < 2; ++r) {
            for (int c = 0; c < 3; ++c) {
                p.setBrush(kSky);
                p.drawRect(QRectF(2 + c * 9.3, 5 + r * 8.3, 8.6, 7.6));
            }
        }
        badge(p, QString::number(button + 1), kBlue, QRectF(17, 17, 14, 14));
    });
}

QIcon FrameIcons::SceneButtonImage(int n) {
    return icon([n](QPainter& p) {
        // Scene n uses strip glyph n - 1, so scene 1 matches main-strip position 0; the number
        // badge is drawn on top.
        sceneGlyph(p, n - 1);
        badge(p, QString::number(n), kInk);
    });
}

QIcon FrameIcons::PageImage(int index) {
    return greyingIcon([index](QPainter& p) {
        // Index 2 draws a checklist of three ticked lines; every other index, including 1, reuses
        // main-strip position 18, the input glyph.
        if (index == 2) {
            p.setPen(pen(kInk, 1.4));
            p.setBrush(kPaper);
            p.drawRoundedRect(QRectF(6, 4, 20, 25), 2, 2);
            p.setPen(pen(kGreen, 2));
            for (int y = 11; y <= 23; y += 6) {
                p.drawLine(QPointF(9, y), QPointF(11, y + 2));
                p.drawLine(QPointF(11, y + 2), QPointF(14, y - 2));
                p.setPen(pen(kInk, 1.3));
                p.drawLine(QPointF(16, y), QPointF(23, y));
                p.setPen(pen(kGreen, 2));
            }
            return;
        }
        mainStrip(p, 18);
    });
}

} // namespace quorlen

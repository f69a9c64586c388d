/*
 * Draws and drives the wait popup. A 200 ms basic timer steps m_dotCount through 0 to 3; each step
 * turns the icon a quarter turn, adds ".." to the text and repaints. paintEvent draws a gradient
 * frame, the turned icon and the text cut at a word. The key and close handlers keep the end code
 * meaningful: Enter is swallowed and accept does nothing. Escape ends the showing with kEndCancel,
 * and a close from the window system with kEndClosed.
 */
#include "widgets/WaittingMsg.h"

#include <QCloseEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "base/LangText.h"

namespace quorlen {

namespace {

constexpr int kAnimationPeriodMs = 200;
constexpr int kIconSize = 36;
constexpr int kIconLeft = 10;
constexpr int kTextGap = 5;
// 346 x 28 dialog units of the small pop-up.
constexpr int kWidth = 519;
constexpr int kHeight = 46;

// A circular arrow: its turn by quarter steps is visible at a glance.
const QPixmap& busyIcon() {
    // Function-local static: the icon is painted once, on first use, and kept for the life of the
    // process.
    static const QPixmap icon = [] {
        QPixmap pm(kIconSize, kIconSize);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor colour(116, 101, 131);
        p.setPen(QPen(colour, 4, Qt::SolidLine, Qt::RoundCap));
        const QRectF ring(6, 6, kIconSize - 12, kIconSize - 12);
        // Qt angles are in sixteenths of a degree: the arc starts at twelve o'clock and sweeps 270
        // degrees anticlockwise, which leaves the top-right quarter open.
        p.drawArc(ring, 90 * 16, 270 * 16);
        // Arrow head at the open end of the arc (the top of the ring).
        QPainterPath head;
        // The head is a triangle pointing right from x 19 to 27 and from y 1 to 11, centred on the
        // ring's top edge at y 6.
        head.moveTo(kIconSize / 2.0 + 1, 1);
        head.lineTo(kIconSize / 2.0 + 9, 6);
        head.lineTo(kIconSize / 2.0 + 1, 11);
        head.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawPath(head);
        return pm;
    }();
    return icon;
}

// Cut at a word boundary with an ellipsis when the line is too long; texts without spaces are cut anywhere.
QString elideAtWord(const QString& text, const QFontMetricsF& metrics, qreal width) {
    if (metrics.horizontalAdvance(text) <= width) {
        return text;
    }
    const QString ellipsis = QStringLiteral("...");
    QString cut = text;
    for (;;) {
        const int space = cut.lastIndexOf(QLatin1Char(' '));
        // Stops when no space is left, or only a leading one; the cut then falls back to a
        // character cut.
        if (space <= 0) {
            break;
        }
        // trimmed drops the spaces before the cut, e.g. "Loading two files" becomes "Loading two",
        // which is then measured with "..." added.
        cut = cut.left(space).trimmed();
        if (metrics.horizontalAdvance(cut + ellipsis) <= width) {
            return cut + ellipsis;
        }
    }
    return metrics.elidedText(text, Qt::ElideRight, width);
}

} // namespace

CWaittingMsg::CWaittingMsg(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setFixedSize(kWidth, kHeight);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The timer starts at construction, so the animation is already running when the popup is
    // first shown.
    m_animation.start(kAnimationPeriodMs, this);
}

void CWaittingMsg::SetText(const std::string& text) {
    m_text = text;
}

void CWaittingMsg::StopAnimation() {
    m_animation.stop();
    ResetAnimation();
    update();
}

QString CWaittingMsg::DisplayText() const {
    // E.g. a dot count of 3 turns "Saving" into "Saving......".
    return QString::fromStdString(m_text) + QStringLiteral("..").repeated(m_dotCount);
}

void CWaittingMsg::reject() {
    done(kEndCancel);
}

void CWaittingMsg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect client = rect();

    QLinearGradient background(client.topLeft(), client.bottomLeft());
    background.setColorAt(0.0, QColor(250, 248, 252));
    background.setColorAt(1.0, QColor(222, 214, 230));
    p.fillRect(client, background);
    p.setPen(QColor(170, 156, 184));
    p.drawRect(client.adjusted(0, 0, -1, -1));

    const QPixmap& icon = busyIcon();
    // Centred vertically: (46 - 36) / 2 gives a top of 5.
    const QRect iconRect(client.left() + kIconLeft, (client.height() - icon.height()) / 2, icon.width(),
                         icon.height());
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.translate(QRectF(iconRect).center());
    // The painter is turned about the icon's centre: a dot count of 1 gives 90 degrees, 3 gives
    // 270.
    p.rotate(90.0 * m_dotCount);
    p.drawPixmap(-icon.width() / 2, -icon.height() / 2, icon);
    p.restore();

    // QRect::right() is left + width - 1, hence the + 1: 10 + 36 + 5 = 51, which leaves the text
    // 519 - 51 = 468 pixels.
    const int textLeft = iconRect.right() + 1 + kTextGap;
    const QRectF textRect(textLeft, client.top(), client.width() - textLeft, client.height());
    // The font family comes from the language pack.
    QFont font(QString::fromStdString(GetLangText("WaittingMsg", "strFont")));
    font.setPixelSize(14);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(116, 101, 131));
    const QString line = elideAtWord(DisplayText(), QFontMetricsF(font), textRect.width());
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, line);
}

void CWaittingMsg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Activating and focusing on show sends keys such as Escape to this popup.
    activateWindow();
    setFocus(Qt::ActiveWindowFocusReason);
}

void CWaittingMsg::timerEvent(QTimerEvent* event) {
    // Timers other than the animation go to QDialog.
    if (event->timerId() != m_animation.timerId()) {
        QDialog::timerEvent(event);
        return;
    }
    m_dotCount = (m_dotCount + 1) % 4;
    update();
    // Focus is taken again at each step, so the popup keeps receiving keys.
    setFocus(Qt::OtherFocusReason);
}

void CWaittingMsg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept(); // the popup has no OK: Enter must not end it
        return;
    }
    QDialog::keyPressEvent(event);
}

void CWaittingMsg::closeEvent(QCloseEvent* event) {
    // A close from the window system ends the showing like a close by the program, not like Escape.
    done(kEndClosed);
    // Accepting the event lets the window close.
    event->accept();
}

} // namespace quorlen

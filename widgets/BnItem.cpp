/*
 * Draws an image button with four state pictures (normal, hover, pressed, disabled), an optional
 * blue or yellow vertical gradient behind them, and rotation or mirroring chosen by a code.
 * Pictures named by path are loaded lazily into a cache; pixmaps passed directly are stored there
 * under private keys. Moves set hover and restart a 100 ms basic timer that returns the button to
 * normal once the cursor is outside. A left press followed by a left release emits clicked with
 * the control id.
 */
#include "widgets/BnItem.h"

#include <QCursor>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QTransform>

#include "shell/RotateFlip.h"

namespace quorlen {

namespace {

// Period of the check for a pointer that has left the button.
constexpr int kLeaveWatchMs = 100;

} // namespace

CBnItem::CBnItem(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setCursor(Qt::ArrowCursor);
}

void CBnItem::CreateItem(const QString& name, int x, int y, int width, int height, QWidget* parent,
                         int controlId) {
    setObjectName(name);
    m_controlId = controlId;
    setParent(parent);
    setGeometry(x, y, width, height);
    show();
}

void CBnItem::SetImages(const QString& normal, const QString& hover, const QString& pressed,
                        const QString& disabled) {
    m_images[kNormal] = normal;
    m_images[kHover] = hover;
    m_images[kPressed] = pressed;
    m_images[kDisabled] = disabled;
    update();
}

void CBnItem::SetImages(const QPixmap& normal, const QPixmap& hover, const QPixmap& pressed,
                        const QPixmap& disabled) {
    const QPixmap pictures[4] = {normal, hover, pressed, disabled};
    for (int i = 0; i < 4; ++i) {
        // A key no file path can have, so the picture cache serves them like loaded ones.
        m_images[i] = QStringLiteral("\x01drawn%1").arg(i);
        // Each call replaces the cache entries, so newly passed pixmaps are drawn even though the
        // keys repeat.
        m_cache.insert(m_images[i], pictures[i]);
    }
    update();
}

void CBnItem::SetItemRect(int x, int y, int width, int height) {
    m_itemRect = QRect(x, y, width, height);
}

void CBnItem::SetRotateFlip(int code) {
    m_rotateFlip = code;
    update();
}

void CBnItem::SetGradientBackground(bool on) {
    m_gradient = on;
    update();
}

void CBnItem::EnableItem(bool enable) {
    // Disabling switches to the disabled picture; enabling goes back to normal.
    m_state = enable ? kNormal : kDisabled;
    setEnabled(enable);
    update();
}

// An empty path draws nothing; a path that fails to load caches a null pixmap, so loading is not
// retried on every paint.
QPixmap CBnItem::picture(const QString& path) {
    if (path.isEmpty()) {
        return {};
    }
    auto it = m_cache.find(path);
    if (it == m_cache.end()) {
        it = m_cache.insert(path, QPixmap(path));
    }
    return *it;
}

void CBnItem::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect client = rect();
    if (m_gradient) {
        QLinearGradient gradient(client.topLeft(), client.bottomLeft());
        // Hover and pressed get the yellow tones, every other state the blue ones.
        if (m_state == kHover || m_state == kPressed) {
            gradient.setColorAt(0.0, QColor(234, 234, 218));
            gradient.setColorAt(1.0, QColor(255, 255, 183));
        } else {
            gradient.setColorAt(0.0, QColor(218, 234, 255));
            gradient.setColorAt(1.0, QColor(183, 215, 255));
        }
        p.fillRect(client, gradient);
    }
    // A state outside normal..disabled falls back to the normal picture.
    QPixmap image = picture(m_images[m_state >= kNormal && m_state <= kDisabled ? m_state : kNormal]);
    if (image.isNull()) {
        return;
    }
    const RotateFlip rf = RotateFlipFromCode(m_rotateFlip);
    if (rf.degrees != 0 || rf.flipX) {
        // Rotation comes first, then the horizontal mirror.
        QImage turned = image.toImage().transformed(QTransform().rotate(rf.degrees));
        if (rf.flipX) {
            turned = turned.mirrored(true, false);
        }
        image = QPixmap::fromImage(turned);
    }
    // Centred; a picture larger than the button is clipped evenly on both sides.
    p.drawPixmap((client.width() - image.width()) / 2, (client.height() - image.height()) / 2, image);
}

void CBnItem::setStateAndRepaint(int state) {
    m_state = state;
    // repaint rather than update, so the new state is drawn at once.
    repaint();
}

void CBnItem::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // The resize control switches to a horizontal resize cursor on press and on moves.
    if (m_controlId == kResizeControlId) {
        setCursor(Qt::SizeHorCursor);
    }
    m_pressed = true;
    setStateAndRepaint(kPressed);
}

void CBnItem::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // The press decides, not where the button is released.
    const bool wasPressed = m_pressed;
    m_pressed = false;
    m_state = kNormal;
    if (wasPressed) {
        emit clicked(m_controlId);
    }
}

void CBnItem::mouseMoveEvent(QMouseEvent* event) {
    if (m_controlId == kResizeControlId) {
        setCursor(Qt::SizeHorCursor);
    }
    if (!m_pressed && isEnabled()) {
        setStateAndRepaint(kHover);
        // QBasicTimer::start restarts a running timer, so the first leave check comes 100 ms after
        // the last move and repeats every 100 ms until the pointer is outside.
        m_leaveWatch.start(kLeaveWatchMs, this);
    }
    QWidget::mouseMoveEvent(event);
}

void CBnItem::timerEvent(QTimerEvent* event) {
    if (event->timerId() != m_leaveWatch.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    // While the cursor is still inside, the timer keeps running.
    if (!rect().contains(mapFromGlobal(QCursor::pos()))) {
        m_leaveWatch.stop();
        setCursor(Qt::ArrowCursor);
        // A disabled button keeps its disabled picture.
        if (isEnabled()) {
            setStateAndRepaint(kNormal);
        }
    }
}

} // namespace quorlen

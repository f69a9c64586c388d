#pragma once
// An owner-painted image button with normal, hover, pressed and disabled pictures over an optional
// gradient. A completed click reports the button's control id, so an owner can serve a bar of buttons
// with one handler.
#include <QBasicTimer>
#include <QHash>
#include <QPixmap>
#include <QString>
#include <QWidget>

namespace quorlen {

class CBnItem : public QWidget {
    Q_OBJECT
public:
    enum State { kNormal = 0, kHover = 1, kPressed = 2, kDisabled = 3 };
    // The control id whose button resizes its neighbours and so shows the horizontal-resize cursor.
    static constexpr int kResizeControlId = 500;

    explicit CBnItem(QWidget* parent = nullptr);

    // Places the button on `parent` at (x, y) with the given size and shows it.
    void CreateItem(const QString& name, int x, int y, int width, int height, QWidget* parent, int controlId);
    // Pictures by file or Qt resource path; a picture that cannot be loaded is simply not drawn.
    void SetImages(const QString& normal, const QString& hover, const QString& pressed,
                   const QString& disabled);
    // Pictures drawn by the owner instead of loaded.
    void SetImages(const QPixmap& normal, const QPixmap& hover, const QPixmap& pressed,
                   const QPixmap& disabled);
    // The owner's record of position and size (the owner moves the window itself).
    void SetItemRect(int x, int y, int width, int height);
    void SetItemPos(int x, int y, int width, int height) { SetItemRect(x, y, width, height); }
    QRect GetItemRect() const { return m_itemRect; }
    // A rotate/flip code 0-7 applied to the picture before drawing (see RotateFlip.h).
    void SetRotateFlip(int code);
    void SetGradientBackground(bool on);
    void EnableItem(bool enable);

    int GetControlId() const { return m_controlId; }
    int GetState() const { return m_state; }

signals:
    void clicked(int controlId);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    QPixmap picture(const QString& path);
    void setStateAndRepaint(int state);

    QRect m_itemRect;
    int m_state = kNormal;
    QString m_images[4];
    int m_rotateFlip = 0;
    bool m_pressed = false;
    bool m_gradient = true;
    int m_controlId = 0;
    QBasicTimer m_leaveWatch;
    QHash<QString, QPixmap> m_cache;
};

} // namespace quorlen

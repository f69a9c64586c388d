#include "overlays/ui/ShowImageDlg.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <optional>
#include <utility>

#include "overlays/ui/PictureLoad.h"

namespace quorlen {

CShowImageDlg::CShowImageDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("双击选取背景"));
    setObjectName(QStringLiteral("showImage"));
}

void CShowImageDlg::SetImagePath(const std::string& path) {
    // Read behind the busy popup, decoded at no more than the screen's size whatever the header claims:
    // the window keeps answering while a slow file is read, and a quit ends the wait.
    QScreen* screen = this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
    const QSize room = screen != nullptr ? screen->availableGeometry().size() : QSize(1024, 768);
    std::optional<PictureView> picture = LoadPictureForViewInBackground(QString::fromStdString(path), room);
    m_pictureSize = picture ? picture->size : QSize();
    m_shown = picture ? std::move(picture->shown) : QImage();
}

void CShowImageDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    QScreen* screen = this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const QSize frame = frameGeometry().size() - geometry().size();
    // The frame may leave less room than the screen the picture was decoded for.
    QSize shown(0, 0);
    if (!m_shown.isNull()) {
        const QSize room = (area.size() - frame).expandedTo(QSize(1, 1));
        if (m_shown.width() > room.width() || m_shown.height() > room.height()) {
            m_shown = m_shown.scaled(room, Qt::KeepAspectRatio);
        }
        shown = m_shown.size();
    }
    setFixedSize(shown);
    move(area.x() + (area.width() - shown.width() - frame.width()) / 2,
         area.y() + (area.height() - shown.height() - frame.height()) / 2);
}

void CShowImageDlg::paintEvent(QPaintEvent*) {
    if (m_shown.isNull()) {
        return;
    }
    QPainter painter(this);
    painter.drawImage(rect(), m_shown);
}

void CShowImageDlg::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const QPoint at = event->position().toPoint();
    // Back to the picture's own pixels when it is shown scaled.
    if (!m_shown.isNull() && m_shown.size() != m_pictureSize && width() > 0 && height() > 0) {
        m_pick = QPoint(static_cast<int>(static_cast<long long>(at.x()) * m_pictureSize.width() / width()),
                        static_cast<int>(static_cast<long long>(at.y()) * m_pictureSize.height() / height()));
    } else {
        m_pick = at;
    }
    accept();
}

void CShowImageDlg::keyPressEvent(QKeyEvent* event) {
    // Enter ends with OK and no point picked; there is no button to take it.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace quorlen

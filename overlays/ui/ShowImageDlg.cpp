#include "overlays/ui/ShowImageDlg.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <filesystem>

namespace quorlen {

namespace {

// The size a picture of `picture` pixels is shown at within `room`: its own, or scaled down to fit.
QSize fitted(QSize picture, QSize room) {
    if (picture.width() <= room.width() && picture.height() <= room.height()) {
        return picture;
    }
    return picture.scaled(room.expandedTo(QSize(1, 1)), Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

} // namespace

CShowImageDlg::CShowImageDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("双击选取背景"));
    setObjectName(QStringLiteral("showImage"));
}

void CShowImageDlg::SetImagePath(const std::string& path) {
    m_path = path;
}

void CShowImageDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    QScreen* screen = this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const QSize frame = frameGeometry().size() - geometry().size();
    // The header's size is checked before anything is decoded: a file of a few bytes may claim a
    // picture of gigabytes. Only a regular file is opened (a pipe would never end the read).
    m_pictureSize = QSize();
    m_shown = QImage();
    std::error_code ec;
    QImageReader reader;
    if (std::filesystem::is_regular_file(m_path, ec)) {
        reader.setFileName(QString::fromStdString(m_path));
        m_pictureSize = reader.size();
    }
    QSize shown(0, 0);
    if (m_pictureSize.isValid() && !m_pictureSize.isEmpty()) {
        shown = fitted(m_pictureSize, area.size() - frame);
        if (shown != m_pictureSize) {
            reader.setScaledSize(shown);
        }
        m_shown = reader.read();
        if (m_shown.isNull()) {
            shown = QSize(0, 0);
        }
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

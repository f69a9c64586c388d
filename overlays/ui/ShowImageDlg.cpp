#include "overlays/ui/ShowImageDlg.h"

#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "overlays/MyTool.h"

namespace quorlen {

CShowImageDlg::CShowImageDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("双击选取背景"));
    setObjectName(QStringLiteral("showImage"));
}

void CShowImageDlg::SetImagePath(const std::string& path) {
    m_path = path;
}

void CShowImageDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The client area is exactly the picture, so a click's position is the picture's pixel.
    const auto [width, height] = CMyTool::GetImageSize(m_path);
    setFixedSize(width, height);
    QScreen* screen = this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    // A picture larger than the screen gets a negative offset: its centre stays the screen's.
    const QRect area = screen->availableGeometry();
    const QSize frame = frameGeometry().size() - geometry().size();
    move(area.x() + (area.width() - width - frame.width()) / 2,
         area.y() + (area.height() - height - frame.height()) / 2);
}

void CShowImageDlg::paintEvent(QPaintEvent*) {
    const QImage picture(QString::fromStdString(m_path));
    if (picture.isNull()) {
        return;
    }
    QPainter painter(this);
    painter.drawImage(rect(), picture);
}

void CShowImageDlg::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    m_pick = event->position().toPoint();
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

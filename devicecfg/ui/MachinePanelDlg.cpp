/*
 * Draws the chassis panel in layers: a background fill, the chassis picture stretched over the
 * whole window, each card picture at the place LayOutMachinePanel gives it, and translucent red
 * over the marked slots. paintEvent and Render share draw, so a rendered image matches the window.
 * Each drawing recomputes m_layout for the current size, and that layout is what SlotRects returns
 * afterwards.
 */
#include "devicecfg/ui/MachinePanelDlg.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <utility>

#include "platform/Paths.h"

namespace quorlen {

namespace {

QRect qrect(const PanelRect& r) {
    return {r.x, r.y, r.width, r.height};
}

} // namespace

CMachinePanelDlg::CMachinePanelDlg(MachinePanelModel panel, QWidget* parent)
    : QDialog(parent), m_info(std::move(panel)),
      m_folder(QString::fromStdString(ModuleDirectory().string())) {
    setObjectName(QStringLiteral("machinePanelDlg"));
    setWindowIcon(QApplication::windowIcon());
    // The painting covers the whole window.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // 700 × 500 is the size used when MachinePanelWindowSize has no size for this chassis code.
    resize(700, 500);
    if (const auto size = MachinePanelWindowSize(m_info.chassisCode)) {
        resize(size->width, size->height);
    }
}

void CMachinePanelDlg::SetMarkedSlots(std::vector<std::int32_t> marked) {
    m_marked = std::move(marked);
    update();
}

void CMachinePanelDlg::SetPictureFolder(const QString& folder) {
    m_folder = folder;
    update();
}

// An empty path or a file that cannot be loaded gives a null image, which draw skips.
QImage CMachinePanelDlg::picture(const std::string& path) const {
    if (path.empty()) {
        return {};
    }
    return QImage(QDir(m_folder).filePath(QString::fromStdString(path)));
}

void CMachinePanelDlg::draw(QPainter& painter) {
    const QRect client = rect();
    painter.fillRect(client, palette().window());
    if (const QImage chassis = picture(m_info.chassisPicture); !chassis.isNull()) {
        painter.drawImage(client, chassis);
    }
    m_layout = LayOutMachinePanel(m_info, client.width(), client.height());
    for (const PanelCardPlacement& card : m_layout.cards) {
        if (!card.drawPicture) {
            continue;
        }
        if (const QImage image = picture(card.picture); !image.isNull()) {
            painter.drawImage(qrect(card.pictureRect), image);
        }
    }
    for (const PanelRect& marked : MarkedSlotRects(m_layout, m_marked)) {
        painter.fillRect(qrect(marked), QColor(255, 0, 0, 180));
    }
}

void CMachinePanelDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    draw(painter);
}

// The image starts uninitialised, and draw's first fill covers all of it. Like a paint, this also
// refreshes m_layout.
QImage CMachinePanelDlg::Render() {
    QImage image(size(), QImage::Format_ARGB32);
    QPainter painter(&image);
    draw(painter);
    return image;
}

} // namespace quorlen

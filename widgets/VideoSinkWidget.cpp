/*
 * Present runs on the decoding thread: it copies each frame into a QImage under m_mutex and posts
 * at most one queued repaint. paintEvent runs on the GUI thread, takes the same lock and scales
 * the newest image over the whole widget. Counters of pictures and paints show progress.
 */
#include "widgets/VideoSinkWidget.h"

#include <QPainter>

#include <cstring>

#include "platform/HandOffMark.h"

namespace quorlen {

CVideoSinkWidget::CVideoSinkWidget(QWidget* parent) : QWidget(parent) {
    // paintEvent covers every pixel, black or the image, so Qt need not clear the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CVideoSinkWidget::~CVideoSinkWidget() {
    RemoveSinkEverywhere(this);
}

void CVideoSinkWidget::Present(const std::uint8_t* bgra, int width, int height) {
    {
        std::lock_guard lock(m_mutex);
        // The image is reallocated only when the size changes; a run of 640 x 480 frames reuses
        // one image.
        if (m_picture.width() != width || m_picture.height() != height) {
            m_picture = QImage(width, height, QImage::Format_RGB32);
        }
        // BGRA bytes are what RGB32 holds on a little-endian machine; the alpha byte is ignored.
        const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
        for (int y = 0; y < height; ++y) {
            // The source is read as tightly packed rows of width * 4 bytes, e.g. 2560 bytes for
            // width 640.
            std::memcpy(m_picture.scanLine(y), bgra + rowBytes * static_cast<std::size_t>(y), rowBytes);
        }
    }
    m_pictures.fetch_add(1);
    // One repaint waits at a time; it paints whatever is newest then.
    if (!m_repaintPosted.exchange(true)) {
        QMetaObject::invokeMethod(this, MarkHandOff([this] {
                                      m_repaintPosted.store(false);
                                      update();
                                  }),
                                  Qt::QueuedConnection);
    }
}

QImage CVideoSinkWidget::Picture() const {
    std::lock_guard lock(m_mutex);
    // copy() gives the caller its own pixels, apart from the image that Present keeps overwriting.
    return m_picture.copy();
}

void CVideoSinkWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    std::lock_guard lock(m_mutex);
    if (m_picture.isNull()) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), m_picture);
    // Plain int: it is written only here, on the GUI thread.
    ++m_paints;
}

} // namespace quorlen

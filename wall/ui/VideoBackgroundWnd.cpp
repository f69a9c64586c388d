/*
 * Lays a live video surface over one canvas window and hands its mouse events to the grid view in
 * canvas coordinates, so the canvas handles press, move, release and double click as it does on
 * the frame. Four hidden child sinks ignore the mouse, so events always land here. A single-shot
 * timer, restarted by buttonless moves, shows a parentless tooltip label near the cursor; a press
 * or leaving hides it. A pending-mark overlay is made on first use and kept sized to the widget.
 */
#include "wall/ui/VideoBackgroundWnd.h"

#include <QCursor>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include "wall/FrameLook.h"
#include "wall/ui/GridView.h"

namespace quorlen {

namespace {

// Above the picture and its sub-pictures; the mouse passes through to the picture.
class PendingMark : public QWidget {
public:
    // Mouse events pass through, so a pending window still takes clicks, and no system background
    // is filled, so the picture shows wherever DrawPendingMark leaves pixels unpainted.
    explicit PendingMark(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("pendingMark"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // Shrinking by one pixel at right and bottom keeps drawing on the rect's edges inside the
        // widget.
        DrawPendingMark(painter, rect().adjusted(0, 0, -1, -1));
    }
};

} // namespace

CVideoBackgroundWnd::CVideoBackgroundWnd(CGridView& view, int windowId, QWidget* parent)
    : CVideoSinkWidget(parent), m_view(view), m_windowId(windowId) {
    setObjectName(QStringLiteral("CNewWnd"));
    setMouseTracking(true);
    for (auto& sub : m_subs) {
        sub = new CVideoSinkWidget(this);
        // The live picture's own handlers take the mouse, whichever part of it is under the pointer.
        sub->setAttribute(Qt::WA_TransparentForMouseEvents);
        sub->hide();
    }
    // Each qualifying move restarts the timer, so the tooltip appears only once the pointer has
    // rested for kTooltipDelayMs (100 ms).
    m_tipTimer = new QTimer(this);
    m_tipTimer->setSingleShot(true);
    m_tipTimer->setInterval(kTooltipDelayMs);
    connect(m_tipTimer, &QTimer::timeout, this, &CVideoBackgroundWnd::showTooltip);
}

CVideoBackgroundWnd::~CVideoBackgroundWnd() {
    // The label has no parent, so no widget deletes it; the QPointer is null if it is already
    // gone, and deleting null does nothing.
    delete m_tip;
}

void CVideoBackgroundWnd::SetPending(bool pending) {
    // A false call before the mark exists creates nothing.
    if (!pending && !m_pendingMark) {
        return;
    }
    if (!m_pendingMark) {
        m_pendingMark = new PendingMark(this);
    }
    // Sized on every call so a newly made mark covers the widget; raise puts it above the
    // sub-pictures.
    m_pendingMark->setGeometry(rect());
    m_pendingMark->setVisible(pending);
    if (pending) {
        m_pendingMark->raise();
    }
}

bool CVideoBackgroundWnd::IsPending() const {
    // isHidden, unlike isVisible, does not depend on this widget itself being shown.
    return m_pendingMark && !m_pendingMark->isHidden();
}

void CVideoBackgroundWnd::resizeEvent(QResizeEvent* event) {
    CVideoSinkWidget::resizeEvent(event);
    if (m_pendingMark) {
        m_pendingMark->setGeometry(rect());
    }
}

void CVideoBackgroundWnd::SetTooltipText(const QString& text) {
    // Text is taken only while none is held; later calls leave it unchanged.
    if (m_tipText.isEmpty()) {
        m_tipText = text;
    }
}

QPoint CVideoBackgroundWnd::toCanvas(const QPointF& local) const {
    const QWidget* viewport = m_view.viewport();
    // A direct child of the viewport maps with mapToParent; otherwise the point goes through
    // global coordinates. Adding the scroll position gives canvas coordinates, e.g. local (10,5)
    // in a widget at (100,50) with scroll (0,200) gives (110,255).
    const QPoint client = parentWidget() == viewport ? mapToParent(local.toPoint())
                                                     : viewport->mapFromGlobal(mapToGlobal(local.toPoint()));
    return client + m_view.ScrollPosition();
}

void CVideoBackgroundWnd::mousePressEvent(QMouseEvent* event) {
    hideTooltip();
    if (event->button() != Qt::LeftButton) {
        return;
    }
    // The press reports -1 as the window when this id is not found on the page's current wall.
    const bool known = m_view.Model().WithPage([this](const CDrawWndPage& page) {
        return page.FindWindowById(m_windowId, page.GetCurrentWall()) != nullptr;
    });
    m_view.LivePress(known ? m_windowId : -1, toCanvas(event->position()));
}

void CVideoBackgroundWnd::mouseMoveEvent(QMouseEvent* event) {
    // Only buttonless moves restart the delay, so dragging never brings the tooltip up.
    if (HasTooltip() && event->buttons() == Qt::NoButton) {
        m_tipTimer->start();
    }
    m_view.LiveMove(toCanvas(event->position()));
}

void CVideoBackgroundWnd::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    m_view.LiveRelease(toCanvas(event->position()));
}

void CVideoBackgroundWnd::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    m_view.LiveDoubleClick(m_windowId, toCanvas(event->position()));
}

void CVideoBackgroundWnd::leaveEvent(QEvent* event) {
    hideTooltip();
    CVideoSinkWidget::leaveEvent(event);
}

void CVideoBackgroundWnd::showTooltip() {
    // The timer may fire after the widget was hidden.
    if (!HasTooltip() || !isVisible()) {
        return;
    }
    if (!m_tip) {
        m_tip = new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
        m_tip->setObjectName(QStringLiteral("liveTooltip"));
        m_tip->setWordWrap(true);
        m_tip->setMaximumWidth(kTooltipWidth);
        m_tip->setMargin(4);
        m_tip->setStyleSheet(QStringLiteral("QLabel { color: rgb(80, 50, 40); background-color: "
                                            "rgb(250, 250, 240); border: 1px solid rgb(80, 50, 40); }"));
    }
    m_tip->setText(m_tipText);
    m_tip->adjustSize();
    // The 16-pixel offset keeps the label out from under the cursor.
    m_tip->move(QCursor::pos() + QPoint(16, 16));
    m_tip->show();
}

void CVideoBackgroundWnd::hideTooltip() {
    m_tipTimer->stop();
    if (m_tip) {
        m_tip->hide();
    }
}

} // namespace quorlen

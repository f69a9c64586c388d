/*
 * Shows a frameless, draggable copy of part of the canvas. The constructor turns each wall window
 * that has a live preview into a tile placed where that window lies relative to the echo area. On
 * every resize, placeTiles scales those places from the opening size to the current one. Showing
 * the window registers the tiles' sinks with the preview cards and connects the cards it used;
 * OnClose and the destructor take the sinks out of every channel again. Each tile's attached flag
 * keeps it from being registered twice between a show and a close.
 */
#include "video/ui/DlgEchoMainWnd.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSizeGrip>

#include "link/CommunicateManager.h"
#include "model/InputManager.h"
#include "shell/RecordCardCtrl.h"
#include "video/EchoGeometry.h"

namespace quorlen {

namespace {

// Converts edge coordinates to Qt's origin-plus-size form: {10, 20, 110, 70} becomes a 100 by 50
// rectangle at (10, 20).
QRect toQt(const tagPortRect& r) {
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

} // namespace

// ---- One tile ----

CDlgEchoChild::CDlgEchoChild(QWidget* parent, std::int32_t source, std::int32_t displayCode, int channel,
                             const tagPortRect& reference)
    : CVideoSinkWidget(parent), m_source(source), m_displayCode(displayCode), m_channel(channel),
      m_reference(reference) {
    setObjectName(QStringLiteral("echoTile"));
    // Only a tile with a source gets sub-pictures: two for the halves code, four for the quadrants
    // code, and none for any other code, in which case the tile itself is the sink.
    const int parts = source == 0                        ? 0
                      : displayCode == kPreviewHalves    ? 2
                      : displayCode == kPreviewQuadrants ? 4
                                                         : 0;
    for (int i = 0; i < parts; ++i) {
        auto* part = new CVideoSinkWidget(this);
        // Sub-pictures cover the tile, so they let mouse events pass to the widgets beneath them.
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_subPictures.push_back(part);
    }
}

std::vector<const IVideoSink*> CDlgEchoChild::Targets() const {
    // Without sub-pictures the tile is its own single target; removeTargets uses this list to find
    // the tile's sinks in the channels.
    if (m_subPictures.empty()) {
        return {this};
    }
    return {m_subPictures.begin(), m_subPictures.end()};
}

void CDlgEchoChild::resizeEvent(QResizeEvent* event) {
    CVideoSinkWidget::resizeEvent(event);
    // Sub-picture rectangles are recomputed from the display code and the tile's new size; if
    // EchoSubPictures returns fewer rectangles than there are sub-pictures, the rest keep their
    // old geometry.
    const std::vector<tagPortRect> parts = EchoSubPictures(m_displayCode, width(), height());
    for (std::size_t i = 0; i < m_subPictures.size() && i < parts.size(); ++i) {
        m_subPictures[i]->setGeometry(toQt(parts[i]));
        m_subPictures[i]->show();
    }
}

// ---- The echo window ----

CDlgEchoMainWnd::CDlgEchoMainWnd(const tagPortRect& canvasRect, const QPoint& screenTopLeft,
                                 const std::vector<EchoWindowSource>& windows, CCommunicateManager& link,
                                 CInputManager& inputs, CRecordCardCtrl& cards, QWidget* parent)
    : QWidget(parent), m_link(link), m_inputs(inputs), m_cards(cards) {
    setObjectName(QStringLiteral("echoWindow"));
    // With no title bar, the background drag handled below is how the window is moved.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setGeometry(
        QRect(screenTopLeft, QSize(canvasRect.right - canvasRect.left, canvasRect.bottom - canvasRect.top)));
    // The size at opening is the base from which placeTiles scales every tile reference.
    m_openSize = size();
    auto* grip = new QSizeGrip(this);
    grip->setObjectName(QStringLiteral("echoSizeGrip"));

    for (const EchoWindowSource& w : windows) {
        // A window with no source or no preview area has nothing to draw, so it gets no tile.
        if (w.source == 0 || inputs.GetPreviewAreaCount(w.source) <= 0) {
            continue;
        }
        // Both rectangles are canvas coordinates: the tile sits where its window lies under the echo.
        const tagPortRect reference{w.canvasRect.left - canvasRect.left, w.canvasRect.top - canvasRect.top,
                                    w.canvasRect.right - canvasRect.left,
                                    w.canvasRect.bottom - canvasRect.top};
        // The reference is the window's rectangle relative to the echo area: an echo area starting
        // at (100, 50) and a window {300, 150, 700, 450} give {200, 100, 600, 400}.
        auto* tile = new CDlgEchoChild(this, w.source, inputs.GetPreviewMode(w.source),
                                       inputs.GetPreviewIndex(w.source), reference);
        m_tiles.push_back(tile);
    }
    placeTiles();
}

CDlgEchoMainWnd::~CDlgEchoMainWnd() {
    // Takes every tile's sinks out of the cards' channels before the tiles are destroyed along
    // with this widget.
    removeTargets();
}

void CDlgEchoMainWnd::placeTiles() {
    // List order is bottom to top: each later tile lies above the earlier ones.
    for (CDlgEchoChild* tile : m_tiles) {
        // Scaling runs from the opening size to the current size, so at the opening size each tile
        // sits exactly at its reference.
        tile->setGeometry(toQt(
            ScaleEchoTile(tile->GetReference(), m_openSize.width(), m_openSize.height(), width(), height())));
        tile->show();
        // Raising in list order rebuilds the stacking on each call, leaving the last window on
        // top.
        tile->raise();
    }
    if (auto* grip = findChild<QSizeGrip*>()) {
        // The grip is kept at 16 by 16 in the bottom-right corner and raised over the tiles so it
        // stays reachable.
        grip->setGeometry(width() - 16, height() - 16, 16, 16);
        grip->raise();
    }
}

void CDlgEchoMainWnd::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeTiles();
}

void CDlgEchoMainWnd::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(192, 192, 192));
}

void CDlgEchoMainWnd::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Clearing the flag lets a later close run OnClose again after a hide and a new show.
    m_closed = false;
    AttachTiles();
}

void CDlgEchoMainWnd::AttachTiles() {
    ++m_attachRuns;
    CCommunicateManager* link = &m_link;
    const int cards = std::min(m_cards.GetCardCount(), static_cast<int>(m_cards.GetCards().size()));
    for (int c = 0; c < cards; ++c) {
        bool used = false;
        for (CDlgEchoChild* tile : m_tiles) {
            const std::int32_t source = tile->GetSource();
            if (tile->IsAttached() || source == 0) {
                continue; // each tile is registered once
            }
            const auto areas = m_inputs.GetPreviewAreas(source);
            const int k = m_inputs.GetPreviewAreaCount(source);
            // A tile belongs to card c only when its source's preview index is c and the source
            // has at least one preview area.
            if (!areas || k < 1 || m_inputs.GetPreviewIndex(source) != c) {
                continue;
            }
            const auto add = [&](std::size_t area, IVideoSink* sink) {
                const tagPortRect& a = (*areas)[area];
                AddDisplayTargetForWindow(c, a.left, a.top, a.right, a.bottom, sink);
            };
            const auto& parts = tile->SubPictures();
            if (!parts.empty()) {
                // Sub-picture i takes preview area i: a quadrant tile whose source has three areas
                // fills sub-pictures 0 to 2 and leaves sub-picture 3 without a target.
                for (std::size_t i = 0; i < parts.size() && static_cast<int>(i) < k; ++i) {
                    add(i, parts[i]);
                }
            } else {
                add(0, tile);
            }
            // The tile is marked even when only some sub-pictures were filled, so a second run
            // does not add its sinks again.
            tile->SetAttached(true);
            used = true;
        }
        // A card is connected only when this run gave it at least one tile and the link is up.
        if (used && link->IsConnected()) {
            m_cards.ConnectCard(c);
        }
    }
}

void CDlgEchoMainWnd::removeTargets() {
    // Every channel is searched because the tile's card is not recorded here; clearing the flag
    // lets the next show register the tile again.
    for (auto it = m_tiles.rbegin(); it != m_tiles.rend(); ++it) {
        CDlgEchoChild* tile = *it;
        const std::vector<const IVideoSink*> targets = tile->Targets();
        for (int c = 0; c < kVideoChannelCount; ++c) {
            m_cards.RemoveTargets(c, targets);
        }
        tile->SetAttached(false);
    }
}

void CDlgEchoMainWnd::OnClose() {
    // Echo ends on the cards first, then the sinks are removed and the window hides.
    m_cards.SetPreviewMode(kPreviewIdle);
    removeTargets();
    m_closed = true;
    hide();
}

void CDlgEchoMainWnd::closeEvent(QCloseEvent* event) {
    // When the window was closed through OnClose, it already ran, so it is not repeated.
    if (!m_closed) {
        OnClose();
    }
    QWidget::closeEvent(event);
}

void CDlgEchoMainWnd::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // The background is the window's handle.
        m_dragging = true;
        // The press's offset from the window corner is kept so the window follows the pointer
        // without jumping: a press at (500, 300) on a window at (400, 250) keeps (100, 50), and
        // moving to (520, 310) places the window at (420, 260).
        m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
    }
    QWidget::mousePressEvent(event);
}

void CDlgEchoMainWnd::mouseMoveEvent(QMouseEvent* event) {
    if (m_dragging && (event->buttons() & Qt::LeftButton)) {
        move(event->globalPosition().toPoint() - m_dragOffset);
    }
    QWidget::mouseMoveEvent(event);
}

void CDlgEchoMainWnd::mouseReleaseEvent(QMouseEvent* event) {
    m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}

} // namespace quorlen

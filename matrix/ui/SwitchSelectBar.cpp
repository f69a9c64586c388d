/*
 * Draws the crosspoint grid of matrix inputs (rows) by matrix outputs (columns) and turns left
 * clicks into switch calls on the link. Column 0 switches a row's input to all outputs; column j
 * from 1 stands for output g_nFirstOutput + j - 1, and row i for input g_nFirstInput + i. Mouse
 * moves track the hovered cell and report it through the hooks, so the head and source bars can
 * mirror it, and a timer notices when the pointer has left. Each switch reply triggers a repaint,
 * with a notice when the switch failed or was cancelled.
 */
#include "matrix/ui/SwitchSelectBar.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <vector>

#include "link/CommunicateManager.h"
#include "matrix/SwitchLayout.h"
#include "model/InputManager.h"
#include "model/ModelNotice.h"
#include "model/ModelParts.h"
#include "model/OutputManager.h"
#include "widgets/NoticePresenter.h"

namespace quorlen {

namespace {

// How often, after the hover changed, the bar checks whether the pointer has left it.
constexpr int kLeaveCheckMs = 200;

const QColor kBackground(181, 213, 255);
const QColor kBorder(101, 147, 207);
const QColor kHoverDot(43, 60, 115);
const QColor kHighlight(253, 43, 245);
const QColor kDotLight(243, 250, 245);
const QColor kDotShade(203, 210, 205);
const QColor kAllOutputsDot(82, 147, 66);
const QColor kSwitched(234, 225, 145);
const QColor kBlocked(96, 96, 96);

// GDI's rectangle from (left, top) to (right, bottom) exclusive, as an outline for a pen of `width`.
void outline(QPainter& p, const QColor& colour, int width, Qt::PenStyle style, int l, int t, int r, int b) {
    QPen pen(colour, width, style);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(l, t, r - l - 1, b - t - 1));
}

} // namespace

CSwitchSelectBar::CSwitchSelectBar(ModelParts& parts, QWidget* parent) : QWidget(parent), m_parts(parts) {
    setObjectName(QStringLiteral("switchSelectBar"));
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::ArrowCursor);
    m_leaveTimer.setInterval(kLeaveCheckMs);
    // There is no leave handler; this repeating check is what clears the hover.
    connect(&m_leaveTimer, &QTimer::timeout, this, &CSwitchSelectBar::checkLeft);
}

void CSwitchSelectBar::SetMetrics(const tagSwitchMetrics& metrics) {
    m_metrics = metrics;
    update();
}

std::pair<int, int> CSwitchSelectBar::HitTest(int x, int y) const {
    return SwitchGridHitTest(m_metrics, x, y);
}

void CSwitchSelectBar::SetHover(int column, int row) {
    // Repaints only when the hovered cell really changes.
    if (m_hover != std::pair{column, row}) {
        m_hover = {column, row};
        update();
    }
}

void CSwitchSelectBar::SetBlockedCrosspoints(BlockedCrosspoints blocked) {
    m_blocked = std::move(blocked);
    update();
}

QRect CSwitchSelectBar::DotRect(int column, int row) const {
    // Cells start kSwitchGridLeft pixels in, and the dot is centred in its cell; a 20-pixel cell
    // and a 12-pixel dot leave a 4-pixel margin.
    const int cellX = kSwitchGridLeft + column * m_metrics.cellWidth;
    const int cellY = row * m_metrics.cellHeight;
    return {cellX + (m_metrics.cellWidth - m_metrics.dotSize) / 2,
            cellY + (m_metrics.cellHeight - m_metrics.dotSize) / 2, m_metrics.dotSize, m_metrics.dotSize};
}

void CSwitchSelectBar::ClickCrosspoint(int column, int row) {
    if (column < 0 || row < 0) {
        return;
    }
    CInputManager* inputs = m_parts.matrixInputs.get();
    COutputManager* outputs = m_parts.matrixOutputs.get();
    const int inputPosition = g_nFirstInput + row;
    const int key = inputs->GetPortKey(inputPosition);
    if (key == -1) {
        return; // a row past a list that shrank: no input to switch, and -1 would mean "none" to the device
    }
    if (column >= 1) {
        // With g_nFirstOutput at 8, column 3 is output position 10.
        const int outputPosition = g_nFirstOutput + column - 1;
        // A blocked crosspoint is ignored, with no call and no notice.
        if (IsCrosspointBlocked(m_blocked, inputPosition, outputs->GetPortAddress(outputPosition))) {
            return;
        }
        // The switch runs on the link's calls, and the reply comes back through m_calls to
        // switched.
        CallLink<bool>(
            m_parts.link->Calls(), m_calls, "SWCH",
            [outputs, outputPosition, key](CCommunicateManager&) {
                return outputs->SwitchOutput(outputPosition, key, true);
            },
            [this](const LinkReply<bool>& reply) { switched(reply); });
        return;
    }
    // Column 0 switches the input to every output; after the reply, the head bar is told that all
    // its columns may have changed.
    CallLink<bool>(
        m_parts.link->Calls(), m_calls, "SWCH",
        [outputs, key](CCommunicateManager&) { return outputs->SwitchAllOutputs(key); },
        [this](const LinkReply<bool>& reply) {
            switched(reply);
            if (m_hooks.allOutputsSwitched) {
                m_hooks.allOutputsSwitched();
            }
        });
}

// A switch that did not run (the link went) did not happen either.
void CSwitchSelectBar::switched(const LinkReply<bool>& reply) {
    // A refused switch and a cancelled one both get the notice, and the grid repaints either way
    // to show the routing as it now is.
    if (reply.Cancelled() || !reply.Value()) {
        PresentNotice(kMatrixSwitchFailed);
    }
    repaint();
}

void CSwitchSelectBar::mousePressEvent(QMouseEvent* event) {
    // Only the left button switches; the event still goes on to the base class.
    if (event->button() == Qt::LeftButton) {
        const auto [column, row] = HitTest(event->position().toPoint().x(), event->position().toPoint().y());
        ClickCrosspoint(column, row);
    }
    QWidget::mousePressEvent(event);
}

void CSwitchSelectBar::mouseMoveEvent(QMouseEvent* event) {
    const auto cell = HitTest(event->position().toPoint().x(), event->position().toPoint().y());
    if (cell != m_hover) {
        m_hover = cell;
        update();
        // Restarting the timer on each new cell keeps the check running while the pointer moves.
        m_leaveTimer.start();
    }
    // The hooks get the cell on every move, not only on changes.
    if (m_hooks.hoverColumn) {
        m_hooks.hoverColumn(cell.first);
    }
    if (m_hooks.hoverRow) {
        m_hooks.hoverRow(cell.second);
    }
    QWidget::mouseMoveEvent(event);
}

void CSwitchSelectBar::checkLeft() {
    // While the pointer is still inside, the hover stays and the timer fires again.
    if (rect().contains(mapFromGlobal(QCursor::pos()))) {
        return;
    }
    m_hover = {-1, -1};
    update();
    if (m_hooks.hoverColumn) {
        m_hooks.hoverColumn(-1);
    }
    if (m_hooks.hoverRow) {
        m_hooks.hoverRow(-1);
    }
    m_leaveTimer.stop();
}

void CSwitchSelectBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), kBackground);
    outline(p, kBorder, 1, Qt::SolidLine, 0, 0, width(), height());

    // The ports are copied once per paint, so the loop reads one fixed snapshot.
    const std::vector<tagBasePort> inputs = m_parts.matrixInputs->GetPorts();
    COutputManager* outputs = m_parts.matrixOutputs.get();
    const std::vector<tagBasePort> outputPorts = outputs->GetPorts();
    const auto [hc, hr] = m_hover;
    for (int i = 0; i < m_metrics.visibleRowCount; ++i) {
        const int inputPosition = g_nFirstInput + i;
        const bool hasInput = inputPosition >= 0 && inputPosition < static_cast<int>(inputs.size());
        for (int j = 0; j < m_metrics.columnCount; ++j) {
            const QRect dot = DotRect(j, i);
            const int X = dot.left();
            const int Y = dot.top();
            const int R = X + dot.width();
            const int B = Y + dot.height();
            // Hovering (3, 2) highlights row 2 in columns 0 to 2 and column 3 in rows 0 to 1, a
            // cross leading to the dotted hover cell. A hover column of -1 highlights the whole
            // row, and a hover row of -1 the whole column.
            const bool highlighted =
                (hc == -1 && i == hr) || (hr == -1 && j == hc) || (j < hc && i == hr) || (i < hr && j == hc);
            if (j == hc && i == hr) {
                outline(p, kHoverDot, 2, Qt::DotLine, X + 1, Y + 1, R, B);
            } else if (highlighted) {
                outline(p, kHighlight, 2, Qt::SolidLine, X + 1, Y + 1, R, B);
            } else if (j >= 1) {
                outline(p, kDotLight, 1, Qt::SolidLine, X + 1, Y + 1, R - 1, B - 1);
                outline(p, kDotShade, 1, Qt::SolidLine, X + 2, Y, R, B - 2);
            } else {
                // Column 0 gets its own colour to mark it as the all-outputs column.
                outline(p, kAllOutputsDot, 1, Qt::SolidLine, X + 1, Y + 1, R - 1, B - 1);
            }
            const int outputPosition = g_nFirstOutput + j - 1;
            // Column 0, and rows or columns past the lists, get only their outline.
            if (j < 1 || !hasInput || outputPosition < 0 ||
                outputPosition >= static_cast<int>(outputPorts.size())) {
                continue;
            }
            const QRect fill(X + 3, Y + 3, R - X - 6, B - Y - 6);
            const tagBasePort& output = outputPorts[static_cast<std::size_t>(outputPosition)];
            if (inputs[static_cast<std::size_t>(inputPosition)].key == output.routedInput) {
                p.fillRect(fill, kSwitched);
            }
            // Painted after the switched fill, so a blocked crosspoint shows as blocked even when
            // it is routed.
            if (IsCrosspointBlocked(m_blocked, inputPosition, output.address)) {
                p.fillRect(fill, kBlocked);
            }
        }
    }
}

} // namespace quorlen

/*
 * Paints and drives the header above the switch grid's output columns. PlaceButtons creates the
 * navigation buttons and two grips once and moves them by m_metrics on each call. paintEvent draws
 * one cell per visible column from the output manager's ports, starting at the shared
 * g_nFirstOutput, which the wheel moves. Mouse moves set the hover column, and a 100 ms timer
 * clears it once the cursor has left the column area. Presses, hover, scrolls and volume changes
 * reach the owner only through the callbacks in m_hooks, each checked before use.
 */
#include "matrix/ui/SwitchHeadBar.h"

#include <QCursor>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QToolButton>
#include <QWheelEvent>
#include <vector>

#include "base/LangText.h"
#include "link/CommunicateManager.h"
#include "matrix/SwitchLayout.h"
#include "matrix/SwitchPageLoads.h"
#include "model/ModelParts.h"
#include "model/OutputManager.h"

namespace quorlen {

namespace {

constexpr int kButtonSize = 18;
constexpr int kGripWidth = 5;
constexpr int kGripHeight = 20;
constexpr int kLeaveCheckMs = 100;

const QColor kLabelColour(0, 101, 131);
const QColor kRoutedSquare(0, 190, 215);
const QColor kHoverSquare(255, 150, 30);
const QColor kIdleSquare(170, 175, 185);

// One header button: its id, the language-text key of its tooltip and the glyph shown on it; the
// refresh button's glyph is empty because it gets a style icon instead.
struct ButtonSpec {
    int id;
    const char* tipKey;
    const char* glyph;
};

// In the order the x positions build on one another.
constexpr ButtonSpec kButtons[] = {
    {CSwitchHeadBar::kRefreshAll, "strTip1", ""},
    {CSwitchHeadBar::kInputsFirst, "strTip4", "\u21c8"},
    {CSwitchHeadBar::kInputsPageUp, "strTip5", "\u2191"},
    {CSwitchHeadBar::kOutputsPageLeft, "strTip3", "\u2190"},
    {CSwitchHeadBar::kOutputsFirst, "strTip2", "\u21c7"},
    {CSwitchHeadBar::kOutputsPageRight, "strTip7", "\u2192"},
    {CSwitchHeadBar::kOutputsLast, "strTip6", "\u21c9"},
};

// The audio mark of a header cell by the output's video attribute: 2 a speaker, 1 a marked camera, else a
// plain camera.
void drawAudioMark(QPainter& p, const QRect& square, int attribute) {
    // Saved and restored so the pen, brush and antialiasing set here do not carry over to the
    // label drawn after it.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 60), 1));
    // Inset by a quarter of the width and 30% of the height on each side: a 20 x 20 square gives a
    // 10 x 8 mark area.
    const QRectF r = QRectF(square).adjusted(square.width() * 0.25, square.height() * 0.3,
                                             -square.width() * 0.25, -square.height() * 0.3);
    if (attribute == 2) {
        QPolygonF speaker;
        speaker << QPointF(r.left(), r.top() + r.height() * 0.3)
                << QPointF(r.left() + r.width() * 0.35, r.top() + r.height() * 0.3)
                << QPointF(r.right(), r.top()) << QPointF(r.right(), r.bottom())
                << QPointF(r.left() + r.width() * 0.35, r.bottom() - r.height() * 0.3)
                << QPointF(r.left(), r.bottom() - r.height() * 0.3);
        p.setBrush(QColor(40, 40, 60));
        p.drawPolygon(speaker);
    } else {
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(0, 0, -r.width() * 0.3, 0));
        p.drawLine(QPointF(r.right() - r.width() * 0.3, r.center().y()), QPointF(r.right(), r.top()));
        p.drawLine(QPointF(r.right() - r.width() * 0.3, r.center().y()), QPointF(r.right(), r.bottom()));
        if (attribute == 1) {
            p.setBrush(QColor(220, 30, 30));
            p.drawEllipse(QPointF(r.left() + r.width() * 0.2, r.top() + r.height() * 0.25), 2, 2);
        }
    }
    p.restore();
}

} // namespace

// Mouse tracking sends moves without a button held, which hover needs; paintEvent fills the whole
// widget, so it is marked opaque.
CSwitchHeadBar::CSwitchHeadBar(ModelParts& parts, QWidget* parent) : QWidget(parent), m_parts(parts) {
    setObjectName(QStringLiteral("switchHeadBar"));
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
    m_leaveTimer.setInterval(kLeaveCheckMs);
    connect(&m_leaveTimer, &QTimer::timeout, this, &CSwitchHeadBar::checkLeft);
}

// nullptr for unknown ids, for the grip ids (kept in m_grips), and for every id before
// PlaceButtons first ran.
QToolButton* CSwitchHeadBar::GetButton(int id) const {
    const auto it = m_buttons.find(id);
    return it == m_buttons.end() ? nullptr : it->second;
}

void CSwitchHeadBar::PlaceButtons() {
    // Buttons and grips are created only on the first call; later calls just move them after a
    // metrics change.
    if (m_buttons.empty()) {
        for (const ButtonSpec& spec : kButtons) {
            auto* button = new QToolButton(this);
            button->setObjectName(QStringLiteral("switchHead%1").arg(spec.id));
            button->setAutoRaise(true);
            button->setFixedSize(kButtonSize, kButtonSize);
            button->setToolTip(QString::fromStdString(GetLangText("SwitchHeadBar", spec.tipKey)));
            if (spec.id == kRefreshAll) {
                button->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
            } else {
                button->setText(QString::fromUtf8(spec.glyph));
            }
            const int id = spec.id;
            connect(button, &QToolButton::clicked, this, [this, id] {
                // The hook is looked up at click time, so hooks set after PlaceButtons still
                // receive presses.
                if (m_hooks.buttonPressed) {
                    m_hooks.buttonPressed(id);
                }
            });
            m_buttons[spec.id] = button;
        }
        for (const int id : {kLeftGrip, kRightGrip}) {
            auto* grip = new QWidget(this);
            grip->setObjectName(QStringLiteral("switchHead%1").arg(id));
            grip->setFixedSize(kGripWidth, kGripHeight);
            grip->setAutoFillBackground(true);
            QPalette palette = grip->palette();
            palette.setColor(QPalette::Window, QColor(120, 130, 160));
            grip->setPalette(palette);
            if (id == kLeftGrip) {
                grip->setCursor(Qt::SizeHorCursor);
            }
            m_grips[id] = grip;
        }
    }
    // Centred vertically: a 30-pixel head puts the 18-pixel buttons at y 6.
    const int y = (m_metrics.headHeight - kButtonSize) / 2;
    const int gripY = (m_metrics.headHeight - kGripHeight) / 2;
    const int source = m_metrics.sourceWidth;
    // Five pixels into the buttons area at the right: with headWidth 800 and buttonsAreaWidth 60
    // the page-right button sits at 745 and the last-output button at 768.
    const int right = m_metrics.headWidth - m_metrics.buttonsAreaWidth + 5;
    m_buttons[kRefreshAll]->move(15, y);
    // Each button is 18 wide with 5 pixels between neighbours: refresh at 15, first-input at 53,
    // page-up at 76. Left of the columns, page-left sits at sourceWidth - 23 and first-output 23
    // further left.
    m_buttons[kInputsFirst]->move(15 + kButtonSize + 20, y);
    m_buttons[kInputsPageUp]->move(m_buttons[kInputsFirst]->x() + kButtonSize + 5, y);
    m_buttons[kOutputsPageLeft]->move(source - 23, y);
    m_buttons[kOutputsFirst]->move(source - 23 - kButtonSize - 5, y);
    m_grips[kLeftGrip]->move(source + 1, gripY);
    m_grips[kRightGrip]->move(source + m_metrics.columnsAreaWidth - 5, gripY);
    m_buttons[kOutputsPageRight]->move(right, y);
    m_buttons[kOutputsLast]->move(right + kButtonSize + 5, y);
}

// Repaints from just past the source area up to 5 pixels before the buttons area: with sourceWidth
// 200, headWidth 800 and buttonsAreaWidth 60, x runs from 205 to 735.
void CSwitchHeadBar::InvalidateColumns() {
    update(QRect(m_metrics.sourceWidth + 5, 0,
                 m_metrics.headWidth - m_metrics.buttonsAreaWidth - 5 - (m_metrics.sourceWidth + 5),
                 height()));
}

QRect CSwitchHeadBar::CellRect(int column) const {
    // Column 0 starts 6 pixels past the source area; with sourceWidth 200 and columnWidth 30,
    // column 2 starts at x 266.
    return {m_metrics.sourceWidth + 6 + column * m_metrics.columnWidth, 0, m_metrics.columnWidth,
            m_metrics.headerCellHeight};
}

void CSwitchHeadBar::invalidateColumn(int column) {
    // -1 stands for no column and repaints nothing; the rect is extended by the widget's height so
    // everything under the cell is repainted too.
    if (column >= 0) {
        update(CellRect(column).adjusted(0, 0, 0, height()));
    }
}

void CSwitchHeadBar::SetHoverColumn(int column) {
    if (column != m_hoverColumn) {
        invalidateColumn(m_hoverColumn);
        m_hoverColumn = column;
        invalidateColumn(m_hoverColumn);
    }
}

void CSwitchHeadBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QLinearGradient back(0, 0, 0, height());
    back.setColorAt(0, QColor(236, 241, 255));
    back.setColorAt(1, QColor(196, 208, 240));
    p.fillRect(rect(), back);

    COutputManager* outputs = m_parts.matrixOutputs.get();
    const std::vector<tagBasePort> ports = outputs->GetPorts();
    const int cw = m_metrics.columnWidth;
    const int h = m_metrics.headerCellHeight;
    // The state square is 4 pixels smaller than the smaller of cell width and height: columnWidth
    // 30 and headerCellHeight 24 give a 20-pixel square placed 5 pixels in and 2 down.
    const int f = std::min(cw - 4, h - 4);
    QFont font(QString::fromStdString(GetLangText("SwitchHeadBar", "strFont")));
    font.setPixelSize(std::max(1, m_metrics.fontSize));
    for (int i = 0; i < m_metrics.columnCount; ++i) {
        const QRect cell = CellRect(i);
        const QRect square(cell.x() + (cw - f) / 2, (h - f) / 2, f, f);
        // Column i shows port g_nFirstOutput + i - 1. When that index is outside the port list,
        // the cell gets the idle square, the plain camera mark and no label; column 0 still shows
        // its letter.
        const int position = g_nFirstOutput + i - 1;
        const bool exists = position >= 0 && position < static_cast<int>(ports.size());
        const tagBasePort* port = exists ? &ports[static_cast<std::size_t>(position)] : nullptr;
        QColor state = kIdleSquare;
        if (i == m_hoverColumn) {
            state = kHoverSquare;
        } else if (port && port->routedInput != -1) {
            state = kRoutedSquare;
        }
        p.fillRect(square, state);
        drawAudioMark(p, square, port ? port->audioValue : -1);

        font.setBold(i == 0 || i == m_hoverColumn);
        p.setFont(font);
        p.setPen(kLabelColour);
        // Column 0 stands for every output; where the outputs are scrolled its square and mark are those of
        // the output before the first column.
        const QString label = i == 0 ? QStringLiteral("A")
                              : port ? QString::number(port->address)
                                     : QString();
        p.drawText(cell, Qt::AlignCenter | Qt::TextSingleLine, label);
    }
}

void CSwitchHeadBar::mousePressEvent(QMouseEvent* event) {
    setFocus();
    QWidget::mousePressEvent(event);
}

void CSwitchHeadBar::mouseMoveEvent(QMouseEvent* event) {
    // Focus is taken on every move unless the sourceEditing hook says an edit is under way; with
    // no hook set it is always taken.
    if (!m_hooks.sourceEditing || !m_hooks.sourceEditing()) {
        setFocus();
    }
    const int column = SwitchHeadColumnAt(m_metrics, event->position().toPoint().x());
    if (column != m_hoverColumn) {
        SetHoverColumn(column);
        // The leave check starts only when the hover column changes, and keeps polling until
        // checkLeft stops it.
        m_leaveTimer.start();
    }
    if (m_hooks.hoverColumn) {
        m_hooks.hoverColumn(column);
    }
    QWidget::mouseMoveEvent(event);
}

void CSwitchHeadBar::checkLeft() {
    const QPoint at = mapFromGlobal(QCursor::pos());
    // The area counted as the columns starts 6 pixels past the source area and is 10 pixels
    // narrower than columnsAreaWidth.
    const QRect columns(m_metrics.sourceWidth + 6, 0, m_metrics.columnsAreaWidth - 10, height());
    if (columns.contains(at)) {
        return;
    }
    SetHoverColumn(-1);
    if (m_hooks.hoverColumn) {
        m_hooks.hoverColumn(-1);
    }
    m_leaveTimer.stop();
}

void CSwitchHeadBar::wheelEvent(QWheelEvent* event) {
    const int count = m_parts.matrixOutputs->GetPortCount();
    const int delta = static_cast<std::int16_t>(event->angleDelta().y());
    const int first = WheelOutputsFrom(g_nFirstOutput, m_metrics.columnCount, count, delta);
    if (first != g_nFirstOutput) {
        // g_nFirstOutput is shared with paintEvent and OpenVolume, which read it to map columns to
        // ports.
        g_nFirstOutput = first;
        InvalidateColumns();
        if (m_hooks.outputsScrolled) {
            m_hooks.outputsScrolled();
        }
    }
    event->accept();
}

void CSwitchHeadBar::OpenVolume(int column) {
    if (column < 0) {
        return;
    }
    COutputManager* outputs = m_parts.matrixOutputs.get();
    // Same column-to-port mapping as paintEvent; an address of -1 or no volume-dialog hook ends it
    // here.
    const std::int32_t address = outputs->GetPortAddress(g_nFirstOutput + column - 1);
    if (address == -1 || !m_hooks.runVolumeDialog) {
        return;
    }
    const std::string label = MatrixOutputLabel(address);
    CallLink<bool>(
        m_parts.link->Calls(), m_calls, "GFNS",
        [label](CCommunicateManager& link) { return SupportsVolume(link, label); },
        [this, outputs, address, label](const LinkReply<bool>& reply) {
            // The hook is checked again in the reply, as it may have been cleared while the link
            // call ran.
            if (reply.Cancelled() || !reply.Value() || !m_hooks.runVolumeDialog) {
                return;
            }
            const int volume = m_hooks.runVolumeDialog(label);
            // The port is found again by address, so a scroll between request and reply does not
            // move the volume to another output.
            SetPortVolume(*outputs, outputs->GetIndexByAddress(address), volume);
            if (m_hooks.volumeChanged) {
                m_hooks.volumeChanged();
            }
        });
}

void CSwitchHeadBar::mouseDoubleClickEvent(QMouseEvent* event) {
    OpenVolume(SwitchHeadColumnAt(m_metrics, event->position().toPoint().x()));
    QWidget::mouseDoubleClickEvent(event);
}

} // namespace quorlen

/*
 * Draws the port tooltip, a frameless tooltip window. Its text comes from DescribePort for one
 * port of an input list or the output list, and its rects come from LayoutPortHelp. For an input
 * port in preview mode 1, ShowPreview registers the video widget, or the split sub-pictures, as
 * display targets of the port's preview channel. Each target is remembered with its channel.
 * ResetPreview, hiding, a change of port and destruction all remove them. paintEvent renders into
 * a pixmap, then places or hides the video area.
 */
#include "widgets/PortHelpText.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "base/LangText.h"
#include "model/InputManager.h"
#include "model/OutputManager.h"
#include "shell/PortTreeView.h"
#include "widgets/VideoSinkWidget.h"

namespace quorlen {

namespace {

// These go into the widgets' "id" property; the sub-pictures take consecutive ids starting at
// kFirstSubPictureId.
constexpr int kVideoId = 1000;
constexpr int kFirstSubPictureId = 5556;
// Display codes that split the picture into several sub-pictures; any other code uses the single
// video widget.
constexpr int kSplitTwo = 18;
constexpr int kSplitFour = 20;

// One sink is shared by all tooltips and made on first use; its functions stay empty until
// SetPreviewSink sets them.
CPortHelpText::PreviewSink& sink() {
    static CPortHelpText::PreviewSink instance;
    return instance;
}

// Without a sink set, the pictures come from the preview channels.
void addTarget(int channel, const tagPortRect& area, QWidget* target) {
    // A set `add` function takes precedence; otherwise only targets that implement IVideoSink are
    // registered, and others are skipped.
    if (sink().add) {
        sink().add(channel, area, target);
    } else if (auto* video = dynamic_cast<IVideoSink*>(target)) {
        AddDisplayTargetForWindow(channel, area.left, area.top, area.right, area.bottom, video);
    }
}

void removeTarget(int channel, QWidget* target) {
    // Removal makes the same choice as addTarget; the sink's `remove` gets only the widget, not
    // the channel.
    if (sink().remove) {
        sink().remove(target);
    } else if (const auto* video = dynamic_cast<const IVideoSink*>(target)) {
        RemoveDisplayTarget(channel, video);
    }
}

int previewMode() {
    const PortTreeView& view = GetPortTreeView();
    // Without a previewMode function the mode counts as 4, not 1, so no preview pictures are
    // attached or placed.
    return view.previewMode ? view.previewMode() : 4;
}

QRect toQt(const HelpRect& r) {
    return {r.x, r.y, r.width, r.height};
}

QString fontFamily() {
    // Read and given its substitutes once, on the first call; later calls reuse the stored name.
    static const QString family = [] {
        const QString name = QString::fromStdString(GetLangText("PortHelpText", "strFont"));
        // The Windows face is not installed here; a CJK-capable face stands in for it.
        QFont::insertSubstitutions(
            name, {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Droid Sans Fallback")});
        return name;
    }();
    return family;
}

QFont helpFont(int pixels, bool bold) {
    QFont font(fontFamily());
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

void drawElided(QPainter& p, const QRect& r, const QString& text, Qt::Alignment align) {
    // Text wider than the rect is cut at the right with an ellipsis; drawing is single-line, so it
    // never wraps.
    const QString shown = QFontMetrics(p.font()).elidedText(text, Qt::ElideRight, r.width());
    p.drawText(r, static_cast<int>(align | Qt::TextSingleLine), shown);
}

} // namespace

// Replaces the shared sink for every tooltip; targets added earlier are removed through whichever
// sink is set when removal runs.
void CPortHelpText::SetPreviewSink(PreviewSink replacement) {
    sink() = std::move(replacement);
}

CPortHelpText::CPortHelpText(int listCode, int port, int kind, QWidget* parent) : QWidget(parent) {
    // Code 1 selects GetInputManager's list and 2 the matrix list; any other code leaves init to
    // choose by the current view.
    CInputManager* list = listCode == 1   ? GetInputManager()
                          : listCode == 2 ? GetMatrixInputManager()
                                          : nullptr;
    init(list, port, kind);
}

CPortHelpText::CPortHelpText(int listCode, QWidget* parent) : QWidget(parent) {
    // The switch page passes 1 for its matrix inputs.
    CInputManager* list = listCode == 1   ? GetMatrixInputManager()
                          : listCode == 2 ? GetInputManager()
                                          : nullptr;
    init(list, -1, -1);
}

CPortHelpText::CPortHelpText(QWidget* parent) : QWidget(parent) {
    init(nullptr, -1, -1);
}

CPortHelpText::~CPortHelpText() {
    removeTargets();
}

void CPortHelpText::init(CInputManager* inputs, int port, int kind) {
    // With no list given, the matrix list is used only when the view reports a non-wall view;
    // without an isWallView function, GetInputManager's list is taken.
    if (!inputs) {
        const PortTreeView& view = GetPortTreeView();
        const bool matrix = view.isWallView && !view.isWallView();
        inputs = matrix ? GetMatrixInputManager() : GetInputManager();
    }
    m_inputs = inputs;
    m_port = port;
    m_kind = kind;
    setObjectName(QStringLiteral("portHelpText"));
    // A tooltip window shown without activating, so the window under it keeps the focus.
    setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Mouse tracking lets any move over the tooltip reach mouseMoveEvent, which hides it.
    setMouseTracking(true);
    m_video = new CVideoSinkWidget(this);
    m_video->setObjectName(QStringLiteral("CNewWnd"));
    m_video->setProperty("id", kVideoId);
    m_video->setAutoFillBackground(true);
    m_video->setPalette(QPalette(Qt::black));
    for (std::size_t i = 0; i < m_subPictures.size(); ++i) {
        // Sub-pictures are children of the video widget, so their rects from SplitPictureRects are
        // relative to it.
        m_subPictures[i] = new CVideoSinkWidget(m_video);
        m_subPictures[i]->setProperty("id", kFirstSubPictureId + static_cast<int>(i));
    }
    LayoutRects();
}

void CPortHelpText::SetPort(int port, int kind) {
    if (port != m_port || kind != m_kind) {
        // A new port's picture is another channel's.
        ResetPreview();
    }
    m_port = port;
    m_kind = kind;
    update();
}

void CPortHelpText::LayoutRects() {
    m_layout = LayoutPortHelp(width(), height());
    m_video->setGeometry(toQt(m_layout.video));
}

void CPortHelpText::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayoutRects();
}

PortHelpContent CPortHelpText::GetContent() const {
    return DescribePort(*m_inputs, *GetOutputManager(), m_port, m_kind);
}

void CPortHelpText::ShowPreview() {
    // Only an input port with an index has a preview; outputs and an unset port return without
    // showing the video widget.
    if (m_port < 0 || m_kind != kHelpKindInput) {
        return;
    }
    const std::int32_t address = m_inputs->GetPortAddress(m_port);
    const CInputManager* wall = GetInputManager();
    // The area count and display code are refreshed on every call, even when nothing gets
    // attached, so placeVideo uses current values.
    m_areaCount = wall->GetPreviewAreaCount(address);
    m_displayCode = wall->GetPreviewMode(address);
    // Attaches at most once until ResetPreview clears m_attached, and only while the tooltip is
    // visible.
    if (previewMode() == 1 && m_areaCount > 0 && !m_attached && isVisible()) {
        const int channel = wall->GetPreviewIndex(address);
        const auto areas = wall->GetPreviewAreas(address);
        // When there are no areas for the address, nothing is attached and m_attached stays false,
        // so a later call tries again.
        if (areas) {
            if (m_displayCode == kSplitTwo || m_displayCode == kSplitFour) {
                // One target per area, limited by both the area count and the number of
                // sub-pictures; with m_areaCount 2, the first two sub-pictures take areas 0 and 1.
                for (int i = 0; i < m_areaCount && i < static_cast<int>(m_subPictures.size()); ++i) {
                    addTarget(channel, (*areas)[static_cast<std::size_t>(i)],
                              m_subPictures[static_cast<std::size_t>(i)]);
                    // Each target is stored with its channel so that removeTargets undoes exactly
                    // these registrations.
                    m_targets.emplace_back(channel, m_subPictures[static_cast<std::size_t>(i)]);
                }
            } else {
                // Other display codes show only the first area, in the whole video widget.
                addTarget(channel, (*areas)[0], m_video);
                m_targets.emplace_back(channel, m_video);
            }
            m_attached = true;
        }
    }
    m_video->show();
    update();
}

void CPortHelpText::ResetPreview() {
    removeTargets();
    m_attached = false;
}

void CPortHelpText::removeTargets() {
    for (const auto& [channel, target] : m_targets) {
        removeTarget(channel, target);
    }
    m_targets.clear();
}

void CPortHelpText::hideEvent(QHideEvent* event) {
    // Hiding always drops the targets, so a tooltip shown again attaches afresh.
    ResetPreview();
    QWidget::hideEvent(event);
}

void CPortHelpText::mouseMoveEvent(QMouseEvent* event) {
    // Any pointer move over the tooltip hides it.
    hide();
    QWidget::mouseMoveEvent(event);
}

void CPortHelpText::placeVideo() {
    // The video area shows only in preview mode 1 with at least one area; sub-pictures beyond the
    // rects SplitPictureRects returns for the display code are hidden.
    if (previewMode() == 1 && m_areaCount > 0) {
        m_video->setGeometry(toQt(m_layout.video));
        const std::vector<HelpRect> parts =
            SplitPictureRects(m_displayCode, m_video->width(), m_video->height());
        for (std::size_t i = 0; i < m_subPictures.size(); ++i) {
            if (i < parts.size()) {
                m_subPictures[i]->setGeometry(toQt(parts[i]));
                m_subPictures[i]->show();
            } else {
                m_subPictures[i]->hide();
            }
        }
        m_video->show();
    } else {
        m_video->hide();
    }
}

void CPortHelpText::paintEvent(QPaintEvent* /*event*/) {
    const bool input = m_kind == kHelpKindInput;
    // Painting goes to an off-screen pixmap first, which is copied to the window in one draw at
    // the end.
    QPixmap canvas(size());
    QPainter p(&canvas);
    // The port kind decides every colour: background, panel, label text and value boxes.
    p.fillRect(rect(), input ? QColor(181, 230, 29) : QColor(129, 250, 191));
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath panel;
    // The rounded panel is inset 6 pixels on each side, so the background colour shows as a frame.
    panel.addRoundedRect(QRectF(6, 6, width() - 12, height() - 12), 4.5, 4.5);
    p.fillPath(panel, input ? QColor(239, 228, 176) : QColor(120, 120, 120));

    const PortHelpContent content = GetContent();
    p.setFont(helpFont(14, true));
    p.setPen(QColor(136, 0, 73));
    drawElided(p, toQt(m_layout.title), QString::fromStdString(content.title), Qt::AlignCenter);
    p.fillRect(toQt(m_layout.bar), QColor(204, 0, 110));

    const QColor outline(136, 0, 73);
    for (std::size_t i = 0; i < content.lines.size(); ++i) {
        const PortHelpLine& line = content.lines[i];
        QRect label;
        QRect box;
        if (input) {
            // The place line heads the picture area.
            label = i < m_layout.lines.size()
                        ? toQt(m_layout.lines[i])
                        : QRect(m_layout.picture.x, m_layout.picture.y, m_layout.picture.width, 20);
            // The value box starts 95 pixels into the row and is inset 2 pixels at top and bottom;
            // a row 20 high gives a box 16 high.
            box = QRect(label.x() + 95, label.y() + 2, label.width() - 95, label.height() - 4);
        } else {
            // Output lines are drawn one 20-pixel row below the first line rect, with a value box
            // 100 pixels wide.
            label = toQt(m_layout.lines[0]).translated(0, 20);
            box = QRect(label.x() + 60, label.y() + 2, 100, label.height() - 4);
        }
        p.setFont(helpFont(12, false));
        p.setPen(input ? QColor(93, 102, 234) : QColor(20, 20, 20));
        drawElided(p, label, QString::fromStdString(line.label), Qt::AlignLeft | Qt::AlignVCenter);
        // A line without a value gets only its label.
        if (!line.hasValue) {
            continue;
        }
        p.fillRect(box, input ? QColor(255, 242, 0) : QColor(50, 50, 50));
        p.setPen(QPen(outline, 1));
        p.drawRect(box);
        p.setFont(helpFont(12, true));
        // Values flagged noSignal are drawn in a different pen colour from the others.
        p.setPen(line.noSignal ? QColor(177, 17, 22) : QColor(63, 72, 204));
        drawElided(p, box, QString::fromStdString(line.value), Qt::AlignLeft | Qt::AlignVCenter);
    }
    p.end();
    // The video area is placed again on every paint, and is hidden while no port or kind is set.
    if (m_port >= 0 && m_kind >= 0) {
        placeVideo();
    } else {
        m_video->hide();
    }
    QPainter window(this);
    window.drawPixmap(0, 0, canvas);
}

} // namespace quorlen

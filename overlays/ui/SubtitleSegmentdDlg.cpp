/*
 * Builds the segment page inside the subtitle dialog: a segment count with its set button, a list
 * of segment numbers, and six numeric values for the selected segment. On opening, ReadAsItOpens
 * queues a read of the count and a read of segment 1, each counted on the shared reading gate.
 * Choosing from the list later reads that segment again without the gate. The two set buttons send
 * the count, or the selected segment's six values, and ignore the replies.
 */
#include "overlays/ui/SubtitleSegmentdDlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "link/CommunicateManager.h"
#include "link/LinkCalls.h"
#include "link/SubTitleCommands.h"
#include "overlays/SubtitleWallCommands.h"
#include "overlays/ui/SubtitleMessages.h"
#include "widgets/ReadingGate.h"
#include "widgets/TemplateText.h"

namespace quorlen {

namespace {

// Only ASCII digits are accepted and the text may be empty, so no sign or letter reaches a
// command; empty values are caught when a segment is set.
QLineEdit* DigitsEdit(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    return edit;
}

// The leading decimal number of a text, 0 when there is none.
long LeadingNumber(const QString& text) {
    long value = 0;
    for (const QChar c : text) {
        if (!c.isDigit()) {
            break;
        }
        // Capped at 1,000,000,000 so a long run of digits cannot overflow. For example, "45x"
        // gives 45 and "" gives 0.
        value = std::min(value * 10 + c.digitValue(), 1'000'000'000L);
    }
    return value;
}

} // namespace

CSubtitleSegmentdDlg::CSubtitleSegmentdDlg(int wall, CCommunicateManager& link, CReadingGate& gate,
                                           QWidget* parent)
    : QWidget(parent), m_wall(wall), m_link(link), m_gate(gate), m_count(DigitsEdit(this, "segmentCount")),
      m_segments(new QComboBox(this)) {
    setObjectName(QStringLiteral("segmentPage"));
    m_segments->setObjectName(QStringLiteral("segmentList"));
    // Four rows, to fit the place the subtitle page gives it.
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(4, 4, 4, 4);
    rows->setSpacing(4);
    auto* countRow = new QHBoxLayout;
    countRow->addWidget(new QLabel(TemplateText("Set segment:", "设置分段数：", "設定分段數："), this));
    countRow->addWidget(m_count);
    auto* setCount = new QPushButton(TemplateText("Setting", "设置", "設定"), this);
    setCount->setObjectName(QStringLiteral("setSegmentCount"));
    countRow->addWidget(setCount);
    countRow->addStretch(1);
    countRow->addWidget(new QLabel(TemplateText("Segment selection:", "分段选择：", "分段選擇："), this));
    countRow->addWidget(m_segments);
    rows->addLayout(countRow);
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(4);
    static const char* const kNames[] = {"startX",        "startY",   "segmentWidth",
                                         "segmentHeight", "contentX", "contentY"};
    const QString labels[] = {
        TemplateText("start posX:", "起始X：", "起始X："),
        TemplateText("start posY:", "起始Y：", "起始Y："),
        TemplateText("width:", "宽度：", "寬度："),
        TemplateText("height:", "高度：", "高度："),
        TemplateText("Start position in the subtitleX:", "字幕内起始X：", "字幕內起始X："),
        TemplateText("Start position in the subtitleY:", "字幕内起始Y：", "字幕內起始Y："),
    };
    // Label i sits at row i/2 and column (i%2)*2, with its edit just right of it. So segmentHeight
    // (i = 3) takes row 1, columns 2 and 3, and the set button below lands at row 2, column 4,
    // after contentY.
    for (int i = 0; i < 6; ++i) {
        m_values[static_cast<std::size_t>(i)] = DigitsEdit(this, kNames[i]);
        auto* label = new QLabel(labels[i], this);
        label->setWordWrap(i >= 4); // the long ones take two lines
        grid->addWidget(label, i / 2, (i % 2) * 2);
        grid->addWidget(m_values[static_cast<std::size_t>(i)], i / 2, (i % 2) * 2 + 1);
    }
    auto* setSegment = new QPushButton(TemplateText("Setting", "设置", "設定"), this);
    setSegment->setObjectName(QStringLiteral("setSegment"));
    grid->addWidget(setSegment, 2, 4);
    rows->addLayout(grid);
    connect(setCount, &QPushButton::clicked, this, &CSubtitleSegmentdDlg::OnSetCount);
    connect(setSegment, &QPushButton::clicked, this, &CSubtitleSegmentdDlg::OnSetSegment);
    // activated fires only on the operator's choice, not on setCurrentIndex, so fillList does not
    // trigger a read.
    connect(m_segments, &QComboBox::activated, this, [this] { readSegment(false); });
}

void CSubtitleSegmentdDlg::ReadAsItOpens() {
    const std::string key = SubtitleWallKey(m_wall);
    m_gate.Expect();
    // A cancelled or empty reply leaves the count and the list as they were, but still gives the
    // gate its Arrived.
    CallLink<std::optional<std::int32_t>>(
        m_link.Calls(), m_calls, "GTLQ",
        [key](CCommunicateManager& link) { return SubTitleCommands::CmdGTLQ(link, key); },
        [this](const LinkReply<std::optional<std::int32_t>>& reply) {
            if (!reply.Cancelled() && reply.Value()) {
                m_count->setText(QString::number(*reply.Value()));
                fillList(*reply.Value());
            }
            m_gate.Arrived();
        });
    // The list is empty until the count came: the first segment.
    readSegment(true);
}

void CSubtitleSegmentdDlg::fillList(int count) {
    m_segments->clear();
    // The list is capped at kMaxListedSegments entries. A count of 0 or less leaves it empty, and
    // segmentNumber then falls back to 1.
    for (int i = 1; i <= std::min(count, kMaxListedSegments); ++i) {
        m_segments->addItem(QString::number(i));
    }
    if (m_segments->count() > 0) {
        m_segments->setCurrentIndex(0);
    }
}

int CSubtitleSegmentdDlg::segmentNumber() const {
    // An empty list has index -1, so segment 1 is read or set.
    return m_segments->currentIndex() >= 0 ? m_segments->currentIndex() + 1 : 1;
}

void CSubtitleSegmentdDlg::readSegment(bool opening) {
    // The segment number is taken when the read is queued, not when it answers.
    const std::vector<std::string> args = {SubtitleWallKey(m_wall), std::to_string(segmentNumber())};
    if (opening) {
        m_gate.Expect();
    }
    CallLink<std::optional<std::array<std::int32_t, 8>>>(
        m_link.Calls(), m_calls, "GTLL",
        [args](CCommunicateManager& link) { return SubTitleCommands::CmdGTLL(link, args); },
        [this, opening](const LinkReply<std::optional<std::array<std::int32_t, 8>>>& reply) {
            if (!reply.Cancelled() && reply.Value()) {
                const std::array<std::int32_t, 8>& values = *reply.Value();
                for (std::size_t i = 0; i < m_values.size(); ++i) {
                    // The reply carries eight values and the six edits take values[2] to values[7]
                    // in order; for example, startX gets values[2].
                    m_values[i]->setText(QString::number(values[i + 2]));
                }
            }
            // Only the opening read was counted on the gate, so only it arrives.
            if (opening) {
                m_gate.Arrived();
            }
        });
}

void CSubtitleSegmentdDlg::OnSetCount() {
    const long count = LeadingNumber(m_count->text());
    // The limit is checked against the leading number of the text. A count over it shows a warning
    // and sends nothing.
    if (count > kMaxSegments) {
        ShowSubtitleStandardBox(QStringLiteral("不能超过32！"));
        return;
    }
    const std::vector<std::string> args = {SubtitleWallKey(m_wall), m_count->text().toStdString()};
    // The list follows the count typed, whatever the device answers.
    CallLink<bool>(
        m_link.Calls(), m_calls, "STLQ",
        [args](CCommunicateManager& link) { return SubTitleCommands::CmdSTLQ(link, args); },
        [](const LinkReply<bool>&) {});
    // The list is refilled right after the send is queued, without waiting for the reply.
    fillList(static_cast<int>(count));
}

void CSubtitleSegmentdDlg::OnSetSegment() {
    std::vector<std::string> args = {SubtitleWallKey(m_wall), std::to_string(segmentNumber())};
    // The first empty edit stops with a warning before anything is sent. Otherwise the arguments
    // are the wall key, the segment number, then the six values in edit order.
    for (QLineEdit* edit : m_values) {
        if (edit->text().isEmpty()) {
            ShowSubtitleStandardBox(QStringLiteral("值不能为空!"));
            return;
        }
        args.push_back(edit->text().toStdString());
    }
    CallLink<bool>(
        m_link.Calls(), m_calls, "STLL",
        [args](CCommunicateManager& link) { return SubTitleCommands::CmdSTLL(link, args); },
        [](const LinkReply<bool>&) {});
}

} // namespace quorlen

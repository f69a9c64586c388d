/*
 * Edits the current wall's echo area. The constructor builds the controls and asks the device for
 * the stored area; the gate holds the controls until the reply fills the edits. Apply reads the
 * four edits and sends the area as corner coordinates. On any reply it then either ends echo and
 * closes the echo window, or rebuilds an open echo window for the new area. Both requests carry a
 * one-based wall number.
 */
#include "video/ui/DlgEchoSet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <array>

#include "base/LangText.h"
#include "link/CommunicateManager.h"
#include "link/LinkStatus.h"
#include "shell/RecordCardCtrl.h"
#include "widgets/ReadingGate.h"
#include "widgets/TemplateText.h"

namespace quorlen {

namespace {

constexpr int kWalls = 6;

} // namespace

CDlgEchoSet::CDlgEchoSet(EchoSetContext context, CCommunicateManager& link, CRecordCardCtrl& cards,
                         QWidget* parent)
    : QDialog(parent), m_context(std::move(context)), m_link(link), m_cards(cards) {
    setObjectName(QStringLiteral("dlgEchoSet"));
    setWindowTitle(TemplateText("Echo view area settings", "回显区域设置", "回顯區域設定"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    m_walls = new QComboBox(this);
    const QString wallText = QString::fromStdString(GetLangText("DlgEchoSet", "strScreenWall"));
    for (int w = 1; w <= kWalls; ++w) {
        m_walls->addItem(wallText + QString::number(w));
    }
    // A wall index outside the six entries still selects the first or last one.
    m_walls->setCurrentIndex(std::clamp(m_context.wall, 0, kWalls - 1));
    m_whole = new QPushButton(TemplateText("Whole screen", "全屏", "全螢幕"), this);
    top->addWidget(m_walls);
    top->addWidget(m_whole);
    layout->addLayout(top);

    auto* group = new QGroupBox(TemplateText("Echo view area", "回显区域", "回顯區域"), this);
    auto* form = new QFormLayout(group);
    const char* labels[] = {"Horizontal start position:", "Vertical start position:", "Width:", "Height:"};
    for (int i = 0; i < 4; ++i) {
        m_edits[i] = new QLineEdit(group);
        m_edits[i]->setValidator(new QIntValidator(m_edits[i]));
        form->addRow(QString::fromLatin1(labels[i]), m_edits[i]);
    }
    layout->addWidget(group);
    m_turnOff =
        new QCheckBox(TemplateText("Turn off echo view when exit", "退出时关闭回显", "退出時關閉回顯"), this);
    layout->addWidget(m_turnOff);
    auto* buttons = new QHBoxLayout;
    m_apply = new QPushButton(TemplateText("Apply", "应用", "應用"), this);
    m_apply->setDefault(true);
    auto* cancel = new QPushButton(TemplateText("Cancel", "取消", "取消"), this);
    buttons->addStretch();
    buttons->addWidget(m_apply);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(m_whole, &QPushButton::clicked, this, &CDlgEchoSet::OnWholeScreen);
    connect(m_apply, &QPushButton::clicked, this, &CDlgEchoSet::OnOK);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The dialog always works on the current wall; the list only shows it.
    m_gate = new CReadingGate(this, {cancel});
    // Expect is called before the request goes out, so the controls wait from the start; Arrived
    // in the reply handler releases them.
    m_gate->Expect();
    using Area = std::array<std::int32_t, 4>;
    CallLink<Area>(
        m_link.Calls(), m_calls, "GMNR",
        [wall = m_context.wall + 1](CCommunicateManager& link) {
            Area a{};
            // The device fills left, top, right and bottom, in that order.
            link.CmdGMNR(kUnitDevice, kPrefixNone, wall, a[0], a[1], a[2], a[3]);
            return a;
        },
        [this](const LinkReply<Area>& reply) {
            // A cancelled read leaves an all-zero area, which is then treated like having no
            // stored area.
            Area a = reply.Cancelled() ? Area{} : reply.Value();
            // No area kept (or no answer): the whole wall.
            if (a == Area{}) {
                a[2] = m_context.totalWidth;
                a[3] = m_context.totalHeight;
            }
            // The edits show position and size: an area {100, 50, 1100, 650} shows as 100, 50,
            // 1000, 600.
            const int values[] = {a[0], a[1], a[2] - a[0], a[3] - a[1]};
            for (int i = 0; i < 4; ++i) {
                m_edits[i]->setText(QString::number(values[i]));
            }
            m_gate->Arrived();
        });
}

bool CDlgEchoSet::Reading() const {
    return m_gate->Reading();
}

void CDlgEchoSet::OnWholeScreen() {
    // Only the edits are filled; nothing is sent until Apply.
    const int values[] = {0, 0, m_context.totalWidth, m_context.totalHeight};
    for (int i = 0; i < 4; ++i) {
        m_edits[i]->setText(QString::number(values[i]));
    }
}

void CDlgEchoSet::OnOK() {
    // Text that does not parse as a number reads as 0.
    const int x = m_edits[0]->text().toInt();
    const int y = m_edits[1]->text().toInt();
    const int w = m_edits[2]->text().toInt();
    const int h = m_edits[3]->text().toInt();
    // Closed once the device has the area (whatever it answered): a closed dialog would cancel the write.
    m_apply->setEnabled(false);
    CallLink<int>(
        m_link.Calls(), m_calls, "SMNR",
        [wall = m_context.wall + 1, x, y, w, h](CCommunicateManager& link) {
            // Width and height become right and bottom: x 100 with width 1000 sends a right edge
            // of 1100.
            return link.CmdSMNR(kUnitDevice, kPrefixNone, wall, x, y, x + w, y + h);
        },
        [this, x, y, w, h](const LinkReply<int>&) { finish(x, y, w, h); });
}

void CDlgEchoSet::finish(int x, int y, int w, int h) {
    m_apply->setEnabled(true);
    // hasEchoWindow may be unset, in which case no echo window is assumed.
    const bool echo = m_context.hasEchoWindow && m_context.hasEchoWindow();
    // With the box checked, echo ends on the cards even when no echo window is open; otherwise
    // only an open window is rebuilt.
    if (m_turnOff->isChecked()) {
        m_cards.SetPreviewMode(kPreviewIdle);
        if (echo && m_context.closeEchoWindow) {
            m_context.closeEchoWindow();
        }
    } else if (echo && m_context.rebuildEchoWindow) {
        m_context.rebuildEchoWindow(x, y, w, h);
    }
    accept();
}

} // namespace quorlen

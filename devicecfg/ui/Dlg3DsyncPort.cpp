/*
 * Shows one port's status, mode and timing on the 3D sync page, and sends each change to the
 * device. Every device call goes through CallLink on the link's call queue, with replies delivered
 * through m_calls. Through answered, a reply updates the shared port manager's stored record only
 * when the device accepted the change. Detection reads status and settings into a copy of the
 * stored record and shows that copy, while m_gate counts its two replies. Handlers that touch the
 * controls first compare the port captured at call time with m_port, since the tab may change
 * while a call is pending.
 */
#include "devicecfg/ui/Dlg3DsyncPort.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <utility>

#include "base/LangText.h"
#include "link/CommunicateManager.h"
#include "link/LinkStatus.h"
#include "link/Sync3DPort.h"
#include "widgets/NoticePresenter.h"
#include "widgets/PackText.h"
#include "widgets/ReadingGate.h"
#include "widgets/TemplateText.h"

namespace quorlen {

namespace {

constexpr const char* kSection = "Dlg3DsyncPort";

// lang(key) looks a key up in this page's pack section.
const PackSection lang{kSection};

// Items are added in the order of keys, so an item's index is the value that the mode, polarity
// and edge lists send; the input source list goes through SyncSourceValueOfItem instead.
QComboBox* list(QWidget* parent, const char* name, std::initializer_list<const char*> keys) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    for (const char* key : keys) {
        box->addItem(lang(key));
    }
    // The list starts at the first item; ShowRecord later sets the stored choice.
    box->setCurrentIndex(0);
    return box;
}

QLineEdit* readOnly(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(true);
    return edit;
}

// Lays out the field stretched, then the optional extra widget (the spin buttons), then the fixed
// unit label.
QWidget* withUnit(QWidget* parent, QWidget* field, QWidget* extra = nullptr) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(field, 1);
    if (extra) {
        layout->addWidget(extra);
    }
    layout->addWidget(new QLabel(QStringLiteral("10us"), row));
    return row;
}

// The up-down buttons beside an edit; up reports -1 and down +1, as the device's own spin does.
QWidget* spinButtons(QWidget* parent, const char* name, const std::function<void(int)>& onSpin) {
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* up = new QToolButton(box);
    up->setObjectName(QString::fromLatin1(name) + QStringLiteral("Up"));
    up->setArrowType(Qt::UpArrow);
    auto* down = new QToolButton(box);
    down->setObjectName(QString::fromLatin1(name) + QStringLiteral("Down"));
    down->setArrowType(Qt::DownArrow);
    QObject::connect(up, &QToolButton::clicked, box, [onSpin] { onSpin(-1); });
    QObject::connect(down, &QToolButton::clicked, box, [onSpin] { onSpin(+1); });
    layout->addWidget(up);
    layout->addWidget(down);
    return box;
}

// QString::toInt gives 0 for empty, non-numeric or overflowing text, so such an edit counts as 0.
int number(const QLineEdit* edit) {
    return edit->text().trimmed().toInt();
}

} // namespace

// Items 0 and 1 swap with values 1 and 0, and every other item is its own value: item 0 sends 1,
// item 2 sends 2. The mapping is its own inverse, so SyncSourceItemOfValue uses the same rule.
std::int32_t SyncSourceValueOfItem(int item) {
    return item == 0 ? 1 : item == 1 ? 0 : item;
}

int SyncSourceItemOfValue(std::int32_t value) {
    return value == 0 ? 1 : value == 1 ? 0 : static_cast<int>(value);
}

CDlg3DsyncPort::CDlg3DsyncPort(CCommunicateManager& link, C3dSyncPortManager& ports, QWidget* parent)
    : QWidget(parent), m_link(link), m_ports(ports) {
    setObjectName(QStringLiteral("sync3dPage"));
    auto* layout = new QVBoxLayout(this);

    auto* status = new QGroupBox(TemplateText("Current status", "当前状态", "當前狀態"), this);
    auto* statusForm = new QFormLayout(status);
    // The status fields are read-only; only ShowRecord fills them.
    m_version = readOnly(status, "version");
    m_signal = readOnly(status, "signal");
    m_high = readOnly(status, "highDuration");
    m_low = readOnly(status, "lowDuration");
    statusForm->addRow(TemplateText("Version:", "版本:", "版本:"), m_version);
    statusForm->addRow(TemplateText("Input signal status:", "输入信号状态:", "輸入信號狀態:"), m_signal);
    statusForm->addRow(TemplateText("High level duration:", "高电平持续时间:", "高電平持續時間:"),
                       withUnit(status, m_high));
    statusForm->addRow(TemplateText("Low level duration:", "低电平持续时间:", "低電平持續時間:"),
                       withUnit(status, m_low));
    auto* detect = new QPushButton(TemplateText("Detection", "检测", "檢測"), status);
    detect->setObjectName(QStringLiteral("detect"));
    statusForm->addRow(detect);
    layout->addWidget(status);

    auto* modes = new QGroupBox(
        TemplateText("Set input and output mode", "设置输入输出模式", "設置輸入輸出模式"), this);
    auto* modeForm = new QFormLayout(modes);
    m_source = list(modes, "inputSource",
                    {"strInputSource2", "strInputSource1", "strInputSource3", "strInputSource4"});
    m_mode = list(modes, "outputMode",
                  {"strOutputMode1", "strOutputMode2", "strOutputMode3", "strOutputMode4", "strOutputMode5"});
    modeForm->addRow(TemplateText("Input Source:", "输入源:", "輸入源:"), m_source);
    modeForm->addRow(TemplateText("Output mode:", "输出模式:", "輸出模式:"), m_mode);
    auto* applyMode = new QPushButton(TemplateText("Apply", "应用", "應用"), modes);
    applyMode->setObjectName(QStringLiteral("applyMode"));
    modeForm->addRow(applyMode);
    layout->addWidget(modes);

    auto* other =
        new QGroupBox(TemplateText("Other parameters setting", "其他参数设置", "其他參數設置"), this);
    auto* otherForm = new QFormLayout(other);
    m_delay = new QLineEdit(other);
    m_delay->setObjectName(QStringLiteral("delay"));
    m_width = new QLineEdit(other);
    m_width->setObjectName(QStringLiteral("pulseWidth"));
    otherForm->addRow(
        TemplateText("Output delay:", "输出延时:", "輸出延時:"),
        withUnit(other, m_delay, spinButtons(other, "delaySpin", [this](int d) { OnDelaySpin(d); })));
    otherForm->addRow(
        TemplateText("Output pulse width:", "输出脉宽:", "輸出脈寬:"),
        withUnit(other, m_width, spinButtons(other, "widthSpin", [this](int d) { OnPulseWidthSpin(d); })));
    auto* applyTiming = new QPushButton(TemplateText("Apply", "应用", "應用"), other);
    applyTiming->setObjectName(QStringLiteral("applyTiming"));
    otherForm->addRow(applyTiming);
    m_polarity = list(other, "polarity", {"strInvert1", "strInvert2"});
    m_edge = list(other, "edge", {"strDege1", "strDege2"});
    otherForm->addRow(TemplateText("Output polarity inversion:", "输出极性反转:", "輸出極性反轉:"),
                      m_polarity);
    otherForm->addRow(TemplateText("Output sync to edge:", "输出同步边沿:", "輸出同步邊沿:"), m_edge);
    layout->addWidget(other);
    layout->addStretch(1);

    connect(detect, &QPushButton::clicked, this, &CDlg3DsyncPort::OnDetect);
    connect(applyMode, &QPushButton::clicked, this, &CDlg3DsyncPort::OnApplyMode);
    connect(applyTiming, &QPushButton::clicked, this, &CDlg3DsyncPort::OnApplyTiming);
    // Only the operator's choice sends; showing a record sets the lists quietly.
    connect(m_polarity, &QComboBox::activated, this, &CDlg3DsyncPort::OnPolarityChanged);
    connect(m_edge, &QComboBox::activated, this, &CDlg3DsyncPort::OnEdgeChanged);
    // OnDetect calls m_gate->Expect, so the gate must exist first; the detection sends anything
    // only if m_port is already a valid port.
    m_gate = new CReadingGate(this);
    OnDetect();
}

// m_port is 1-based: with four records, ports 1 to 4 are valid and 0 is not.
bool CDlg3DsyncPort::hasPort() const {
    return m_port >= 1 && m_port <= static_cast<int>(m_ports.GetRecords().size());
}

// Returns a copy of the record; at() throws for a port outside 1..count, which is why callers
// check hasPort or use a port that already passed it.
Sync3DPortRecord CDlg3DsyncPort::stored(int port) const {
    const auto records = m_ports.GetRecords();
    return records.at(static_cast<std::size_t>(port - 1));
}

// The manager indexes from 0, while the page's ports count from 1.
void CDlg3DsyncPort::store(int port, int field, std::int32_t value) {
    m_ports.SetValue(port - 1, field, value);
}

void CDlg3DsyncPort::applyFailed() const {
    PresentNotice(Notice::FromPack(kSection, "strMessBox1", {}, MsgIcon::Error));
}

// Wraps a step that takes whether the device accepted. A reply counts only when it was not
// cancelled and IsFailedResult rejects its value. The error notice appears for a real failure,
// never for a cancelled call, and the step runs either way.
std::function<void(const LinkReply<int>&)> CDlg3DsyncPort::answered(std::function<void(bool accepted)> then) {
    return [this, then = std::move(then)](const LinkReply<int>& reply) {
        const bool ok = !reply.Cancelled() && !IsFailedResult(reply.Value());
        if (!ok && !reply.Cancelled()) {
            applyFailed();
        }
        then(ok);
    };
}

void CDlg3DsyncPort::ShowRecord(const Sync3DPortRecord& r) {
    // The version shows as 0X followed by lowercase hex digits, e.g. 255 gives 0Xff; fields 0 to 3
    // are the status part of the record.
    m_version->setText(QStringLiteral("0X%1").arg(static_cast<std::uint32_t>(r[0]), 0, 16));
    // 0 means no signal; any other value shows as a signal present.
    m_signal->setText(lang(r[1] == 0 ? "strNoSignal" : "strHasSignal"));
    m_high->setText(QString::number(r[2]));
    m_low->setText(QString::number(r[3]));
    m_source->setCurrentIndex(SyncSourceItemOfValue(r[kSyncInputSource]));
    m_mode->setCurrentIndex(r[kSyncOutputMode]);
    m_delay->setText(QString::number(r[kSyncOutputDelay]));
    m_polarity->setCurrentIndex(r[kSyncPolarity]);
    const std::int32_t mode = r[kSyncOutputMode];
    // The width is shown only in mode 3 and the edge only in modes 1 and 2; otherwise the width is
    // blanked and index -1 leaves the edge list with no item chosen.
    m_width->setText(mode == 3 ? QString::number(r[kSyncPulseWidth]) : QString());
    m_edge->setCurrentIndex(mode == 1 || mode == 2 ? r[kSyncEdge] : -1);
    enableByMode(mode);
}

void CDlg3DsyncPort::enableByMode(std::int32_t mode) {
    // Also called after a mode is applied, so the enabled controls follow the mode the device
    // took.
    m_width->setEnabled(mode == 3);
    m_edge->setEnabled(mode == 1 || mode == 2);
}

void CDlg3DsyncPort::OnDetect() {
    if (!hasPort()) {
        return;
    }
    // The port is captured now, because by the time the replies come the operator may have chosen
    // another tab.
    const int port = m_port;
    const auto unit = static_cast<std::uint32_t>(port);
    // The stored record stays as it is; the page shows a copy with what the device answered.
    auto copy = std::make_shared<Sync3DPortRecord>(stored(port));
    // Each of the two replies below calls Arrived whatever its outcome, matching the 2 expected
    // here.
    m_gate->Expect(2);
    CallLink<std::optional<Sync3DPortStatus>>(
        m_link.Calls(), m_calls, "GSYS",
        [unit](CCommunicateManager& link) -> std::optional<Sync3DPortStatus> {
            Sync3DPortStatus status;
            // Any result other than kResultOk gives nullopt, and the copy then keeps the stored
            // status values.
            return link.CmdGSYS(unit, kPrefixT, status) == kResultOk ? std::optional(status) : std::nullopt;
        },
        [this, copy](const LinkReply<std::optional<Sync3DPortStatus>>& reply) {
            if (!reply.Cancelled() && reply.Value()) {
                const Sync3DPortStatus& status = *reply.Value();
                (*copy)[0] = status.version;
                (*copy)[1] = status.inputSignal;
                (*copy)[2] = status.highDuration;
                (*copy)[3] = status.lowDuration;
            }
            m_gate->Arrived();
        });
    CallLink<std::optional<Sync3DPortSettings>>(
        m_link.Calls(), m_calls, "GSYP",
        [unit](CCommunicateManager& link) -> std::optional<Sync3DPortSettings> {
            Sync3DPortSettings settings;
            return link.CmdGSYP(unit, kPrefixT, settings) == kResultOk ? std::optional(settings)
                                                                       : std::nullopt;
        },
        [this, copy, port](const LinkReply<std::optional<Sync3DPortSettings>>& reply) {
            // A cancelled or failed read leaves the stored settings in the copy, which is still
            // shown.
            if (!reply.Cancelled() && reply.Value()) {
                const Sync3DPortSettings& settings = *reply.Value();
                (*copy)[kSyncInputSource] = settings.inputSource;
                (*copy)[kSyncOutputMode] = settings.outputMode;
                (*copy)[kSyncOutputDelay] = settings.outputDelay;
                (*copy)[kSyncPulseWidth] = settings.pulseWidth;
                (*copy)[kSyncPolarity] = settings.polarityInversion;
                (*copy)[kSyncEdge] = settings.syncEdge;
            }
            // Another tab chosen meanwhile shows its own stored record.
            if (port == m_port) {
                ShowRecord(*copy);
            }
            m_gate->Arrived();
        });
}

void CDlg3DsyncPort::OnApplyMode() {
    if (!hasPort()) {
        return;
    }
    const int port = m_port;
    // Read when clicked, so later edits to the lists do not change this call; the source item goes
    // through the item-to-value swap.
    const std::int32_t source = SyncSourceValueOfItem(m_source->currentIndex());
    const std::int32_t mode = m_mode->currentIndex();
    CallLink<int>(
        m_link.Calls(), m_calls, "SSYM",
        [unit = static_cast<std::uint32_t>(port), source, mode](CCommunicateManager& link) {
            return link.CmdSSYM(unit, kPrefixT, source, mode);
        },
        answered([this, port, source, mode](bool accepted) {
            if (!accepted) {
                return;
            }
            // Stored only after the device accepted; a refusal leaves the stored record unchanged.
            store(port, kSyncInputSource, source);
            store(port, kSyncOutputMode, mode);
            if (port == m_port) {
                enableByMode(mode);
            }
        }));
}

void CDlg3DsyncPort::OnApplyTiming() {
    if (!hasPort()) {
        return;
    }
    const int port = m_port;
    const auto unit = static_cast<std::uint32_t>(port);
    // Both edits are read at the click; the width is sent later, if at all, with this value.
    const int delay = number(m_delay);
    const int width = number(m_width);
    CallLink<int>(
        m_link.Calls(), m_calls, "SSYD",
        [unit, delay](CCommunicateManager& link) { return link.CmdSSYD(unit, kPrefixT, delay); },
        answered([this, port, unit, delay, width](bool accepted) {
            if (!accepted) {
                return;
            }
            store(port, kSyncOutputDelay, delay);
            // The width only after the delay was taken, and only in the mode that has one.
            if (stored(port)[kSyncOutputMode] != 3) {
                return;
            }
            // A refused width leaves the accepted delay stored; the notice comes from the width's
            // own answered.
            CallLink<int>(
                m_link.Calls(), m_calls, "SSYW",
                [unit, width](CCommunicateManager& link) { return link.CmdSSYW(unit, kPrefixT, width); },
                answered([this, port, width](bool widthAccepted) {
                    if (widthAccepted) {
                        store(port, kSyncPulseWidth, width);
                    }
                }));
        }));
}

void CDlg3DsyncPort::OnPolarityChanged() {
    // Choosing the stored value again sends nothing.
    if (!hasPort() || m_polarity->currentIndex() == stored(m_port)[kSyncPolarity]) {
        return;
    }
    const int port = m_port;
    const int value = m_polarity->currentIndex();
    CallLink<int>(
        m_link.Calls(), m_calls, "SSYV",
        [unit = static_cast<std::uint32_t>(port), value](CCommunicateManager& link) {
            return link.CmdSSYV(unit, kPrefixT, value);
        },
        answered([this, port, value](bool accepted) {
            if (accepted) {
                store(port, kSyncPolarity, value);
            }
        }));
}

void CDlg3DsyncPort::OnEdgeChanged() {
    // As with polarity, only a change from the stored edge is sent, and it is stored once
    // accepted.
    if (!hasPort() || m_edge->currentIndex() == stored(m_port)[kSyncEdge]) {
        return;
    }
    const int port = m_port;
    const int value = m_edge->currentIndex();
    CallLink<int>(
        m_link.Calls(), m_calls, "SSYG",
        [unit = static_cast<std::uint32_t>(port), value](CCommunicateManager& link) {
            return link.CmdSSYG(unit, kPrefixT, value);
        },
        answered([this, port, value](bool accepted) {
            if (accepted) {
                store(port, kSyncEdge, value);
            }
        }));
}

void CDlg3DsyncPort::spin(QLineEdit* edit, int delta, bool send, int field) {
    // Up gives a negative delta and adds 1, down subtracts 1 but not below 0: old 0 down stays 0,
    // and old 2147483647 up becomes 2147483648 and is clamped back to 2147483647.
    const int old = number(edit);
    // The shown value may be the device's own at the type's end: step in 64 bits and stay inside it.
    const std::int64_t stepped =
        delta < 0 ? std::int64_t{old} + 1 : std::max<std::int64_t>(0, std::int64_t{old} - 1);
    const int value = static_cast<int>(std::min<std::int64_t>(stepped, std::numeric_limits<int>::max()));
    // Without sending, the edit just takes the new value and the stored record is untouched.
    if (!send) {
        edit->setText(QString::number(value));
        return;
    }
    const int port = m_port;
    const auto unit = static_cast<std::uint32_t>(port);
    // Any field but the delay is sent as the pulse width.
    const bool delay = field == kSyncOutputDelay;
    CallLink<int>(
        m_link.Calls(), m_calls, delay ? "SSYD" : "SSYW",
        [unit, value, delay](CCommunicateManager& link) {
            return delay ? link.CmdSSYD(unit, kPrefixT, value) : link.CmdSSYW(unit, kPrefixT, value);
        },
        answered([this, edit, port, field, old, value](bool accepted) {
            if (accepted) {
                store(port, field, value);
            }
            if (port == m_port) {
                // A refusal puts the old value back, but only while this port is still shown.
                edit->setText(QString::number(accepted ? value : old));
            }
        }));
}

void CDlg3DsyncPort::OnDelaySpin(int delta) {
    if (!hasPort()) {
        return;
    }
    spin(m_delay, delta, true, kSyncOutputDelay);
}

void CDlg3DsyncPort::OnPulseWidthSpin(int delta) {
    if (!hasPort()) {
        return;
    }
    // The width is sent only when the stored mode is 3; otherwise the buttons only change the
    // text.
    spin(m_width, delta, stored(m_port)[kSyncOutputMode] == 3, kSyncPulseWidth);
}

} // namespace quorlen

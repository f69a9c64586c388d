/*
 * The input-port timing dialog, built on CPortConfigDlg, works on its own copy of the input
 * manager. It first fills in timings that were never read, then lists the ports that take an input
 * timing along with their 3D mode, and applies one stored timing to the checked rows. Every device
 * read goes through CallLink with its reply routed through m_gate, so the constructor's WhenDone
 * steps run only after all queued reads have answered. Listing is a chain in which each port's
 * last reply starts the next port's reads, so rows are added in port order, one device call at a
 * time. m_rowPorts maps each row back to its port index for OnApply and showApplyRun.
 */
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include "base/LangText.h"
#include "base/SysConfManager.h"
#include "devicecfg/PortConfig.h"
#include "devicecfg/PortTiming.h"
#include "devicecfg/PortTimingRuns.h"
#include "devicecfg/ui/PortConfigDlg.h"
#include "devicecfg/ui/PortGridList.h"
#include "link/CommandHandleToUI.h"
#include "link/CommunicateManager.h"
#include "link/Input3DMode.h"
#include "link/LinkStatus.h"
#include "model/BasePort.h"
#include "model/InputManager.h"
#include "widgets/NoticePresenter.h"
#include "widgets/ReadingGate.h"
#include "widgets/RedrawLock.h"
#include "widgets/TemplateText.h"

namespace quorlen {

namespace {

// Returns a new manager built from source, so SetTiming calls made by this dialog change the copy
// and not the caller's source.
std::unique_ptr<CInputManager> InputCopy(const CInputManager& source) {
    return CInputManager::CloneWithoutAttribute3(*CInputManager::CloneWithoutAttribute2(source));
}

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

} // namespace

// There are three phases, each waiting on m_gate. First the unread timings are fetched. Then the
// store is loaded and listing starts at port 0. Only when the whole listing chain has answered
// does showOpened pick the current timing. The second WhenDone is nested inside the first so
// showOpened cannot run before the rows exist.
CInputConfigDlg::CInputConfigDlg(const CInputManager& source, PortConfigDeps deps, QWidget* parent)
    : CPortConfigDlg(InputCopy(source), std::move(deps), false, parent) {
    build(TemplateText("Port config input", "输入端口配置", "輸入端口配置"));
    m_readSecondary->hide();
    setColumns();
    loadUnreadTimings();
    m_gate->WhenDone([this] {
        m_store.Load(nullptr, 1);
        listFrom(0);
        m_gate->WhenDone([this] { showOpened(); });
    });
}

void CInputConfigDlg::showOpened() {
    // With no ports the current index is -1; otherwise it is the entry findPortTiming gives for
    // port 0.
    m_current = m_ports->GetPortCount() > 0 ? findPortTiming(0) : -1;
    renewSlider();
    // Shows the text last stored by SetLastTryRes, which showApplyRun writes only after a run that
    // was neither stopped by a limit nor cancelled.
    m_lastTry->setText(qs(CSysConfManager().GetLastTryRes(true)));
    ShowTiming(m_current);
}

// Only ports whose timing is flagged kTimingFlagUnread are read again with RINT. The reads are
// queued together rather than chained, and m_gate waits for all of them. A reply with no answered
// value leaves the flagged timing as it was.
void CInputConfigDlg::loadUnreadTimings() {
    for (int i = 0; i < m_ports->GetPortCount(); ++i) {
        if (m_ports->GetTiming(i).lastMember != kTimingFlagUnread) {
            continue;
        }
        const auto address = static_cast<std::uint32_t>(m_ports->GetPortAddress(i));
        CallLink<DeviceRead<TimingValues>>(
            m_deps.link->Calls(), m_calls, "RINT",
            ReadWork<TimingValues>([address](CCommunicateManager& link, TimingValues& value) {
                return link.CmdRINT(address, kPrefixInput, 0, value);
            }),
            GatedReply<DeviceRead<TimingValues>>(*m_gate, [this, i](const auto& reply) {
                if (const TimingValues* values = Answered(reply)) {
                    m_ports->SetTiming(i, FromTimingValues(*values));
                }
            }));
    }
}

// The columns are number, name, resolution, signal state, apply state and 3D mode, with widths in
// pixels. Column 5 is the only one made editable, and addRow leaves it empty until read3DMode
// fills it.
void CInputConfigDlg::setColumns() {
    auto lang = [](const char* key) { return qs(GetLangText("InputConfigDlg", key)); };
    m_list->SetColumnEditable(5, true);
    m_list->SetColumns({{lang("strNO"), Qt::AlignRight, 50},
                        {lang("strName"), Qt::AlignLeft, 150},
                        {lang("strResolution"), Qt::AlignRight, 150},
                        {lang("strSignalState"), Qt::AlignRight, 120},
                        {lang("strApplyState"), Qt::AlignHCenter, 120},
                        {lang("str3D"), Qt::AlignLeft, 140}});
    // A confirmed mode is sent at once; the device's answer is told when it comes.
    m_trait = new MyCGridColumnTraitCombo(
        [this](std::uint32_t address, std::int32_t mode) {
            CallLink<bool>(
                m_deps.link->Calls(), m_calls, "WO3D",
                [address, mode](CCommunicateManager& link) { return CmdWO3D(link, address, mode); },
                [](const LinkReply<bool>& reply) {
                    // A cancelled call counts as a failure, so the operator always sees one of the
                    // two notices.
                    const bool done = !reply.Cancelled() && reply.Value();
                    // The same words in every language.
                    PresentNotice(Notice(done ? "设置成功!" : "设置失败!"));
                });
        },
        m_list);
    // Modes 0 to 3 are the default choices; read3DMode later gives each row the items built from
    // what the device offers, through SetRowItems.
    for (std::int32_t mode = 0; mode <= 3; ++mode) {
        m_trait->AddDefaultItem(mode, qs(Mode3DText(mode)));
    }
    m_list->setItemDelegateForColumn(5, m_trait);
}

// Walks the ports one at a time starting at port. Past the last port it selects the first row, if
// there is one, and the chain ends. Every other path ends in a reply that calls listFrom again
// with port + 1, directly or through askSubPortsOpen and read3DMode.
void CInputConfigDlg::listFrom(int port) {
    if (port >= m_ports->GetPortCount()) {
        if (m_list->rowCount() > 0) {
            m_list->selectRow(0);
        }
        return;
    }
    const auto address = static_cast<std::uint32_t>(m_ports->GetPortAddress(port));
    CallLink<DeviceRead<int>>(m_deps.link->Calls(), m_calls, "GCTP",
                              ReadWork<int>([address](CCommunicateManager& link, int& value) {
                                  return link.CmdGCTP(address, kPrefixInput, value);
                              }),
                              GatedReply<DeviceRead<int>>(*m_gate, [this, port, address](const auto& reply) {
                                  const int* type = Answered(reply);
                                  if (!type) {
                                      // Without an answer the rest cannot be told apart: the rows made so far
                                      // stay.
                                      return;
                                  }
                                  // A port whose type does not take an input timing gets no row.
                                  if (!TakesInputTiming(*type)) {
                                      listFrom(port + 1);
                                      return;
                                  }
                                  askSubPortsOpen(port, address);
                              }));
}

// Decides whether a port gets a row: a level-0 port always does, and a deeper port only when its
// sub-ports are reported open. Without the isDoubleInputOpen dependency every port above level 0
// is skipped. With it, the check runs as a GPTX call, and a cancelled reply counts as closed.
void CInputConfigDlg::askSubPortsOpen(int port, std::uint32_t address) {
    const auto listed = [this, port, address](bool subPortsOpen) {
        if (!subPortsOpen && m_ports->GetAddressLevel(port) != 0) {
            listFrom(port + 1);
            return;
        }
        read3DMode(addRow(port), address, port);
    };
    if (!m_deps.isDoubleInputOpen) {
        listed(false);
        return;
    }
    CallLink<bool>(
        m_deps.link->Calls(), m_calls, "GPTX",
        [open = m_deps.isDoubleInputOpen, address](CCommunicateManager&) { return open(address); },
        GatedReply<bool>(*m_gate, [listed](const LinkReply<bool>& reply) {
            listed(!reply.Cancelled() && reply.Value());
        }));
}

// Appends a row under a redraw lock and returns its zero-based index, while the shown number is
// one-based (row 2 shows "3"). The port's timing goes into the store through takeIntoStore, and
// the port index is pushed onto m_rowPorts so each row stays tied to its port.
int CInputConfigDlg::addRow(int port) {
    const CRedrawLock lock(m_list);
    const int row = m_list->rowCount();
    const tagTiming timing = m_ports->GetTiming(port);
    takeIntoStore(timing);
    m_list->AddRow({QString::number(row + 1), qs(m_ports->GetPortName(port).value_or(std::string())),
                    qs(CResolutionManager::FormatTiming(timing)),
                    qs(GetPortTypeShortName(m_ports->GetPortType(port))), QString(), QString()},
                   static_cast<std::uint32_t>(m_ports->GetPortAddress(port)));
    m_rowPorts.push_back(port);
    return row;
}

// Makes two reads in sequence: RO3D for the current mode, then G3DM for the modes offered. A port
// with no mode gets the not-supported text, stays uneditable and skips G3DM. In both cases the
// chain moves on to port + 1 only after the port's last reply.
void CInputConfigDlg::read3DMode(int row, std::uint32_t address, int port) {
    using Mode = std::optional<std::int32_t>;
    using Modes = std::optional<std::vector<std::int32_t>>;
    CallLink<Mode>(
        m_deps.link->Calls(), m_calls, "RO3D",
        [address](CCommunicateManager& link) { return CmdRO3DChecked(link, address); },
        GatedReply<Mode>(*m_gate, [this, row, address, port](const LinkReply<Mode>& reply) {
            const Mode mode = reply.Cancelled() ? std::nullopt : reply.Value();
            m_trait->SetRowEditable(row, mode.has_value());
            if (!mode) {
                m_list->SetText(row, 5, qs(GetLangText("InputConfigDlg", "strnoSupport")));
                listFrom(port + 1);
                return;
            }
            m_list->SetText(row, 5, qs(Mode3DText(*mode)));
            CallLink<Modes>(
                m_deps.link->Calls(), m_calls, "G3DM",
                [address](CCommunicateManager& link) { return CmdG3DM(link, address); },
                GatedReply<Modes>(*m_gate, [this, row, port](const LinkReply<Modes>& offered) {
                    m_trait->SetRowItems(row,
                                         Mode3DChoices(offered.Cancelled() ? std::nullopt : offered.Value()));
                    listFrom(port + 1);
                }));
        }));
}

// Adds nothing to the base class handling.
void CInputConfigDlg::OnListClick(int row, int column) {
    CPortConfigDlg::OnListClick(row, column);
}

// Applies the timing chosen on the slider to every checked row, and records that entry as the
// current one. The targets, link, limits query and pause are copied into the job's lambda so the
// job does not read dialog members; only the reply lambda touches the dialog. Limits are read
// inside the job, falling back to default InputLimits when there is no query.
void CInputConfigDlg::OnApply() {
    m_current = m_slider->value();
    clearApplyState();
    const tagTiming timing = m_store.GetAt(m_current);
    const std::vector<int> rows = m_list->CheckedRows();
    std::vector<InputTimingTarget> targets;
    for (const int row : rows) {
        // Rows from CheckedRows index m_rowPorts directly, so they must be rows that addRow
        // created.
        const int port = m_rowPorts[static_cast<std::size_t>(row)];
        targets.push_back(
            {static_cast<std::uint32_t>(m_ports->GetPortAddress(port)), m_ports->GetBoardCode(port)});
    }
    CCommunicateManager& link = *m_deps.link;
    const CCommandHandleToUI* limitsQuery = m_deps.limitsQuery;
    const std::chrono::milliseconds pause = m_deps.pause;
    run<InputApplyRun>(
        [&link, limitsQuery, pause, timing, targets](JobControl& control) {
            const InputLimits limits = limitsQuery ? ReadInputLimits(*limitsQuery) : InputLimits{};
            return ApplyInputTiming(link, control, pause, timing, limits, targets);
        },
        [this, rows, timing](const InputApplyRun& result) { showApplyRun(rows, timing, result); });
}

// run.results[i] belongs to rows[i]. Only a row that succeeded has the applied timing written back
// to its port, before any notice is shown.
void CInputConfigDlg::showApplyRun(const std::vector<int>& rows, const tagTiming& timing,
                                   const InputApplyRun& run) {
    const std::string shown = CResolutionManager::FormatTiming(timing);
    // The rows sent before a limit stopped the run are marked too, so the operator sees which ports
    // changed.
    for (std::size_t i = 0; i < run.results.size(); ++i) {
        if (run.results[i] == RowResult::kSucceeded) {
            m_ports->SetTiming(m_rowPorts[static_cast<std::size_t>(rows[i])], timing);
        }
    }
    showResults(rows, run.results, qs(shown));
    // Limit stops report and return before the last-try record. That record is therefore written
    // only for a run with no limit stop and no cancel, even when some rows failed.
    if (run.stop == InputLimitBreak::kTotalOutOfRange) {
        PresentNotice(kTimingOutOfRange);
        return;
    }
    if (run.stop != InputLimitBreak::kNone) {
        const LimitMessage message = InputLimitMessage(run.stop);
        // A limit message is either a literal text or a pair of language-pack keys for text and
        // caption; an empty literal selects the pack.
        if (message.literal.empty()) {
            PresentNotice(Notice::FromPack("InputConfigDlg", message.textKey, {}, MsgIcon::Error,
                                           GetLangText("InputConfigDlg", message.captionKey.c_str())));
        } else {
            PresentNotice(Notice(message.literal));
        }
        return;
    }
    if (run.cancelled) {
        // Stopped with Escape: the rows sent are marked, nothing is said done.
        return;
    }
    CSysConfManager().SetLastTryRes(true, shown);
    m_lastTry->setText(qs(shown));
    PresentNotice(Notice::FromPack("InputConfigDlg", "strMessBox1", {}, MsgIcon::Information,
                                   GetLangText("InputConfigDlg", "strMessBox2")));
}

} // namespace quorlen

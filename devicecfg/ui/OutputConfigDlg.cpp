/*
 * Output-port variant of the port dialog: it shows each output port's timing, signal type and
 * rotation, lets the operator change a rotation in place, read a display's secondary timing, and
 * send one timing to every checked port. On opening it queues device reads through the reading
 * gate and fills the list only after all of them have answered. The base class owns the store,
 * slider, list and background run. This class decides what store a clicked port sees (built-in
 * output timings for SDI, the full store otherwise) and keeps grouped outputs checked together.
 * m_rowPorts turns each list row into its port index.
 */
#include <QComboBox>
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
#include "link/CommunicateManager.h"
#include "link/LinkStatus.h"
#include "model/InputManager.h"
#include "shell/DevicePanelText.h"
#include "widgets/NoticePresenter.h"
#include "widgets/ReadingGate.h"
#include "widgets/RedrawLock.h"
#include "widgets/TemplateText.h"

namespace quorlen {

namespace {

// Index of the rotation column laid out in setColumns; a click there on a rotation-capable port
// opens the rotation editor.
constexpr int kRotationColumn = 4;

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

} // namespace

// The dialog edits the copy from CloneWithoutAttribute2, not source itself. The true marks it as
// an output dialog, which picks the output language pack and kPrefixOutput for resets. Reading
// starts here, so the controls wait from the moment the dialog exists.
COutputConfigDlg::COutputConfigDlg(const CInputManager& source, PortConfigDeps deps, QWidget* parent)
    : CPortConfigDlg(CInputManager::CloneWithoutAttribute2(source), std::move(deps), true, parent) {
    build(TemplateText("Port config output", "输出端口配置", "輸出端口配置"));
    setColumns();
    connect(m_readSecondary, &QPushButton::clicked, this, &COutputConfigDlg::OnReadSecondaryResolution);
    // Every check change pulls the row's group along; followGroupCheck ignores the changes it
    // makes itself.
    connect(m_list, &CMylistCtrl::checkChanged, this, [this](int row, bool) { followGroupCheck(row); });
    readAsOpening();
}

void COutputConfigDlg::readAsOpening() {
    // In the order the device always saw them: each port's unread timing and signal type, then the
    // rotations.
    for (int i = 0; i < m_ports->GetPortCount(); ++i) {
        const auto address = static_cast<std::uint32_t>(m_ports->GetPortAddress(i));
        // Only ports whose timing still carries kTimingFlagUnread are asked with ROUT; the others
        // keep the timing the copy already holds.
        if (m_ports->GetTiming(i).lastMember == kTimingFlagUnread) {
            CallLink<DeviceRead<TimingValues>>(
                m_deps.link->Calls(), m_calls, "ROUT",
                ReadWork<TimingValues>([address](CCommunicateManager& link, TimingValues& value) {
                    return link.CmdROUT(address, kPrefixOutput, value);
                }),
                GatedReply<DeviceRead<TimingValues>>(*m_gate, [this, i](const auto& reply) {
                    if (const TimingValues* values = Answered(reply)) {
                        m_ports->SetTiming(i, FromTimingValues(*values));
                    }
                }));
        }
        CallLink<DeviceRead<int>>(m_deps.link->Calls(), m_calls, "GCTP",
                                  ReadWork<int>([address](CCommunicateManager& link, int& value) {
                                      return link.CmdGCTP(address, kPrefixOutput, value);
                                  }),
                                  GatedReply<DeviceRead<int>>(*m_gate, [this, i](const auto& reply) {
                                      const int* type = Answered(reply);
                                      // A failed read stores -1, which matches no signal type, so
                                      // OnListClick then treats the port as not SDI.
                                      m_ports->SetDisplayType(i, type ? *type : -1);
                                  }));
    }
    // Rotation reads are queued after every timing and type read, and only for ports reporting
    // kRotationSupported.
    for (int i = 0; i < m_ports->GetPortCount(); ++i) {
        if (m_ports->GetPort(i).rotationCapability != kRotationSupported) {
            continue;
        }
        const auto address = static_cast<std::uint32_t>(m_ports->GetPortAddress(i));
        CallLink<DeviceRead<std::pair<int, int>>>(
            m_deps.link->Calls(), m_calls, "RRTN",
            ReadWork<std::pair<int, int>>([address](CCommunicateManager& link, std::pair<int, int>& value) {
                // RRTN fills both values, but only the second is kept as the port's rotation.
                return link.CmdRRTN(address, kPrefixOutput, value.first, value.second);
            }),
            GatedReply<DeviceRead<std::pair<int, int>>>(*m_gate, [this, i](const auto& reply) {
                // A failed read leaves the rotation the port has.
                if (const std::pair<int, int>* answer = Answered(reply)) {
                    tagBasePort port = m_ports->GetPort(i);
                    port.rotation = answer->second;
                    m_ports->SetPort(port, i);
                }
            }));
    }
    // The list is built only once all gated reads above have answered, so it shows the device's
    // values rather than those of the copy.
    m_gate->WhenDone([this] { showOpened(); });
}

void COutputConfigDlg::showOpened() {
    // The stored timings are loaded before fillPortList, so takeIntoStore adds only device timings
    // the store does not already hold. m_current starts at port 0's timing, or at -1 with no ports
    // or no match; renewSlider shows -1 as position 0.
    m_store.Load(nullptr, 1);
    fillPortList();
    m_current = m_ports->GetPortCount() > 0 ? findPortTiming(0) : -1;
    renewSlider();
    m_lastTry->setText(qs(CSysConfManager().GetLastTryRes(false)));
    ShowTiming(m_current);
}

void COutputConfigDlg::setColumns() {
    m_list->SetColumns({{qs(GetLangText("OutputConfigDlg", "strNO")), Qt::AlignRight, 50},
                        {qs(GetLangText("OutputConfigDlg", "strName")), Qt::AlignLeft, 150},
                        {qs(GetLangText("OutputConfigDlg", "strResolution")), Qt::AlignRight, 150},
                        {qs(GetLangText("OutputConfigDlg", "strSignalState")), Qt::AlignHCenter, 120},
                        {qs(GetLangText("OutputConfigDlg", "strCurAngle")), Qt::AlignHCenter, 120}});
}

void COutputConfigDlg::fillPortList() {
    const CRedrawLock lock(m_list);
    for (int i = 0; i < m_ports->GetPortCount(); ++i) {
        const tagBasePort port = m_ports->GetPort(i);
        const tagTiming timing = m_ports->GetTiming(i);
        // Each port's timing enters the store if it is new and valid, so findPortTiming can find
        // it on later clicks.
        takeIntoStore(timing);
        const std::string name = m_ports->GetPortName(i).value_or(std::string());
        const std::string label = DevicePanelText::FormatOutputLabel(name, port);
        const QString rotation = port.rotationCapability == kRotationSupported
                                     ? qs(RotationText(port.rotation))
                                     : qs(RotationUnsupportedText());
        // The signal-state column starts empty. The row data is the port address, which
        // followGroupCheck reads back to find groups.
        m_list->AddRow({QString::number(i + 1), qs(label), qs(CResolutionManager::FormatTiming(timing)),
                        QString(), rotation},
                       static_cast<std::uint32_t>(port.address));
        // Row r maps to port m_rowPorts[r]; rows are added in port order.
        m_rowPorts.push_back(i);
    }
    if (m_list->rowCount() > 0) {
        m_list->selectRow(0);
    }
}

// Rebuilds the non-SDI store as built-in timings plus stored ones, then reselects port 0's timing,
// as showOpened does.
void COutputConfigDlg::loadFullStore() {
    m_store.LoadBuiltInTimings();
    m_store.Load(nullptr, 1);
    m_current = m_ports->GetPortCount() > 0 ? findPortTiming(0) : -1;
    renewSlider();
    m_lastTry->setText(qs(CSysConfManager().GetLastTryRes(false)));
    ShowTiming(m_current);
}

void COutputConfigDlg::OnListClick(int row, int column) {
    if (row < 0 || row >= m_list->rowCount()) {
        endRotationEdit();
        return;
    }
    const int port = m_rowPorts[static_cast<std::size_t>(row)];
    // The store is reloaded on every click, because an SDI click replaces it with output timings
    // only.
    const bool sdi = m_ports->GetDisplayType(port) == kSdiSignalType;
    if (sdi) {
        // An SDI output takes only the built-in output timings; the store is not edited from here.
        m_store.LoadOutputTimings();
        renewSlider();
    } else {
        loadFullStore();
    }
    m_add->setEnabled(!sdi);
    // ShowTiming, reached through loadFullStore and setCurrent, enables Delete on lastMember
    // alone. This line and the one after setCurrent apply the SDI rule again after each such call.
    m_delete->setEnabled(!sdi && m_store.GetAt(m_current).lastMember == 1);
    m_advanced->setEnabled(!sdi);
    if (const int index = findPortTiming(port); index >= 0) {
        setCurrent(index);
        m_delete->setEnabled(!sdi && m_store.GetAt(m_current).lastMember == 1);
    }
    // A click on a rotation cell opens the editor. A second click on the same row only refocuses
    // it. Any other click closes it.
    if (column == kRotationColumn && m_ports->GetPort(port).rotationCapability == kRotationSupported) {
        if (m_rotationEditor && m_rotationRow == row) {
            m_rotationEditor->setFocus();
        } else {
            endRotationEdit();
            beginRotationEdit(row);
        }
    } else {
        endRotationEdit();
    }
    // A plain click also spreads the row's check state to its group.
    followGroupCheck(row);
}

void COutputConfigDlg::beginRotationEdit(int row) {
    // As a child of the viewport, the editor is placed in the same coordinates visualRect gives.
    // It is inset one pixel so the cell border stays visible.
    m_rotationEditor = new QComboBox(m_list->viewport());
    m_rotationEditor->setObjectName(QStringLiteral("rotationEditor"));
    m_rotationEditor->setFont(m_list->font());
    for (int i = 0; i < kRotationCount; ++i) {
        m_rotationEditor->addItem(qs(RotationText(RotationAngle(i))));
    }
    const QRect cell = m_list->visualRect(m_list->model()->index(row, kRotationColumn));
    m_rotationEditor->setGeometry(cell.adjusted(1, 1, -1, -1));
    m_rotationRow = row;
    const int current = RotationIndex(m_ports->GetPort(m_rowPorts[static_cast<std::size_t>(row)]).rotation);
    m_rotationEditor->setCurrentIndex(current);
    // activated fires only on the operator's choice, not on the setCurrentIndex above, so
    // presetting the index sends nothing.
    connect(m_rotationEditor, &QComboBox::activated, this, &COutputConfigDlg::OnRotationChange);
    m_rotationEditor->show();
    m_rotationEditor->setFocus();
    // The drop-down opens at once, so one click both opens the editor and shows the angles.
    m_rotationEditor->showPopup();
}

void COutputConfigDlg::endRotationEdit() {
    if (m_rotationEditor) {
        m_rotationEditor->hidePopup();
        m_rotationEditor->hide();
        // deleteLater rather than delete, because this is reached from OnRotationChange, inside
        // the editor's own activated signal.
        m_rotationEditor->deleteLater();
        m_rotationEditor = nullptr;
    }
    m_rotationRow = -1;
}

void COutputConfigDlg::OnRotationChange(int index) {
    if (!m_rotationEditor || m_rotationRow < 0) {
        return;
    }
    const int row = m_rotationRow;
    const int port = m_rowPorts[static_cast<std::size_t>(row)];
    const tagBasePort record = m_ports->GetPort(port);
    const int angle = RotationAngle(index);
    // Choosing the angle already set sends nothing and only rewrites the cell.
    if (angle == record.rotation) {
        m_list->SetText(row, kRotationColumn, qs(RotationText(angle)));
    } else {
        const auto address = static_cast<std::uint32_t>(record.address);
        // The WRTN call is not gated, so the controls stay usable while it runs. row, port and
        // angle are captured by value for the reply.
        CallLink<int>(
            m_deps.link->Calls(), m_calls, "WRTN",
            [address, angle](CCommunicateManager& link) {
                return link.CmdWRTN(address, kPrefixOutput, angle);
            },
            [this, row, port, angle](const LinkReply<int>& reply) {
                // On refusal the cell and the port keep the old rotation.
                if (!Taken(reply)) {
                    PresentNotice(Notice("该分辨率下不支持该角度旋转！", "旋转角度设置", MsgIcon::Error));
                    return;
                }
                m_list->SetText(row, kRotationColumn, qs(RotationText(angle)));
                // The port is read again at reply time, so only the rotation changes in whatever
                // the record holds by then.
                tagBasePort changed = m_ports->GetPort(port);
                changed.rotation = angle;
                m_ports->SetPort(changed, port);
            });
    }
    // The editor closes at once, before the device replies.
    endRotationEdit();
}

void COutputConfigDlg::OnInvertSelection() {
    // Each row flips on its own. Without m_bulkChange, group following would fight the loop. For
    // example, with rows 0 and 1 grouped and both unchecked, row 0 turns on and pulls row 1 on,
    // and the loop then turns row 1 off.
    m_bulkChange = true;
    CPortConfigDlg::OnInvertSelection();
    m_bulkChange = false;
}

void COutputConfigDlg::followGroupCheck(int row) {
    // Nothing is followed in matrix mode.
    if (m_deps.matrixMode || m_bulkChange || m_following) {
        return;
    }
    std::vector<std::uint32_t> addresses;
    for (int r = 0; r < m_list->rowCount(); ++r) {
        addresses.push_back(m_list->RowData(r));
    }
    const bool checked = m_list->IsChecked(row);
    // The members' own changes must not start groups of their own.
    m_following = true;
    // OutputGroupRows gets every row's address and the clicked row, and gives back the rows
    // grouped with it; each is set to the clicked row's state.
    for (const int member : OutputGroupRows(addresses, row)) {
        m_list->SetChecked(member, checked);
    }
    m_following = false;
}

void COutputConfigDlg::OnReadSecondaryResolution() {
    // The secondary timing is read for the selected row, not for the checked rows.
    const int row = m_list->SelectedRow();
    if (row < 0) {
        PresentNotice(Notice::FromPack("OutputConfigDlg", "strMessBox3"));
        return;
    }
    const auto address =
        static_cast<std::uint32_t>(m_ports->GetPortAddress(m_rowPorts[static_cast<std::size_t>(row)]));
    CallLink<DeviceRead<TimingValues>>(
        m_deps.link->Calls(), m_calls, "REDN",
        ReadWork<TimingValues>([address](CCommunicateManager& link, TimingValues& value) {
            return link.CmdREDN(address, kPrefixOutput, value);
        }),
        GatedReply<DeviceRead<TimingValues>>(*m_gate, [this](const auto& reply) {
            const TimingValues* values = Answered(reply);
            if (!values) {
                PresentNotice(Notice::FromPack("OutputConfigDlg", "strMessBox4"));
                return;
            }
            takeDisplayTiming(FromTimingValues(*values));
        }));
}

void COutputConfigDlg::takeDisplayTiming(const tagTiming& timing) {
    if (!IsValidTiming(timing)) {
        char text[96];
        // For example "1920 x 0 @ 60Hz"; snprintf cuts the text at 95 characters.
        std::snprintf(text, sizeof text, "%d x %d @ %dHz", timing.hActive, timing.vActive, timing.refresh);
        PresentNotice(Notice::FromPack("OutputConfigDlg", "strMessBox5").With(text));
        return;
    }
    int index = m_store.Find(timing);
    if (index < 0) {
        // Taken as the device gave it: a display's timing is not marked as the operator's.
        index = m_store.AddTiming(false, timing);
    }
    // A negative index from AddTiming means nothing was added, and the current entry stays.
    if (index < 0) {
        return;
    }
    m_current = index;
    renewSlider();
    ShowTiming(m_current);
}

void COutputConfigDlg::OnApply() {
    // The slider position wins over m_current. With m_current at -1 the slider shows 0, so entry 0
    // is sent.
    m_current = m_slider->value();
    // Clears the previous run's colours and results before sending.
    clearApplyState();
    const tagTiming timing = m_store.GetAt(m_current);
    // A timing WireTiming rejects is sent to no port.
    if (!WireTiming(timing)) {
        PresentNotice(kTimingOutOfRange);
        return;
    }
    const std::vector<int> rows = m_list->CheckedRows();
    std::vector<std::uint32_t> addresses;
    for (const int row : rows) {
        // Addresses are collected on the UI thread; the job gets its own copies, not the list.
        addresses.push_back(
            static_cast<std::uint32_t>(m_ports->GetPortAddress(m_rowPorts[static_cast<std::size_t>(row)])));
    }
    CCommunicateManager& link = *m_deps.link;
    const std::chrono::milliseconds pause = m_deps.pause;
    run<std::vector<RowResult>>(
        [&link, pause, timing, addresses](JobControl& control) {
            // An empty optional becomes an empty result list, so no row is marked.
            return ApplyOutputTiming(link, control, pause, timing, addresses)
                .value_or(std::vector<RowResult>{});
        },
        [this, rows, timing](const std::vector<RowResult>& results) { showApplyRun(rows, timing, results); });
}

// results[i] belongs to rows[i]; only ports whose row succeeded get the new timing in m_ports.
void COutputConfigDlg::showApplyRun(const std::vector<int>& rows, const tagTiming& timing,
                                    const std::vector<RowResult>& results) {
    const std::string shown = CResolutionManager::FormatTiming(timing);
    for (std::size_t i = 0; i < results.size(); ++i) {
        if (results[i] == RowResult::kSucceeded) {
            m_ports->SetTiming(m_rowPorts[static_cast<std::size_t>(rows[i])], timing);
        }
    }
    showResults(rows, results, qs(shown));
    // An empty result list from the job also ends here, unless no row was checked.
    if (results.size() < rows.size()) {
        // Stopped with Escape: the rows sent are marked, nothing is said done.
        return;
    }
    // Only a complete run records the timing as last tried, both in the system configuration and
    // in the label, and then shows the success notice.
    CSysConfManager().SetLastTryRes(false, shown);
    m_lastTry->setText(qs(shown));
    PresentNotice(Notice::FromPack("OutputConfigDlg", "strMessBox1", {}, MsgIcon::Information,
                                   GetLangText("OutputConfigDlg", "strMessBox2")));
}

} // namespace quorlen

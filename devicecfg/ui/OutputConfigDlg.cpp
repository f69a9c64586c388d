#include <QApplication>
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
#include "platform/Clock.h"
#include "shell/DevicePanelText.h"
#include "widgets/NoticePresenter.h"
#include "widgets/RedrawLock.h"
#include "widgets/TemplateText.h"
#include "widgets/UiNotifier.h"

namespace quorlen {

namespace {

constexpr int kRotationColumn = 4;

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

} // namespace

COutputConfigDlg::COutputConfigDlg(const CInputManager& source, PortConfigDeps deps, QWidget* parent)
    : CPortConfigDlg(CInputManager::CloneWithoutAttribute2(source), std::move(deps), true, parent) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    build(TemplateText("Port config output", "输出端口配置", "輸出端口配置"));
    loadUnreadTimings();
    m_store.Load(nullptr, 1);
    fillPortList();
    m_current = m_ports->GetPortCount() > 0 ? findPortTiming(0) : -1;
    renewSlider();
    m_lastTry->setText(qs(CSysConfManager().GetLastTryRes(false)));
    ShowTiming(m_current);
    connect(m_readSecondary, &QPushButton::clicked, this, &COutputConfigDlg::OnReadSecondaryResolution);
    connect(m_list, &CMylistCtrl::checkChanged, this, [this](int row, bool) { followGroupCheck(row); });
    QApplication::restoreOverrideCursor();
}

void COutputConfigDlg::loadUnreadTimings() {
    for (int i = 0; i < m_ports->GetPortCount(); ++i) {
        const auto address = static_cast<std::uint32_t>(m_ports->GetPortAddress(i));
        if (m_ports->GetTiming(i).lastMember == kTimingFlagUnread) {
            TimingValues values{};
            if (m_deps.link->CmdROUT(address, kPrefixOutput, values) != -1) {
                m_ports->SetTiming(i, FromTimingValues(values));
            }
        }
        int type = 0;
        m_ports->SetDisplayType(i, m_deps.link->CmdGCTP(address, kPrefixOutput, type) == -1 ? -1 : type);
    }
}

void COutputConfigDlg::fillPortList() {
    const CRedrawLock lock(m_list);
    m_list->SetColumns({{qs(GetLangText("OutputConfigDlg", "strNO")), Qt::AlignRight, 50},
                        {qs(GetLangText("OutputConfigDlg", "strName")), Qt::AlignLeft, 150},
                        {qs(GetLangText("OutputConfigDlg", "strResolution")), Qt::AlignRight, 150},
                        {qs(GetLangText("OutputConfigDlg", "strSignalState")), Qt::AlignHCenter, 120},
                        {qs(GetLangText("OutputConfigDlg", "strCurAngle")), Qt::AlignHCenter, 120}});
    for (int i = 0; i < m_ports->GetPortCount(); ++i) {
        tagBasePort port = m_ports->GetPort(i);
        const auto address = static_cast<std::uint32_t>(port.address);
        const tagTiming timing = m_ports->GetTiming(i);
        takeIntoStore(timing);
        const std::string name = m_ports->GetPortName(i).value_or(std::string());
        const std::string label = DevicePanelText::FormatOutputLabel(name, port);
        QString rotation = qs(RotationUnsupportedText());
        if (port.rotationCapability == kRotationSupported) {
            int reported = 0;
            int angle = 0;
            if (m_deps.link->CmdRRTN(address, kPrefixOutput, reported, angle) != -1) {
                port.rotation = angle;
                m_ports->SetPort(port, i);
            }
            rotation = qs(RotationText(port.rotation));
        }
        m_list->AddRow({QString::number(i + 1), qs(label), qs(CResolutionManager::FormatTiming(timing)),
                        QString(), rotation},
                       address);
        m_rowPorts.push_back(i);
    }
    if (m_list->rowCount() > 0) {
        m_list->selectRow(0);
    }
}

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
    const bool sdi = m_ports->GetDisplayType(port) == kSdiSignalType;
    if (sdi) {
        // An SDI output takes only the built-in output timings; the store is not edited from here.
        m_store.LoadOutputTimings();
        renewSlider();
    } else {
        loadFullStore();
    }
    m_add->setEnabled(!sdi);
    m_delete->setEnabled(!sdi && m_store.GetAt(m_current).lastMember == 1);
    m_advanced->setEnabled(!sdi);
    if (const int index = findPortTiming(port); index >= 0) {
        setCurrent(index);
        m_delete->setEnabled(!sdi && m_store.GetAt(m_current).lastMember == 1);
    }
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
    followGroupCheck(row);
}

void COutputConfigDlg::beginRotationEdit(int row) {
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
    connect(m_rotationEditor, &QComboBox::activated, this, &COutputConfigDlg::OnRotationChange);
    m_rotationEditor->show();
    m_rotationEditor->setFocus();
    m_rotationEditor->showPopup();
}

void COutputConfigDlg::endRotationEdit() {
    if (m_rotationEditor) {
        m_rotationEditor->hidePopup();
        m_rotationEditor->hide();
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
    tagBasePort record = m_ports->GetPort(port);
    const int angle = RotationAngle(index);
    if (angle == record.rotation) {
        m_list->SetText(row, kRotationColumn, qs(RotationText(angle)));
    } else if (m_deps.link->CmdWRTN(static_cast<std::uint32_t>(record.address), kPrefixOutput, angle) == -1) {
        ShowMessage("该分辨率下不支持该角度旋转！", "旋转角度设置", MsgIcon::Error);
    } else {
        m_list->SetText(row, kRotationColumn, qs(RotationText(angle)));
        record.rotation = angle;
        m_ports->SetPort(record, port);
    }
    endRotationEdit();
}

void COutputConfigDlg::OnInvertSelection() {
    m_bulkChange = true;
    CPortConfigDlg::OnInvertSelection();
    m_bulkChange = false;
}

void COutputConfigDlg::followGroupCheck(int row) {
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
    for (const int member : OutputGroupRows(addresses, row)) {
        m_list->SetChecked(member, checked);
    }
    m_following = false;
}

void COutputConfigDlg::OnReadSecondaryResolution() {
    const int row = m_list->SelectedRow();
    if (row < 0) {
        ShowMessage(GetLangText("OutputConfigDlg", "strMessBox3"));
        return;
    }
    const auto address =
        static_cast<std::uint32_t>(m_ports->GetPortAddress(m_rowPorts[static_cast<std::size_t>(row)]));
    TimingValues values{};
    if (m_deps.link->CmdREDN(address, kPrefixOutput, values) == -1) {
        ShowMessage(GetLangText("OutputConfigDlg", "strMessBox4"));
        return;
    }
    const tagTiming timing = FromTimingValues(values);
    if (!IsValidTiming(timing)) {
        char text[160];
        std::snprintf(text, sizeof text, "%s%d x %d @ %dHz",
                      GetLangText("OutputConfigDlg", "strMessBox5").c_str(), timing.hActive, timing.vActive,
                      timing.refresh);
        ShowMessage(text);
        return;
    }
    int index = m_store.Find(timing);
    if (index < 0) {
        // Taken as the device gave it: a display's timing is not marked as the operator's.
        index = m_store.AddTiming(false, timing);
    }
    if (index < 0) {
        return;
    }
    m_current = index;
    renewSlider();
    ShowTiming(m_current);
}

void COutputConfigDlg::OnApply() {
    m_current = m_slider->value();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    clearApplyState();
    const tagTiming timing = m_store.GetAt(m_current);
    const std::string shown = CResolutionManager::FormatTiming(timing);
    const std::vector<int> rows = m_list->CheckedRows();
    std::vector<std::uint32_t> addresses;
    for (const int row : rows) {
        addresses.push_back(
            static_cast<std::uint32_t>(m_ports->GetPortAddress(m_rowPorts[static_cast<std::size_t>(row)])));
    }
    const std::optional<std::vector<RowResult>> sent =
        ApplyOutputTiming(*m_deps.link, *m_deps.clock, m_deps.pause, timing, addresses);
    if (!sent) {
        QApplication::restoreOverrideCursor();
        PresentNotice(kTimingOutOfRange);
        return;
    }
    const std::vector<RowResult>& results = *sent;
    for (std::size_t i = 0; i < results.size(); ++i) {
        if (results[i] == RowResult::kSucceeded) {
            m_ports->SetTiming(m_rowPorts[static_cast<std::size_t>(rows[i])], timing);
        }
    }
    showResults(rows, results, qs(shown));
    CSysConfManager().SetLastTryRes(false, shown);
    m_lastTry->setText(qs(shown));
    QApplication::restoreOverrideCursor();
    ShowMessage(GetLangText("OutputConfigDlg", "strMessBox1"), GetLangText("OutputConfigDlg", "strMessBox2"),
                MsgIcon::Information);
}

} // namespace quorlen

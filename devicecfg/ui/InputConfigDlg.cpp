#include <QApplication>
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
#include "link/Input3DMode.h"
#include "link/LinkStatus.h"
#include "model/BasePort.h"
#include "model/InputManager.h"
#include "platform/Clock.h"
#include "widgets/NoticePresenter.h"
#include "widgets/RedrawLock.h"
#include "widgets/TemplateText.h"
#include "widgets/UiNotifier.h"

namespace quorlen {

namespace {

std::unique_ptr<CInputManager> InputCopy(const CInputManager& source) {
    return CInputManager::CloneWithoutAttribute3(*CInputManager::CloneWithoutAttribute2(source));
}

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

} // namespace

CInputConfigDlg::CInputConfigDlg(const CInputManager& source, PortConfigDeps deps, QWidget* parent)
    : CPortConfigDlg(InputCopy(source), std::move(deps), false, parent) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    build(TemplateText("Port config input", "输入端口配置", "輸入端口配置"));
    loadUnreadTimings();
    m_store.Load(nullptr, 1);
    fillPortList();
    m_current = m_ports->GetPortCount() > 0 ? findPortTiming(0) : -1;
    renewSlider();
    m_readSecondary->hide();
    m_lastTry->setText(qs(CSysConfManager().GetLastTryRes(true)));
    ShowTiming(m_current);
    QApplication::restoreOverrideCursor();
}

void CInputConfigDlg::loadUnreadTimings() {
    for (int i = 0; i < m_ports->GetPortCount(); ++i) {
        if (m_ports->GetTiming(i).lastMember != kTimingFlagUnread) {
            continue;
        }
        TimingValues values{};
        const auto address = static_cast<std::uint32_t>(m_ports->GetPortAddress(i));
        if (m_deps.link->CmdRINT(address, kPrefixInput, 0, values) != -1) {
            m_ports->SetTiming(i, FromTimingValues(values));
        }
    }
}

void CInputConfigDlg::fillPortList() {
    auto lang = [](const char* key) { return qs(GetLangText("InputConfigDlg", key)); };
    m_list->SetColumnEditable(5, true);
    m_list->SetColumns({{lang("strNO"), Qt::AlignRight, 50},
                        {lang("strName"), Qt::AlignLeft, 150},
                        {lang("strResolution"), Qt::AlignRight, 150},
                        {lang("strSignalState"), Qt::AlignRight, 120},
                        {lang("strApplyState"), Qt::AlignHCenter, 120},
                        {lang("str3D"), Qt::AlignLeft, 140}});
    m_trait = new MyCGridColumnTraitCombo(
        [](std::uint32_t address, std::int32_t mode) { return CmdWO3D(address, mode); }, m_list);
    for (std::int32_t mode = 0; mode <= 3; ++mode) {
        m_trait->AddDefaultItem(mode, qs(Mode3DText(mode)));
    }
    m_list->setItemDelegateForColumn(5, m_trait);

    const CRedrawLock lock(m_list);
    for (int i = 0; i < m_ports->GetPortCount(); ++i) {
        const auto address = static_cast<std::uint32_t>(m_ports->GetPortAddress(i));
        int type = 0;
        if (m_deps.link->CmdGCTP(address, kPrefixInput, type) == -1) {
            // Without an answer the rest cannot be told apart: the rows made so far stay.
            return;
        }
        if (!TakesInputTiming(type)) {
            continue;
        }
        const bool subPortsOpen = m_deps.isDoubleInputOpen && m_deps.isDoubleInputOpen(address);
        if (!subPortsOpen && m_ports->GetAddressLevel(i) != 0) {
            continue;
        }
        const int row = m_list->rowCount();
        const tagTiming timing = m_ports->GetTiming(i);
        takeIntoStore(timing);
        m_list->AddRow({QString::number(row + 1), qs(m_ports->GetPortName(i).value_or(std::string())),
                        qs(CResolutionManager::FormatTiming(timing)),
                        qs(GetPortTypeShortName(m_ports->GetPortType(i))), QString(), QString()},
                       address);
        if (const auto mode = CmdRO3DChecked(address)) {
            m_trait->SetRowEditable(row, true);
            m_list->SetText(row, 5, qs(Mode3DText(*mode)));
            m_trait->SetRowItems(row, Mode3DChoices(CmdG3DM(address)));
        } else {
            m_trait->SetRowEditable(row, false);
            m_list->SetText(row, 5, lang("strnoSupport"));
        }
        m_rowPorts.push_back(i);
    }
    if (m_list->rowCount() > 0) {
        m_list->selectRow(0);
    }
}

void CInputConfigDlg::OnListClick(int row, int column) {
    CPortConfigDlg::OnListClick(row, column);
}

void CInputConfigDlg::OnApply() {
    m_current = m_slider->value();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    clearApplyState();
    const bool done = ApplyResolution();
    QApplication::restoreOverrideCursor();
    if (done) {
        ShowMessage(GetLangText("InputConfigDlg", "strMessBox1"),
                    GetLangText("InputConfigDlg", "strMessBox2"), MsgIcon::Information);
    }
}

bool CInputConfigDlg::ApplyResolution() {
    const tagTiming timing = m_store.GetAt(m_current);
    const std::string shown = CResolutionManager::FormatTiming(timing);
    const InputLimits limits = m_deps.limitsQuery ? ReadInputLimits(*m_deps.limitsQuery) : InputLimits{};
    const std::vector<int> rows = m_list->CheckedRows();
    std::vector<InputTimingTarget> targets;
    for (const int row : rows) {
        const int port = m_rowPorts[static_cast<std::size_t>(row)];
        targets.push_back(
            {static_cast<std::uint32_t>(m_ports->GetPortAddress(port)), m_ports->GetBoardCode(port)});
    }
    const InputApplyRun run =
        ApplyInputTiming(*m_deps.link, *m_deps.clock, m_deps.pause, timing, limits, targets);
    // The rows sent before a limit stopped the run are marked too, so the operator sees which ports
    // changed.
    for (std::size_t i = 0; i < run.results.size(); ++i) {
        if (run.results[i] == RowResult::kSucceeded) {
            m_ports->SetTiming(m_rowPorts[static_cast<std::size_t>(rows[i])], timing);
        }
    }
    showResults(rows, run.results, qs(shown));
    if (run.stop == InputLimitBreak::kTotalOutOfRange) {
        PresentNotice(kTimingOutOfRange);
        return false;
    }
    if (run.stop != InputLimitBreak::kNone) {
        const LimitMessage message = InputLimitMessage(run.stop);
        if (message.literal.empty()) {
            ShowMessage(GetLangText("InputConfigDlg", message.textKey.c_str()),
                        GetLangText("InputConfigDlg", message.captionKey.c_str()), MsgIcon::Error);
        } else {
            ShowMessage(message.literal);
        }
        return false;
    }
    CSysConfManager().SetLastTryRes(true, shown);
    m_lastTry->setText(qs(shown));
    return true;
}

} // namespace quorlen

/*
 * Builds the Port Resets dialog with one CheckedPortList per ResetTab, each filled from the
 * targets ResetTargets derives for that tab from the given sources. m_lists[i] and m_targets[i]
 * share the same index, so row r of a list is target r of its tab. The select, uncheck and invert
 * buttons act only on the tab shown. Reset runs ResetEach over that tab's checked rows as a
 * PortRun job. OK and cancel only close the dialog; devices are reset only through the reset
 * button.
 */
#include "devicecfg/ui/PortReSetDlg.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "base/LangText.h"
#include "devicecfg/ui/CheckedPortList.h"
#include "widgets/DialogButton.h"
#include "widgets/PackText.h"
#include "widgets/TemplateText.h"

namespace quorlen {

namespace {

const PackSection lang{"PortReSetDlg"};

} // namespace

CPortReSetDlg::CPortReSetDlg(CCommunicateManager& link, const ResetSources& sources, QWidget* parent)
    : QDialog(parent), m_link(link) {
    setWindowTitle(TemplateText("Port Resets", "端口复位", "端口復位"));
    auto* group = new QGroupBox(TemplateText("System Resets", "系统复位", "系統復位"), this);
    m_tabs = new QTabWidget(group);
    const CheckedPortList::Texts texts{lang("strNO"), lang("strName"), lang("strResult"), lang("strSuccess"),
                                       lang("strFailed")};
    // Tabs are added in enum order, so a tab's index equals its ResetTab value; currentTab relies
    // on this.
    for (int i = 0; i < kResetTabCount; ++i) {
        const auto tab = static_cast<ResetTab>(i);
        // Card rows take their colour only from a reset; port rows also from their check.
        const bool portTab = tab == ResetTab::kInputPort || tab == ResetTab::kOutputPort;
        auto* list = new CheckedPortList(texts, portTab, m_tabs);
        m_targets[static_cast<std::size_t>(i)] = ResetTargets(tab, sources);
        list->Fill(m_targets[static_cast<std::size_t>(i)]);
        m_lists[static_cast<std::size_t>(i)] = list;
        m_tabs->addTab(list, QString::fromStdString(ResetTabName(tab)));
    }
    m_tabs->setCurrentIndex(0);

    auto* selectAll = NewDialogButton(TemplateText("select all", "全选", "全選"), "selectAll", group);
    auto* uncheck = NewDialogButton(TemplateText("uncheck", "全不选", "全不選"), "uncheck", group);
    auto* invert = NewDialogButton(TemplateText("Invert", "反选", "反選"), "invert", group);
    auto* reset = NewDialogButton(TemplateText("reset", "复位", "復位"), "reset", group);
    connect(selectAll, &QPushButton::clicked, this, &CPortReSetDlg::OnSelectAll);
    connect(uncheck, &QPushButton::clicked, this, &CPortReSetDlg::OnSelectNone);
    connect(invert, &QPushButton::clicked, this, &CPortReSetDlg::OnInvertSelection);
    connect(reset, &QPushButton::clicked, this, &CPortReSetDlg::OnReset);
    auto* row = new QHBoxLayout;
    row->addWidget(selectAll);
    row->addWidget(uncheck);
    row->addWidget(invert);
    row->addStretch();
    row->addWidget(reset);
    auto* inGroup = new QVBoxLayout(group);
    inGroup->addWidget(m_tabs);
    inGroup->addLayout(row);

    auto* ok = NewDialogButton(TemplateText("OK", "确定", "確定"), "ok", this);
    auto* cancel = NewDialogButton(TemplateText("cancel", "取消", "取消"), "cancel", this);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(ok);
    bottom->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(bottom);
    resize(420, 400);
}

// currentIndex is -1 only when there are no tabs, which falls back to tab 0.
ResetTab CPortReSetDlg::currentTab() const {
    const int index = m_tabs->currentIndex();
    return static_cast<ResetTab>(index < 0 ? 0 : index);
}

CheckedPortList* CPortReSetDlg::CurrentList() const {
    return List(currentTab());
}

void CPortReSetDlg::OnSelectAll() {
    CurrentList()->CheckAll();
}

void CPortReSetDlg::OnSelectNone() {
    CurrentList()->UncheckAll();
}

void CPortReSetDlg::OnInvertSelection() {
    CurrentList()->InvertChecks();
}

void CPortReSetDlg::OnReset() {
    CheckedPortList* list = CurrentList();
    const std::vector<PortTarget>& all = m_targets[static_cast<std::size_t>(currentTab())];
    // Old results are cleared first, so a reset with nothing checked still wipes the previous
    // colours.
    list->ClearResults();
    const std::vector<int> rows = list->CheckedRows();
    std::vector<PortTarget> targets;
    // Row r of the list maps to target r of the same tab.
    for (const int row : rows) {
        targets.push_back(all[static_cast<std::size_t>(row)]);
    }
    // With no checked rows no job starts.
    if (targets.empty()) {
        return;
    }
    // A reset per row: behind the busy popup, whose Escape stops before the next row.
    m_run.Start<std::vector<RowResult>>(
        [&link = m_link, targets = std::move(targets)](JobControl& control) {
            return ResetEach(link, targets, [&control] { return control.Cancelled(); });
        },
        [list, rows](std::vector<RowResult> results) { list->ShowResults(rows, results); });
}

// The dialog lives on the stack; exec blocks until it is closed.
void RunPortReSetDlg(CCommunicateManager& link, QWidget* parent, const ResetSources& sources) {
    CPortReSetDlg dialog(link, sources, parent);
    dialog.exec();
}

} // namespace quorlen

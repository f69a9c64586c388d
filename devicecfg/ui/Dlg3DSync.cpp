/*
 * Builds the 3D sync dialog: a tab bar with one tab per stored port record, above one shared port
 * page. The page runs its own detection when it is built; once its gate reports done, the current
 * tab's stored record is shown over that detection. Switching tabs shows the new port's stored
 * record and then points the page at the 1-based port number.
 */
#include "devicecfg/ui/Dlg3DSync.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

#include "base/LangText.h"
#include "devicecfg/ui/Dlg3DsyncPort.h"
#include "widgets/ReadingGate.h"
#include "widgets/TemplateText.h"

namespace quorlen {

CDlg3DSync::CDlg3DSync(CCommunicateManager& link, C3dSyncPortManager& ports, QWidget* parent)
    : QDialog(parent), m_ports(ports) {
    setObjectName(QStringLiteral("sync3dDlg"));
    setWindowTitle(QString::fromStdString(GetLangText("MainFrm", "Str3DSyncCardSetting")));
    setWindowIcon(QApplication::windowIcon());
    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("tabs"));
    const std::string title = GetLangText("Dlg3DSync", "str3DPort");
    // The tab count is taken once here; later changes to the list add or remove no tabs.
    const int count = static_cast<int>(m_ports.GetRecords().size());
    for (int port = 1; port <= count; ++port) {
        m_tabs->addTab(QString::fromStdString(title + std::to_string(port)));
    }
    layout->addWidget(m_tabs);
    m_page = new CDlg3DsyncPort(link, m_ports, this);
    layout->addWidget(m_page, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setText(TemplateText("OK", "确定", "確定"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    if (count > 0) {
        // The page's own detection at opening is shown over by the stored record once it has answered.
        m_page->Gate().WhenDone([this] { ShowStoredPort(m_tabs->currentIndex()); });
    }
    // Connected only after the tabs exist, so adding the first tab, which makes it current, does
    // not call OnTabChanged.
    connect(m_tabs, &QTabBar::currentChanged, this, &CDlg3DSync::OnTabChanged);
}

void CDlg3DSync::ShowStoredPort(int index) {
    const auto records = m_ports.GetRecords();
    if (index < 0 || index >= static_cast<int>(records.size())) {
        return;
    }
    m_page->ShowRecord(records[static_cast<std::size_t>(index)]);
}

void CDlg3DSync::OnTabChanged(int index) {
    ShowStoredPort(index);
    m_page->SetPortNumber(index + 1);
}

} // namespace quorlen

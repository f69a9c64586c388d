#pragma once
// "Port Resets": five tabs list the system control cards, input cards, output cards, input ports and
// output ports; the operator checks rows on one tab and presses reset, and each row shows whether the
// device took its reset.
#include <QDialog>
#include <array>
#include <vector>

#include "devicecfg/PortResets.h"
#include "widgets/PortDialogWork.h"

class QPushButton;
class QTabWidget;

namespace quorlen {

class CCommunicateManager;
class CheckedPortList;

class CPortReSetDlg : public QDialog {
    Q_OBJECT
public:
    CPortReSetDlg(CCommunicateManager& link, const ResetSources& sources, QWidget* parent = nullptr);

    QTabWidget* Tabs() const { return m_tabs; }
    CheckedPortList* List(ResetTab tab) const { return m_lists[static_cast<std::size_t>(tab)]; }
    CheckedPortList* CurrentList() const;

    void OnSelectAll();
    void OnSelectNone();
    void OnInvertSelection();
    // RSTF to every checked row of the current tab, in row order.
    void OnReset();

private:
    ResetTab currentTab() const;

    CCommunicateManager& m_link;
    QTabWidget* m_tabs = nullptr;
    std::array<CheckedPortList*, kResetTabCount> m_lists{};
    std::array<std::vector<PortTarget>, kResetTabCount> m_targets;
    PortRun m_run{this};
};

// Runs the dialog modally over `parent` on the lists the main window's page uses.
void RunPortReSetDlg(CCommunicateManager& link, QWidget* parent, const ResetSources& sources);

} // namespace quorlen

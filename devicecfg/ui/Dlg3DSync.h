#pragma once
// The 3D sync card settings: one tab per port of the 3D-sync port list, all served by one page. Switching
// tabs shows the port's stored settings and asks the device nothing.
#include <QDialog>

#include "model/3dSyncPortManager.h"

class QTabBar;

namespace quorlen {

class CCommunicateManager;
class CDlg3DsyncPort;

class CDlg3DSync : public QDialog {
    Q_OBJECT
public:
    CDlg3DSync(CCommunicateManager& link, C3dSyncPortManager& ports, QWidget* parent = nullptr);

    CDlg3DsyncPort* Page() const { return m_page; }
    QTabBar* Tabs() const { return m_tabs; }
    void OnTabChanged(int index);

private:
    void ShowStoredPort(int index);

    C3dSyncPortManager& m_ports;
    QTabBar* m_tabs = nullptr;
    CDlg3DsyncPort* m_page = nullptr;
};

} // namespace quorlen

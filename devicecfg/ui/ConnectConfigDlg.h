#pragma once
// The connection settings dialog: the link to the device (network over TCP or UDP, or a serial port),
// connect and disconnect, the two LAN searches, the device's own network settings and its serial rate.
// It ends with Accepted right after a successful connection; the caller then loads the device state.
#include <QDialog>
#include <functional>
#include <vector>

#include "devicecfg/ConnectConfigRules.h"
#include "link/LinkCalls.h"

class QButtonGroup;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;

namespace quorlen {

class CCommunicateManager;
class CReadingGate;

class CConnectConfigDlg : public QDialog {
    Q_OBJECT
public:
    // `refreshSwitchPage` (may be empty) lays the window's switch page out again after every connect or
    // disconnect attempt. `openLoopSerial` opens the loop-out serial port settings over the dialog;
    // without one that button stays disabled.
    // Connects, searches and sets the device through `link`.
    explicit CConnectConfigDlg(CCommunicateManager& link, QWidget* parent = nullptr,
                               std::function<void()> refreshSwitchPage = {},
                               std::function<void(QWidget*)> openLoopSerial = {});
    ~CConnectConfigDlg() override;

    void OnConnect();
    void SearchDevices();
    void SweepDevices();
    void OnAdvanced();
    void ReadDeviceNetwork();
    void WriteDeviceNetwork();
    void ApplyBaudRate();
    bool IsAdvancedExpanded() const { return m_advancedExpanded != 0; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void buildLayout();
    void buildLinkGroup(QVBoxLayout* root);
    void buildSearchGroup(QVBoxLayout* root);
    void buildNetworkGroup(QVBoxLayout* searchBox);
    void buildBaudFrame(QVBoxLayout* searchBox);
    void applyTexts();
    void loadSettings();
    void fillSerialPorts();
    void setControlsFromMembers();
    void readMembersFromControls();
    void toggleAdvanced();
    void onSearchListDblClk(QTreeWidgetItem* item);
    void fillSearchList(const std::vector<SearchRow>& rows);
    // Runs a search on a worker while a progress window keeps the dialog responsive.
    std::vector<SearchRow> runSearch(const QString& title, std::function<std::vector<SearchRow>()> search);
    void updateStatusBar(bool connected);

    CCommunicateManager& m_link;
    std::function<void()> m_refreshSwitchPage;
    std::function<void(QWidget*)> m_openLoopSerial;
    int m_linkType = 0;
    int m_protocol = 0;
    int m_advancedExpanded = 1;
    bool m_firstShow = true;
    QPoint m_dragOffset;

    QGroupBox* m_linkGroup = nullptr;
    QRadioButton* m_netRadio = nullptr;
    QRadioButton* m_serialRadio = nullptr;
    QRadioButton* m_tcpRadio = nullptr;
    QRadioButton* m_udpRadio = nullptr;
    QLabel* m_addressLabel = nullptr;
    QLineEdit* m_address = nullptr;
    QLabel* m_serialLabel = nullptr;
    QComboBox* m_serialPorts = nullptr;
    QLabel* m_curBaudLabel = nullptr;
    QLineEdit* m_curBaud = nullptr;
    QPushButton* m_connect = nullptr;
    QGroupBox* m_searchGroup = nullptr;
    QTreeWidget* m_searchList = nullptr;
    QPushButton* m_search = nullptr;
    QPushButton* m_sweep = nullptr;
    QPushButton* m_advanced = nullptr;
    QPushButton* m_loopSerial = nullptr;
    QGroupBox* m_advancedGroup = nullptr;
    QLabel* m_ipLabel = nullptr;
    QLabel* m_maskLabel = nullptr;
    QLabel* m_gatewayLabel = nullptr;
    QLabel* m_macLabel = nullptr;
    QLineEdit* m_netIp = nullptr;
    QLineEdit* m_netMask = nullptr;
    QLineEdit* m_netGateway = nullptr;
    QLineEdit* m_netMac = nullptr;
    QPushButton* m_detect = nullptr;
    QPushButton* m_update = nullptr;
    QFrame* m_baudFrame = nullptr;
    QLabel* m_baudLabel = nullptr;
    QComboBox* m_baudList = nullptr;
    QPushButton* m_baudApply = nullptr;
    // The reads of the device's settings: the controls wait for their answers.
    CReadingGate* m_gate = nullptr;
    // Last: a reply never reaches a dialog being destroyed.
    LinkCallReceiver m_calls;
};

// Runs the dialog modally; true when it ended after a successful connection.
bool RunConnectConfigDlg(CCommunicateManager& link, QWidget* parent,
                         std::function<void()> refreshSwitchPage = {},
                         std::function<void(QWidget*)> openLoopSerial = {});

} // namespace quorlen

/*
 * The connection dialog chooses a network or serial link and a protocol, and connects or
 * disconnects through ConnectConfigActions. It also searches for devices and reads or writes a
 * device's network settings and serial rate. The link type and protocol live in m_linkType and
 * m_protocol; setControlsFromMembers copies them to the radio buttons and readMembersFromControls
 * copies them back before they are used. Device reads and writes go through CallLink, each reply
 * being applied to the fields when it arrives, and m_gate is told of each expected read. A
 * successful connect accepts the dialog, and Enter and Escape never close it.
 */
#include "devicecfg/ui/ConnectConfigDlg.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>
#include <string>

#include "base/LangText.h"
#include "base/SysConfManager.h"
#include "devicecfg/ConnectConfigActions.h"
#include "link/CommunicateManager.h"
#include "shell/CommandIds.h"
#include "shell/CurrentUser.h"
#include "shell/DeviceIdentification.h"
#include "shell/FrameView.h"
#include "shell/SarnovaApp.h"
#include "widgets/CommandRegistry.h"
#include "widgets/FrameSite.h"
#include "widgets/JobLoop.h"
#include "widgets/ListColumns.h"
#include "widgets/PackText.h"
#include "widgets/ReadingGate.h"
#include "widgets/TemplateText.h"

namespace quorlen {

namespace {

constexpr const char* kSection = "ConnectConfigDlg";
// Every edit made by makeEdit takes at most this many characters, and texts copied from the search
// list are cut to the same length.
constexpr int kMaxFieldText = 255;
// OnConnect empties the window list of each of these walls, from 0 up to 5.
constexpr int kWallCount = 6;
// The search list's columns are at least this wide, also while the list is empty.
const QList<int> kSearchListWidths = {50, 100, 100, 120, 100};

// Looks up texts in the language pack under the dialog's section.
const PackSection lang{kSection};

// Without the application object (a dialog run on its own) the main frame takes the device's changes.
class FrameIdentifyHooks : public DeviceIdentifyHooks {
public:
    void UpdateDevicePanels() override {
        if (FrameSite* site = GetFrameSite()) {
            site->UpdateDevicePanels();
        }
    }
    void SetViewModeAndSwitch(int viewMode) override {
        if (FrameSite* site = GetFrameSite()) {
            site->SetViewModeAndSwitch(viewMode);
        }
    }
};

// Returns the application's host when an application object exists, else the frame-backed hooks
// passed in, which the caller keeps alive for the call.
DeviceIdentifyHooks& identifyHooks(FrameIdentifyHooks& withoutApp) {
    if (CSarnovaApp* app = GetSarnovaApp()) {
        return app->Host();
    }
    return withoutApp;
}

QPushButton* makeButton(const QString& name, QWidget* parent) {
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    // Enter must never press a button of this dialog.
    button->setAutoDefault(false);
    return button;
}

QLineEdit* makeEdit(const QString& name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(kMaxFieldText);
    return edit;
}

// Leading and trailing spaces are dropped before a field's text goes to the link.
std::string textOf(const QLineEdit* edit) {
    return edit->text().trimmed().toStdString();
}

} // namespace

CConnectConfigDlg::CConnectConfigDlg(CCommunicateManager& link, QWidget* parent,
                                     std::function<void()> refreshSwitchPage,
                                     std::function<void(QWidget*)> openLoopSerial)
    : QDialog(parent), m_link(link), m_refreshSwitchPage(std::move(refreshSwitchPage)),
      m_openLoopSerial(std::move(openLoopSerial)) {
    setObjectName(QStringLiteral("connectConfigDlg"));
    setWindowTitle(TemplateText("Communication configuration", "通讯配置", "通訊配置"));
    setWindowIcon(QApplication::windowIcon());
    buildLayout();
    // The gate exists before any device read is started, since every read calls Expect on it.
    m_gate = new CReadingGate(this);
    applyTexts();
    loadSettings();
    fillSerialPorts();
    // Shows the last serial rate stored in the settings, or 115200 when none is stored.
    m_curBaud->setText(QString::number(CSysConfManager().GetInt("LastComRate", "LastComRate", 115200)));
    m_searchList->setToolTip(lang("strTip1"));
    m_search->setToolTip(lang("strTip2"));
    m_advanced->setToolTip(lang("strTip3"));
    m_update->setToolTip(lang("strTip4"));
    m_detect->setToolTip(lang("strTip5"));
    // The list holds the device rates in kDeviceBaudRates order with the first one chosen;
    // ApplyBaudRate and the rate read work with the list index, not with the rate.
    for (int rate : kDeviceBaudRates) {
        m_baudList->addItem(QString::number(rate));
    }
    m_baudList->setCurrentIndex(0);
    const int level = GetCurrentUser().level;
    // Scene users and normal users see neither the advanced button nor the loop serial button.
    if (level == kLevelSceneUser || level == kLevelNormalUser) {
        m_advanced->hide();
        m_loopSerial->hide();
    }
    // The loop serial button is enabled only when a callback was given.
    m_loopSerial->setEnabled(static_cast<bool>(m_openLoopSerial));
}

CConnectConfigDlg::~CConnectConfigDlg() = default;

void CConnectConfigDlg::buildLayout() {
    auto* root = new QVBoxLayout(this);
    buildLinkGroup(root);
    buildSearchGroup(root);
}

// Network or serial link, TCP or UDP, the address, the serial port with its current rate, and connect.
void CConnectConfigDlg::buildLinkGroup(QVBoxLayout* root) {
    m_linkGroup = new QGroupBox(this);
    auto* linkGrid = new QGridLayout(m_linkGroup);
    m_netRadio = new QRadioButton(m_linkGroup);
    m_netRadio->setObjectName(QStringLiteral("linkNetwork"));
    m_serialRadio = new QRadioButton(m_linkGroup);
    m_serialRadio->setObjectName(QStringLiteral("linkSerial"));
    auto* linkTypes = new QButtonGroup(m_linkGroup);
    // The button IDs 0 and 1 match the values m_linkType takes; the protocol IDs match m_protocol
    // the same way.
    linkTypes->addButton(m_netRadio, 0);
    linkTypes->addButton(m_serialRadio, 1);
    m_tcpRadio = new QRadioButton(QStringLiteral("TCP"), m_linkGroup);
    m_tcpRadio->setObjectName(QStringLiteral("protocolTcp"));
    m_udpRadio = new QRadioButton(QStringLiteral("UDP"), m_linkGroup);
    m_udpRadio->setObjectName(QStringLiteral("protocolUdp"));
    auto* protocols = new QButtonGroup(m_linkGroup);
    protocols->addButton(m_tcpRadio, 0);
    protocols->addButton(m_udpRadio, 1);
    m_addressLabel = new QLabel(m_linkGroup);
    m_address = makeEdit(QStringLiteral("deviceAddress"), m_linkGroup);
    m_serialLabel = new QLabel(m_linkGroup);
    m_serialLabel->setObjectName(QStringLiteral("serialPortLabel"));
    m_serialPorts = new QComboBox(m_linkGroup);
    m_serialPorts->setObjectName(QStringLiteral("serialPort"));
    m_curBaudLabel = new QLabel(m_linkGroup);
    m_curBaud = makeEdit(QStringLiteral("currentBaud"), m_linkGroup);
    m_curBaud->setReadOnly(true);
    m_connect = makeButton(QStringLiteral("connectButton"), m_linkGroup);
    // Checkable so that its pressed state can show the link state, which applyTexts sets.
    m_connect->setCheckable(true);
    linkGrid->addWidget(m_netRadio, 0, 0);
    linkGrid->addWidget(m_tcpRadio, 0, 1);
    linkGrid->addWidget(m_udpRadio, 0, 2);
    linkGrid->addWidget(m_addressLabel, 1, 0);
    linkGrid->addWidget(m_address, 1, 1, 1, 2);
    linkGrid->addWidget(m_serialRadio, 2, 0);
    linkGrid->addWidget(m_serialLabel, 3, 0);
    linkGrid->addWidget(m_serialPorts, 3, 1, 1, 2);
    linkGrid->addWidget(m_curBaudLabel, 4, 0);
    linkGrid->addWidget(m_curBaud, 4, 1, 1, 2);
    linkGrid->addWidget(m_connect, 5, 2);
    root->addWidget(m_linkGroup);

    // A click on either link type copies the radio buttons back into the members at once.
    connect(linkTypes, &QButtonGroup::idClicked, this, [this] { readMembersFromControls(); });
    connect(m_connect, &QPushButton::clicked, this, &CConnectConfigDlg::OnConnect);
}

// The search list with its buttons, the device's network settings and the rate of the serial line.
void CConnectConfigDlg::buildSearchGroup(QVBoxLayout* root) {
    m_searchGroup = new QGroupBox(this);
    auto* searchBox = new QVBoxLayout(m_searchGroup);
    m_searchList = new QTreeWidget(m_searchGroup);
    m_searchList->setObjectName(QStringLiteral("searchList"));
    m_searchList->setRootIsDecorated(false);
    m_searchList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_searchList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_searchList->header()->setSectionsMovable(true);
    m_searchList->setHeaderLabels({lang("strNO"), lang("strIPAdrees"), lang("strNetmask"),
                                   lang("strMACAdrees"), lang("strIntroductions")});
    FitColumns(m_searchList, m_searchList->header(), kSearchListWidths);
    searchBox->addWidget(m_searchList);
    auto* buttons = new QHBoxLayout;
    m_search = makeButton(QStringLiteral("searchButton"), m_searchGroup);
    m_sweep = makeButton(QStringLiteral("sweepButton"), m_searchGroup);
    m_sweep->setText(QStringLiteral("travers_ip_search"));
    m_advanced = makeButton(QStringLiteral("advancedButton"), m_searchGroup);
    m_loopSerial = makeButton(QStringLiteral("loopSerialButton"), m_searchGroup);
    for (QPushButton* b : {m_search, m_sweep, m_advanced, m_loopSerial}) {
        buttons->addWidget(b);
    }
    searchBox->addLayout(buttons);

    buildNetworkGroup(searchBox);
    buildBaudFrame(searchBox);
    root->addWidget(m_searchGroup, 1);

    connect(m_search, &QPushButton::clicked, this, &CConnectConfigDlg::SearchDevices);
    connect(m_sweep, &QPushButton::clicked, this, &CConnectConfigDlg::SweepDevices);
    connect(m_searchList, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { onSearchListDblClk(item); });
    connect(m_advanced, &QPushButton::clicked, this, &CConnectConfigDlg::OnAdvanced);
    connect(m_loopSerial, &QPushButton::clicked, this, [this] {
        if (m_openLoopSerial) {
            m_openLoopSerial(this);
        }
    });
}

// The device's address, mask, gateway and MAC, read and written.
void CConnectConfigDlg::buildNetworkGroup(QVBoxLayout* searchBox) {
    m_advancedGroup = new QGroupBox(m_searchGroup);
    m_advancedGroup->setObjectName(QStringLiteral("advancedGroup"));
    auto* netGrid = new QGridLayout(m_advancedGroup);
    m_ipLabel = new QLabel(m_advancedGroup);
    m_maskLabel = new QLabel(m_advancedGroup);
    m_gatewayLabel = new QLabel(m_advancedGroup);
    m_macLabel = new QLabel(m_advancedGroup);
    m_netIp = makeEdit(QStringLiteral("netIp"), m_advancedGroup);
    m_netMask = makeEdit(QStringLiteral("netMask"), m_advancedGroup);
    m_netGateway = makeEdit(QStringLiteral("netGateway"), m_advancedGroup);
    m_netMac = makeEdit(QStringLiteral("netMac"), m_advancedGroup);
    m_detect = makeButton(QStringLiteral("detectButton"), m_advancedGroup);
    m_update = makeButton(QStringLiteral("updateButton"), m_advancedGroup);
    const std::pair<QLabel*, QLineEdit*> rows[] = {{m_ipLabel, m_netIp},
                                                   {m_maskLabel, m_netMask},
                                                   {m_gatewayLabel, m_netGateway},
                                                   {m_macLabel, m_netMac}};
    // Four rows put address, mask, gateway and MAC beside their edits; detect and update sit to
    // the right of the first two rows.
    for (int r = 0; r < 4; ++r) {
        netGrid->addWidget(rows[r].first, r, 0);
        netGrid->addWidget(rows[r].second, r, 1);
    }
    netGrid->addWidget(m_detect, 0, 2);
    netGrid->addWidget(m_update, 1, 2);
    searchBox->addWidget(m_advancedGroup);

    connect(m_detect, &QPushButton::clicked, this, &CConnectConfigDlg::ReadDeviceNetwork);
    connect(m_update, &QPushButton::clicked, this, &CConnectConfigDlg::WriteDeviceNetwork);
}

void CConnectConfigDlg::buildBaudFrame(QVBoxLayout* searchBox) {
    m_baudFrame = new QFrame(m_searchGroup);
    m_baudFrame->setObjectName(QStringLiteral("baudFrame"));
    m_baudFrame->setFrameShape(QFrame::StyledPanel);
    auto* baudRow = new QHBoxLayout(m_baudFrame);
    m_baudLabel = new QLabel(m_baudFrame);
    m_baudList = new QComboBox(m_baudFrame);
    m_baudList->setObjectName(QStringLiteral("baudList"));
    m_baudApply = makeButton(QStringLiteral("baudApply"), m_baudFrame);
    baudRow->addWidget(m_baudLabel);
    baudRow->addWidget(m_baudList, 1);
    baudRow->addWidget(m_baudApply);
    searchBox->addWidget(m_baudFrame);

    connect(m_baudApply, &QPushButton::clicked, this, &CConnectConfigDlg::ApplyBaudRate);
}

void CConnectConfigDlg::applyTexts() {
    // applyTexts runs again after every connect or disconnect, so the button's text and checked
    // state follow the link.
    const bool linked = m_link.IsConnected() != 0;
    m_connect->setText(lang(linked ? "strBtnText2" : "strBtnText1"));
    m_connect->setChecked(linked);
    m_ipLabel->setText(lang("strIPAdrees"));
    m_maskLabel->setText(lang("strNetmask"));
    m_gatewayLabel->setText(lang("strGateway"));
    m_macLabel->setText(lang("strMACAdrees"));
    m_baudLabel->setText(lang("strBaudRate"));
    m_detect->setText(lang("strDetect"));
    m_update->setText(lang("strUpdate"));
    m_baudApply->setText(lang("strApply"));
    m_search->setText(lang("strSearch"));
    m_loopSerial->setText(lang("strLoopserial"));
    m_advancedGroup->setTitle(lang("strCommunication"));
    m_searchGroup->setTitle(lang("strSearchDeviceText"));
    m_addressLabel->setText(lang("strDeviceIP"));
    m_netRadio->setText(lang("strNetConnect"));
    // The serial label is set only when ports were listed; when there are none, the text
    // fillSerialPorts set is kept.
    if (m_serialPorts->count() > 0) {
        m_serialLabel->setText(lang("strSerialPort"));
    }
    m_curBaudLabel->setText(lang("strCurBaudRate"));
    m_serialRadio->setText(lang("strSeriallPortConnect"));
    m_linkGroup->setTitle(lang("strDeviceCommunicationConfigText"));
}

void CConnectConfigDlg::loadSettings() {
    const CSysConfManager settings;
    std::string address = settings.GetDefaultIP();
    // Uses a fixed address when the settings hold none.
    if (address.empty()) {
        address = "192.168.1.200";
    }
    m_address->setText(QString::fromStdString(address));
    // Any stored mode other than 1 means a network link.
    m_linkType = settings.GetInt("DefaultAdddresss", "LastMode", 0) == 1 ? 1 : 0;
    m_netIp->setText(QStringLiteral("192.168.1.200"));
    m_netMask->setText(QStringLiteral("255.255.255.0"));
    m_netGateway->setText(QStringLiteral("192.168.1.1"));
    m_netMac->setText(QStringLiteral("00-78-DC-E6-78-48"));
    // Focus and the selection start on the MAC field.
    m_netMac->setFocus();
    m_netMac->selectAll();
    // Any stored protocol other than 1 means TCP.
    m_protocol = settings.GetTCPorUDP() == 1 ? 1 : 0;
    setControlsFromMembers();
}

void CConnectConfigDlg::fillSerialPorts() {
    std::string list;
    // The link gives the port names as one comma-separated text; empty entries are skipped.
    m_link.EnumSerialPorts(list);
    std::vector<std::pair<int, QString>> ports;
    for (const QString& name : QString::fromStdString(list).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const auto index = SerialPortIndexOfName(name.toStdString());
        // A name that SerialPortIndexOfName does not recognise gets -1, so it sorts ahead of every
        // numbered port.
        ports.emplace_back(index.value_or(-1), name);
    }
    // With no serial ports the link is forced to network and the serial controls are disabled.
    if (ports.empty()) {
        m_linkType = 0;
        m_serialRadio->setEnabled(false);
        m_serialPorts->setEnabled(false);
        m_serialLabel->setText(lang("strIDC_LABEL_DEV_COM_Text"));
        setControlsFromMembers();
        return;
    }
    // In port-number order, so that COM10 follows COM9.
    std::sort(ports.begin(), ports.end());
    for (const auto& port : ports) {
        m_serialPorts->addItem(port.second);
    }
    // The last port in sorted order, the one with the highest number, is chosen.
    m_serialPorts->setCurrentIndex(m_serialPorts->count() - 1);
    m_serialLabel->setText(lang("strSerialPort"));
}

void CConnectConfigDlg::setControlsFromMembers() {
    (m_linkType == 1 ? m_serialRadio : m_netRadio)->setChecked(true);
    (m_protocol == 1 ? m_udpRadio : m_tcpRadio)->setChecked(true);
}

void CConnectConfigDlg::readMembersFromControls() {
    m_linkType = m_serialRadio->isChecked() ? 1 : 0;
    m_protocol = m_udpRadio->isChecked() ? 1 : 0;
}

void CConnectConfigDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_firstShow) {
        // The dialog opens with the advanced section folded away.
        m_firstShow = false;
        toggleAdvanced();
    }
}

void CConnectConfigDlg::toggleAdvanced() {
    // Flips the section: 0 means folded, so a folded section expands and an expanded one folds.
    // adjustSize then resizes the dialog to fit.
    const bool expand = m_advancedExpanded == 0;
    m_advanced->setText(lang(expand ? "strIDC_BTN_ADVANCE_NETCFG_Text2" : "strIDC_BTN_ADVANCE_NETCFG_Text1"));
    m_advancedExpanded = expand ? 1 : 0;
    m_advancedGroup->setVisible(expand);
    m_baudFrame->setVisible(expand);
    adjustSize();
}

void CConnectConfigDlg::keyPressEvent(QKeyEvent* event) {
    // Only the close button or a successful connection ends the dialog.
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CConnectConfigDlg::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // Keeps the offset from the frame's top-left corner to the press point, so that
        // mouseMoveEvent holds that point under the cursor.
        m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
    }
    QDialog::mousePressEvent(event);
}

void CConnectConfigDlg::mouseMoveEvent(QMouseEvent* event) {
    // The dialog is dragged by its background as by its caption.
    if (event->buttons() & Qt::LeftButton) {
        move(event->globalPosition().toPoint() - m_dragOffset);
    }
    QDialog::mouseMoveEvent(event);
}

void CConnectConfigDlg::OnConnect() {
    // Without a frame site the previews and windows are left alone and only the link changes.
    if (FrameSite* site = GetFrameSite()) {
        // Live pictures end before the link they come through changes.
        site->CloseAllPreviews();
        // The windows are the previous device's: none stays, whether the link then comes up or not.
        for (int wall = 0; wall < kWallCount; ++wall) {
            site->View().RemoveAllWindows(wall);
        }
        // The first wall is then selected, both through the command and directly in the view.
        site->Commands().Trigger(cmd::kFirstWall);
        site->View().SetCurrentWall(0);
    }
    ConnectConfigActions actions(m_link);
    if (m_link.IsConnected()) {
        FrameIdentifyHooks withoutApp;
        actions.DisconnectLink(identifyHooks(withoutApp));
    } else {
        // The radio buttons are read before the choice is built, so the link uses what is shown.
        readMembersFromControls();
        ConnectChoice choice;
        choice.linkType = m_linkType;
        choice.protocol = m_protocol;
        choice.address = textOf(m_address);
        choice.serialPortName = m_serialPorts->currentText().toStdString();
        // The rate is taken from the current-rate field; text that is not a number gives 0.
        choice.serialRate = m_curBaud->text().toInt();
        FrameIdentifyHooks withoutApp;
        actions.ConnectLink(choice, identifyHooks(withoutApp));
    }
    applyTexts();
    // The link state is read again after the action, and the dialog closes only when the link is
    // up.
    const bool linked = m_link.IsConnected() != 0;
    updateStatusBar(linked);
    // The switch page lays itself out for the device now linked, or for none.
    if (m_refreshSwitchPage) {
        m_refreshSwitchPage();
    }
    if (linked) {
        accept();
    }
}

void CConnectConfigDlg::updateStatusBar(bool connected) {
    if (FrameSite* site = GetFrameSite()) {
        site->SetLinkStateText(lang(connected ? "strConnected" : "strNonConnected"));
    }
}

std::vector<SearchRow> CConnectConfigDlg::runSearch(const QString& title,
                                                    std::function<std::vector<SearchRow>()> search) {
    QDialog progress(this);
    progress.setObjectName(QStringLiteral("searchProgress"));
    progress.setWindowTitle(title);
    // Without a close button the progress window cannot be dismissed while the search runs.
    progress.setWindowFlags(progress.windowFlags() & ~Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(&progress);
    auto* bar = new QProgressBar(&progress);
    // A range of 0..0 makes the bar show activity with no known end.
    bar->setRange(0, 0);
    layout->addWidget(bar);
    progress.setModal(true);
    progress.show();

    // The search's own message boxes need this thread meanwhile.
    BackgroundJob job("device search");
    std::vector<SearchRow> rows =
        RunJobWhileHandlingEvents<std::vector<SearchRow>>(job, [search = std::move(search)](JobControl&) {
            return search();
        }).value_or(std::vector<SearchRow>{});
    progress.hide();
    return rows;
}

void CConnectConfigDlg::fillSearchList(const std::vector<SearchRow>& rows) {
    // Updates stay off while the list is cleared and refilled; the columns are then fitted to the
    // new texts.
    m_searchList->setUpdatesEnabled(false);
    m_searchList->clear();
    for (const SearchRow& row : rows) {
        auto* item = new QTreeWidgetItem(m_searchList);
        // The column order matches the header labels: number, address, mask, MAC, introduction.
        const std::string* texts[] = {&row.number, &row.ipAddress, &row.subnetMask, &row.macAddress,
                                      &row.introduction};
        for (int c = 0; c < 5; ++c) {
            item->setText(c, QString::fromStdString(*texts[c]));
        }
    }
    FitColumns(m_searchList, m_searchList->header(), kSearchListWidths);
    m_searchList->setUpdatesEnabled(true);
}

void CConnectConfigDlg::SearchDevices() {
    CCommunicateManager& link = m_link;
    fillSearchList(
        runSearch(m_search->text(), [&link] { return ConnectConfigActions(link).SearchByBroadcast(); }));
    // Only the broadcast search copies the radio buttons back into the members afterwards.
    ConnectConfigActions::TellSearchFinished();
    readMembersFromControls();
}

void CConnectConfigDlg::SweepDevices() {
    CCommunicateManager& link = m_link;
    fillSearchList(runSearch(m_sweep->text(), [&link] { return ConnectConfigActions(link).SweepSearch(); }));
    ConnectConfigActions::TellSearchFinished();
}

void CConnectConfigDlg::onSearchListDblClk(QTreeWidgetItem* item) {
    if (!item) {
        return;
    }
    // The column 1 address goes to both the connect address and the device-network address; the
    // gateway field keeps its text.
    const QString ip = item->text(1).left(kMaxFieldText);
    m_address->setText(ip);
    m_netIp->setText(ip);
    m_netMask->setText(item->text(2).left(kMaxFieldText));
    m_netMac->setText(item->text(3).left(kMaxFieldText));
}

// The device's settings go through the link's calls, one call per exchange in the order the device saw
// them before; every outcome is told by the actions as it was, the dialog applies the answer when it comes.
void CConnectConfigDlg::OnAdvanced() {
    // Only when unfolding: the network read and the rate read start, and the section opens without
    // waiting for them; folding sends nothing.
    if (m_advancedExpanded == 0) {
        // The section unfolds at once and fills in as the two reads answer.
        ReadDeviceNetwork();
        m_gate->Expect();
        CallLink<std::optional<int>>(
            m_link.Calls(), m_calls, "GCOM",
            [](CCommunicateManager& link) { return ConnectConfigActions(link).ReadDeviceBaudIndex(); },
            [this](const LinkReply<std::optional<int>>& reply) {
                m_gate->Arrived();
                // A cancelled reply, or one without an index, leaves the rate choice as it was.
                if (!reply.Cancelled() && reply.Value()) {
                    m_baudList->setCurrentIndex(*reply.Value());
                }
            });
    }
    toggleAdvanced();
}

void CConnectConfigDlg::ReadDeviceNetwork() {
    m_gate->Expect();
    CallLink<std::optional<NetworkInputs>>(
        m_link.Calls(), m_calls, "RNET",
        [](CCommunicateManager& link) { return ConnectConfigActions(link).ReadDeviceNetwork(); },
        [this](const LinkReply<std::optional<NetworkInputs>>& reply) {
            m_gate->Arrived();
            // On a cancelled or empty reply the fields keep their text.
            if (reply.Cancelled() || !reply.Value()) {
                return;
            }
            const NetworkInputs& texts = *reply.Value();
            m_netMac->setText(QString::fromStdString(texts.macAddress));
            m_netIp->setText(QString::fromStdString(texts.ipAddress));
            m_netMask->setText(QString::fromStdString(texts.subnetMask));
            m_netGateway->setText(QString::fromStdString(texts.gateway));
        });
}

void CConnectConfigDlg::WriteDeviceNetwork() {
    NetworkInputs inputs;
    inputs.ipAddress = textOf(m_netIp);
    inputs.subnetMask = textOf(m_netMask);
    inputs.gateway = textOf(m_netGateway);
    inputs.macAddress = textOf(m_netMac);
    CallLink<NetworkInputField>(
        m_link.Calls(), m_calls, "WNET",
        [inputs](CCommunicateManager& link) { return ConnectConfigActions(link).WriteDeviceNetwork(inputs); },
        [this](const LinkReply<NetworkInputField>& reply) {
            // The field the reply names gets the focus; a cancelled reply counts as None and moves
            // nothing.
            switch (reply.Cancelled() ? NetworkInputField::None : reply.Value()) {
            case NetworkInputField::IpAddress:
                m_netIp->setFocus();
                break;
            case NetworkInputField::SubnetMask:
                m_netMask->setFocus();
                break;
            case NetworkInputField::Gateway:
                m_netGateway->setFocus();
                break;
            case NetworkInputField::MacAddress:
                m_netMac->setFocus();
                m_netMac->selectAll();
                break;
            case NetworkInputField::None:
                break;
            }
        });
}

void CConnectConfigDlg::ApplyBaudRate() {
    // The members are refreshed from the radio buttons before the rate is applied.
    readMembersFromControls();
    const int index = m_baudList->currentIndex();
    const std::string port = m_serialPorts->currentText().toStdString();
    // Without a link the rate is found on the serial port, trying each rate in turn: also off this thread.
    CallLink<std::optional<int>>(
        m_link.Calls(), m_calls, "SCOM",
        [index, port](CCommunicateManager& link) {
            // The index and port name were captured by value, so the call does not read the
            // controls when it runs.
            return ConnectConfigActions(link).ApplyBaudRate(index, port);
        },
        [this](const LinkReply<std::optional<int>>& reply) {
            if (!reply.Cancelled() && reply.Value()) {
                // The rate in the reply becomes the current rate shown.
                m_curBaud->setText(QString::number(*reply.Value()));
            }
        });
}

// Runs the dialog modally and returns true only when it was accepted, which OnConnect does once
// the link is up.
bool RunConnectConfigDlg(CCommunicateManager& link, QWidget* parent, std::function<void()> refreshSwitchPage,
                         std::function<void(QWidget*)> openLoopSerial) {
    CConnectConfigDlg dialog(link, parent, std::move(refreshSwitchPage), std::move(openLoopSerial));
    return dialog.exec() == QDialog::Accepted;
}

} // namespace quorlen

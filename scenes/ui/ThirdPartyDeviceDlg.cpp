/*
 * Implements the external device dialog: a six-column grid loaded from the device list file, an
 * editor delegate for its cells, and the fields and buttons below it. While the dialog is open the
 * grid is the only copy of the list. OnAddDevice, OnUpdateDevice, OnDeleteDevice and accepted cell
 * edits change its rows, and SaveDeviceList then rebuilds every device from the cells and writes
 * the file. The way column stores a label (TCP, UDP or kSerialLabel), which WayLabel and
 * WayOfLabel turn into the stored connect way and back. m_controls maps the ids given to
 * SetItemText to the labels, buttons and group boxes built here, and ApplyItemText retitles them.
 */
#include "scenes/ui/ThirdPartyDeviceDlg.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>
#include <array>

#include "base/LangText.h"
#include "scenes/ThirdPartyDevice.h"
#include "widgets/NoticePresenter.h"
#include "widgets/PackText.h"
#include "widgets/TemplateText.h"

namespace quorlen {

namespace {

constexpr const char* kSection = "ThirdDev";
constexpr std::array<int, 12> kBaudRates{300,   600,   1200,  2400,  4800,  9600,
                                         19200, 38400, 43000, 56000, 57600, 115200};
// The COM choices always run from COM1 to this count, however many serial ports the machine lists.
constexpr int kComCount = 20;
// Both the way column's serial cell and the serial label that WayLabel and WayOfLabel match hold
// this text, so the three must agree.
const QString kSerialLabel = QStringLiteral("串口");

const PackSection lang{kSection};

// The COM names with the device each one opens on this machine; the stored text is the item's data.
void fillComChoice(QComboBox* box, const std::vector<SerialPortEntry>& ports) {
    // Entry n is shown with the device path of ports[n-1] when that port exists. With two ports,
    // COM1 and COM2 show paths and COM3 to COM20 show only their names. The data is always the
    // bare "COMn", so cells and saved devices never hold the path.
    for (int n = 1; n <= kComCount; ++n) {
        const QString name = QStringLiteral("COM%1").arg(n);
        QString shown = name;
        if (static_cast<std::size_t>(n) <= ports.size()) {
            shown += QStringLiteral(" (%1)").arg(QString::fromStdString(ports[n - 1].devicePath));
        }
        box->addItem(shown, name);
    }
}

// Shown text and data are the same number, so a stored baud-rate cell finds its entry through
// findData.
void fillBaudChoice(QComboBox* box) {
    for (int rate : kBaudRates) {
        box->addItem(QString::number(rate), QString::number(rate));
    }
}

// The grid's in-place editors: choices for the way, COM and baud-rate columns, text for the others. An
// edit reaches the cell only when the dialog accepts it.
class DeviceCellDelegate : public QStyledItemDelegate {
public:
    DeviceCellDelegate(CThirdPartyDeviceDlg& dlg, std::vector<SerialPortEntry> ports)
        : QStyledItemDelegate(&dlg), m_dlg(dlg), m_ports(std::move(ports)) {}

    // Each call builds a new editor for the column being edited; the view owns it once it is
    // returned.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        switch (index.column()) {
        case CThirdPartyDeviceDlg::kColWay: {
            auto* box = new QComboBox(parent);
            box->addItem(QStringLiteral("TCP"), QStringLiteral("TCP"));
            box->addItem(QStringLiteral("UDP"), QStringLiteral("UDP"));
            // The serial entry shows the language text but stores kSerialLabel, so the cell keeps
            // the label that WayOfLabel maps back to the serial way.
            box->addItem(lang("strUseComm"), kSerialLabel);
            return box;
        }
        case CThirdPartyDeviceDlg::kColCom: {
            auto* box = new QComboBox(parent);
            fillComChoice(box, m_ports);
            return box;
        }
        case CThirdPartyDeviceDlg::kColBaud: {
            auto* box = new QComboBox(parent);
            fillBaudChoice(box);
            return box;
        }
        default:
            return QStyledItemDelegate::createEditor(parent, option, index);
        }
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            // The cell's text is matched against the entries' data. A cell with no matching entry
            // leaves the box on whatever entry it already shows.
            const int entry = box->findData(index.data().toString());
            if (entry >= 0) {
                box->setCurrentIndex(entry);
            }
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }

    // The model is never written here. The new text goes to the dialog, which checks it, sets the
    // cell and saves, so a refused edit leaves the old text in place.
    void setModelData(QWidget* editor, QAbstractItemModel* /*model*/,
                      const QModelIndex& index) const override {
        QString text;
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            text = box->currentData().toString();
        } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            text = line->text();
        } else {
            return;
        }
        // An unchanged value ends here, so simply opening and closing an editor writes nothing to
        // the file.
        if (text == index.data().toString()) {
            return;
        }
        m_dlg.CommitCellEdit(index.row(), index.column(), text);
    }

private:
    // The dialog owns this delegate as its parent, so the reference stays valid for the delegate's
    // whole life.
    CThirdPartyDeviceDlg& m_dlg;
    std::vector<SerialPortEntry> m_ports;
};

} // namespace

// m_ports is filled before the body runs, because buildGrid hands a copy to the delegate and
// buildFields fills the COM choice from it.
CThirdPartyDeviceDlg::CThirdPartyDeviceDlg(QWidget* parent,
                                           std::function<std::vector<SerialPortEntry>()> listPorts)
    : QDialog(parent), m_ports(listPorts ? listPorts() : ListSerialPorts()) {
    setObjectName(QStringLiteral("thirdPartyDeviceDlg"));
    setWindowTitle(TemplateText("Device Management", "设备管理", "裝置管理"));
    // The vertical layout must exist before buildFields, which appends the fields and buttons to
    // layout(). The grid group is added first, so it sits above them.
    auto* layout = new QVBoxLayout(this);
    buildGrid();
    auto* listGroup = new QGroupBox(TemplateText("Device list", "设备列表", "裝置列表"), this);
    // The group box is registered by hand here because it is built outside buildFields' helpers;
    // its id is the one SetItemText uses for the list title below.
    m_controls[1562] = listGroup;
    auto* listLayout = new QVBoxLayout(listGroup);
    listLayout->addWidget(m_grid);
    layout->addWidget(listGroup, 1);
    buildFields();

    LoadDeviceList();
    // The fields start on the first COM and baud entries with TCP checked.
    m_com->setCurrentIndex(0);
    m_baud->setCurrentIndex(0);
    m_tcp->setChecked(true);
    // Each id below is a key stored in m_controls by this constructor or buildFields.
    SetItemText(1562, lang("strDeviceList").toStdString());
    SetItemText(1563, lang("strDeviceName").toStdString());
    SetItemText(1564, lang("strConStyle").toStdString());
    SetItemText(1399, lang("strUseTCP").toStdString());
    SetItemText(1400, lang("strUseUDP").toStdString());
    SetItemText(1401, lang("strUseComm").toStdString());
    SetItemText(1566, lang("strPort").toStdString());
    SetItemText(1567, lang("strCOM").toStdString());
    SetItemText(1548, lang("strBaudRate").toStdString());
    SetItemText(1, lang("strAddDev").toStdString());
    SetItemText(2, lang("strDeleteDev").toStdString());
    SetItemText(1363, lang("strUpdateDevInfo").toStdString());
    ApplyTexts();
}

void CThirdPartyDeviceDlg::buildGrid() {
    m_grid = new QTableWidget(0, kColumnCount, this);
    m_grid->setObjectName(QStringLiteral("deviceGrid"));
    m_grid->setHorizontalHeaderLabels({lang("strDeviceName"), lang("strConStyle"), QStringLiteral("IP"),
                                       lang("strPort"), QStringLiteral("COM口"), lang("strBaudRate")});
    // The six widths follow the Column order; the baud-rate column is narrower than the rest.
    const std::array<int, kColumnCount> widths{100, 100, 100, 100, 100, 50};
    for (int c = 0; c < kColumnCount; ++c) {
        m_grid->setColumnWidth(c, widths[static_cast<std::size_t>(c)]);
    }
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Editing starts on a double click, on a click in an already selected cell, or on the
    // platform's edit key.
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                            QAbstractItemView::EditKeyPressed);
    m_grid->setItemDelegate(new DeviceCellDelegate(*this, m_ports));
    // The clicked cell is ignored; OnListClick reads the selected row instead, which single-row
    // selection keeps to one row.
    connect(m_grid, &QTableWidget::cellClicked, this, [this] { OnListClick(); });
}

void CThirdPartyDeviceDlg::buildFields() {
    auto* fields = new QGridLayout;
    // Every label is stored under its id so that ApplyItemText can find it later.
    auto label = [this](std::int32_t id, const char* text) {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        m_controls[id] = l;
        return l;
    };
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("deviceName"));
    fields->addWidget(label(1563, "Device name"), 0, 0);
    fields->addWidget(m_name, 0, 1);

    auto* wayGroup = new QGroupBox(TemplateText("Connection", "连接方式", "連線方式"), this);
    m_controls[1564] = wayGroup;
    auto* wayLayout = new QHBoxLayout(wayGroup);
    auto radio = [this, wayGroup, wayLayout](std::int32_t id, const char* name, const char* text) {
        auto* r = new QRadioButton(QString::fromLatin1(text), wayGroup);
        r->setObjectName(QString::fromLatin1(name));
        m_controls[id] = r;
        wayLayout->addWidget(r);
        return r;
    };
    m_tcp = radio(1399, "wayTcp", "TCP");
    m_udp = radio(1400, "wayUdp", "UDP");
    m_serial = radio(1401, "waySerial", "Serial port");
    fields->addWidget(wayGroup, 1, 0, 1, 4);

    m_ip = new QLineEdit(this);
    m_ip->setObjectName(QStringLiteral("ipAddress"));
    // The validator only limits the text to digits and dots, at most 15 characters; whether the
    // address is well formed is checked later, when a device is added or a cell is edited.
    m_ip->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]{0,15}")), m_ip));
    fields->addWidget(label(1565, "IP"), 2, 0);
    fields->addWidget(m_ip, 2, 1);
    m_port = new QLineEdit(this);
    m_port->setObjectName(QStringLiteral("port"));
    // Only digits are accepted here, of any length; the 0-65535 range is checked separately.
    m_port->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_port));
    fields->addWidget(label(1566, "Port"), 2, 2);
    fields->addWidget(m_port, 2, 3);

    m_com = new QComboBox(this);
    m_com->setObjectName(QStringLiteral("comPort"));
    fillComChoice(m_com, m_ports);
    fields->addWidget(label(1567, "COM"), 3, 0);
    fields->addWidget(m_com, 3, 1);
    m_baud = new QComboBox(this);
    m_baud->setObjectName(QStringLiteral("baudRate"));
    fillBaudChoice(m_baud);
    fields->addWidget(label(1548, "Baud rate"), 3, 2);
    fields->addWidget(m_baud, 3, 3);

    auto* buttons = new QHBoxLayout;
    auto button = [this, buttons](std::int32_t id, const char* name, const char* text) {
        auto* b = new QPushButton(QString::fromLatin1(text), this);
        b->setObjectName(QString::fromLatin1(name));
        // Enter and Esc belong to the dialog (add and delete), whichever control has the focus.
        b->setAutoDefault(false);
        m_controls[id] = b;
        buttons->addWidget(b);
        return b;
    };
    connect(button(1, "addDevice", "Add Device"), &QPushButton::clicked, this, [this] { OnAddDevice(); });
    connect(button(2, "deleteDevice", "Delete Device"), &QPushButton::clicked, this,
            [this] { OnDeleteDevice(); });
    connect(button(1363, "updateDevice", "Update device information"), &QPushButton::clicked, this,
            [this] { OnUpdateDevice(); });

    // layout() is the QVBoxLayout the constructor made, so this cast relies on that layout being
    // created before buildFields runs.
    auto* outer = qobject_cast<QVBoxLayout*>(layout());
    outer->addLayout(fields);
    outer->addLayout(buttons);
}

bool CThirdPartyDeviceDlg::IsValidIp(const std::string& text) {
    return IsValidDeviceIp(text);
}

QString CThirdPartyDeviceDlg::WayLabel(const std::string& way) {
    // Any way other than UDP or serial is shown as TCP.
    if (way == kConnectUdp) {
        return QStringLiteral("UDP");
    }
    if (way == kConnectSerial) {
        return kSerialLabel;
    }
    return QStringLiteral("TCP");
}

std::string CThirdPartyDeviceDlg::WayOfLabel(const QString& label) {
    // The reverse mapping: any label other than UDP or kSerialLabel reads as TCP, so a cell with
    // unknown text is saved as TCP.
    if (label == QStringLiteral("UDP")) {
        return kConnectUdp;
    }
    if (label == kSerialLabel) {
        return kConnectSerial;
    }
    return kConnectTcp;
}

void CThirdPartyDeviceDlg::setRow(int row, const QStringList& cells) {
    // Missing items are created. Extra cells are ignored, and a shorter list leaves the remaining
    // columns as they were.
    for (int c = 0; c < kColumnCount && c < cells.size(); ++c) {
        auto* item = m_grid->item(row, c);
        if (!item) {
            item = new QTableWidgetItem;
            m_grid->setItem(row, c, item);
        }
        item->setText(cells[c]);
    }
}

void CThirdPartyDeviceDlg::LoadDeviceList() {
    // Clearing the grid first means a reload replaces the rows instead of adding to them.
    m_grid->setRowCount(0);
    const ThirdPartyDeviceList list = LoadThirdPartyDevices(kThirdPartyDevicesName);
    for (const CThirdPartyDevice& d : list.devices) {
        const int row = m_grid->rowCount();
        m_grid->insertRow(row);
        setRow(row, {QString::fromStdString(d.GetDevName()), WayLabel(d.GetConectWay()),
                     QString::fromStdString(d.GetIp()), QString::fromStdString(d.GetPort()),
                     QString::fromStdString(d.GetComPort()), QString::fromStdString(d.GetBaudRate())});
    }
    // The devices that were read are still shown; the notice only tells the operator that the file
    // was damaged.
    if (list.damaged) {
        PresentNotice(kDeviceListDamagedNotice);
    }
}

void CThirdPartyDeviceDlg::SaveDeviceList() {
    std::vector<CThirdPartyDevice> devices;
    auto cell = [this](int row, int column) {
        const auto* item = m_grid->item(row, column);
        return item ? item->text() : QString();
    };
    for (int row = 0; row < m_grid->rowCount(); ++row) {
        // An empty cell or a missing item saves as an empty string, and the way label is turned
        // back into its connect way. The last two device values are always saved empty.
        devices.emplace_back(cell(row, kColName).toStdString(), WayOfLabel(cell(row, kColWay)),
                             cell(row, kColIp).toStdString(), cell(row, kColPort).toStdString(),
                             cell(row, kColCom).toStdString(), cell(row, kColBaud).toStdString(),
                             std::string(), std::string());
    }
    // The grid keeps its rows when the write fails, so the operator's edits stay visible.
    if (!SaveThirdPartyDevices(std::move(devices), kThirdPartyDevicesName)) {
        PresentNotice(kDeviceListNotSavedNotice);
    }
}

std::string CThirdPartyDeviceDlg::selectedWay() const {
    if (m_udp->isChecked()) {
        return kConnectUdp;
    }
    if (m_serial->isChecked()) {
        return kConnectSerial;
    }
    return kConnectTcp;
}

QString CThirdPartyDeviceDlg::ipText() const {
    // An empty address field reads as the address control's empty value.
    const QString text = m_ip->text();
    return text.isEmpty() ? QStringLiteral("0.0.0.0") : text;
}

QStringList CThirdPartyDeviceDlg::fieldCells() const {
    // The cells are in Column order; COM and baud come from the entries' data, never from the
    // shown text.
    return {m_name->text(), WayLabel(selectedWay()),         ipText(),
            m_port->text(), m_com->currentData().toString(), m_baud->currentData().toString()};
}

void CThirdPartyDeviceDlg::OnAddDevice() {
    // A row without a name item counts as an empty name in the duplicate check.
    std::vector<std::string> names;
    for (int row = 0; row < m_grid->rowCount(); ++row) {
        const auto* item = m_grid->item(row, kColName);
        names.push_back(item ? item->text().toStdString() : std::string());
    }
    const NewDeviceFields fields{m_name->text().toStdString(), selectedWay(), ipText().toStdString(),
                                 m_port->text().toStdString()};
    // CheckNewDevice sees only the name, way, address and port. When it refuses, the notice is
    // shown and the grid and file stay unchanged.
    if (const auto refusal = CheckNewDevice(names, fields)) {
        PresentNotice(Notice(*refusal));
        return;
    }
    const int row = m_grid->rowCount();
    m_grid->insertRow(row);
    setRow(row, fieldCells());
    SaveDeviceList();
}

void CThirdPartyDeviceDlg::OnDeleteDevice() {
    const QModelIndexList selected = m_grid->selectionModel()->selectedRows();
    // Only the first selected row is removed. With no selection nothing is removed, but the list
    // is written again anyway.
    if (!selected.isEmpty()) {
        m_grid->removeRow(selected.first().row());
    }
    SaveDeviceList();
}

void CThirdPartyDeviceDlg::OnUpdateDevice() {
    const QString name = m_name->text();
    // The row is found by the name field, and only the first row with that name is replaced. With
    // no match the grid is unchanged and the file is still rewritten.
    for (int row = 0; row < m_grid->rowCount(); ++row) {
        const auto* item = m_grid->item(row, kColName);
        if (item && item->text() == name) {
            setRow(row, fieldCells());
            break;
        }
    }
    SaveDeviceList();
}

void CThirdPartyDeviceDlg::selectByData(QComboBox* box, const QString& text) {
    // A text with no matching data leaves the box's current choice as it is.
    const int entry = box->findData(text);
    if (entry >= 0) {
        box->setCurrentIndex(entry);
    }
}

void CThirdPartyDeviceDlg::OnListClick() {
    const QModelIndexList selected = m_grid->selectionModel()->selectedRows();
    if (selected.isEmpty()) {
        return;
    }
    const int row = selected.first().row();
    auto cell = [this, row](int column) {
        const auto* item = m_grid->item(row, column);
        return item ? item->text() : QString();
    };
    m_name->setText(cell(kColName));
    const QString way = cell(kColWay);
    // A way cell that matches none of the three labels leaves the radio buttons as they were.
    if (way == QStringLiteral("TCP")) {
        m_tcp->setChecked(true);
    } else if (way == QStringLiteral("UDP")) {
        m_udp->setChecked(true);
    } else if (way == kSerialLabel) {
        m_serial->setChecked(true);
    }
    m_ip->setText(cell(kColIp));
    m_port->setText(cell(kColPort));
    selectByData(m_com, cell(kColCom));
    selectByData(m_baud, cell(kColBaud));
}

bool CThirdPartyDeviceDlg::OnNotify(int column, const QString& text) {
    // Only the address and port columns are checked; text in any other column is always accepted.
    if (column == kColIp && !IsValidIp(text.toStdString())) {
        PresentNotice(Notice("IP地址不正确"));
        return false;
    }
    if (column == kColPort && !IsPortInRange(text.toStdString())) {
        PresentNotice(Notice("端口号的范围为0-65535!"));
        return false;
    }
    return true;
}

void CThirdPartyDeviceDlg::CommitCellEdit(int row, int column, const QString& text) {
    auto* item = m_grid->item(row, column);
    // The item is normally present, because the grid creates every cell through setRow.
    if (!item || !OnNotify(column, text)) {
        return;
    }
    // Names edited here are not checked; accepted edits are written at once, like every other change.
    item->setText(text);
    SaveDeviceList();
}

void CThirdPartyDeviceDlg::keyPressEvent(QKeyEvent* event) {
    // Enter adds a device and Esc deletes the selected one. Both events are accepted, so Esc does
    // not reach QDialog and does not close the dialog.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        OnAddDevice();
        event->accept();
        return;
    case Qt::Key_Escape:
        OnDeleteDevice();
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void CThirdPartyDeviceDlg::closeEvent(QCloseEvent* event) {
    // Every change has already been written; this closing save writes the grid's current rows once
    // more.
    SaveDeviceList();
    QDialog::closeEvent(event);
}

void CThirdPartyDeviceDlg::ApplyItemText(std::int32_t controlId, const std::string& text) {
    // An id that is not in m_controls is ignored.
    const auto it = m_controls.find(controlId);
    if (it == m_controls.end()) {
        return;
    }
    const QString qtext = QString::fromStdString(text);
    // Radio buttons and push buttons are both QAbstractButton, so they take the second branch, and
    // group boxes get a title instead.
    if (auto* l = qobject_cast<QLabel*>(it->second)) {
        l->setText(qtext);
    } else if (auto* b = qobject_cast<QAbstractButton*>(it->second)) {
        b->setText(qtext);
    } else if (auto* g = qobject_cast<QGroupBox*>(it->second)) {
        g->setTitle(qtext);
    }
}

void CThirdPartyDeviceDlg::ApplyWndText(WindowHandle window, const std::string& text) {
    // The handle is taken to be a QWidget pointer; a null handle does nothing.
    if (auto* w = static_cast<QWidget*>(window)) {
        w->setWindowTitle(QString::fromStdString(text));
    }
}

} // namespace quorlen

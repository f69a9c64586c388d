#pragma once
// The external device list as the operator keeps it: a grid of the devices with in-place editors and the
// fields below it to add, update and delete devices. Every change is written to the list file at once,
// and the list once more when the dialog closes. The plan editor opens it.
#include <QDialog>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/DlgLanSet.h"
#include "link/SerialPortList.h"

class QCloseEvent;
class QComboBox;
class QKeyEvent;
class QLineEdit;
class QRadioButton;
class QTableWidget;

namespace quorlen {

class CThirdPartyDeviceDlg : public QDialog, public CDlgLanSet {
    Q_OBJECT
public:
    enum Column { kColName, kColWay, kColIp, kColPort, kColCom, kColBaud, kColumnCount };

    // `listPorts` gives the machine's serial ports the COM names map to; null: the machine's own list.
    explicit CThirdPartyDeviceDlg(QWidget* parent = nullptr,
                                  std::function<std::vector<SerialPortEntry>()> listPorts = {});

    // Four dotted numbers without leading zeros, signs or spaces; first and last in 1-254.
    static bool IsValidIp(const std::string& text);

    void OnAddDevice();
    void OnDeleteDevice();
    void OnUpdateDevice();
    // Copies the row with the selection into the fields.
    void OnListClick();
    // The end of an in-place edit of a cell: false refuses the text (the cell keeps its old one).
    bool OnNotify(int column, const QString& text);
    // An in-place edit that ended with `text`: checked, then kept and written, or dropped.
    void CommitCellEdit(int row, int column, const QString& text);

    // The labels the way column shows and stores.
    static QString WayLabel(const std::string& way);
    static std::string WayOfLabel(const QString& label);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void ApplyItemText(std::int32_t controlId, const std::string& text) override;
    void ApplyWndText(WindowHandle window, const std::string& text) override;

private:
    void buildGrid();
    void buildFields();
    void LoadDeviceList();
    void SaveDeviceList();
    void setRow(int row, const QStringList& cells);
    QStringList fieldCells() const;
    std::string selectedWay() const;
    QString ipText() const;
    void selectByData(QComboBox* box, const QString& text);

    std::vector<SerialPortEntry> m_ports;
    std::map<std::int32_t, QWidget*> m_controls;
    QTableWidget* m_grid = nullptr;
    QLineEdit* m_name = nullptr;
    QRadioButton* m_tcp = nullptr;
    QRadioButton* m_udp = nullptr;
    QRadioButton* m_serial = nullptr;
    QLineEdit* m_ip = nullptr;
    QLineEdit* m_port = nullptr;
    QComboBox* m_com = nullptr;
    QComboBox* m_baud = nullptr;
};

} // namespace quorlen

#pragma once
// The device information dialog: one list per card class with the answers of the card-information
// queries, and a last list of the cards whose initial state is not 1 (faulty cards in red on black). Every
// query runs while the dialog is built, before it shows; it also rewrites "DeviceInfo.dat" in the device
// folder then. Rows cannot be selected.
#include <QDialog>
#include <vector>

#include "devicecfg/DeviceInfoList.h"

class QTabWidget;
class QTableWidget;

namespace quorlen {

class CDlgDeviceInfoList : public QDialog {
    Q_OBJECT
public:
    explicit CDlgDeviceInfoList(QWidget* parent = nullptr);

    // False when "DeviceInfo.dat" could not be written.
    bool FileWritten() const { return m_fileWritten; }
    const std::vector<DeviceInfoError>& Errors() const { return m_errors; }

private:
    QTableWidget* makeList(int tab);
    void fillCardList(QTableWidget* list, const std::vector<DeviceInfoRow>& rows);
    void FillErrorList(QTableWidget* list);

    QTabWidget* m_tabs = nullptr;
    std::vector<DeviceInfoError> m_errors;
    bool m_fileWritten = false;
};

// Runs the dialog modally, under a wait cursor while it reads; tells the operator when the file could not
// be written.
void RunDeviceInfoDlg(QWidget* parent);

} // namespace quorlen

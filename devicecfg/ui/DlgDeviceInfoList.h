#pragma once
// The device information dialog: one list per card class with the answers of the card-information
// queries, and a last list of the cards whose initial state is not 1 (faulty cards in red on black). Every
// query runs while the dialog is built, before it shows (a job behind the busy popup); it also rewrites
// "DeviceInfo.dat" in the device folder then. Rows cannot be selected. "Sketch Map" shows the chassis
// with the faulty cards' slots.
#include <QDialog>
#include <cstdint>
#include <vector>

#include "devicecfg/DeviceInfoList.h"

class QTabWidget;
class QTableWidget;

namespace quorlen {

class CCommunicateManager;

class CDlgDeviceInfoList : public QDialog {
    Q_OBJECT
public:
    // The link serves "Sketch Map".
    explicit CDlgDeviceInfoList(const DeviceInfoSources& sources, QWidget* parent = nullptr);

    // False when the reading was ended (Escape, the quit): the lists are empty.
    bool Read() const { return m_read; }
    // False when "DeviceInfo.dat" could not be written.
    bool FileWritten() const { return m_fileWritten; }
    const std::vector<DeviceInfoError>& Errors() const { return m_errors; }
    // The slot of each faulty card, in list order.
    std::vector<std::int32_t> FaultySlots() const;
    // The chassis picture with the faulty slots marked; without a link only "please connect!".
    void OnSketchMap();

private:
    QTableWidget* makeList(int tab);
    void fillCardList(QTableWidget* list, const std::vector<DeviceInfoRow>& rows);
    void FillErrorList(QTableWidget* list);

    CCommunicateManager& m_link;
    CMachinePanelTool* m_panelTool;
    QTabWidget* m_tabs = nullptr;
    std::vector<DeviceInfoError> m_errors;
    bool m_read = false;
    bool m_fileWritten = false;
};

// Runs the dialog modally (its reads run behind the busy popup); tells the operator when the file could not
// be written.
void RunDeviceInfoDlg(QWidget* parent, AppContext& context);

} // namespace quorlen

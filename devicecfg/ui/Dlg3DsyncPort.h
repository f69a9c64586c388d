#pragma once
// The page of the 3D sync dialog, one for every port tab: the port's detected state, its input source and
// output mode, delay and pulse width, polarity and trigger edge. Every setting goes to the device at
// once; what it accepts is kept in the 3D-sync port list, a refusal says "Apply failed".
#include <QWidget>
#include <cstdint>

#include "model/3dSyncPortManager.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace quorlen {

class CCommunicateManager;

class CDlg3DsyncPort : public QWidget {
    Q_OBJECT
public:
    CDlg3DsyncPort(CCommunicateManager& link, C3dSyncPortManager& ports, QWidget* parent = nullptr);

    int GetPortNumber() const { return m_port; }
    void SetPortNumber(int port) { m_port = port; }
    // Shows a record as it is, without asking the device.
    void ShowRecord(const Sync3DPortRecord& record);

    void OnDetect();
    void OnApplyMode();
    void OnApplyTiming();
    void OnPolarityChanged();
    void OnEdgeChanged();
    // `delta` as the spin reports it: -1 (up) raises the value, +1 (down) lowers it, not below 0.
    void OnDelaySpin(int delta);
    void OnPulseWidthSpin(int delta);

private:
    bool hasPort() const;
    Sync3DPortRecord stored() const;
    void store(int field, std::int32_t value);
    void enableByMode(std::int32_t mode);
    // Sends the spun value with `send`; the edit shows it when accepted, the old value otherwise.
    void spin(QLineEdit* edit, int delta, bool send, int field);
    bool accepted(int result) const;
    void applyFailed() const;

    CCommunicateManager& m_link;
    C3dSyncPortManager& m_ports;
    int m_port = 1;
    QLineEdit* m_version = nullptr;
    QLineEdit* m_signal = nullptr;
    QLineEdit* m_high = nullptr;
    QLineEdit* m_low = nullptr;
    QComboBox* m_source = nullptr;
    QComboBox* m_mode = nullptr;
    QLineEdit* m_delay = nullptr;
    QLineEdit* m_width = nullptr;
    QComboBox* m_polarity = nullptr;
    QComboBox* m_edge = nullptr;
};

// Input-source list items and the values the device uses: the first two are swapped.
std::int32_t SyncSourceValueOfItem(int item);
int SyncSourceItemOfValue(std::int32_t value);

} // namespace quorlen

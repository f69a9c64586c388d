#pragma once
// The page of the 3D sync dialog, one for every port tab: the port's detected state, its input source and
// output mode, delay and pulse width, polarity and trigger edge. Every setting goes to the device at
// once, through the link's calls; what it accepts is kept in the 3D-sync port list, a refusal says "Apply
// failed". A detection shows the page at once, its controls waiting under the reading gate.
#include <QWidget>
#include <cstdint>
#include <functional>

#include "link/LinkCalls.h"
#include "model/3dSyncPortManager.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace quorlen {

class CCommunicateManager;
class CReadingGate;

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

    // Shows the page's controls once the reads in progress have answered (at once when none is).
    CReadingGate& Gate() const { return *m_gate; }

private:
    // A set command's reply: `then` runs with the device's acceptance (false for a refusal, a silence or
    // a cancel), after the "Apply failed" box when it was refused or left unanswered.
    std::function<void(const LinkReply<int>&)> answered(std::function<void(bool accepted)> then);
    bool hasPort() const;
    Sync3DPortRecord stored(int port) const;
    void store(int port, int field, std::int32_t value);
    void enableByMode(std::int32_t mode);
    // Sends the spun value with `send`; the edit shows it when accepted, the old value otherwise.
    void spin(QLineEdit* edit, int delta, bool send, int field);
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
    CReadingGate* m_gate = nullptr;
    // Last: dies first, so no reply reaches a page being destroyed.
    LinkCallReceiver m_calls;
};

// Input-source list items and the values the device uses: the first two are swapped.
std::int32_t SyncSourceValueOfItem(int item);
int SyncSourceItemOfValue(std::int32_t value);

} // namespace quorlen

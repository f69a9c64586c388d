#pragma once
// The main window's power panel: power-order settings, power on and power off. It owns the window's
// pass-through serial port, which stays open between commands until closed in the settings or the
// window goes.
#include <QObject>

#include "devicecfg/PowerOrder.h"
#include "devicecfg/ui/OnOffScreenSet.h"
#include "link/SerialPortOther.h"

namespace quorlen {

class CMainFrame;

class PowerCommands : public QObject {
    Q_OBJECT
public:
    explicit PowerCommands(CMainFrame& frame);
    ~PowerCommands() override;

    CSerialPortOther& GetPort() { return m_port; }
    PowerOrder& GetOrder() { return m_order; }
    PassThroughContext GetContext();

    // The settings dialog, modal over the window.
    void ShowSettings();

private:
    CMainFrame& m_frame;
    CSerialPortOther m_port;
    PowerOrder m_order;
};

// Binds the power panel's commands of `frame`.
void BindPowerCommands(CMainFrame& frame);
// The power panel of the main window, or null while there is none.
PowerCommands* GetPowerCommands();

} // namespace quorlen

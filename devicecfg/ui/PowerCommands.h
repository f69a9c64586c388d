#pragma once
// The main window's power panel: power-order settings, power on and power off. It owns the window's
// pass-through serial port, which stays open between commands until closed in the settings or the
// window goes.
#include <functional>

#include <QObject>

class QWidget;

#include "devicecfg/PowerOrder.h"
#include "devicecfg/ui/OnOffScreenSet.h"
#include "link/SerialPortOther.h"

namespace quorlen {

class CCommunicateManager;

class PowerCommands : public QObject {
    Q_OBJECT
public:
    // Owned by the window, the parent of its dialogs; the power sequences and their settings go through
    // `link`.
    PowerCommands(QWidget& window, CCommunicateManager& link);
    ~PowerCommands() override;

    CSerialPortOther& GetPort() { return m_port; }
    PowerOrder& GetOrder() { return m_order; }
    PassThroughContext GetContext();

    // The settings dialog, modal over the window.
    void ShowSettings();

private:
    QWidget& m_window;
    CCommunicateManager& m_link;
    CSerialPortOther m_port;
    PowerOrder m_order;
};

// What the connection dialog's loop-out button runs: the panel's loop-out port settings, modal over the
// dialog; nothing once the panel is gone.
std::function<void(QWidget*)> LoopSerialOpener(PowerCommands* power);

} // namespace quorlen

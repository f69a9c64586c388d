/*
 * Implements the power panel, a QObject child of the window that owns the pass-through serial port
 * and the power order built over it. The settings and loop-out dialogs each receive the port,
 * order and link together as one context.
 */
#include "devicecfg/ui/PowerCommands.h"

#include <QPointer>
#include <QWidget>

#include "devicecfg/ui/LoopCOMDialog.h"

#include "link/CommunicateManager.h"

namespace quorlen {

PowerCommands::PowerCommands(QWidget& window, CCommunicateManager& link)
    : QObject(&window), m_window(window), m_link(link), m_order(m_port, link) {
    setObjectName(QStringLiteral("powerCommands"));
}

PowerCommands::~PowerCommands() = default;

PassThroughContext PowerCommands::GetContext() {
    PassThroughContext context;
    context.port = &m_port;
    context.order = &m_order;
    context.link = &m_link;
    return context;
}

void PowerCommands::ShowSettings() {
    COnOffScreenSet dialog(GetContext(), &m_window);
    dialog.exec();
}

std::function<void(QWidget*)> LoopSerialOpener(PowerCommands* power) {
    // The QPointer reads null once the panel is deleted with its window, so the opener then does
    // nothing.
    return [power = QPointer<PowerCommands>(power)](QWidget* parent) {
        if (power) {
            CLoopCOMDialog dialog(power->GetContext(), parent);
            dialog.exec();
        }
    };
}

} // namespace quorlen

#include "devicecfg/ui/PowerCommands.h"

#include <QPointer>
#include <QWidget>

#include "devicecfg/ui/LoopCOMDialog.h"

#include "link/CommunicateManager.h"
#include "widgets/FrameSite.h"

namespace quorlen {

PowerCommands::PowerCommands(QWidget& window)
    : QObject(&window), m_window(window), m_order(m_port, *GetCommunicateManager()) {
    setObjectName(QStringLiteral("powerCommands"));
}

PowerCommands::~PowerCommands() = default;

PassThroughContext PowerCommands::GetContext() {
    PassThroughContext context;
    context.port = &m_port;
    context.order = &m_order;
    context.link = GetCommunicateManager();
    return context;
}

void PowerCommands::ShowSettings() {
    COnOffScreenSet dialog(GetContext(), &m_window);
    dialog.exec();
}

PowerCommands* GetPowerCommands() {
    FrameSite* site = GetFrameSite();
    return site ? site->Window()->findChild<PowerCommands*>(QStringLiteral("powerCommands"),
                                                            Qt::FindDirectChildrenOnly)
                : nullptr;
}

std::function<void(QWidget*)> LoopSerialOpener(PowerCommands* power) {
    return [power = QPointer<PowerCommands>(power)](QWidget* parent) {
        if (power) {
            CLoopCOMDialog dialog(power->GetContext(), parent);
            dialog.exec();
        }
    };
}

} // namespace quorlen

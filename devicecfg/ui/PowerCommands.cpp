#include "devicecfg/ui/PowerCommands.h"

#include "devicecfg/ui/ConnectConfigDlg.h"
#include "devicecfg/ui/LoopCOMDialog.h"
#include "link/CommunicateManager.h"
#include "mainwindow/MainFrame.h"
#include "widgets/CommandRegistry.h"

namespace quorlen {

namespace {

constexpr int kPowerOrderSettings = 35136;
constexpr int kPowerOn = 35137;
constexpr int kPowerOff = 35138;

} // namespace

PowerCommands::PowerCommands(CMainFrame& frame)
    : QObject(&frame), m_frame(frame), m_order(m_port, *GetCommunicateManager()) {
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
    COnOffScreenSet dialog(GetContext(), &m_frame);
    dialog.exec();
}

void BindPowerCommands(CMainFrame& frame) {
    auto* commands = new PowerCommands(frame);
    CommandRegistry* registry = frame.GetCommandRegistry();
    registry->Bind(kPowerOrderSettings, [commands] { commands->ShowSettings(); });
    registry->Bind(kPowerOn, [commands] { commands->GetOrder().Send(PowerOrderKind::On); });
    registry->Bind(kPowerOff, [commands] { commands->GetOrder().Send(PowerOrderKind::Off); });
    // The connection dialog's loop-out button sets up the same port; looked up when pressed, so a
    // dialog that outlives the window opens nothing.
    CConnectConfigDlg::SetLoopSerialOpener([](QWidget* parent) {
        if (PowerCommands* power = GetPowerCommands()) {
            CLoopCOMDialog dialog(power->GetContext(), parent);
            dialog.exec();
        }
    });
}

PowerCommands* GetPowerCommands() {
    CMainFrame* frame = GetMainFrame();
    return frame
               ? frame->findChild<PowerCommands*>(QStringLiteral("powerCommands"), Qt::FindDirectChildrenOnly)
               : nullptr;
}

} // namespace quorlen

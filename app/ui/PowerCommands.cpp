/*
 * Holds the power command state and binds the power order commands to the ribbon. The object is a
 * child of the main frame named powerCommands, which is how GetPowerCommands finds it later.
 */
#include "app/ui/PowerCommands.h"

#include "app/ui/CommandRegistry.h"
#include "app/ui/MainFrame.h"
#include "devicecfg/ui/ConnectConfigDlg.h"
#include "devicecfg/ui/LoopCOMDialog.h"
#include "link/CommunicateManager.h"

namespace quorlen {

namespace {

constexpr int kPowerOrderSettings = 35136;
constexpr int kPowerOn = 35137;
constexpr int kPowerOff = 35138;

} // namespace

CPowerCommands::CPowerCommands(CMainFrame& frame)
    : QObject(&frame), m_frame(frame), m_order(m_port, *GetCommunicateManager()) {
    setObjectName(QStringLiteral("powerCommands"));
}

CPowerCommands::~CPowerCommands() = default;

PassThroughContext CPowerCommands::GetContext() {
    PassThroughContext context;
    // The context holds pointers into this object and is valid only while the object lives.
    context.port = &m_port;
    context.order = &m_order;
    context.link = GetCommunicateManager();
    return context;
}

void CPowerCommands::ShowSettings() {
    COnOffScreenSet dialog(GetContext(), &m_frame);
    dialog.exec();
}

void BindPowerCommands(CMainFrame& frame) {
    // Owned by the frame through its QObject parent; the bound lambdas keep only the raw pointer.
    auto* commands = new CPowerCommands(frame);
    CCommandRegistry* registry = frame.GetCommandRegistry();
    registry->Bind(kPowerOrderSettings, [commands] { commands->ShowSettings(); });
    registry->Bind(kPowerOn, [commands] { commands->GetOrder().Send(PowerOrderKind::On); });
    registry->Bind(kPowerOff, [commands] { commands->GetOrder().Send(PowerOrderKind::Off); });
    // The connection dialog's loop-out button sets up the same port; looked up when pressed, so a
    // dialog that outlives the window opens nothing.
    CConnectConfigDlg::SetLoopSerialOpener([](QWidget* parent) {
        if (CPowerCommands* power = GetPowerCommands()) {
            CLoopCOMDialog dialog(power->GetContext(), parent);
            dialog.exec();
        }
    });
}

CPowerCommands* GetPowerCommands() {
    CMainFrame* frame = GetMainFrame();
    // Null when no main frame is published yet, or when it has no such direct child.
    return frame ? frame->findChild<CPowerCommands*>(QStringLiteral("powerCommands"),
                                                     Qt::FindDirectChildrenOnly)
                 : nullptr;
}

} // namespace quorlen

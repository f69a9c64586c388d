/*
 * Registers the main window's connect, power and batch commands with the frame's command registry.
 * Connect asks the registry to run this command's dialog and starts the model's runner only when
 * that run reports a successful connection. One PowerCommands object, made here, is shared by the
 * connect dialog's loop-serial opener and the three power commands.
 */
#include "devicecfg/ui/DeviceCfgCommands.h"

#include <QPointer>
#include <QWidget>

#include "devicecfg/BatchSession.h"
#include "devicecfg/ui/ConnectConfigDlg.h"
#include "devicecfg/ui/DlgShellMode.h"
#include "devicecfg/ui/PowerCommands.h"
#include "model/InitialManager.h"
#include "shell/AppContext.h"
#include "shell/CommandIds.h"
#include "widgets/CommandRegistry.h"
#include "widgets/FrameSite.h"

namespace quorlen {

namespace {

// The frame's batch list and its worker live as long as the window; a quit stops the worker before.
class BatchHolder : public QObject {
public:
    BatchHolder(CCommunicateManager& link, QObject* parent) : QObject(parent), session(link) {}
    BatchSession session;
};

} // namespace

void RegisterDeviceCfgCommands(FrameSite& site, AppContext& context) {
    CommandRegistry& registry = site.Commands();
    ModelParts& parts = context.Model();
    // This is a QPointer, so once the window is gone the dialogs get a null parent instead of a
    // dangling pointer.
    const QPointer<QWidget> parent = site.Window();
    auto* power = new PowerCommands(*site.Window(), *parts.link);
    registry.Register(cmd::kConnect, {.run =
                                          [&registry, &parts] {
                                              // The runner starts only when the registry's dialog
                                              // run for this command returns true.
                                              if (registry.RunDialog(cmd::kConnect)) {
                                                  parts.runner->Start();
                                              }
                                          },
                                      .dialog =
                                          [parent, &site, &parts, power] {
                                              // The refresh callback holds site by reference, so
                                              // the frame site must outlive this command.
                                              return RunConnectConfigDlg(
                                                  *parts.link, parent, [&site] { site.RefreshSwitchPage(); },
                                                  LoopSerialOpener(power));
                                          }});

    registry.Register(cmd::kPowerOrderSettings, {.dialog = [power] {
                          power->ShowSettings();
                          return true;
                      }});
    // It is parented to the window, so the batch session is deleted along with the window.
    auto* batch = new BatchHolder(context.Link(), site.Window());
    registry.Register(cmd::kBatch,
                      {.dialog = [batch, parent] { return RunDlgShellMode(batch->session, parent); }});
    registry.Register(cmd::kPowerOn, {.run = [power] { power->GetOrder().Send(PowerOrderKind::On); }});
    registry.Register(cmd::kPowerOff, {.run = [power] { power->GetOrder().Send(PowerOrderKind::Off); }});
}

} // namespace quorlen

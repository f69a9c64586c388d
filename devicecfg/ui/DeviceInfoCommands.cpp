#include "devicecfg/ui/DeviceInfoCommands.h"

#include <QPointer>
#include <QWidget>

#include "devicecfg/ui/Dlg3DSync.h"
#include "devicecfg/ui/DlgBlendSet.h"
#include "devicecfg/ui/DlgIpCardSet.h"
#include "shell/AppContext.h"
#include "shell/CommandIds.h"
#include "widgets/CommandRegistry.h"
#include "widgets/FrameSite.h"

namespace quorlen {

void RegisterDeviceInfoCommands(FrameSite& site, AppContext& context) {
    const QPointer<QWidget> parent = site.Window();
    ModelParts& parts = context.Model();
    CommandRegistry& registry = site.Commands();
    // The frame runs the command and decides when it may (an IP input present); the dialog is ours.
    registry.Register(cmd::kIpCardSettings,
                      {.dialog = [parent, &parts] { return RunDlgIpCardSet(parts, parent); }});
    // The lists are looked up when the dialog opens: a reconnection may have renewed them.
    registry.Register(cmd::k3DSyncSettings, {.dialog = [parent, &parts] {
                          CDlg3DSync dialog(*parts.link, *parts.syncPorts, parent);
                          return dialog.exec() == QDialog::Accepted;
                      }});
    registry.Register(cmd::kBlendSettings, {.dialog = [parent, &parts] {
                          CDlgBlendSet dialog(*parts.link, *parts.blendInputs, *parts.blendOutputs, parent);
                          return dialog.exec() == QDialog::Accepted;
                      }});
}

} // namespace quorlen

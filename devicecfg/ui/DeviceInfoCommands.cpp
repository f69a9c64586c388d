#include "devicecfg/ui/DeviceInfoCommands.h"

#include <QPointer>
#include <QWidget>

#include "devicecfg/ui/DlgIpCardSet.h"
#include "shell/CommandIds.h"
#include "widgets/CommandRegistry.h"
#include "widgets/FrameSite.h"

namespace quorlen {

void RegisterDeviceInfoCommands(FrameSite& site, AppContext& context) {
    (void)context;
    const QPointer<QWidget> parent = site.Window();
    // The frame runs the command and decides when it may (an IP input present); the dialog is ours.
    site.Commands().Register(cmd::kIpCardSettings, {.dialog = [parent] { return RunDlgIpCardSet(parent); }});
}

} // namespace quorlen

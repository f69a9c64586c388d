/*
 * Binds the ribbon's connect command to the connection dialog over the frame window. The device
 * load through the initial manager starts only when the dialog reports that it was accepted.
 */
#include "devicecfg/ui/ConnectCommand.h"

#include <QPointer>
#include <QWidget>

#include "devicecfg/ui/ConnectConfigDlg.h"
#include "model/InitialManager.h"
#include "shell/RibbonModel.h"
#include "widgets/CommandRegistry.h"

namespace quorlen {

void BindConnectCommand(CommandRegistry& registry, QWidget* frame) {
    registry.Bind(ribbon_cmd::kConnect, [parent = QPointer<QWidget>(frame)] {
        if (RunConnectConfigDlg(parent)) {
            GetInitialManager()->Start();
        }
    });
}

} // namespace quorlen

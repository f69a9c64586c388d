#include "devicecfg/ui/ConnectCommand.h"

#include <QPointer>
#include <QWidget>

#include "app/RibbonModel.h"
#include "app/ui/CommandRegistry.h"
#include "devicecfg/ui/ConnectConfigDlg.h"
#include "model/InitialManager.h"

namespace quorlen {

void BindConnectCommand(CCommandRegistry& registry, QWidget* frame) {
    registry.Bind(ribbon_cmd::kConnect, [parent = QPointer<QWidget>(frame)] {
        if (RunConnectConfigDlg(parent)) {
            GetInitialManager()->Start();
        }
    });
}

} // namespace quorlen

#include "overlays/ui/ClockFrameCommands.h"

#include <QPointer>
#include <QWidget>

#include "app/ui/CommandRegistry.h"
#include "overlays/ui/ClockSetDlg.h"

namespace quorlen {

void BindClockFrameCommands(CCommandRegistry* registry, QWidget* owner) {
    registry->Bind(kClockSetCommand, [owner = QPointer<QWidget>(owner)] {
        CClockSetDlg dlg(owner);
        dlg.exec();
    });
}

} // namespace quorlen

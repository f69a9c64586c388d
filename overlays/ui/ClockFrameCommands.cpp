#include "overlays/ui/ClockFrameCommands.h"

#include <QPointer>
#include <QWidget>

#include "overlays/ui/ClockSetDlg.h"
#include "widgets/CommandRegistry.h"

namespace quorlen {

void BindClockFrameCommands(CommandRegistry* registry, QWidget* owner) {
    registry->Bind(kClockSetCommand, [owner = QPointer<QWidget>(owner)] {
        CClockSetDlg dlg(owner);
        dlg.exec();
    });
}

} // namespace quorlen

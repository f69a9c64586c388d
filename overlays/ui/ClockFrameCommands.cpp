#include "overlays/ui/ClockFrameCommands.h"

#include <QPointer>
#include <QWidget>

#include "overlays/ui/ClockSetDlg.h"
#include "shell/CommandIds.h"
#include "widgets/CommandRegistry.h"

namespace quorlen {

void RegisterClockCommands(CommandRegistry& registry, QWidget* owner) {
    registry.Register(cmd::kClockSettings, {.dialog = [owner = QPointer<QWidget>(owner)] {
                          CClockSetDlg dlg(owner);
                          return dlg.exec() == QDialog::Accepted;
                      }});
}

} // namespace quorlen

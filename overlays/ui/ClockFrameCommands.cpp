#include "overlays/ui/ClockFrameCommands.h"

#include <QPointer>
#include <QWidget>

#include "overlays/ui/ClockSetDlg.h"
#include "shell/CommandIds.h"
#include "widgets/CommandRegistry.h"
#include "widgets/FrameSite.h"

namespace quorlen {

void RegisterClockCommands(FrameSite& site, AppContext& context) {
    (void)context;
    site.Commands().Register(cmd::kClockSettings, {.dialog = [owner = QPointer<QWidget>(site.Window())] {
                                 CClockSetDlg dlg(owner);
                                 return dlg.exec() == QDialog::Accepted;
                             }});
}

} // namespace quorlen

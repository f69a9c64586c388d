/*
 * Registers the clock settings command, which builds the clock dialog from the context's parts and
 * runs it modally, reporting whether it was accepted.
 */
#include "overlays/ui/ClockFrameCommands.h"

#include <QPointer>
#include <QWidget>

#include "model/ModelParts.h"
#include "overlays/ui/ClockSetDlg.h"
#include "shell/AppContext.h"
#include "shell/CommandIds.h"
#include "widgets/CommandRegistry.h"
#include "widgets/FrameSite.h"

namespace quorlen {

void RegisterClockCommands(FrameSite& site, AppContext& context) {
    site.Commands().Register(cmd::kClockSettings,
                             {.dialog = [&context, owner = QPointer<QWidget>(site.Window())] {
                                 CClockSetDlg dlg(ClockDialogPartsOf(context), owner);
                                 return dlg.exec() == QDialog::Accepted;
                             }});
}

} // namespace quorlen

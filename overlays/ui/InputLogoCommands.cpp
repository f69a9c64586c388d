/*
 * Registers the input-logo command: its action builds a modal logo dialog from the context's link,
 * input model, runner and app data, runs it, and reports that nothing was accepted.
 */
#include "overlays/ui/InputLogoCommands.h"

#include <QPointer>
#include <QWidget>

#include "overlays/ui/DlgInputLogo.h"
#include "shell/AppContext.h"
#include "shell/CommandIds.h"
#include "widgets/CommandRegistry.h"
#include "widgets/FrameSite.h"

namespace quorlen {

void RegisterInputLogoCommands(FrameSite& site, AppContext& context) {
    // A QPointer turns into null if the window is destroyed before the command runs, instead of
    // dangling.
    const QPointer<QWidget> parent = site.Window();
    site.Commands().Register(cmd::kInputLogos, {.dialog = [parent, &context] {
                                 CDlgInputLogo dialog({context.Link(), *context.Model().inputs,
                                                       context.Runner(), context.AppData()},
                                                      parent);
                                 dialog.exec();
                                 return false; // the dialog is closed with "cancel": nothing to accept
                             }});
}

} // namespace quorlen

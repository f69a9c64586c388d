/*
 * Registers three dialog commands on the frame's command registry: input settings, output settings
 * and input cutting. Each handler checks the view mode when it runs, not when it is registered, so
 * one command uses the matrix port managers on the matrix page and the wall ones elsewhere. The
 * two settings dialogs are modal and are built fresh on each run from a shared dependency bundle.
 * The cut dialog is modeless, and a shared QPointer keeps it, so repeated runs reuse one open
 * window.
 */
#include "devicecfg/ui/PortTimingCommands.h"

#include <QPointer>
#include <QWidget>
#include <memory>

#include "devicecfg/ui/InCutDlg.h"
#include "devicecfg/ui/PortConfigDlg.h"
#include "link/CommandHandleToUI.h"
#include "link/CommunicateManager.h"
#include "link/PortQueryHelper.h"
#include "shell/AppContext.h"
#include "shell/CommandIds.h"
#include "shell/FrameView.h"
#include "shell/ViewModeRules.h"
#include "widgets/CommandRegistry.h"
#include "widgets/FrameSite.h"
#include "widgets/ResolutionEditDlg.h"

namespace quorlen {

void RegisterPortTimingCommands(FrameSite& site, AppContext& context) {
    CommandRegistry& registry = site.Commands();
    ModelParts& parts = context.Model();
    const QPointer<QWidget> parent = site.Window();
    FrameSite* frame = &site;
    // Evaluated on every call, so a handler follows the page shown at that moment.
    const auto matrixPage = [frame] { return frame->View().GetViewMode() == kViewModeMatrix; };
    // The part common to both settings dialogs; the handlers capture the model parts by reference,
    // so the context must outlive the registered commands.
    const auto deps = [&parts, matrixPage] {
        PortConfigDeps d;
        d.link = &*parts.link;
        d.matrixMode = matrixPage();
        d.editTiming = EditTiming;
        return d;
    };
    registry.Register(cmd::kInputSettings, {.dialog = [parent, deps, matrixPage, &parts] {
                          PortConfigDeps d = deps();
                          // Only the input dialog gets the limits query and the double-input
                          // check; the output dialog takes the bundle as it is.
                          d.limitsQuery = &parts.link->TypedQueries();
                          // Asks the link afresh for each address the dialog checks, rather than
                          // once when the dialog opens.
                          d.isDoubleInputOpen = [&parts](std::uint32_t address) {
                              return parts.link->PortQueries().IsDoubleInputOpen(address);
                          };
                          CInputConfigDlg dialog(matrixPage() ? *parts.matrixInputs : *parts.inputs,
                                                 std::move(d), parent);
                          dialog.exec();
                          return true;
                      }});
    registry.Register(cmd::kOutputSettings, {.dialog = [parent, deps, matrixPage, &parts] {
                          const CInputManager& outputs = matrixPage() ? *parts.matrixOutputs : *parts.outputs;
                          COutputConfigDlg dialog(outputs, deps(), parent);
                          dialog.exec();
                          return true;
                      }});
    // The window keeps at most one cut dialog; closing it lets the window forget it.
    auto held = std::make_shared<QPointer<CInCutDlg>>();
    registry.Register(cmd::kInputCutting, {.dialog = [parent, held, matrixPage, &parts] {
                          // WA_DeleteOnClose deletes a closed dialog and the QPointer then reads
                          // null, so the next run builds a new one for the page shown then; while
                          // it is open, later runs only bring it forward, and it keeps the input
                          // list it was built with even if the page changed.
                          if (!*held) {
                              CInputManager& inputs = matrixPage() ? *parts.matrixInputs : *parts.inputs;
                              auto* dialog = new CInCutDlg(inputs, {&*parts.link}, parent);
                              dialog->setAttribute(Qt::WA_DeleteOnClose);
                              *held = dialog;
                          }
                          (*held)->show();
                          (*held)->raise();
                          (*held)->activateWindow();
                          return true;
                      }});
}

} // namespace quorlen

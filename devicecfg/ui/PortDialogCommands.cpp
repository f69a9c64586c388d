/*
 * Registers the port reset and test pattern commands with the frame's registry, each opening its
 * modal dialog over the frame window. The handlers decide between matrix and wall lists each time
 * the command runs, not at registration, so they follow whatever page the window shows at that
 * moment. Both capture the model parts by reference, so those parts must stay alive as long as the
 * registry can call the handlers.
 */
#include "devicecfg/ui/PortDialogCommands.h"

#include <QPointer>
#include <QWidget>

#include "devicecfg/ui/PortReSetDlg.h"
#include "devicecfg/ui/TestPatternDlg.h"
#include "shell/AppContext.h"
#include "shell/CommandIds.h"
#include "shell/FrameView.h"
#include "shell/ViewModeRules.h"
#include "widgets/CommandRegistry.h"
#include "widgets/FrameSite.h"

namespace quorlen {

void RegisterPortDialogCommands(FrameSite& site, AppContext& context) {
    ModelParts& parts = context.Model();
    CommandRegistry& registry = site.Commands();
    const QPointer<QWidget> parent = site.Window();
    FrameSite* frame = &site;
    // The lists follow the page the window shows when the dialog opens.
    const auto matrixPage = [frame] { return frame->View().GetViewMode() == kViewModeMatrix; };
    // On the matrix page this yields the control card with the matrix input and output lists;
    // otherwise it yields the same card with the wall lists.
    const auto resetSources = [&parts, matrixPage] {
        if (matrixPage()) {
            return ResetSources{&*parts.ctrlCard, &*parts.matrixInputs, &*parts.matrixOutputs};
        }
        return ResetSources{&*parts.ctrlCard, &*parts.inputs, &*parts.outputs};
    };
    // The handler returns true only after the modal dialog has closed.
    registry.Register(cmd::kPortReset, {.dialog = [&parts, parent, resetSources] {
                          RunPortReSetDlg(*parts.link, parent, resetSources());
                          return true;
                      }});
    registry.Register(cmd::kTestPattern, {.dialog = [&parts, parent, matrixPage] {
                          RunTestPatternDlg(parts, parent, matrixPage());
                          return true;
                      }});
}

} // namespace quorlen

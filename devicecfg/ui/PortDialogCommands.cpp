#include "devicecfg/ui/PortDialogCommands.h"

#include <QPointer>
#include <QWidget>

#include "devicecfg/ui/PortReSetDlg.h"
#include "devicecfg/ui/TestPatternDlg.h"
#include "shell/CommandIds.h"
#include "shell/FrameView.h"
#include "shell/ViewModeRules.h"
#include "widgets/CommandRegistry.h"
#include "widgets/FrameSite.h"

namespace quorlen {

void RegisterPortDialogCommands(FrameSite& site, AppContext& context) {
    (void)context;
    CommandRegistry& registry = site.Commands();
    const QPointer<QWidget> parent = site.Window();
    FrameSite* frame = &site;
    // The lists follow the page the window shows when the dialog opens.
    const auto matrixPage = [frame] { return frame->View().GetViewMode() == kViewModeMatrix; };
    registry.Register(cmd::kPortReset, {.dialog = [parent, matrixPage] {
                          RunPortReSetDlg(parent, matrixPage());
                          return true;
                      }});
    registry.Register(cmd::kTestPattern, {.dialog = [parent, matrixPage] {
                          RunTestPatternDlg(parent, matrixPage());
                          return true;
                      }});
}

} // namespace quorlen

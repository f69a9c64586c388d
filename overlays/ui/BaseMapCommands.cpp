/*
 * Registers the base-map command: it is enabled only while the wall background allows the dialog
 * for the view's current wall, and running it opens the base-map dialog modally over the site's
 * window. The dialog gets the link, runner and application data from the context, and its layout
 * source asks the wall view for the wall's layout on each call.
 */
#include "overlays/ui/BaseMapCommands.h"

#include <QPointer>
#include <QWidget>

#include "overlays/ui/BGImageSetDlg.h"
#include "shell/AppContext.h"
#include "shell/AppData.h"
#include "shell/CommandIds.h"
#include "shell/FrameView.h"
#include "widgets/CommandRegistry.h"
#include "widgets/FrameSite.h"

namespace quorlen {

void RegisterBaseMapCommands(FrameSite& site, AppContext& context) {
    const QPointer<QWidget> parent = site.Window();
    FrameView& view = site.View();
    CAppData& appData = context.AppData();
    site.Commands().Register(
        cmd::kBaseMaps,
        {.enabled = [&context,
                     &view] { return context.WallBackground().AllowsDialog(view.GetCurrentWall()); },
         .dialog =
             [parent, &context, &appData] {
                 CBGImageSetDlg dialog(
                     {context.Link(), context.Runner(), appData,
                      [&context](int wall) { return context.Targets().WallView()->GetWallLayout(wall); }},
                     parent);
                 // Closing the window ends the dialog with code 5, so that way out reports not
                 // accepted.
                 return dialog.exec() == QDialog::Accepted;
             }});
}

} // namespace quorlen

#include "wall/ui/WallCommands.h"

#include <QPointer>
#include <QWidget>

#include "shell/CommandIds.h"
#include "shell/FrameCommands.h"
#include "wall/ui/OpenCloseWallSetDlg.h"
#include "widgets/CommandRegistry.h"
#include "widgets/FrameSite.h"

namespace quorlen {

void RegisterWallCommands(FrameSite& site) {
    const QPointer<QWidget> parent = site.Window();
    FrameCommands& commands = site.GetFrameCommands();
    site.Commands().Register(cmd::kWallsOnOff, {.dialog = [parent, &commands] {
                                 COpenCloseWallSetDlg dialog(
                                     [&commands](int wall, int flag) { commands.SetWallEnabled(wall, flag); },
                                     parent);
                                 return dialog.exec() == QDialog::Accepted;
                             }});
}

} // namespace quorlen

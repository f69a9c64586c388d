#include "shell/ui/ShellCommands.h"

#include <QPointer>
#include <QWidget>

#include "base/SysConfManager.h"
#include "shell/CommandIds.h"
#include "shell/ui/LoginDlg.h"
#include "shell/ui/UserDlg.h"
#include "widgets/CommandRegistry.h"
#include "widgets/FrameSite.h"

namespace quorlen {

void RegisterShellCommands(FrameSite& site, AppContext& context) {
    (void)context;
    CommandRegistry& registry = site.Commands();
    const QPointer<QWidget> parent = site.Window();
    registry.Register(cmd::kUserManagement, {.dialog = [parent] {
                          CUserDlg dialog(parent);
                          return dialog.exec() == QDialog::Accepted;
                      }});
    registry.Register(cmd::kSwitchUser, {.dialog = [&site, parent] {
                          CLoginDlg dialog(CSysConfManager().GetInt("Lang", "CurLang", 0), parent);
                          const bool ok = dialog.exec() == QDialog::Accepted;
                          if (ok) {
                              site.UpdateCommandStates(); // the new user's ribbon
                          }
                          return ok;
                      }});
}

} // namespace quorlen

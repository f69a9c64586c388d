/*
 * Registers the main window's user-management, switch-user and switch-language commands with the
 * frame's command registry. Both dialog commands report whether their dialog was accepted. The
 * language command reads the ribbon selection and asks the application context to restart in that
 * language.
 */
#include "shell/ui/ShellCommands.h"

#include <QPointer>
#include <QWidget>

#include "base/SysConfManager.h"
#include "shell/AppContext.h"
#include "shell/CommandIds.h"
#include "shell/ui/LoginDlg.h"
#include "shell/ui/UserDlg.h"
#include "widgets/CommandRegistry.h"
#include "widgets/FrameSite.h"
#include "widgets/NoticePresenter.h"
#include "widgets/TemplateText.h"

namespace quorlen {

void RegisterShellCommands(FrameSite& site, AppContext& context) {
    CommandRegistry& registry = site.Commands();
    // QPointer turns null if the window is destroyed, so a later command opens its dialog without
    // a parent rather than on a dangling one.
    const QPointer<QWidget> parent = site.Window();
    registry.Register(cmd::kUserManagement, {.dialog = [parent] {
                          CUserDlg dialog(parent);
                          return dialog.exec() == QDialog::Accepted;
                      }});
    // site and context are captured by reference, so both must outlive the registered commands.
    registry.Register(cmd::kSwitchUser, {.dialog = [&site, &context, parent] {
                          // The running language is the stored setting, with 0 as the default
                          // passed to GetInt.
                          CLoginDlg dialog(context.AppData(), CSysConfManager().GetInt("Lang", "CurLang", 0),
                                           parent);
                          const bool ok = dialog.exec() == QDialog::Accepted;
                          if (ok) {
                              site.UpdateCommandStates(); // the new user's ribbon
                          }
                          return ok;
                      }});
    // The ribbon's language box: the chosen language is stored with the restart flag, this run ends and
    // the program starts again in it.
    registry.Register(cmd::kSwitchLanguage, {.run = [&site, &context] {
                          const int index = site.GetRibbonComboSelection(cmd::kSwitchLanguage);
                          // A negative index is ignored, and the notice appears only when
                          // restarting fails.
                          if (index >= 0 && !context.RestartInLanguage(index)) {
                              PresentNotice(Notice(TemplateText("The program cannot be started again; the "
                                                                "language stays as it is.",
                                                                "程序无法重新启动，语言保持不变。",
                                                                "程式無法重新啟動，語言保持不變。")
                                                       .toStdString(),
                                                   {}, MsgIcon::Error));
                          }
                      }});
}

} // namespace quorlen

/*
 * Registers the backup and restore commands in the frame's command registry. Each command builds
 * the system parts fresh from the context, opens its dialog modally over the frame window, and
 * reports whether the dialog was accepted.
 */
#include "devicecfg/ui/BackupCommands.h"

#include <QPointer>
#include <QWidget>

#include "devicecfg/SystemRestore.h"
#include "devicecfg/ui/BackupAndRestoreDlg.h"
#include "devicecfg/ui/RestoreDlg.h"
#include "shell/CommandIds.h"
#include "widgets/CommandRegistry.h"
#include "widgets/FrameSite.h"

namespace quorlen {

void RegisterBackupCommands(FrameSite& site, AppContext& context, std::shared_ptr<RestoreViewTarget> view) {
    CommandRegistry& registry = site.Commands();
    // A guarded pointer, so a dialog opened after the window has gone gets a null parent.
    const QPointer<QWidget> parent = site.Window();
    registry.Register(cmd::kBackup, {.dialog = [parent, &context] {
                          CBackupAndRestoreDlg dialog(SystemPartsOf(context), parent);
                          return dialog.exec() == QDialog::Accepted;
                      }});
    // The restore's view target moves into the command, and every opening of the restore dialog
    // shares it.
    registry.Register(cmd::kRestore, {.dialog = [parent, &context, view = std::move(view)] {
                          CRestoreDlg dialog(SystemPartsOf(context), view, parent);
                          return dialog.exec() == QDialog::Accepted;
                      }});
}

} // namespace quorlen

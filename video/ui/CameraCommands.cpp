#include "video/ui/CameraCommands.h"

#include <QPointer>
#include <QWidget>

#include "shell/CommandIds.h"
#include "video/ui/CameraListDlg.h"
#include "video/ui/NetCameraDlg.h"
#include "widgets/CommandRegistry.h"

namespace quorlen {

void RegisterCameraCommands(CommandRegistry& registry, QWidget* owner) {
    registry.Register(cmd::kNetworkCamera, {.dialog = [owner = QPointer<QWidget>(owner)] {
                          CNetCameraDlg dlg(owner);
                          return dlg.exec() == QDialog::Accepted;
                      }});
    // Nothing of its result is used.
    registry.Register(cmd::kCameraList, {.dialog = [owner = QPointer<QWidget>(owner)] {
                          CDlgCameraList dlg(owner);
                          dlg.exec();
                          return false;
                      }});
}

} // namespace quorlen

#include "video/ui/CameraCommands.h"

#include <QPointer>
#include <QWidget>

#include "shell/AppContext.h"
#include "shell/CommandIds.h"
#include "video/ui/DlgCameraList.h"
#include "video/ui/NetCameraDlg.h"
#include "widgets/CommandRegistry.h"
#include "widgets/FrameSite.h"

namespace quorlen {

void RegisterCameraCommands(FrameSite& site, AppContext& context, ContextPart<CCameraManager>& cameras) {
    CommandRegistry& registry = site.Commands();
    const QPointer<QWidget> owner = site.Window();
    registry.Register(cmd::kNetworkCamera, {.dialog = [owner, &cameras] {
                          CNetCameraDlg dlg(*cameras, owner);
                          return dlg.exec() == QDialog::Accepted;
                      }});
    // Nothing of its result is used.
    registry.Register(cmd::kCameraList, {.dialog = [owner, &context] {
                          CDlgCameraList dlg(context.Link(), owner);
                          dlg.exec();
                          return false;
                      }});
}

} // namespace quorlen

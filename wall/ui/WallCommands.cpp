/*
 * Wires the wall canvas into the main window's command registry. The walls on/off and
 * sync-settings dialogs are registered whether or not the frame's canvas is a grid view; all other
 * commands need one. Every canvas-bound callback holds a QPointer and checks it, so once the
 * canvas is gone a command does nothing or reports false. The canvas gets a runner that triggers
 * registry ids, so its own menus reach the same handlers, and the port tree's current item sets
 * the page's selected source.
 */
#include "wall/ui/WallCommands.h"

#include <QAction>
#include <QKeySequence>
#include <QPointer>
#include <QTreeWidget>
#include <QWidget>
#include <vector>

#include "model/InputManager.h"
#include "shell/AppContext.h"
#include "shell/CommandIds.h"
#include "shell/FrameCommands.h"
#include "shell/FrameView.h"
#include "shell/GlobalManager.h"
#include "wall/ui/DialogSynSet.h"
#include "wall/ui/DlgActiveAreaSet.h"
#include "wall/ui/GridView.h"
#include "wall/ui/OpenCloseWallSetDlg.h"
#include "wall/ui/SpliceSettingDlg.h"
#include "wall/ui/WndProperty.h"
#include "widgets/CommandRegistry.h"
#include "widgets/FrameSite.h"

namespace quorlen {

namespace {

// The device-wide dialogs, there with or without a canvas.
void registerDeviceDialogs(FrameSite& site, AppContext& context, const QPointer<QWidget>& parent) {
    // The lambdas capture commands, frameView and context by reference, so these must outlive the
    // registered commands.
    FrameCommands& commands = site.GetFrameCommands();
    // Each wall switch made in the dialog is passed straight to SetWallEnabled through the
    // callback; the command counts as done only when the dialog is accepted.
    site.Commands().Register(cmd::kWallsOnOff, {.dialog = [parent, &commands] {
                                 COpenCloseWallSetDlg dialog(
                                     [&commands](int wall, int flag) { commands.SetWallEnabled(wall, flag); },
                                     parent);
                                 return dialog.exec() == QDialog::Accepted;
                             }});
    FrameView& frameView = site.View();
    site.Commands().Register(cmd::kSyncSettings, {.dialog = [parent, &frameView, &context] {
                                 // The full-sync-list choice is made from the device sub-type and
                                 // the frame's view mode as they are when the dialog opens, not at
                                 // registration.
                                 CDialogSynSet dialog(context.Link(), *context.Model().inputs,
                                                      UsesFullSyncList(context.Global().GetDeviceSubType(),
                                                                       frameView.GetViewMode()),
                                                      parent);
                                 return dialog.exec() == QDialog::Accepted;
                             }});
}

void followSourceTree(FrameSite& site, AppContext& context, const QPointer<CGridView>& canvas) {
    // The source chosen in the port tree is the one new windows show.
    if (QTreeWidget* sources = site.GetSourceTree()) {
        // With the canvas as context object, Qt ends the connection when the canvas is destroyed.
        QObject::connect(sources, &QTreeWidget::currentItemChanged, canvas.data(),
                         [canvas, &parts = context.Model()](QTreeWidgetItem* item) {
                             if (!canvas || !item) {
                                 return;
                             }
                             const std::vector<tagBasePort> ports = parts.inputs->GetPorts();
                             // The item's UserRole data is an index into the input manager's port
                             // list, read fresh on each change; an index outside it, e.g. -1, or 5
                             // with five ports, is ignored.
                             const int index = item->data(0, Qt::UserRole).toInt();
                             if (index >= 0 && static_cast<std::size_t>(index) < ports.size()) {
                                 const std::int32_t source = ports[static_cast<std::size_t>(index)].address;
                                 // The selected source is written only under the canvas's page
                                 // lock.
                                 canvas->WithLockedPage([&] { canvas->Page().SetSelectedSource(source); });
                             }
                         });
    }
}

// The window commands the canvas runs itself.
void registerCanvasCommands(FrameSite& site, const QPointer<CGridView>& canvas) {
    // These ids get run and enabled callbacks that defer to the canvas's own command logic.
    for (const int id : {cmd::kNewWindow, cmd::kCloseWindow, cmd::kClearWindows, cmd::kWindowToTop,
                         cmd::kWindowToBottom, cmd::kWindowUp, cmd::kWindowDown, cmd::kLockWindows,
                         cmd::kLockWindow, cmd::kGridLine, cmd::kZoomWindowToScreen}) {
        CommandRegistry::Command command{
            .run =
                [canvas, id] {
                    if (canvas) {
                        canvas->RunCommand(id);
                    }
                },
            .enabled = [canvas, id] { return canvas && canvas->IsCommandEnabled(id); }};
        // A checked state is registered only for ids that report one at registration; the callback
        // then reads it anew each time, giving false once the canvas is gone or reports none.
        if (canvas->IsCommandChecked(id)) {
            command.checked = [canvas, id] { return canvas && canvas->IsCommandChecked(id).value_or(false); };
        }
        site.Commands().Register(id, std::move(command));
    }
}

void registerCanvasDialogs(FrameSite& site, AppContext& context, const QPointer<CGridView>& canvas,
                           const QPointer<QWidget>& parent) {
    // The ribbon's button and the window menu's "Property" (through the canvas's runner).
    site.Commands().Register(
        cmd::kWindowProperties,
        {.enabled = [canvas] { return canvas && canvas->IsCommandEnabled(cmd::kWindowProperties); },
         .dialog =
             [canvas, parent] {
                 if (!canvas) {
                     return false;
                 }
                 CWndProperty dialog(*canvas, parent);
                 // The exec result is ignored: the dialog applies changes itself through Apply or
                 // Enter, so closing it either way counts as done.
                 dialog.exec();
                 return true;
             }});
    site.Commands().Register(
        cmd::kSetActiveArea,
        {.enabled = [canvas] { return canvas && canvas->IsCommandEnabled(cmd::kNewWindow); },
         .dialog =
             [canvas, parent] {
                 if (!canvas) {
                     return false;
                 }
                 CDlgActiveAreaSet dialog(*canvas, parent);
                 return dialog.exec() == QDialog::Accepted;
             }});
    site.Commands().Register(cmd::kLayoutPlan,
                             {.enabled =
                                  [canvas] {
                                      // Layout plan needs an enabled canvas that allows new
                                      // windows and whose GetScreenWallSettings() is empty.
                                      return canvas && canvas->isEnabled() &&
                                             canvas->IsCommandEnabled(cmd::kNewWindow) &&
                                             !canvas->GetScreenWallSettings();
                                  },
                              .dialog =
                                  [canvas, parent, &site, &context] {
                                      if (!canvas) {
                                          return false;
                                      }
                                      // OpenSpliceSetting's result becomes the command's result;
                                      // the callback it gets refreshes the frame's output list.
                                      return OpenSpliceSetting(context.Model(), context.Global(), *canvas,
                                                               parent, [&site] { site.RefreshOutputList(); });
                                  }});
    // Modeless; a second run while it is open does nothing.
    site.Commands().Register(
        cmd::kScreenWallSettings,
        {.run =
             [canvas] {
                 if (canvas) {
                     canvas->OpenScreenWallSettings();
                 }
             },
         .enabled = [canvas] { return canvas && canvas->IsCommandEnabled(cmd::kNewWindow); }});
}

void registerLayoutFiles(FrameSite& site, const QPointer<CGridView>& canvas) {
    site.Commands().Register(cmd::kFileOpen, {.run = [canvas] {
                                 if (canvas) {
                                     canvas->OnFileOpen();
                                 }
                             }});
    site.Commands().Register(cmd::kFileSave, {.run = [canvas] {
                                 if (canvas) {
                                     canvas->OnFileSave();
                                 }
                             }});
    // Ctrl+O and Ctrl+S reach the layout files from anywhere in the main window.
    if (QWidget* window = site.Window()) {
        QAction* open = site.Commands().Action(cmd::kFileOpen);
        open->setShortcut(QKeySequence::Open);
        window->addAction(open);
        QAction* save = site.Commands().Action(cmd::kFileSave);
        save->setShortcut(QKeySequence::Save);
        window->addAction(save);
    }
}

} // namespace

void RegisterWallCommands(FrameSite& site, AppContext& context) {
    // qobject_cast gives null when the frame's canvas is not a grid view; then only the device
    // dialogs are registered.
    CGridView* view = qobject_cast<CGridView*>(site.Canvas());
    const QPointer<QWidget> parent = site.Window();
    registerDeviceDialogs(site, context, parent);
    if (!view) {
        return;
    }
    const QPointer<CGridView> canvas = view;
    CommandRegistry& registry = site.Commands();
    // The registry is captured by reference and must outlive the view; ids the canvas requests go
    // through Trigger to the handlers registered below.
    view->SetCommandRunner([&registry](int id) { registry.Trigger(id); });
    followSourceTree(site, context, canvas);
    registerCanvasCommands(site, canvas);
    registerCanvasDialogs(site, context, canvas, parent);
    registerLayoutFiles(site, canvas);
}

} // namespace quorlen

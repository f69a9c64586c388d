// The page's answers to the window and screen context menus.
#include "shell/CommandIds.h"
#include "wall/DrawWndPage.h"
#include "wall/WallMenus.h"

namespace quorlen {

WindowEditOutcome CDrawWndPage::RunWindowMenuCommand(CDrawWndObj& window, int command) {
    // Property and close come back with the command for the view to run. Every other command ends
    // with an empty outcome, and an unknown one does nothing.
    switch (command) {
    case cmd::kWindowProperties:
    case cmd::kCloseWindow:
        SelectWindow(&window);
        return {{}, command};
    case cmd::kWindowToTop:
        BringToTop(&window);
        break;
    case cmd::kWindowToBottom:
        SendToBottom(&window);
        break;
    case cmd::kWindowUp:
        MoveUpOneLevel(&window);
        break;
    case cmd::kWindowDown:
        MoveDownOneLevel(&window);
        break;
    case kWindowMenuZoomToScreen:
        ZoomWindowToScreen(window);
        break;
    case kWindowMenuLock:
        window.SetLocked(!window.IsLocked());
        break;
    default:
        break;
    }
    return {};
}

void CDrawWndPage::RunScreenMenuCommand(int command, int& dialogCommand, OutcomeDone done) {
    // Cleared first, so the caller sees 0 for every command but setting the area. Only the reset
    // hands done on, and it is told once the device answers.
    dialogCommand = 0;
    if (command == kScreenMenuResetActiveArea) {
        ResetActiveArea(std::move(done));
        return;
    }
    if (command == kScreenMenuSetActiveArea) {
        dialogCommand = command;
    }
    done({});
}

} // namespace quorlen

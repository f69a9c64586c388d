/*
 * Builds the window and screen context menus as item lists whose texts come from the language
 * table; an item left default-constructed, with command 0, is a separator.
 */
#include "wall/WallMenus.h"

#include "base/LangText.h"
#include "shell/CommandIds.h"
#include "wall/DrawScreenObj.h"
#include "wall/DrawWndObj.h"

namespace quorlen {

std::vector<WallMenuItem> WindowMenuItems(const CDrawWndObj& window) {
    // Every window item's text is read from the "DrawWndObj" section; only the lock item passes a
    // checked state, taken from the window when the menu is built.
    const auto item = [](int command, const char* key, bool checked = false) {
        return WallMenuItem{command, GetLangText("DrawWndObj", key), checked};
    };
    // Each empty brace pair here is a separator line.
    return {item(cmd::kWindowProperties, "strMenu1"),
            {},
            item(cmd::kWindowToTop, "strMenu2"),
            item(cmd::kWindowToBottom, "strMenu3"),
            item(cmd::kWindowUp, "strMenu4"),
            item(cmd::kWindowDown, "strMenu5"),
            {},
            item(kWindowMenuZoomToScreen, "strMenu6"),
            {},
            item(kWindowMenuLock, "strMenu7", window.IsLocked()),
            {},
            item(cmd::kCloseWindow, "strMenu8")};
}

std::vector<WallMenuItem> ScreenMenuItems() {
    return {{kScreenMenuSetActiveArea, GetLangText("DrawScreenObj", "strSetActiveArea"), false},
            {kScreenMenuResetActiveArea, GetLangText("DrawScreenObj", "strCancelActiveArea"), false}};
}

} // namespace quorlen

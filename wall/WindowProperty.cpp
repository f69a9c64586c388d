#include "wall/WindowProperty.h"

#include <cstdio>

#include "base/LangText.h"
#include "link/LinkStatus.h"

namespace quorlen {

namespace {

bool sendCut(CDrawWndPage& page, CDrawWndObj& window, const std::array<int, 4>& cut) {
    // Through the page's link, which lets go of the model's lock while the device answers.
    const int result = page.Link().WriteCut(page.WallOf(&window), window.GetWindowId(), window.GetSource(),
                                            cut[0], cut[1], cut[2], cut[3]);
    if (!IsAccepted(result)) {
        return false;
    }
    window.SetCut(cut);
    return true;
}

} // namespace

std::string WindowListEntry(const CDrawWndObj& window, int index) {
    char head[32];
    std::snprintf(head, sizeof head, "%2d - [%d.", index + 1, window.GetSource());
    std::string entry = std::string(head) + window.GetName() + "]";
    if (window.IsLocked()) {
        entry += GetLangText("WndProperty", "strLocked");
    }
    return entry;
}

std::string ApplyWindowProperties(CDrawWndPage& page, CDrawWndObj& window, const WindowPropertyInput& input) {
    std::string tooSmall;
    if (!CDrawWndObj::CheckMinSize({input.x, input.y, input.x + input.width, input.y + input.height},
                                   &tooSmall)) {
        return tooSmall;
    }
    const int wall = page.WallOf(&window);
    page.CommitLayers(window, true, wall);
    const tagPortRect before = window.GetWndRect();
    window.SetName(input.name);
    window.SetWallRect({input.x, input.y, input.x + input.width, input.y + input.height});
    if (page.CheckLayerBudget(window, wall)) {
        window.SetWallRect(before);
        page.CommitLayers(window, false, wall);
        return {};
    }
    page.CommitLayers(window, false, wall);
    window.SaveRects();
    window.CmdSIZE();
    if (input.cutEnabled) {
        sendCut(page, window, input.cut);
    }
    return {};
}

bool ClearWindowCut(CDrawWndPage& page, CDrawWndObj& window) {
    return sendCut(page, window, {0, 0, 0, 0});
}

} // namespace quorlen

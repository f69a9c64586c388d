/*
 * Turns the properties dialog's input into changes of a window on its page and into device
 * commands sent through the page's link without waiting. Apply checks the minimum size, tries the
 * new rectangle within the layer budget and keeps it only if the budget allows, then sends SIZE
 * and, when asked, the cut. Both cut paths go through sendCut, whose answer finds the window again
 * by its serial.
 */
#include "wall/WindowProperty.h"

#include <cstdio>

#include "base/LangText.h"
#include "link/LinkStatus.h"

namespace quorlen {

namespace {

// Through the page's link, which lets go of the model's lock while the device answers. The cut is kept
// once the device accepted it, on the window the command was for if it is still there.
void sendCut(CDrawWndPage& page, CDrawWndObj& window, const std::array<int, 4>& cut, CutAnswer answer) {
    // Wall and serial are taken now because the answer comes later; the window is then looked up
    // by serial on that wall, which gives null if it is no longer there, instead of using this
    // reference.
    const int wall = page.WallOf(&window);
    const std::uint64_t serial = window.Serial();
    page.Link().WriteCutAsync(wall, window.GetWindowId(), window.GetSource(), cut[0], cut[1], cut[2], cut[3],
                              [&page, wall, serial, cut, answer = std::move(answer)](int result) {
                                  const bool accepted = IsAccepted(result);
                                  CDrawWndObj* w = page.FindWindowBySerial(serial, wall);
                                  if (accepted && w) {
                                      w->SetCut(cut);
                                  }
                                  // The answer runs whether or not the device accepted, and even
                                  // when the window is gone; only storing the cut needs both.
                                  if (answer) {
                                      answer(accepted);
                                  }
                              });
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

std::optional<Notice> ApplyWindowProperties(CDrawWndPage& page, CDrawWndObj& window,
                                            const WindowPropertyInput& input) {
    Notice tooSmall;
    if (!CDrawWndObj::CheckMinSize({input.x, input.y, input.x + input.width, input.y + input.height},
                                   &tooSmall)) {
        return tooSmall;
    }
    const int wall = page.WallOf(&window);
    // The two CommitLayers calls bracket the rectangle change, with true before it and false
    // after, on both the refused and the kept path.
    page.CommitLayers(window, true, wall);
    const tagPortRect before = window.GetWndRect();
    window.SetName(input.name);
    window.SetWallRect({input.x, input.y, input.x + input.width, input.y + input.height});
    // A refused rectangle puts the old one back, but the new name stays.
    if (page.CheckLayerBudget(window, wall)) {
        window.SetWallRect(before);
        page.CommitLayers(window, false, wall);
        return {};
    }
    page.CommitLayers(window, false, wall);
    window.SaveRects();
    // The canvas keeps the new place whatever the device answers, as it always has.
    const tagPortRect r = window.GetWndRect();
    // The rectangle is right and bottom exclusive while SIZE gets the last included pixel: a
    // window at x 0 with width 1920 has right 1920 and is sent 1919.
    page.Link().SizeAsync(page.GetCurrentWall(), window.GetWindowId(), window.GetSource(), r.left, r.top,
                          r.right - 1, r.bottom - 1, [](int) {});
    if (input.cutEnabled) {
        sendCut(page, window, input.cut, {});
    }
    return {};
}

void ClearWindowCut(CDrawWndPage& page, CDrawWndObj& window, CutAnswer answer) {
    sendCut(page, window, {0, 0, 0, 0}, std::move(answer));
}

} // namespace quorlen

/*
 * Decides how one canvas window is drawn while the preview cards run, lays out the sub-pictures of
 * a split source and builds the window's information tooltip. The three functions share no state:
 * each reads only its arguments, and the tooltip also reads the window and the language pack.
 */
#include "wall/LivePicture.h"

#include "base/LangText.h"
#include "wall/DrawWndObj.h"
#include "wall/DrawWndPage.h"

namespace quorlen {

namespace {

constexpr int kSignalPreview = 1;
constexpr int kWallEcho = 2;
constexpr int kIdle = 4;
constexpr int kHalves = 0x12;
constexpr int kQuarters = 0x14;

} // namespace

LivePictureDrawing DecideLivePicture(int controlMode, int areaCount, const tagPortRect& view,
                                     const tagPortRect& visible) {
    // Idle and wall echo draw the frame before any size or visibility test, so even a hidden or
    // tiny window keeps its frame in these modes.
    if (controlMode == kIdle || controlMode == kWallEcho) {
        return LivePictureDrawing::Frame;
    }
    if (!CDrawWndPage::IsVisible(view, visible) || view.right - view.left < kMinWindowPixels ||
        view.bottom - view.top < kMinWindowPixels) {
        return LivePictureDrawing::Nothing;
    }
    // A visible window of fair size whose source has no preview areas still gets its frame.
    if (areaCount <= 0) {
        return LivePictureDrawing::Frame;
    }
    // Other modes leave the window to the single-signal view.
    return controlMode == kSignalPreview ? LivePictureDrawing::Video : LivePictureDrawing::Nothing;
}

std::vector<tagPortRect> SubPictureRects(int displayCode, int width, int height) {
    const int w = width;
    const int h = height;
    if (displayCode == kHalves) {
        // Two halves split at w / 2; with w = 1920, these are [0, 960) and [960, 1920).
        return {{0, 0, w / 2, h}, {w / 2, 0, w / 2 + w / 2, h}};
    }
    if (displayCode == kQuarters) {
        // Each strip after the first starts a pixel left of its quarter mark; with w = 1920, q =
        // 480 and the first three strips span [0, 480), [479, 960) and [959, 1440).
        const int q = w / 4;
        return {{0, 0, q, h},
                {q - 1, 0, q - 1 + q + 1, h},
                {w / 2 - 1, 0, w / 2 - 1 + q + 1, h},
                {3 * w / 4 - 1, 0, 3 * w / 4 - 1 + q + 3, h}};
    }
    return {};
}

std::string LiveTooltipText(const CDrawWndObj& window) {
    const auto text = [](const char* key) { return GetLangText("DrawWndObj", key); };
    const tagPortRect r = window.GetWndRect();
    // Each part is the pack's text followed by its value, one part a line; a 300 by 200 window at
    // 10, 20 ends with "<10,20>" and "<300*200>".
    return text("strWndID") + std::to_string(window.GetWindowId()) + "\n" + text("strSource") +
           window.GetName() + "\n" + text("strZorder") + std::to_string(window.GetLevel()) + "\n" +
           text("strWndPos") + "<" + std::to_string(r.left) + "," + std::to_string(r.top) + ">\n" +
           text("strWndSize") + "<" + std::to_string(r.right - r.left) + "*" +
           std::to_string(r.bottom - r.top) + ">";
}

} // namespace quorlen

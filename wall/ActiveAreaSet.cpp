#include "wall/ActiveAreaSet.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "base/LangText.h"
#include "link/CommunicateManager.h"
#include "link/LinkStatus.h"
#include "platform/BackgroundJob.h"

namespace quorlen {

namespace {

constexpr double kPi = 3.1415926;

std::string text(const char* key) {
    return GetLangText("DlgActiveAreaSet", key);
}

} // namespace

ActiveAreaBox WallExtent(const CDrawWndPage& page, const tagSpliceModel& layout, int wall) {
    ActiveAreaBox box{0, 0, layout.nTotalWidth, layout.nTotalHeight};
    for (int i = 0; i < page.GetScreenCount(wall); ++i) {
        const CDrawScreenObj* s = page.GetScreenAt(i, wall);
        const int x = s->wall.left;
        const int y = s->wall.top;
        const int w = s->wall.right - s->wall.left;
        const int h = s->wall.bottom - s->wall.top;
        const int cx = x + w / 2;
        const int cy = y + h / 2;
        const double a = std::fmod(s->rotation, 360.0) * kPi / 180;
        for (const auto& [px, py] :
             std::array<std::pair<int, int>, 4>{{{x, y}, {x + w, y}, {x, y + h}, {x + w, y + h}}}) {
            const int qx = static_cast<int>((px - cx) * std::cos(a) - (py - cy) * std::sin(a) + cx);
            const int qy = static_cast<int>((py - cy) * std::cos(a) + (px - cx) * std::sin(a) + cy);
            box.minX = std::min(box.minX, qx);
            box.minY = std::min(box.minY, qy);
            box.maxX = std::max(box.maxX, qx);
            box.maxY = std::max(box.maxY, qy);
        }
    }
    return box;
}

bool ReadDeviceActiveArea(WallViewModel& model, int wall) {
    tagPortRect area = model.WithPage([wall](const CDrawWndPage& page) { return page.GetActiveArea(wall); });
    if (!IsAccepted(GetCommunicateManager()->CmdGACT(wall, area.left, area.top, area.right, area.bottom))) {
        return false;
    }
    model.WithPage([&](CDrawWndPage& page) { page.SetActiveArea(wall, page.HasActiveArea(wall), area); });
    return true;
}

namespace {

Notice told(const char* key, MsgIcon icon) {
    return {text(key), text("MessBox2"), icon};
}

// SACT, SHUT and GACT in sequence, on the calling thread.
ActiveAreaOutcome sendActiveArea(WallViewModel& model, int wall, int x, int y, int w, int h) {
    CCommunicateManager* link = GetCommunicateManager();
    const int result = link->CmdSACT(wall, x, y, w, h);
    if (!IsAccepted(result) && !IsRefused(result)) {
        return {false, told("MessBox4", MsgIcon::Error)};
    }
    // Accepted or refused, the wall's windows are closed on the device and on the canvas.
    link->CmdSHUT(kUnitDevice, kPrefixNone, 0, wall);
    model.WithPage([wall](CDrawWndPage& page) {
        page.RemoveAllWindows(wall);
        page.ShutWindowOnWall(0, wall); // the page's own commands let go of the lock while they wait
    });
    if (IsRefused(result)) {
        // The area and its flag stay as they were.
        return {false, told("MessBox3", MsgIcon::Information)};
    }
    tagPortRect area{x, y, x + w, y + h};
    const bool read = IsAccepted(link->CmdGACT(wall, area.left, area.top, area.right, area.bottom));
    model.WithPage([&](CDrawWndPage& page) {
        if (read) {
            page.SetActiveArea(wall, !(area == tagPortRect{}), area);
        } else {
            page.SetActiveArea(wall, false, {});
        }
    });
    return {true, std::nullopt};
}

} // namespace

ActiveAreaOutcome ApplyActiveArea(WallViewModel& model, const tagSpliceModel& layout, int wall, int x, int y,
                                  int w, int h) {
    if (w < 1 || h < 1 || x >= layout.nTotalWidth || y >= layout.nTotalHeight) {
        return {false, told("MessBox1", MsgIcon::Error)};
    }
    if (!OnGuiThread()) {
        return sendActiveArea(model, wall, x, y, w, h);
    }
    // Several exchanges in a row: a background job behind the busy popup, whose loop keeps the window
    // answering; the model changes in short steps from the job.
    BackgroundJob job("active area");
    job.SetPopup(GetLangText("MainFrm", "strProcessWaitData"));
    const std::optional<ActiveAreaOutcome> outcome = job.Run<ActiveAreaOutcome>(
        [&model, wall, x, y, w, h](JobControl&) { return sendActiveArea(model, wall, x, y, w, h); });
    // Nothing when the program is closing: the dialog stays, as with no answer.
    return outcome.value_or(ActiveAreaOutcome{false, told("MessBox4", MsgIcon::Error)});
}

} // namespace quorlen

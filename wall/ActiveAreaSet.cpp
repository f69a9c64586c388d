/*
 * Device steps for a wall's active area, each queued through CallLink with the caller's receiver.
 * WallExtent is plain geometry: it grows the layout box by the rotated corners of each screen.
 * ReadDeviceActiveArea runs GACT and stores the returned rectangle in the page. ApplyActiveArea
 * checks the rectangle and sends SACT. On an accepted or refused answer it queues SHUT and clears
 * the wall's windows in the model. Only on acceptance does it read the area back with GACT and
 * record it. The page is read and written only inside WithPage calls.
 */
#include "wall/ActiveAreaSet.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "base/LangText.h"
#include "link/CommunicateManager.h"
#include "link/LinkCalls.h"
#include "link/LinkStatus.h"

namespace quorlen {

namespace {

constexpr double kPi = 3.1415926;

std::string text(const char* key) {
    return GetLangText("DlgActiveAreaSet", key);
}

} // namespace

ActiveAreaBox WallExtent(const CDrawWndPage& page, const tagSpliceModel& layout, int wall) {
    // The box starts as the layout's own rectangle, so screens can only widen it past (0, 0, total
    // width, total height), never shrink it.
    ActiveAreaBox box{0, 0, layout.nTotalWidth, layout.nTotalHeight};
    for (int i = 0; i < page.GetScreenCount(wall); ++i) {
        const CDrawScreenObj* s = page.GetScreenAt(i, wall);
        const int x = s->wall.left;
        const int y = s->wall.top;
        const int w = s->wall.right - s->wall.left;
        const int h = s->wall.bottom - s->wall.top;
        const int cx = x + w / 2;
        const int cy = y + h / 2;
        // The rotation is reduced modulo 360 and turned into radians. Each corner is then rotated
        // about the integer centre and truncated to int. Example: a 100x50 screen at (0,0) turned
        // 90 degrees has centre (50,25), and its corner (0,0) lands near (75,-25), so minY drops
        // below 0.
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

namespace {

Notice told(const char* key, MsgIcon icon) {
    return {text(key), text("MessBox2"), icon};
}

// What GACT brought back: its result and the area it filled in.
struct AreaRead {
    int result = kResultFailed;
    tagPortRect area;
};

bool given(const LinkReply<AreaRead>& reply) {
    return !reply.Cancelled() && IsAccepted(reply.Value().result);
}

void readArea(CCommunicateManager& device, const LinkCallReceiver& receiver, int wall,
              const tagPortRect& start, std::function<void(const LinkReply<AreaRead>&)> done) {
    CallLink<AreaRead>(
        device.Calls(), receiver, "GACT",
        [wall, start](CCommunicateManager& link) {
            // The area is seeded with `start` and handed to CmdGACT field by field, so any
            // coordinate it leaves unwritten keeps the start value.
            AreaRead read{kResultFailed, start};
            read.result =
                link.CmdGACT(wall, read.area.left, read.area.top, read.area.right, read.area.bottom);
            return read;
        },
        std::move(done));
}

// The answer of a write; cancelled counts as no answer.
int answerOf(const LinkReply<int>& reply) {
    return reply.Cancelled() ? kResultFailed : reply.Value();
}

} // namespace

void ReadDeviceActiveArea(CCommunicateManager& link, WallViewModel& model, int wall,
                          const LinkCallReceiver& receiver, std::function<void(bool given)> done) {
    // The starting area is fetched in its own short WithPage before the call is queued, so the
    // page is not held while the device is asked.
    const tagPortRect start =
        model.WithPage([wall](const CDrawWndPage& page) { return page.GetActiveArea(wall); });
    readArea(link, receiver, wall, start,
             [&model, wall, done = std::move(done)](const LinkReply<AreaRead>& reply) {
                 if (given(reply)) {
                     model.WithPage([&](CDrawWndPage& page) {
                         // The page's current has-area flag is passed back unchanged; only the
                         // rectangle is replaced.
                         page.SetActiveArea(wall, page.HasActiveArea(wall), reply.Value().area);
                     });
                 }
                 done(given(reply));
             });
}

void ApplyActiveArea(CCommunicateManager& link, WallViewModel& model, const tagSpliceModel& layout, int wall,
                     int x, int y, int w, int h, const LinkCallReceiver& receiver,
                     std::function<void(const ActiveAreaOutcome&)> done) {
    // These cases are rejected before any device traffic: an empty size, or an origin at or past
    // the wall's right or bottom edge (for example x = 1920 on a 1920-wide wall). Negative origins
    // and rectangles running past the far edge still go to the device.
    if (w < 1 || h < 1 || x >= layout.nTotalWidth || y >= layout.nTotalHeight) {
        done({false, told("MessBox1", MsgIcon::Error)});
        return;
    }
    CCommunicateManager& device = link;
    CallLink<int>(
        device.Calls(), receiver, "SACT",
        [wall, x, y, w, h](CCommunicateManager& link) { return link.CmdSACT(wall, x, y, w, h); },
        [&model, &device, &receiver, wall, x, y, w, h, done = std::move(done)](const LinkReply<int>& reply) {
            const int result = answerOf(reply);
            // Any other answer, including a cancelled call (which answerOf maps to failed), ends
            // with the error notice and leaves the device's windows and the canvas alone.
            if (!IsAccepted(result) && !IsRefused(result)) {
                done({false, told("MessBox4", MsgIcon::Error)});
                return;
            }
            // Accepted or refused, the wall's windows are closed on the device and on the canvas; its
            // answer changes nothing.
            CallLink<int>(
                device.Calls(), receiver, "SHUT",
                [wall](CCommunicateManager& link) { return link.CmdSHUT(kUnitDevice, kPrefixNone, 0, wall); },
                [](const LinkReply<int>&) {});
            // The canvas is cleared right away, without waiting for SHUT's answer.
            model.WithPage([wall](CDrawWndPage& page) {
                page.RemoveAllWindows(wall);
                page.ShutWindowOnWall(0, wall);
            });
            if (IsRefused(result)) {
                // The area and its flag stay as they were.
                done({false, told("MessBox3", MsgIcon::Information)});
                return;
            }
            // The requested rectangle seeds the read-back, with right and bottom as x + w and y +
            // h.
            readArea(device, receiver, wall, tagPortRect{x, y, x + w, y + h},
                     [&model, wall, done](const LinkReply<AreaRead>& read) {
                         // A GACT that fails or is cancelled stores an empty rectangle and clears
                         // the flag; any non-empty area sets the flag. The dialog still closes,
                         // since SACT was accepted.
                         const tagPortRect area = given(read) ? read.Value().area : tagPortRect{};
                         model.WithPage([&](CDrawWndPage& page) {
                             page.SetActiveArea(wall, !(area == tagPortRect{}), area);
                         });
                         done({true, std::nullopt});
                     });
        });
}

} // namespace quorlen

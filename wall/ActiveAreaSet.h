#pragma once
// Setting a wall's active area on the device: the wall's extent (rotated screens widen it), the read-back
// of the device's area, and Apply with SACT, the closing of the wall's windows and GACT. The outcome
// says what to show and whether the dialog closes.
#include <functional>
#include <optional>
#include <string>

#include "platform/Notice.h"
#include "wall/DrawWndPage.h"
#include "wall/WallViewModel.h"

namespace quorlen {

class CCommunicateManager;
class LinkCallReceiver;

struct ActiveAreaBox {
    int minX = 0;
    int minY = 0;
    int maxX = 0;
    int maxY = 0;
};

struct ActiveAreaOutcome {
    bool close = false;
    std::optional<Notice> notice;
};

// (0, 0, total width, total height) grown by every screen of the wall turned about its centre.
ActiveAreaBox WallExtent(const CDrawWndPage& page, const tagSpliceModel& layout, int wall);

// GACT on `link` for the wall into the page's area record; the flag stays. `done` is told whether the device
// gave one. The read goes through the link's calls and `done` runs on the GUI thread once the device
// answered, never once `receiver` is gone. The page changes in short steps through `WithPage`, never while
// the device is asked.
void ReadDeviceActiveArea(CCommunicateManager& link, WallViewModel& model, int wall,
                          const LinkCallReceiver& receiver, std::function<void(bool given)> done);

// Apply: SACT; on an answer the device took or refused SHUT and the wall's windows closed; on one it took
// GACT for the area it now has. Each exchange is a call of its own, in that order, the same way as the
// read above, all on `link`; `done` gets the outcome.
void ApplyActiveArea(CCommunicateManager& link, WallViewModel& model, const tagSpliceModel& layout, int wall,
                     int x, int y, int w, int h, const LinkCallReceiver& receiver,
                     std::function<void(const ActiveAreaOutcome&)> done);

} // namespace quorlen

#pragma once
// Setting a wall's active area on the device: the wall's extent (rotated screens widen it), the read-back
// of the device's area, and Apply with SACT, the closing of the wall's windows and GACT. The outcome
// says what to show and whether the dialog closes.
#include <optional>
#include <string>

#include "platform/Notice.h"
#include "wall/DrawWndPage.h"
#include "wall/WallViewModel.h"

namespace quorlen {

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

// GACT for the wall into the page's area record; the flag stays. False when the device gave none. The
// device is asked with no model lock held; the page changes in short steps through `WithPage`.
bool ReadDeviceActiveArea(WallViewModel& model, int wall);

// Asked on the GUI thread, the exchanges run as a background job behind the busy popup.
ActiveAreaOutcome ApplyActiveArea(WallViewModel& model, const tagSpliceModel& layout, int wall, int x, int y,
                                  int w, int h);

} // namespace quorlen

#pragma once
// A screen's record as the device reads and writes it (right and bottom inclusive) and its rectangle on
// the wall as the wall keeps it (right and bottom exclusive).
#include <cstdint>

#include "link/ScreenInfo.h"
#include "model/BasePort.h"

namespace quorlen {

tagScreenInfo ScreenRecordOf(std::int32_t screenNo, std::int32_t output, const tagPortRect& rect,
                             std::int32_t rotation = 0);
tagPortRect ScreenRectOf(const tagScreenInfo& record);

} // namespace quorlen

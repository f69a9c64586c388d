#include "model/ScreenRecord.h"

namespace quorlen {

namespace {

// The device's values are 32 bits: an edge at either end wraps instead of overflowing.
std::int32_t shifted(std::int32_t edge, std::uint32_t by) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(edge) + by);
}

} // namespace

tagScreenInfo ScreenRecordOf(std::int32_t screenNo, std::int32_t output, const tagPortRect& rect,
                             std::int32_t rotation) {
    return {screenNo, output, rect.left, rect.top, shifted(rect.right, ~0u), shifted(rect.bottom, ~0u),
            rotation};
}

tagPortRect ScreenRectOf(const tagScreenInfo& record) {
    return {record.left, record.top, shifted(record.right, 1u), shifted(record.bottom, 1u)};
}

} // namespace quorlen

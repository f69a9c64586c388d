/*
 * Checks a chassis grid a device reports against the limits in DeviceCounts.h, and joins the
 * program's closing state with a loop's own stop check.
 */
#include "model/DeviceCounts.h"

#include "platform/Workers.h"

namespace quorlen {

bool IsChassisGrid(std::int32_t rows, std::int32_t columns) {
    return rows > 0 && columns > 0 && !IsDamagedChassisGrid(rows, columns);
}

bool IsDamagedChassisGrid(std::int32_t rows, std::int32_t columns) {
    // Widened to 64 bits so the product of two counts cannot overflow before it is compared. For
    // example, a 16 × 20 grid is 320 slots, which is damaged even though each side is within 64.
    return rows > kMaxChassisRows || columns > kMaxChassisColumns ||
           static_cast<std::int64_t>(rows) * columns > kMaxChassisSlots;
}

bool ShouldStop(const StopCheck& stop) {
    return IsClosing() || (stop && stop());
}

} // namespace quorlen

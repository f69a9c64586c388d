#include "platform/Waits.h"

#include <mutex>

namespace quorlen {

namespace {
std::mutex g_waitsMutex;
Waits g_waits;
} // namespace

Waits GetWaits() {
    std::lock_guard lock(g_waitsMutex);
    return g_waits;
}

void SetWaits(const Waits& waits) {
    std::lock_guard lock(g_waitsMutex);
    g_waits = waits;
}

} // namespace quorlen

/*
 * Holds one Waits in a GuardedValue that GetWaits returns by value and SetWaits replaces.
 */
#include "platform/Waits.h"

#include "platform/GuardedValue.h"

namespace quorlen {

namespace {
GuardedValue<Waits> g_waits;
} // namespace

Waits GetWaits() {
    return g_waits.Get();
}

void SetWaits(const Waits& waits) {
    g_waits.Set(waits);
}

} // namespace quorlen

/*
 * Keeps the single site pointer in an atomic, so loads and stores from different threads never
 * race.
 */
#include "widgets/FrameSite.h"

#include <atomic>

namespace quorlen {

namespace {
std::atomic<FrameSite*> g_site{nullptr};
} // namespace

FrameSite* GetFrameSite() {
    return g_site.load();
}

void SetFrameSite(FrameSite* site) {
    g_site.store(site);
}

} // namespace quorlen

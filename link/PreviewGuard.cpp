#include "link/PreviewGuard.h"

#include <mutex>

namespace quorlen {

namespace {

std::mutex g_guardMutex;
std::shared_ptr<const IPreviewGuard> g_guard;

} // namespace

std::shared_ptr<const IPreviewGuard> SetPreviewGuard(std::shared_ptr<const IPreviewGuard> guard) {
    std::lock_guard lock(g_guardMutex);
    g_guard.swap(guard);
    return guard;
}

bool PreviewHoldsWindowEdits() {
    std::shared_ptr<const IPreviewGuard> guard;
    {
        std::lock_guard lock(g_guardMutex);
        guard = g_guard;
    }
    // Asked outside the lock: the controller may take its own locks.
    return guard && guard->HoldsWindowEdits();
}

} // namespace quorlen

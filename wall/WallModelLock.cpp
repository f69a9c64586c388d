/*
 * A reentrant lock that records its owner on the outermost hold and pairs every hold with a
 * model-lock enter and leave.
 */
#include "wall/WallModelLock.h"

#include "platform/ModelLockCheck.h"

namespace quorlen {

void WallModelLock::lock() {
    m_mutex.lock();
    if (m_depth++ == 0) {
        m_owner.store(std::this_thread::get_id());
    }
    EnterModelLock();
}

void WallModelLock::unlock() {
    LeaveModelLock();
    if (--m_depth == 0) {
        m_owner.store(std::thread::id{});
    }
    m_mutex.unlock();
}

int WallModelLock::ReleaseAll() {
    // Another thread returns 0 at once and leaves m_depth alone, since only the owner touches it.
    if (m_owner.load() != std::this_thread::get_id()) {
        return 0;
    }
    const int holds = m_depth;
    for (int i = 0; i < holds; ++i) {
        unlock();
    }
    return holds;
}

void WallModelLock::Retake(int holds) {
    for (int i = 0; i < holds; ++i) {
        lock();
    }
}

} // namespace quorlen

/*
 * Keeps two counts for each thread. The first is how many model locks the thread holds, raised and
 * lowered by ModelLockMark or by paired Enter and Leave calls. The second is how many exchanges
 * the thread started while that first count was above zero.
 */
#include "platform/ModelLockCheck.h"

#include <cstdio>
#include <cstdlib>

namespace quorlen {

namespace {

// These are thread_local, so a lock held on one thread never flags an exchange started on another.
thread_local int t_held = 0;
thread_local int t_breaches = 0;

} // namespace

ModelLockMark::ModelLockMark() {
    EnterModelLock();
}

ModelLockMark::~ModelLockMark() {
    LeaveModelLock();
}

int HeldModelLocks() {
    return t_held;
}

void EnterModelLock() {
    ++t_held;
}

void LeaveModelLock() {
    --t_held;
}

void CheckNoModelLockHeld(const char* what) {
    if (t_held <= 0) {
        return;
    }
    ++t_breaches;
#ifdef QUORLEN_MODEL_LOCK_CHECK
    std::fprintf(stderr, "device exchange %s started while this thread holds %d model lock(s)\n",
                 what ? what : "?", t_held);
    std::abort();
#else
    (void)what;
#endif
}

int ExchangesUnderModelLock() {
    return t_breaches;
}

bool ModelLockBreachStops() {
#ifdef QUORLEN_MODEL_LOCK_CHECK
    return true;
#else
    return false;
#endif
}

} // namespace quorlen

#include "shell/CurrentUser.h"

#include <mutex>

namespace quorlen {

namespace {

// Read by workers (plans, remote requests) while the GUI thread may switch the user.
std::mutex g_currentUserMutex;
tagUserData g_currentUser;

} // namespace

tagUserData GetCurrentUser() {
    std::lock_guard lock(g_currentUserMutex);
    return g_currentUser;
}

void SetCurrentUser(const tagUserData& account) {
    std::lock_guard lock(g_currentUserMutex);
    g_currentUser = account;
}

} // namespace quorlen

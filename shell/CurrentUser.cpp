#include "shell/CurrentUser.h"

#include "platform/GuardedValue.h"

namespace quorlen {

namespace {
// Read by workers (plans, remote requests) while the GUI thread may switch the user.
GuardedValue<tagUserData> g_currentUser;
} // namespace

tagUserData GetCurrentUser() {
    return g_currentUser.Get();
}

void SetCurrentUser(const tagUserData& account) {
    g_currentUser.Set(account);
}

} // namespace quorlen

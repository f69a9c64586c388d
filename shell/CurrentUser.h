#pragma once
// The account of the operator who logged in last. Its id is -1 until the first successful login. The
// login writes it; the ribbon, the user management and the other level-gated parts read it.
#include "shell/UserData.h"

namespace quorlen {

tagUserData GetCurrentUser();
void SetCurrentUser(const tagUserData& account);

} // namespace quorlen

#pragma once
// The global manager of the application's context (see AppContext), for code not handed it yet. Fails
// loudly while no context holds one.
#include "shell/GlobalManager.h"

namespace quorlen {

CGlobalManager* GetGlobalManager();

} // namespace quorlen

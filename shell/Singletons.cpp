/*
 * Returns the global manager held by the currently bound AppContext.
 */
#include "shell/Singletons.h"

#include "shell/AppContext.h"

namespace quorlen {

CGlobalManager* GetGlobalManager() {
    return &ContextBinding<AppContext>::Get().Global();
}

} // namespace quorlen

#include "shell/Singletons.h"

#include "platform/SingletonSlot.h"

namespace quorlen {

namespace {
constinit SingletonSlot<CGlobalManager> g_globalManager;
} // namespace

CGlobalManager* GetGlobalManager() {
    return g_globalManager.Get();
}

void DestroyGlobalManager() {
    g_globalManager.Destroy();
}

} // namespace quorlen

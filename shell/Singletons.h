#pragma once
// Getters of the long-lived managers. Each creates its object on first use (see SingletonSlot) and never
// returns null; DestroyX() deletes it so that a later GetX() starts from a fresh, empty object.
// The getters of the other managers are added beside their classes, each with its own SingletonSlot.
#include "shell/GlobalManager.h"

namespace quorlen {

CGlobalManager* GetGlobalManager();
void DestroyGlobalManager();

} // namespace quorlen

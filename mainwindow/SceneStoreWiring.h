#pragma once
// The program's two scene stores, the wall store and the matrix store, as the window and the loads reach
// them: the scene registration is handed both, the loads' targets hold both.
#include "scenes/SceneStores.h"

namespace quorlen {

class AppContext;
class SubsystemParts;

// The stores of `parts`, looked up at each use; the matrix store's load runs on the context's link.
SceneStores ContextSceneStores(SubsystemParts& parts, AppContext& context);

// Sets the wall and matrix scene stores of `parts` in the context's loads' targets, where the start-up
// load and the device identification reach them. Call before the task runner creates the managers.
void InstallSceneStores(AppContext& context, SubsystemParts& parts);
// Both scene stores read their files again, from the device folder now in use.
void ReloadSceneStores(SubsystemParts& parts);

} // namespace quorlen

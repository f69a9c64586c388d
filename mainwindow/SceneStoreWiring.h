#pragma once
// The context's two scene stores, the wall store and the matrix store, as the window and the loads reach
// them: the scene registration is handed both, the loads' targets hold both.
#include "scenes/SceneStores.h"

namespace quorlen {

class AppContext;

// The context's stores, looked up at each use.
SceneStores ContextSceneStores(AppContext& context);

// Sets the context's wall and matrix scene stores in its loads' targets, where the start-up load and the
// device identification reach them. Call before the task runner creates the managers.
void InstallSceneStores(AppContext& context);
// Both of the context's scene stores read their files again, from the device folder now in use.
void ReloadSceneStores(AppContext& context);

} // namespace quorlen

#pragma once
// The two scene stores as the scene windows reach them, handed over by the scene registration: the wall
// store, and the matrix store that the matrix keeps (a scene store of its own kind). Each is looked up at
// its use, since a start of the managers after a stop makes the stores again.
#include <functional>

#include "scenes/StoredSceneLoader.h"

namespace quorlen {

class CBaseSceneManager;

struct SceneStores {
    std::function<CBaseSceneManager&()> wall;
    std::function<CBaseSceneManager&()> matrix;
    // The load of the matrix store's stored scenes.
    std::function<StoredSceneJob()> matrixJob;

    CBaseSceneManager& Of(bool matrixMode) const { return matrixMode ? matrix() : wall(); }
};

} // namespace quorlen

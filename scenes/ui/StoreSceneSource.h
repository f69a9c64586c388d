#pragma once
// The main window's view of the two scene stores: the wall store's list of one wall, or the matrix store.
#include "platform/ContextPart.h"
#include "shell/FrameSceneSource.h"

namespace quorlen {

class CBaseSceneManager;
class CMartixSceneManager;

// The two scene stores the context keeps, as the scene commands and dialogs are handed them.
struct SceneStores {
    ContextPart<CBaseSceneManager>& wall;
    ContextPart<CMartixSceneManager>& matrix;

    // The matrix store in matrix mode, the wall store otherwise.
    CBaseSceneManager& Of(bool matrixMode) const;
};

class StoreSceneSource : public FrameSceneSource {
public:
    explicit StoreSceneSource(SceneStores stores) : m_stores(stores) {}

    std::vector<RibbonSceneEntry> ListScenes(bool matrix, int wall) const override;
    int CallScene(bool matrix, int wall, int sceneId) override;
    // Whether the store of the mode holds scene `sceneId` (of `wall` in wall mode).
    bool HasScene(bool matrix, int wall, int sceneId) const;

private:
    SceneStores m_stores;
};

} // namespace quorlen

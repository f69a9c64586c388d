#pragma once
// The main window's view of the two scene stores: the wall store's list of one wall, or the matrix store.
#include "scenes/SceneStores.h"
#include "shell/FrameSceneSource.h"

namespace quorlen {

class StoreSceneSource : public FrameSceneSource {
public:
    explicit StoreSceneSource(SceneStores stores) : m_stores(std::move(stores)) {}
    std::vector<RibbonSceneEntry> ListScenes(bool matrix, int wall) const override;
    int CallScene(bool matrix, int wall, int sceneId) override;
    // Whether the store of the mode holds scene `sceneId` (of `wall` in wall mode).
    bool HasScene(bool matrix, int wall, int sceneId) const;

private:
    SceneStores m_stores;
};

} // namespace quorlen

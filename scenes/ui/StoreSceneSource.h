#pragma once
// The main window's view of the two scene stores: the wall store's list of one wall, or the matrix store.
#include "platform/ContextPart.h"
#include "scenes/SceneRecall.h"
#include "scenes/SceneStores.h"
#include "shell/FrameSceneSource.h"

namespace quorlen {

class CCommunicateManager;

class StoreSceneSource : public FrameSceneSource {
public:
    StoreSceneSource(SceneStores stores, ContextPart<CCommunicateManager>& link)
        : m_stores(std::move(stores)), m_link(link) {}
    std::vector<RibbonSceneEntry> ListScenes(bool matrix, int wall) const override;
    // Recalls the scene behind the busy popup (SceneRecall); a failure the link has not told already is
    // told once the recall has ended. 0 when no recall was started (one still runs, or closing).
    int CallScene(bool matrix, int wall, int sceneId) override;
    // Whether the store of the mode holds scene `sceneId` (of `wall` in wall mode).
    bool HasScene(bool matrix, int wall, int sceneId) const;
    SceneRecall& Recall() { return m_recall; }

private:
    SceneStores m_stores;
    ContextPart<CCommunicateManager>& m_link;
    SceneRecall m_recall;
};

} // namespace quorlen

#pragma once
// The wall scene store as the start-up load and device identification reach it.
#include "model/LoadTargets.h"
#include "platform/ContextPart.h"

namespace quorlen {

class CBaseSceneManager;

class WallSceneStoreTarget : public WallSceneTarget {
public:
    // `store`: the context's part, made again by Create when a stop of the managers released it.
    explicit WallSceneStoreTarget(ContextPart<CBaseSceneManager>& store) : m_store(store) {}
    void Create() override;
    void Destroy() override;
    int ReadAllWallWindows(WallViewTarget& view) override;
    void ClearScenes(int wall) override;

private:
    ContextPart<CBaseSceneManager>& m_store;
};

} // namespace quorlen

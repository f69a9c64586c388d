#pragma once
// The wall scene store as the start-up load and device identification reach it.
#include <memory>
#include <utility>

#include "model/LoadTargets.h"
#include "platform/ContextPart.h"

namespace quorlen {

class CBaseSceneManager;

class WallSceneStoreTarget : public WallSceneTarget {
public:
    // `store`: the program's part, made again by Create when a stop of the managers released it. The
    // target keeps the part itself: the task runner that holds the target may outlive the part's owner.
    explicit WallSceneStoreTarget(std::shared_ptr<ContextPart<CBaseSceneManager>> store)
        : m_store(std::move(store)) {}
    void Create() override;
    void Destroy() override;
    int ReadAllWallWindows(WallViewTarget& view) override;
    void ClearScenes(int wall) override;

private:
    std::shared_ptr<ContextPart<CBaseSceneManager>> m_store;
};

} // namespace quorlen

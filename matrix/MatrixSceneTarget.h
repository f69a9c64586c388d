#pragma once
// The matrix scene store as the start-up load and device identification reach it.
#include <memory>
#include <utility>

#include "model/LoadTargets.h"
#include "platform/ContextPart.h"

namespace quorlen {

class CMartixSceneManager;

class MatrixSceneStoreTarget : public MatrixSceneTarget {
public:
    // `store`: the program's part, made again by Create when a stop of the managers released it. The
    // target keeps the part itself: the task runner that holds the target may outlive the part's owner.
    explicit MatrixSceneStoreTarget(std::shared_ptr<ContextPart<CMartixSceneManager>> store)
        : m_store(std::move(store)) {}
    void Create() override;
    void Destroy() override;
    int CallScene(int scene, WallViewTarget& view) override;

private:
    std::shared_ptr<ContextPart<CMartixSceneManager>> m_store;
};

} // namespace quorlen

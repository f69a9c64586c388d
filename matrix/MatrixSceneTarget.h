#pragma once
// The matrix scene store as the start-up load and device identification reach it.
#include "model/LoadTargets.h"
#include "platform/ContextPart.h"

namespace quorlen {

class CMartixSceneManager;

class MatrixSceneStoreTarget : public MatrixSceneTarget {
public:
    // `store`: the context's part, made again by Create when a stop of the managers released it.
    explicit MatrixSceneStoreTarget(ContextPart<CMartixSceneManager>& store) : m_store(store) {}
    void Create() override;
    void Destroy() override;
    int CallScene(int scene, WallViewTarget& view) override;

private:
    ContextPart<CMartixSceneManager>& m_store;
};

} // namespace quorlen

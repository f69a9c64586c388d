#pragma once
// The matrix scene store as the start-up load and device identification reach it.
#include "model/LoadTargets.h"

namespace quorlen {

class MatrixSceneStoreTarget : public MatrixSceneTarget {
public:
    void Create() override;
    void Destroy() override;
    int CallScene(int scene, WallViewTarget& view) override;
};

} // namespace quorlen

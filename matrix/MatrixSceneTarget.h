#pragma once
// The matrix scene store as the start-up load and device identification reach it.
#include "model/LoadTargets.h"

namespace quorlen {

class CMatrixSceneStoreTarget : public CMatrixSceneTarget {
public:
    void Create() override;
    void Destroy() override;
    int CallScene(int scene) override;
};

} // namespace quorlen

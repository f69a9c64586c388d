#pragma once
// The wall scene store as the start-up load and device identification reach it.
#include "model/LoadTargets.h"

namespace quorlen {

class WallSceneStoreTarget : public WallSceneTarget {
public:
    void Create() override;
    void Destroy() override;
    int ReadAllWallWindows(WallViewTarget& view) override;
};

} // namespace quorlen

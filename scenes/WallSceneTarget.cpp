#include "scenes/WallSceneTarget.h"

#include "scenes/BaseSceneManager.h"

namespace quorlen {

void WallSceneStoreTarget::Create() {
    GetBaseSceneManager()->Reload();
}

void WallSceneStoreTarget::Destroy() {
    DestroyBaseSceneManager();
}

int WallSceneStoreTarget::ReadAllWallWindows() {
    return GetBaseSceneManager()->ReadAllWallWindows();
}

} // namespace quorlen

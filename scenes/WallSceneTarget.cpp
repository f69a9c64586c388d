#include "scenes/WallSceneTarget.h"

#include "scenes/BaseSceneManager.h"

namespace quorlen {

void WallSceneStoreTarget::Create() {
    GetBaseSceneManager()->Reload();
}

void WallSceneStoreTarget::Destroy() {
    DestroyBaseSceneManager();
}

int WallSceneStoreTarget::ReadAllWallWindows(WallViewTarget& view) {
    return ReadAllWallWindowsIntoView(view);
}

} // namespace quorlen

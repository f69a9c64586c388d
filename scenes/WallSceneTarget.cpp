#include "scenes/WallSceneTarget.h"

#include "scenes/BaseSceneManager.h"

namespace quorlen {

void CWallSceneStoreTarget::Create() {
    GetBaseSceneManager()->Reload();
}

void CWallSceneStoreTarget::Destroy() {
    DestroyBaseSceneManager();
}

int CWallSceneStoreTarget::ReadAllWallWindows() {
    return GetBaseSceneManager()->ReadAllWallWindows();
}

} // namespace quorlen

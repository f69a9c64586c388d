/*
 * Links the start-up load to the wall scene store part. Create makes a new manager when the part
 * was released and then reloads it, and Destroy releases the part.
 */
#include "scenes/WallSceneTarget.h"

#include "scenes/BaseSceneManager.h"

namespace quorlen {

void WallSceneStoreTarget::Create() {
    if (!m_store->Alive()) {
        m_store->Replace(std::make_unique<CBaseSceneManager>());
    }
    (*m_store)->Reload();
}

void WallSceneStoreTarget::Destroy() {
    m_store->Release();
}

int WallSceneStoreTarget::ReadAllWallWindows(WallViewTarget& view) {
    return ReadAllWallWindowsIntoView(view);
}

void WallSceneStoreTarget::ClearScenes(int wall) {
    (*m_store)->ClearScenes(wall);
}

} // namespace quorlen

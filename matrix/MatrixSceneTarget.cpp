/*
 * Remakes the matrix scene store when its shared part holds none, then reloads it each time;
 * Destroy releases it, and recalls go into the wall view.
 */
#include "matrix/MatrixSceneTarget.h"

#include "matrix/MartixSceneManager.h"

namespace quorlen {

void MatrixSceneStoreTarget::Create() {
    if (!m_store->Alive()) {
        m_store->Replace(std::make_unique<CMartixSceneManager>());
    }
    (*m_store)->Reload();
}

void MatrixSceneStoreTarget::Destroy() {
    m_store->Release();
}

int MatrixSceneStoreTarget::CallScene(int scene, WallViewTarget& view) {
    return CallMatrixSceneIntoView(scene, view);
}

} // namespace quorlen

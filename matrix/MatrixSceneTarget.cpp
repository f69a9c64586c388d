#include "matrix/MatrixSceneTarget.h"

#include "matrix/MartixSceneManager.h"

namespace quorlen {

void CMatrixSceneStoreTarget::Create() {
    GetMartixSceneManager()->Reload();
}

void CMatrixSceneStoreTarget::Destroy() {
    DestroyMartixSceneManager();
}

int CMatrixSceneStoreTarget::CallScene(int scene) {
    return GetMartixSceneManager()->CallScene(scene);
}

} // namespace quorlen

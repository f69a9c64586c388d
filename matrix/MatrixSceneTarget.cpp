#include "matrix/MatrixSceneTarget.h"

#include "matrix/MartixSceneManager.h"

namespace quorlen {

void MatrixSceneStoreTarget::Create() {
    GetMartixSceneManager()->Reload();
}

void MatrixSceneStoreTarget::Destroy() {
    DestroyMartixSceneManager();
}

int MatrixSceneStoreTarget::CallScene(int scene, WallViewTarget& view) {
    return CallMatrixSceneIntoView(scene, view);
}

} // namespace quorlen

#include "matrix/MatrixSceneTarget.h"

#include "matrix/MartixSceneManager.h"

namespace quorlen {

void MatrixSceneStoreTarget::Create() {
    GetMartixSceneManager()->Reload();
}

void MatrixSceneStoreTarget::Destroy() {
    DestroyMartixSceneManager();
}

int MatrixSceneStoreTarget::CallScene(int scene) {
    return GetMartixSceneManager()->CallScene(scene);
}

} // namespace quorlen

#include "mainwindow/SceneStoreWiring.h"

#include <memory>

#include "matrix/MartixSceneManager.h"
#include "matrix/MatrixSceneTarget.h"
#include "scenes/BaseSceneManager.h"
#include "scenes/WallSceneTarget.h"
#include "shell/AppContext.h"

namespace quorlen {

SceneStores ContextSceneStores(AppContext& context) {
    return {.wall = [&context]() -> CBaseSceneManager& { return *context.Part<CBaseSceneManager>(); },
            .matrix = [&context]() -> CBaseSceneManager& { return *context.Part<CMartixSceneManager>(); },
            .matrixJob =
                [&context] { return MatrixScenesJob(*context.Part<CMartixSceneManager>(), context.Link()); }};
}

void ReloadSceneStores(AppContext& context) {
    WallSceneStoreTarget(context.Part<CBaseSceneManager>()).Create();
    MatrixSceneStoreTarget(context.Part<CMartixSceneManager>()).Create();
}

void InstallSceneStores(AppContext& context) {
    context.Targets().SetWallScenes(
        std::make_shared<WallSceneStoreTarget>(context.Part<CBaseSceneManager>()));
    context.Targets().SetMatrixScenes(
        std::make_shared<MatrixSceneStoreTarget>(context.Part<CMartixSceneManager>()));
}

} // namespace quorlen

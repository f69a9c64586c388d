/*
 * Hands the wall and matrix scene stores kept in the subsystem parts to two kinds of user:
 * accessor lambdas for the scene registration, and store targets for the context's loads. The
 * lambdas capture `parts` (and `context`) by reference, so both must outlive the returned
 * SceneStores.
 */
#include "mainwindow/SceneStoreWiring.h"

#include <memory>

#include "mainwindow/SubsystemParts.h"
#include "matrix/MartixSceneManager.h"
#include "matrix/MatrixSceneTarget.h"
#include "scenes/BaseSceneManager.h"
#include "scenes/WallSceneTarget.h"
#include "shell/AppContext.h"

namespace quorlen {

SceneStores ContextSceneStores(SubsystemParts& parts, AppContext& context) {
    return {
        .wall = [&parts]() -> CBaseSceneManager& { return *parts.WallScenes(); },
        .matrix = [&parts]() -> CBaseSceneManager& { return *parts.MatrixScenes(); },
        .matrixJob = [&parts, &context] { return MatrixScenesJob(*parts.MatrixScenes(), context.Link()); }};
}

void ReloadSceneStores(SubsystemParts& parts) {
    // Each temporary target exists only to run Create on a shared store; the stores themselves
    // stay in `parts`.
    WallSceneStoreTarget(parts.SharedWallScenes()).Create();
    MatrixSceneStoreTarget(parts.SharedMatrixScenes()).Create();
}

void InstallSceneStores(AppContext& context, SubsystemParts& parts) {
    context.Targets().SetWallScenes(std::make_shared<WallSceneStoreTarget>(parts.SharedWallScenes()));
    context.Targets().SetMatrixScenes(std::make_shared<MatrixSceneStoreTarget>(parts.SharedMatrixScenes()));
}

} // namespace quorlen

#include "scenes/ui/StoreSceneSource.h"

#include "matrix/MartixSceneManager.h"
#include "scenes/BaseSceneManager.h"

namespace quorlen {

CBaseSceneManager& SceneStores::Of(bool matrixMode) const {
    return matrixMode ? static_cast<CBaseSceneManager&>(*matrix) : *wall;
}

namespace {

// The matrix store keeps its scenes in list 0.
int listOf(bool matrix, int wall) {
    return matrix ? 0 : wall;
}

} // namespace

std::vector<RibbonSceneEntry> StoreSceneSource::ListScenes(bool matrix, int wall) const {
    std::vector<RibbonSceneEntry> entries;
    for (const CSceneHeadInfo& scene : m_stores.Of(matrix).CopyScenes(listOf(matrix, wall))) {
        entries.push_back({scene.m_sceneID, scene.GetName(), scene.m_menuIcon, scene.m_shortcut});
    }
    return entries;
}

int StoreSceneSource::CallScene(bool matrix, int wall, int sceneId) {
    if (matrix) {
        return m_stores.matrix->CallScene(sceneId);
    }
    return m_stores.wall->CallScene(sceneId, wall);
}

bool StoreSceneSource::HasScene(bool matrix, int wall, int sceneId) const {
    return m_stores.Of(matrix).FindSceneIndex(sceneId, listOf(matrix, wall)) >= 0;
}

} // namespace quorlen

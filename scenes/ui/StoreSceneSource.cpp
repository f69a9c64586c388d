#include "scenes/ui/StoreSceneSource.h"

#include "base/LangText.h"
#include "link/CommunicateManager.h"
#include "scenes/BaseSceneManager.h"
#include "widgets/NoticePresenter.h"

namespace quorlen {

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
    // The matrix store recalls by id alone, whatever the wall.
    const bool started = m_recall.Run(
        m_stores.Of(matrix), *m_link, sceneId, wall, GetLangText("MainFrm", "strCallingScene"),
        [](const SceneRecallOutcome& outcome) {
            // A silent device has been told by the link as it went; a refusal is told here.
            if (!outcome.recalled && !outcome.cancelled && !outcome.linkLost) {
                PresentNotice(Notice::FromPack("MainFrm", "strCallSceneFail",
                                               "The scene could not be recalled", MsgIcon::Warning));
            }
        });
    return started ? 1 : 0;
}

bool StoreSceneSource::HasScene(bool matrix, int wall, int sceneId) const {
    return m_stores.Of(matrix).FindSceneIndex(sceneId, listOf(matrix, wall)) >= 0;
}

} // namespace quorlen

/*
 * Fits the generic scene store to the matrix, which keeps all its scenes in one list. Every
 * list-index query answers that list, and additions insert sorted and then save. Recalls hand
 * their switch list to the scene loop's wall target, and tour setup refills the loop's first list
 * from the ids found in the list.
 */
#include "matrix/MartixSceneManager.h"

#include <algorithm>
#include <memory>
#include <span>
#include <vector>

#include "base/DeviceFolder.h"
#include "link/CommandConventions.h"
#include "link/CommunicateManager.h"
#include "link/LinkStatus.h"
#include "model/LoadTargets.h"
#include "platform/ContextPart.h"

namespace fs = std::filesystem;

namespace quorlen {

namespace {

// The single list index that every override here returns.
constexpr int kMatrixList = 0;
constexpr int kMatrixRecordWall = 7;

} // namespace

fs::path CMartixSceneManager::StoreFile() const {
    return CurrentDeviceFolder() / "MartixScene.tmp";
}

int CMartixSceneManager::CurrentListIndex() const {
    return kMatrixList;
}

std::optional<int> CMartixSceneManager::ListForRecord(const CSceneHeadInfo&) const {
    return kMatrixList;
}

int CMartixSceneManager::ListForNewScene(const CSceneHeadInfo&) const {
    return kMatrixList;
}

int CMartixSceneManager::AddScene(const CSceneHeadInfo& scene) {
    int index = -1;
    {
        // The lock covers only the insert, so Save runs after it is released. The index returned
        // is InsertSorted's result.
        std::lock_guard lock(m_listMutex);
        index = InsertSorted(*GetList(kMatrixList), scene);
    }
    Save(nullptr, 1);
    return index;
}

void CMartixSceneManager::ClearAllScenes() {
    ClearList(kMatrixList);
}

// The list argument is ignored, since there is only one list.
void CMartixSceneManager::ClearScenes(int) {
    ClearList(kMatrixList);
}

int CMartixSceneManager::CallScene(int id) {
    // The recall's switch list goes to the view this store was handed.
    class Into : public WallViewTarget {
    public:
        explicit Into(std::shared_ptr<SceneWallTarget> view) : m_view(std::move(view)) {}
        // When the scene loop has no wall target, the recall's switch list goes nowhere.
        void ApplySwitchList(std::span<const std::int32_t> values) override {
            if (m_view) {
                m_view->ApplySwitchList(values);
            }
        }

    private:
        std::shared_ptr<SceneWallTarget> m_view;
    };
    Into view(GetSceneLoop().WallTarget());
    return CallMatrixSceneIntoView(id, view);
}

int CMartixSceneManager::CallScene(int id, int) {
    return CallScene(id);
}

void CMartixSceneManager::SetTourScenes(std::span<const int> ids, int) {
    // Ids with no scene in the list are skipped. Each scene that is found joins the loop with its
    // own loop time, under the list lock.
    SceneTourLock tour;
    CSceneLoop& loop = GetSceneLoop();
    loop.ClearFirstList();
    std::lock_guard lock(m_listMutex);
    for (const int id : ids) {
        if (const CSceneHeadInfo* scene = FindScene(id, kMatrixList)) {
            loop.AddItem(id, scene->m_loopTime, kMatrixList);
        }
    }
}

CMartixSceneManager* GetMartixSceneManager() {
    return ContextBinding<ContextPart<CMartixSceneManager>>::Get().get();
}

// Pairs this store and the link with the matrix wall and the record wall index.
StoredSceneJob MatrixScenesJob(CMartixSceneManager& store, CCommunicateManager& link) {
    return {&store, &link, kMatrixWall, kMatrixRecordWall};
}

} // namespace quorlen

#pragma once
// The matrix scene store: the matrix scenes the device keeps (letter N on the wire), in one list kept in
// "MartixScene.tmp" of the device folder, the same 156-byte records as the wall store's, scrambled as a
// whole. Unlike the wall store a record's wall field is neither used for filing nor checked.
#include <filesystem>
#include <optional>

#include "scenes/BaseSceneManager.h"
#include "scenes/StoredSceneLoader.h"

namespace quorlen {

class CMartixSceneManager : public CBaseSceneManager {
public:
    // Files a copy of `scene` by id, ascending, then saves (also when refused). The index, or -1 when
    // the id is taken.
    int AddScene(const CSceneHeadInfo& scene) override;
    // Remove every scene of the one list; neither saves.
    void ClearAllScenes() override;
    void ClearScenes(int type) override;

    // Recalls matrix scene `id` (0: reads the current switching) and hands the switch list the device
    // answers with to the wall view. 1 on success; 0 when the request failed (the page is unchanged).
    int CallScene(int id);
    // Matrix scenes are recalled by id alone.
    int CallScene(int id, int wall) override;
    // The matrix tour list is list 0 of the tour object, whatever the wall.
    void SetTourScenes(std::span<const int> ids, int wall) override;

protected:
    int CurrentListIndex() const override;
    std::optional<int> ListForRecord(const CSceneHeadInfo& scene) const override;
    int ListForNewScene(const CSceneHeadInfo& scene) const override;
    std::filesystem::path StoreFile() const override;
};

// The store the running application's context keeps; fails loudly once the context has released it.
CMartixSceneManager* GetMartixSceneManager();

// The matrix store's scenes: asked with the letter N, filed with wall 7.
StoredSceneJob MatrixScenesJob(CMartixSceneManager& store, CCommunicateManager& link);

} // namespace quorlen

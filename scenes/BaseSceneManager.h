#pragma once
// The wall scene store: per wall 0-5 the records of the scenes the device keeps for that wall, ids
// ascending, filed in "Scene.tmp" of the device folder (the records of wall A, then B, ... F, scrambled as
// a whole; no header). The device holds the scenes' windows; CallScene recalls one and shows what the
// device reports on the wall view.
//
// The matrix store derives from it and keeps its scenes in list 0.
//
// The store's lists are guarded by one lock, so that the GUI may list scenes while a worker refills the
// store from the device. Pointers it hands out stay valid until that scene is removed; threads other than
// the one editing the store use the copying calls (CopyScenes, FindSceneIndex).
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "base/BaseFileManager.h"
#include "scenes/SceneHeadInfo.h"
#include "scenes/SceneLoop.h"

namespace quorlen {

class CBaseSceneManager : public CBaseFileManager {
public:
    static constexpr int kListCount = 6;

    CBaseSceneManager();
    ~CBaseSceneManager() override;

    // Reads the store's file (or `path`) into the lists; 1 when read, 0 when it cannot be opened (the
    // lists are then empty). Never writes.
    int Load(const std::filesystem::path* path, int unscramble) override;
    // Writes every list to the store's file (or `path`). 1 when written or held back by the deferred-save
    // flag; 0 when there is no scene (the file is left empty) or the file cannot be created (with a
    // message).
    int Save(const std::filesystem::path* path, int scramble) override;
    // Loads the own file again with unscrambling, writing nothing.
    virtual void Reload();

    // Scenes of the list of `type` (0 or 20: list 0; 1-5); -1 for a type without a list.
    virtual int GetSceneCount(int type) const;
    virtual int GetCurrentSceneCount() const;
    // Files a copy of `scene` by id, ascending, then saves. The index, or -1 when the id is taken.
    virtual int AddScene(const CSceneHeadInfo& scene);
    // Files a copy of `source` under the current wall, then saves. The stored scene, or null when the
    // id is taken.
    virtual CSceneHeadInfo* AddSceneCopy(const CSceneHeadInfo& source);
    // Removes the scene at `number` (or with that id when byId) of the current list, then saves.
    virtual void DeleteScene(int number, bool byId);
    // Removes that very scene from list 0 when it is there; saves in either case.
    virtual void DeleteSceneObject(const CSceneHeadInfo* scene);
    // Removes every scene of all lists, then saves.
    virtual void ClearAllScenes();
    // Removes every scene of the list of `type`; does not save.
    virtual void ClearScenes(int type);
    virtual CSceneHeadInfo* GetSceneAt(int index, int type);
    virtual CSceneHeadInfo* GetCurrentSceneAt(int index);
    virtual CSceneHeadInfo* FindScene(int id, int type);
    virtual int FindSceneIndex(int id, int type) const;
    virtual int FindCurrentSceneIndex(int id) const;
    // The lowest id 1-128 not used in the current list; 1 when all are used.
    virtual int GetFreeSceneId() const;
    // Recalls scene `id` of wall 0-5 on the device and loads the windows it reports into the wall view.
    // 1 on success; 0 when the request failed (the wall view is unchanged).
    virtual int CallScene(int id, int wall);
    // Reads the current windows of walls 0-5 into the wall view; 0 as soon as one read fails.
    virtual int ReadAllWallWindows();
    // Replaces the tour list of `wall` with the scenes of these ids of that wall, in order, each with its
    // tour time; ids without a scene are skipped.
    virtual void SetTourScenes(std::span<const int> ids, int wall);
    // Starts the tour when a tour list has items (1); 0 and the tour state unchanged otherwise.
    virtual int StartTour();
    virtual void StopTour();
    CSceneLoop& GetSceneLoop() { return m_sceneLoop; }
    // The wall view that recalls and tours load into (kept by the tour object); null: none.
    void SetWallTarget(std::shared_ptr<SceneWallTarget> wall) { m_sceneLoop.SetWallTarget(std::move(wall)); }

    // Copies of the scenes of the list of `type`, in order.
    std::vector<CSceneHeadInfo> CopyScenes(int type) const;
    // The wall whose list is the current list: the wall view's current wall, 0 until one is set.
    static void SetCurrentWallSource(std::function<int()> source);
    static int CurrentWall();

protected:
    using SceneList = std::vector<std::unique_ptr<CSceneHeadInfo>>;

    // The list of `type`, or null.
    SceneList* GetList(int type);
    const SceneList* GetList(int type) const;
    // The list of the current wall.
    virtual int CurrentListIndex() const;
    // The list a record read from the file belongs to; nothing drops it.
    virtual std::optional<int> ListForRecord(const CSceneHeadInfo& scene) const;
    // The list AddScene files a scene in.
    virtual int ListForNewScene(const CSceneHeadInfo& scene) const;
    virtual std::filesystem::path StoreFile() const;
    // Inserts into `list` keeping ids ascending; the index, or -1 when the id is already there.
    static int InsertSorted(SceneList& list, const CSceneHeadInfo& scene);
    void ClearList(int list);

    mutable std::recursive_mutex m_listMutex;

private:
    std::vector<SceneList> m_lists;
    // Destroyed first: its workers end before the lists go.
    CSceneLoop m_sceneLoop;
};

// The store the running application's context keeps; fails loudly once the context has released it.
CBaseSceneManager* GetBaseSceneManager();

} // namespace quorlen

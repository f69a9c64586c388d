/*
 * Keeps six scene lists under one recursive mutex, fills them from the device folder's "Scene.tmp"
 * on Load and writes them all back on Save, in list order 0 to 5, scrambled as one buffer. Every
 * editing call changes a list under the lock, releases it and then calls Save, which writes
 * nothing while the modified flag is set. The current list comes from a process-wide wall
 * callback, clamped to 0-5. Device recalls hand windows to the wall target kept by the scene loop,
 * which also runs tours over its own per-wall lists.
 */
#include "scenes/BaseSceneManager.h"

#include <algorithm>
#include <fstream>
#include <span>
#include <system_error>

#include "base/DeviceFolder.h"
#include "base/LangText.h"
#include "link/CommandConventions.h"
#include "link/CommunicateManager.h"
#include "link/LinkStatus.h"
#include "model/LoadTargets.h"
#include "platform/ContextPart.h"
#include "platform/Notice.h"
#include "shell/ViewModeRules.h"

namespace fs = std::filesystem;

namespace quorlen {

namespace {

// The id range GetFreeSceneId searches.
constexpr int kSceneIdMin = 1;
constexpr int kSceneIdMax = 128;

std::mutex g_currentWallMutex;
// Set through SetCurrentWallSource; it is empty until then, which CurrentWall reads as wall 0.
std::function<int()> g_currentWall;

} // namespace

// Six empty lists, one per wall, and the store path is set before anything loads.
CBaseSceneManager::CBaseSceneManager() : m_lists(kListCount) {
    SetPath(CurrentDeviceFolder() / "Scene.tmp");
}

CBaseSceneManager::~CBaseSceneManager() {
    // Nothing is written on the way out.
    SetModified();
    std::lock_guard lock(m_listMutex);
    m_lists.clear();
}

fs::path CBaseSceneManager::StoreFile() const {
    return CurrentDeviceFolder() / "Scene.tmp";
}

void CBaseSceneManager::SetCurrentWallSource(std::function<int()> source) {
    std::lock_guard lock(g_currentWallMutex);
    g_currentWall = std::move(source);
}

int CBaseSceneManager::CurrentWall() {
    std::function<int()> source;
    {
        std::lock_guard lock(g_currentWallMutex);
        // Copied under the lock and called outside it, so the callback may take its own locks
        // without this one held.
        source = g_currentWall;
    }
    const int wall = source ? source() : 0;
    // A callback result outside 0-5, say 7 or -1, is read as wall 0.
    return wall >= 0 && wall < kListCount ? wall : 0;
}

CBaseSceneManager::SceneList* CBaseSceneManager::GetList(int type) {
    // Type 0 and the matrix type share list 0, and 1-5 map to lists 1-5, so type 3 gives list 3;
    // anything else, such as 6, gives null.
    if (type == 0 || type == kMatrixWall) {
        return &m_lists[0];
    }
    if (type > 0 && type < kListCount) {
        return &m_lists[static_cast<std::size_t>(type)];
    }
    return nullptr;
}

const CBaseSceneManager::SceneList* CBaseSceneManager::GetList(int type) const {
    return const_cast<CBaseSceneManager*>(this)->GetList(type);
}

int CBaseSceneManager::CurrentListIndex() const {
    return CurrentWall();
}

std::optional<int> CBaseSceneManager::ListForRecord(const CSceneHeadInfo& scene) const {
    // A record whose wall type is outside 0-5 gets no list, and Load leaves it out.
    if (scene.m_wallType >= 0 && scene.m_wallType < kListCount) {
        return scene.m_wallType;
    }
    return std::nullopt;
}

int CBaseSceneManager::ListForNewScene(const CSceneHeadInfo& scene) const {
    // A scene is filed with its own wall, so that the file reads back the way it was written.
    return ListForRecord(scene).value_or(CurrentListIndex());
}

void CBaseSceneManager::ClearList(int list) {
    std::lock_guard lock(m_listMutex);
    if (SceneList* l = GetList(list)) {
        l->clear();
    }
}

// ---- File ----

int CBaseSceneManager::Load(const fs::path* path, int unscramble) {
    // The path is reset to the store file on each load, so an earlier SetPath does not carry over.
    SetPath(StoreFile());
    const fs::path source = path ? *path : GetPath();
    {
        std::lock_guard lock(m_listMutex);
        // The lists are emptied before the file is checked, so a missing or unreadable file leaves
        // the store empty.
        for (SceneList& list : m_lists) {
            list.clear();
        }
    }
    // Anything but a plain file (a folder, a pipe) is no store; reading it could fail or block.
    std::error_code ec;
    if (!fs::is_regular_file(source, ec)) {
        return 0;
    }
    std::ifstream in(source, std::ios::binary);
    if (!in) {
        return 0;
    }
    const std::uintmax_t size = fs::file_size(source, ec);
    // A size that cannot be read gives an empty buffer, which parses as no records; gcount trims
    // the buffer when fewer bytes arrive than the size promised.
    std::vector<unsigned char> bytes(ec ? 0 : static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    if (unscramble) {
        UnscrambleBuffer(bytes.data(), bytes.data(), bytes.size());
    }

    std::lock_guard lock(m_listMutex);
    std::size_t offset = 0;
    // offset moves only through ParseSceneRecord, one record at a time.
    while (offset < bytes.size()) {
        auto scene = std::make_unique<CSceneHeadInfo>();
        if (scene->ParseSceneRecord(bytes.data(), bytes.size(), offset) < 0) {
            break; // a trailing piece shorter than a record
        }
        const std::optional<int> list = ListForRecord(*scene);
        if (list) {
            GetList(*list)->push_back(std::move(scene));
        }
    }
    return 1;
}

int CBaseSceneManager::Save(const fs::path* path, int scramble) {
    // While the modified flag is set, saving is held back and counted as success.
    if (IsModified()) {
        return 1;
    }
    SetPath(StoreFile());
    const fs::path target = path ? *path : GetPath();
    // The file is truncated before the lists are counted, so an empty store leaves an empty file
    // and returns 0.
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    if (!out) {
        PostNotice(Notice{GetLangText("BaseSceneManager", "MessBox1")});
        return 0;
    }
    std::vector<unsigned char> bytes;
    {
        std::lock_guard lock(m_listMutex);
        std::size_t count = 0;
        for (const SceneList& list : m_lists) {
            count += list.size();
        }
        if (count == 0) {
            return 0;
        }
        // One fixed-size record per scene: three scenes take three times kSceneRecordSize bytes.
        // They are written list 0 first, the order Load reads back.
        bytes.resize(count * kSceneRecordSize);
        std::size_t offset = 0;
        for (const SceneList& list : m_lists) {
            for (const auto& scene : list) {
                scene->WriteSceneRecord(bytes.data(), bytes.size(), offset);
            }
        }
    }
    if (scramble) {
        ScrambleBuffer(bytes.data(), bytes.data(), bytes.size());
    }
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return out ? 1 : 0;
}

void CBaseSceneManager::Reload() {
    // Any Save reached during the reload is held back by the flag. The flag is cleared afterwards,
    // so later edits save again.
    SetModified();
    Load(nullptr, 1);
    ClearModified();
}

// ---- Lists ----

int CBaseSceneManager::GetSceneCount(int type) const {
    std::lock_guard lock(m_listMutex);
    const SceneList* list = GetList(type);
    // -1 marks a type with no list, as distinct from 0 for an empty list.
    return list ? static_cast<int>(list->size()) : -1;
}

int CBaseSceneManager::GetCurrentSceneCount() const {
    return GetSceneCount(CurrentListIndex());
}

int CBaseSceneManager::InsertSorted(SceneList& list, const CSceneHeadInfo& scene) {
    // Uses lower_bound on the id: for ids 1, 3 and 7, a new id 5 lands at index 2, giving 1, 3, 5,
    // 7, and 2 is returned.
    const auto at =
        std::lower_bound(list.begin(), list.end(), scene.m_sceneID,
                         [](const std::unique_ptr<CSceneHeadInfo>& s, int id) { return s->m_sceneID < id; });
    if (at != list.end() && (*at)->m_sceneID == scene.m_sceneID) {
        return -1;
    }
    const auto index = static_cast<int>(at - list.begin());
    list.insert(at, std::make_unique<CSceneHeadInfo>(scene));
    return index;
}

int CBaseSceneManager::AddScene(const CSceneHeadInfo& scene) {
    int index = -1;
    {
        std::lock_guard lock(m_listMutex);
        if (SceneList* list = GetList(ListForNewScene(scene))) {
            index = InsertSorted(*list, scene);
        }
    }
    // Save runs even when the id was taken and nothing was filed.
    Save(nullptr, 1);
    return index;
}

CSceneHeadInfo* CBaseSceneManager::AddSceneCopy(const CSceneHeadInfo& source) {
    CSceneHeadInfo* stored = nullptr;
    {
        std::lock_guard lock(m_listMutex);
        CSceneHeadInfo scene;
        scene.CopyFrom(source);
        // Stamped with the current wall so that Load files the scene in the same list again.
        scene.m_wallType = CurrentListIndex();
        if (SceneList* list = GetList(CurrentListIndex())) {
            const int index = InsertSorted(*list, scene);
            if (index >= 0) {
                // Each scene sits behind its own unique_ptr, so this pointer stays valid across
                // later inserts into the list.
                stored = (*list)[static_cast<std::size_t>(index)].get();
            }
        }
    }
    Save(nullptr, 1);
    return stored;
}

void CBaseSceneManager::DeleteSceneObject(const CSceneHeadInfo* scene) {
    {
        std::lock_guard lock(m_listMutex);
        // Only list 0 is searched, and by pointer identity, not by id.
        SceneList& list = *GetList(0);
        const auto at =
            std::find_if(list.begin(), list.end(),
                         [scene](const std::unique_ptr<CSceneHeadInfo>& s) { return s.get() == scene; });
        if (at != list.end()) {
            list.erase(at);
        }
    }
    Save(nullptr, 1);
}

void CBaseSceneManager::DeleteScene(int number, bool byId) {
    {
        std::lock_guard lock(m_listMutex);
        // The id lookup happens under the same lock as the erase, so the index cannot go stale in
        // between.
        const int index = byId ? FindCurrentSceneIndex(number) : number;
        SceneList* list = GetList(CurrentListIndex());
        if (!list || index < 0 || index >= static_cast<int>(list->size())) {
            // Returns without saving when there is nothing to remove.
            return;
        }
        list->erase(list->begin() + index);
    }
    Save(nullptr, 1);
}

void CBaseSceneManager::ClearAllScenes() {
    {
        std::lock_guard lock(m_listMutex);
        for (SceneList& list : m_lists) {
            list.clear();
        }
    }
    Save(nullptr, 1);
}

void CBaseSceneManager::ClearScenes(int type) {
    // Unlike the other removals, this one leaves the file as it is.
    ClearList(type);
}

CSceneHeadInfo* CBaseSceneManager::GetSceneAt(int index, int type) {
    std::lock_guard lock(m_listMutex);
    SceneList* list = GetList(type);
    if (!list || index < 0 || index >= static_cast<int>(list->size())) {
        return nullptr;
    }
    return (*list)[static_cast<std::size_t>(index)].get();
}

CSceneHeadInfo* CBaseSceneManager::GetCurrentSceneAt(int index) {
    return GetSceneAt(index, CurrentListIndex());
}

int CBaseSceneManager::FindSceneIndex(int id, int type) const {
    std::lock_guard lock(m_listMutex);
    const SceneList* list = GetList(type);
    if (!list) {
        return -1;
    }
    for (std::size_t i = 0; i < list->size(); ++i) {
        if ((*list)[i]->m_sceneID == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

CSceneHeadInfo* CBaseSceneManager::FindScene(int id, int type) {
    std::lock_guard lock(m_listMutex);
    // The mutex is recursive, so the nested locks in FindSceneIndex and GetSceneAt take it again.
    // An id that is not found gives index -1 and therefore null.
    return GetSceneAt(FindSceneIndex(id, type), type);
}

int CBaseSceneManager::FindCurrentSceneIndex(int id) const {
    return FindSceneIndex(id, CurrentListIndex());
}

int CBaseSceneManager::GetFreeSceneId() const {
    std::lock_guard lock(m_listMutex);
    // With ids 1, 2 and 4 in the current list, this returns 3.
    for (int id = kSceneIdMin; id <= kSceneIdMax; ++id) {
        if (FindCurrentSceneIndex(id) < 0) {
            return id;
        }
    }
    return kSceneIdMin;
}

std::vector<CSceneHeadInfo> CBaseSceneManager::CopyScenes(int type) const {
    std::lock_guard lock(m_listMutex);
    std::vector<CSceneHeadInfo> copies;
    if (const SceneList* list = GetList(type)) {
        for (const auto& scene : *list) {
            // Each scene is copied while the lock is held, so the result stays usable after the
            // lock is released.
            copies.push_back(*scene);
        }
    }
    return copies;
}

// ---- Device ----

int CBaseSceneManager::CallScene(int id, int wall) {
    if (wall < 0 || wall >= kListCount) {
        return 0;
    }
    const auto windows = ReadSceneList(id, wall, 0);
    if (!windows) {
        return 0;
    }
    if (const auto view = m_sceneLoop.WallTarget()) {
        // Without a wall target the recall still counts as a success, but nothing is shown.
        view->LoadWindowList(*windows, wall);
    }
    return 1;
}

int CBaseSceneManager::ReadAllWallWindows() {
    // The loads' read-back, handing each wall's windows to the view this store was given.
    class Into : public WallViewTarget {
    public:
        explicit Into(std::shared_ptr<SceneWallTarget> view) : m_view(std::move(view)) {}
        // Forwards each wall's values to the view; a null view drops them.
        void ReplaceWallWindows(std::span<const std::int32_t> values, int wall) override {
            if (m_view) {
                m_view->ReplaceWallWindows(values, wall);
            }
        }

    private:
        std::shared_ptr<SceneWallTarget> m_view;
    };
    Into view(m_sceneLoop.WallTarget());
    return ReadAllWallWindowsIntoView(view);
}

// ---- Tours ----

void CBaseSceneManager::SetTourScenes(std::span<const int> ids, int wall) {
    SceneTourLock tour;
    // The tour list is cleared before the scene-list lock is taken. Each id is then looked up in
    // that wall's scene list and added with the scene's loop time.
    m_sceneLoop.ClearList(wall);
    std::lock_guard lock(m_listMutex);
    for (const int id : ids) {
        if (const CSceneHeadInfo* scene = FindScene(id, wall)) {
            m_sceneLoop.AddItem(id, scene->m_loopTime, wall);
        }
    }
}

int CBaseSceneManager::StartTour() {
    SceneTourLock tour;
    bool any = false;
    for (int wall = 0; wall < CSceneLoop::kListCount; ++wall) {
        any = any || m_sceneLoop.GetItemCount(wall) > 0;
    }
    if (!any) {
        return 0;
    }
    const auto view = m_sceneLoop.WallTarget();
    // Runs in matrix mode only when a wall target exists and is in matrix view mode; the current
    // wall is passed along.
    m_sceneLoop.Start(view && view->GetViewMode() == kViewModeMatrix, CurrentWall());
    return 1;
}

void CBaseSceneManager::StopTour() {
    m_sceneLoop.Stop();
}

// ---- Singleton ----

CBaseSceneManager* GetBaseSceneManager() {
    // Returns the raw pointer held by the context binding; ownership stays with the context.
    return ContextBinding<ContextPart<CBaseSceneManager>>::Get().get();
}

} // namespace quorlen

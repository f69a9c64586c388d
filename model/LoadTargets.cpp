#include "model/LoadTargets.h"

#include <algorithm>
#include <array>
#include <mutex>

#include "link/CommandConventions.h"
#include "link/CommunicateManager.h"
#include "link/LinkStatus.h"
#include "model/InitialManager.h"

namespace quorlen {

namespace {

constexpr int kWallCount = 6;
constexpr int kSubtitleGroupsPerWall = 6;
constexpr std::int32_t kFunctionSubtitles = 769;
constexpr std::int32_t kFunctionBaseMaps = 771;

// One installed object per neighbour, or its default.
template <class T> class TargetSlot {
public:
    std::shared_ptr<T> Get() {
        std::lock_guard lock(m_mutex);
        if (!m_target) {
            m_target = std::make_shared<T>();
        }
        return m_target;
    }
    void Set(std::shared_ptr<T> target) {
        std::lock_guard lock(m_mutex);
        m_target = std::move(target);
    }

private:
    std::mutex m_mutex;
    std::shared_ptr<T> m_target;
};

TargetSlot<CMainFrameTarget> g_mainFrame;
TargetSlot<CWallViewTarget> g_wallView;
TargetSlot<CPreviewCardTarget> g_previewCards;
TargetSlot<CWallSceneTarget> g_wallScenes;
TargetSlot<CMatrixSceneTarget> g_matrixScenes;
TargetSlot<CSwitchPageTarget> g_switchPage;
TargetSlot<COverlayTarget> g_overlays;

} // namespace

// ---- Main window ----

void CMainFrameTarget::SetSyncMode(int) {}
void CMainFrameTarget::RefreshSourceTree() {}
void CMainFrameTarget::RefreshOutputList() {}
void CMainFrameTarget::HideSourceTree() {}
void CMainFrameTarget::ShowSourceTree() {}
void CMainFrameTarget::StartLinkTimer() {}
void CMainFrameTarget::BeginStartLoad() {}
void CMainFrameTarget::EndStartLoad() {}

void CMainFrameTarget::PostTaskEnded(CInitialManager& runner) {
    runner.FinishTask();
}

// ---- Wall view ----

bool CWallViewTarget::Exists() const {
    return false;
}
int CWallViewTarget::GetViewMode() const {
    return 2;
}
void CWallViewTarget::SetOutputCardTable(std::vector<tagOutputCardLayers>) {}
tagSpliceModel CWallViewTarget::GetWallLayout(int) const {
    return {};
}
void CWallViewTarget::SetWallLayout(int, const tagSpliceModel&) {}
void CWallViewTarget::ReleaseMainWall() {}
void CWallViewTarget::ApplyMainLayout(const tagSpliceModel&) {}
void CWallViewTarget::ApplyMainScreens(std::span<const tagScreenInfo>) {}
void CWallViewTarget::BuildWallScreens(std::span<const tagScreenInfo>, const tagSpliceModel&, int) {}
ViewZoom CWallViewTarget::GetZoom() const {
    return {};
}
void CWallViewTarget::SetActiveArea(int, const WallActiveArea&) {}
void CWallViewTarget::InvalidateCanvas() {}
void CWallViewTarget::LoadWindowList(std::span<const std::int32_t>, int) {}
void CWallViewTarget::ApplySwitchList(std::span<const std::int32_t>) {}
void CWallViewTarget::RefreshSwitchPage() {}
void CWallViewTarget::StopSubtitleTimer() {}

// ---- Preview cards ----

int CPreviewCardTarget::LoadCards() {
    return 1;
}
void CPreviewCardTarget::Destroy() {}

// ---- Scene stores ----

void CWallSceneTarget::Create() {}
void CWallSceneTarget::Destroy() {}

int CWallSceneTarget::ReadAllWallWindows() {
    return ReadAllWallWindowsIntoView();
}

void CMatrixSceneTarget::Create() {}
void CMatrixSceneTarget::Destroy() {}

int CMatrixSceneTarget::CallScene(int scene) {
    return CallMatrixSceneIntoView(scene);
}

std::optional<std::vector<std::int32_t>> ReadSceneList(int scene, int wall, int queryOnly) {
    std::vector<std::int32_t> values;
    int count = 0;
    if (GetCommunicateManager()->CallScene(kUnitDevice, kPrefixNone, scene, values, count, 1, queryOnly, wall,
                                           0) != 0) {
        return std::nullopt;
    }
    values.resize(std::min(values.size(), static_cast<std::size_t>(std::max(count, 0))));
    return values;
}

int ReadAllWallWindowsIntoView() {
    const auto view = GetWallViewTarget();
    for (int wall = 0; wall < kWallCount; ++wall) {
        const auto windows = ReadSceneList(0, wall, wall == 0 ? 0 : 1);
        if (!windows) {
            return 0;
        }
        view->LoadWindowList(*windows, wall);
    }
    return 1;
}

int CallMatrixSceneIntoView(int scene) {
    const auto values = ReadSceneList(scene, kMatrixWall, 0);
    if (!values) {
        return 0;
    }
    GetWallViewTarget()->ApplySwitchList(*values);
    return 1;
}

// ---- Switching page ----

void CSwitchPageTarget::LoadInputVolumes(int) {}
void CSwitchPageTarget::LoadOutputVolumes(int) {}
void CSwitchPageTarget::LoadOutputTree() {}
void CSwitchPageTarget::LoadBlockedCrosspoints() {}

// ---- Overlays ----

void COverlayTarget::LoadSubtitleGroups() {
    CCommunicateManager* link = GetCommunicateManager();
    if (link->CmdGFNS(kUnitDevice, kPrefixNone, kFunctionSubtitles) != 0) {
        return;
    }
    for (int wall = 0; wall < kWallCount; ++wall) {
        int count = 0;
        link->CmdGTLN(kUnitDevice, kPrefixNone, wall, count);
        // A wall has six groups; a larger count is not the device's to give.
        count = std::clamp(count, 0, kSubtitleGroupsPerWall);
        for (int group = 0; group < count; ++group) {
            std::array<std::int32_t, 12> record{};
            link->CmdGTLP(kUnitDevice, kPrefixNone, wall, group, record);
        }
    }
}

void COverlayTarget::LoadBackgroundState() {
    CCommunicateManager* link = GetCommunicateManager();
    if (link->CmdGFNS(kUnitDevice, kPrefixNone, kFunctionBaseMaps) != 0) {
        return;
    }
    for (int wall = 0; wall < kWallCount; ++wall) {
        int state = 0;
        link->CmdGBGN(kUnitDevice, kPrefixNone, wall, state);
    }
}

void COverlayTarget::DestroySubtitleGroups() {}
void COverlayTarget::DestroyBackgroundState() {}

// ---- Installation ----

std::shared_ptr<CMainFrameTarget> GetMainFrameTarget() {
    return g_mainFrame.Get();
}
void SetMainFrameTarget(std::shared_ptr<CMainFrameTarget> target) {
    g_mainFrame.Set(std::move(target));
}
std::shared_ptr<CWallViewTarget> GetWallViewTarget() {
    return g_wallView.Get();
}
void SetWallViewTarget(std::shared_ptr<CWallViewTarget> target) {
    g_wallView.Set(std::move(target));
}
std::shared_ptr<CPreviewCardTarget> GetPreviewCardTarget() {
    return g_previewCards.Get();
}
void SetPreviewCardTarget(std::shared_ptr<CPreviewCardTarget> target) {
    g_previewCards.Set(std::move(target));
}
std::shared_ptr<CWallSceneTarget> GetWallSceneTarget() {
    return g_wallScenes.Get();
}
void SetWallSceneTarget(std::shared_ptr<CWallSceneTarget> target) {
    g_wallScenes.Set(std::move(target));
}
std::shared_ptr<CMatrixSceneTarget> GetMatrixSceneTarget() {
    return g_matrixScenes.Get();
}
void SetMatrixSceneTarget(std::shared_ptr<CMatrixSceneTarget> target) {
    g_matrixScenes.Set(std::move(target));
}
std::shared_ptr<CSwitchPageTarget> GetSwitchPageTarget() {
    return g_switchPage.Get();
}
void SetSwitchPageTarget(std::shared_ptr<CSwitchPageTarget> target) {
    g_switchPage.Set(std::move(target));
}
std::shared_ptr<COverlayTarget> GetOverlayTarget() {
    return g_overlays.Get();
}
void SetOverlayTarget(std::shared_ptr<COverlayTarget> target) {
    g_overlays.Set(std::move(target));
}

} // namespace quorlen

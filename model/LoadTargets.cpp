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

TargetSlot<MainFrameTarget> g_mainFrame;
TargetSlot<WallViewTarget> g_wallView;
TargetSlot<PreviewCardTarget> g_previewCards;
TargetSlot<WallSceneTarget> g_wallScenes;
TargetSlot<MatrixSceneTarget> g_matrixScenes;
TargetSlot<SwitchPageTarget> g_switchPage;
TargetSlot<OverlayTarget> g_overlays;

} // namespace

// ---- Main window ----

void MainFrameTarget::SetSyncMode(int) {}
void MainFrameTarget::RefreshSourceTree() {}
void MainFrameTarget::RefreshOutputList() {}
void MainFrameTarget::HideSourceTree() {}
void MainFrameTarget::ShowSourceTree() {}
void MainFrameTarget::StartLinkTimer() {}
void MainFrameTarget::BeginStartLoad() {}
void MainFrameTarget::EndStartLoad() {}

void MainFrameTarget::PostTaskEnded(CInitialManager& runner) {
    runner.FinishTask();
}

// ---- Wall view ----

bool WallViewTarget::Exists() const {
    return false;
}
int WallViewTarget::GetViewMode() const {
    return 2;
}
void WallViewTarget::SetOutputCardTable(std::vector<tagOutputCardLayers>) {}
tagSpliceModel WallViewTarget::GetWallLayout(int) const {
    return {};
}
void WallViewTarget::SetWallLayout(int, const tagSpliceModel&) {}
void WallViewTarget::ReleaseMainWall() {}
void WallViewTarget::ApplyMainLayout(const tagSpliceModel&) {}
void WallViewTarget::ApplyMainScreens(std::span<const tagScreenInfo>) {}
void WallViewTarget::BuildWallScreens(std::span<const tagScreenInfo>, const tagSpliceModel&, int) {}
ViewZoom WallViewTarget::GetZoom() const {
    return {};
}
void WallViewTarget::SetActiveArea(int, const WallActiveArea&) {}
void WallViewTarget::InvalidateCanvas() {}
void WallViewTarget::LoadWindowList(std::span<const std::int32_t>, int) {}
void WallViewTarget::ReplaceWallWindows(std::span<const std::int32_t>, int) {}
void WallViewTarget::ApplySwitchList(std::span<const std::int32_t>) {}
void WallViewTarget::RefreshSwitchPage() {}
void WallViewTarget::StopSubtitleTimer() {}

// ---- Preview cards ----

int PreviewCardTarget::LoadCards() {
    return 1;
}
void PreviewCardTarget::Destroy() {}

// ---- Scene stores ----

void WallSceneTarget::Create() {}
void WallSceneTarget::Destroy() {}

int WallSceneTarget::ReadAllWallWindows() {
    return ReadAllWallWindowsIntoView();
}

void MatrixSceneTarget::Create() {}
void MatrixSceneTarget::Destroy() {}

int MatrixSceneTarget::CallScene(int scene) {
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
        // A read-back only: connecting never shuts a window.
        view->ReplaceWallWindows(*windows, wall);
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

void SwitchPageTarget::LoadInputVolumes(int) {}
void SwitchPageTarget::LoadOutputVolumes(int) {}
void SwitchPageTarget::LoadOutputTree() {}
void SwitchPageTarget::LoadBlockedCrosspoints() {}

// ---- Overlays ----

void OverlayTarget::LoadSubtitleGroups() {
    CCommunicateManager* link = GetCommunicateManager();
    if (!IsAccepted(link->CmdGFNS(kUnitDevice, kPrefixNone, kFunctionSubtitles))) {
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

void OverlayTarget::LoadBackgroundState() {
    CCommunicateManager* link = GetCommunicateManager();
    if (!IsAccepted(link->CmdGFNS(kUnitDevice, kPrefixNone, kFunctionBaseMaps))) {
        return;
    }
    for (int wall = 0; wall < kWallCount; ++wall) {
        int state = 0;
        link->CmdGBGN(kUnitDevice, kPrefixNone, wall, state);
    }
}

void OverlayTarget::DestroySubtitleGroups() {}
void OverlayTarget::DestroyBackgroundState() {}

// ---- Installation ----

std::shared_ptr<MainFrameTarget> GetMainFrameTarget() {
    return g_mainFrame.Get();
}
void SetMainFrameTarget(std::shared_ptr<MainFrameTarget> target) {
    g_mainFrame.Set(std::move(target));
}
std::shared_ptr<WallViewTarget> GetWallViewTarget() {
    return g_wallView.Get();
}
void SetWallViewTarget(std::shared_ptr<WallViewTarget> target) {
    g_wallView.Set(std::move(target));
}
std::shared_ptr<PreviewCardTarget> GetPreviewCardTarget() {
    return g_previewCards.Get();
}
void SetPreviewCardTarget(std::shared_ptr<PreviewCardTarget> target) {
    g_previewCards.Set(std::move(target));
}
std::shared_ptr<WallSceneTarget> GetWallSceneTarget() {
    return g_wallScenes.Get();
}
void SetWallSceneTarget(std::shared_ptr<WallSceneTarget> target) {
    g_wallScenes.Set(std::move(target));
}
std::shared_ptr<MatrixSceneTarget> GetMatrixSceneTarget() {
    return g_matrixScenes.Get();
}
void SetMatrixSceneTarget(std::shared_ptr<MatrixSceneTarget> target) {
    g_matrixScenes.Set(std::move(target));
}
std::shared_ptr<SwitchPageTarget> GetSwitchPageTarget() {
    return g_switchPage.Get();
}
void SetSwitchPageTarget(std::shared_ptr<SwitchPageTarget> target) {
    g_switchPage.Set(std::move(target));
}
std::shared_ptr<OverlayTarget> GetOverlayTarget() {
    return g_overlays.Get();
}
void SetOverlayTarget(std::shared_ptr<OverlayTarget> target) {
    g_overlays.Set(std::move(target));
}

} // namespace quorlen

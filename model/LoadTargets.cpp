/*
 * Supplies the default UI targets that the model loads into, plus the LoadTargets set that hands
 * them out. Most target methods do nothing: Exists is false, the view mode is 2 and LoadCards
 * returns 1, so loads run without a window. The scene targets read scene lists from the device
 * through the communicate manager and push them into a WallViewTarget. LoadTargets keeps one
 * shared_ptr per target behind a mutex and replaces a null target with a default one, so no
 * accessor ever returns null.
 */
#include "model/LoadTargets.h"

#include <algorithm>
#include <array>

#include "link/CommandConventions.h"
#include "link/CommunicateManager.h"
#include "link/LinkStatus.h"
#include "model/InitialManager.h"
#include "model/WallBackgroundState.h"

namespace quorlen {

namespace {

// ReadAllWallWindowsIntoView reads walls 0 to 5.
constexpr int kWallCount = 6;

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

// The default frame finishes the task on the runner directly.
void MainFrameTarget::PostTaskEnded(CInitialManager& runner) {
    runner.FinishTask();
}

// ---- Wall view ----

bool WallViewTarget::Exists() const {
    // false, so InputManager skips its card-table steps when only the default view is set.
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
void WallViewTarget::ReplaceWallWindows(std::span<const std::int32_t>, int) {}
void WallViewTarget::ApplySwitchList(std::span<const std::int32_t>) {}
void WallViewTarget::RefreshSwitchPage() {}
void WallViewTarget::StopSubtitleTimer() {}

// ---- Preview cards ----

int PreviewCardTarget::LoadCards() {
    return 1;
}
void PreviewCardTarget::Create() {}
void PreviewCardTarget::Destroy() {}

// ---- Scene stores ----

void WallSceneTarget::Create() {}
void WallSceneTarget::Destroy() {}

int WallSceneTarget::ReadAllWallWindows(WallViewTarget& view) {
    return ReadAllWallWindowsIntoView(view);
}

void WallSceneTarget::ClearScenes(int) {}

void MatrixSceneTarget::Create() {}
void MatrixSceneTarget::Destroy() {}

int MatrixSceneTarget::CallScene(int scene, WallViewTarget& view) {
    return CallMatrixSceneIntoView(scene, view);
}

// A nonzero CallScene result gives nullopt. The values are cut to count, clamped at 0, and never
// grown: with 10 values, count 4 keeps 4, count -1 keeps none and count 20 keeps 10.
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

int ReadAllWallWindowsIntoView(WallViewTarget& view) {
    for (int wall = 0; wall < kWallCount; ++wall) {
        // Wall 0 is read with queryOnly 0 and every later wall with 1.
        const auto windows = ReadSceneList(0, wall, wall == 0 ? 0 : 1);
        // The first failed wall ends the read with 0, and walls already read stay replaced in the
        // view.
        if (!windows) {
            return 0;
        }
        // A read-back only: connecting never shuts a window.
        view.ReplaceWallWindows(*windows, wall);
    }
    return 1;
}

int CallMatrixSceneIntoView(int scene, WallViewTarget& view) {
    const auto values = ReadSceneList(scene, kMatrixWall, 0);
    if (!values) {
        return 0;
    }
    view.ApplySwitchList(*values);
    return 1;
}

// ---- Switching page ----

void SwitchPageTarget::LoadInputVolumes(int) {}
void SwitchPageTarget::LoadOutputVolumes(int) {}
void SwitchPageTarget::LoadOutputTree() {}
void SwitchPageTarget::LoadBlockedCrosspoints() {}

// ---- Overlays ----

void OverlayTarget::LoadBackgroundState(CCommunicateManager& link) {
    // Without a background state, the device load still runs into the scratch object, and its
    // result is discarded.
    CWallBackgroundState scratch;
    (m_background != nullptr ? *m_background : scratch).LoadFromDevice(link);
}

void OverlayTarget::DestroyBackgroundState() {}

// ---- The set ----

LoadTargets::LoadTargets(CWallBackgroundState* background) : m_background(background) {
    // Every accessor hands out an object, so each starts as its default.
    m_mainFrame = std::make_shared<MainFrameTarget>();
    m_wallView = std::make_shared<WallViewTarget>();
    m_previewCards = std::make_shared<PreviewCardTarget>();
    m_wallScenes = std::make_shared<WallSceneTarget>();
    m_matrixScenes = std::make_shared<MatrixSceneTarget>();
    m_switchPage = std::make_shared<SwitchPageTarget>();
    m_overlays = std::make_shared<OverlayTarget>(background);
}

// Returns a copy taken under the lock, so the caller keeps its object alive even if a setter swaps
// it out afterwards.
template <class T> std::shared_ptr<T> LoadTargets::get(const std::shared_ptr<T>& member) const {
    std::lock_guard lock(m_mutex);
    return member;
}

// A null target is replaced by a default-constructed T. After the swap, target holds the previous
// object, which is released when the function returns, after the lock.
template <class T> void LoadTargets::set(std::shared_ptr<T>& member, std::shared_ptr<T> target) {
    if (!target) {
        target = std::make_shared<T>();
    }
    std::lock_guard lock(m_mutex);
    member.swap(target);
    // The previous object goes outside the lock: its destructor may reach back here.
}

std::shared_ptr<MainFrameTarget> LoadTargets::MainFrame() const {
    return get(m_mainFrame);
}
void LoadTargets::SetMainFrame(std::shared_ptr<MainFrameTarget> target) {
    set(m_mainFrame, std::move(target));
}
std::shared_ptr<WallViewTarget> LoadTargets::WallView() const {
    return get(m_wallView);
}
void LoadTargets::SetWallView(std::shared_ptr<WallViewTarget> target) {
    set(m_wallView, std::move(target));
}
std::shared_ptr<PreviewCardTarget> LoadTargets::PreviewCards() const {
    return get(m_previewCards);
}
void LoadTargets::SetPreviewCards(std::shared_ptr<PreviewCardTarget> target) {
    set(m_previewCards, std::move(target));
}
std::shared_ptr<WallSceneTarget> LoadTargets::WallScenes() const {
    return get(m_wallScenes);
}
void LoadTargets::SetWallScenes(std::shared_ptr<WallSceneTarget> target) {
    set(m_wallScenes, std::move(target));
}
std::shared_ptr<MatrixSceneTarget> LoadTargets::MatrixScenes() const {
    return get(m_matrixScenes);
}
void LoadTargets::SetMatrixScenes(std::shared_ptr<MatrixSceneTarget> target) {
    set(m_matrixScenes, std::move(target));
}
std::shared_ptr<SwitchPageTarget> LoadTargets::SwitchPage() const {
    return get(m_switchPage);
}
void LoadTargets::SetSwitchPage(std::shared_ptr<SwitchPageTarget> target) {
    set(m_switchPage, std::move(target));
}
std::shared_ptr<OverlayTarget> LoadTargets::Overlays() const {
    return get(m_overlays);
}
void LoadTargets::SetOverlays(std::shared_ptr<OverlayTarget> target) {
    set(m_overlays, target ? std::move(target) : std::make_shared<OverlayTarget>(m_background));
}

} // namespace quorlen

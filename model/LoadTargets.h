#pragma once
// What the device loads need of the subsystems built on top of the device model: the main window, the
// wall view, the preview cards, the two scene stores, the matrix switching page and the overlays. The
// application's context holds one `LoadTargets` and hands it to the task runner; each subsystem sets its
// own object there when it registers, and until it does, a default stands in. The defaults make the
// device reads that the command catalogue offers (the windows of the walls, the matrix switch list,
// base-map state) and keep nothing but the base-map state, which the application's context holds
// (`CWallBackgroundState`); everything else they ignore.
//
// The loads run on the task runner's worker: an implementation hands what it receives to its own thread
// and waits until it was taken, as a sent window message would.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "link/ScreenInfo.h"
#include "model/BasePort.h"
#include "model/OutputCardLayers.h"
#include "model/SpliceModel.h"

namespace quorlen {

class CCommunicateManager;
class CInitialManager;
class CWallBackgroundState;

// The main window.
class MainFrameTarget {
public:
    virtual ~MainFrameTarget() = default;
    // The output sync mode the device reported (GYNC).
    virtual void SetSyncMode(int mode);
    virtual void RefreshSourceTree();
    virtual void RefreshOutputList();
    // Around a refresh of the sources the source tree remembers its scroll position and selection and
    // hides, then restores them and shows again.
    virtual void HideSourceTree();
    virtual void ShowSourceTree();
    // The 10-second link watch, armed after a complete start-up load.
    virtual void StartLinkTimer();
    // Wait cursor and no redrawing of the wall view while a start-up load runs.
    virtual void BeginStartLoad();
    virtual void EndStartLoad();
    // A task's worker has ended: the runner's FinishTask must run on the user-interface thread. The
    // default runs it at once on the calling thread.
    virtual void PostTaskEnded(CInitialManager& runner);
};

// Zoom of the wall canvas: device rectangles are scaled by numerator / denominator and moved by the
// origin.
struct ViewZoom {
    std::int32_t numerator = 1;
    std::int32_t denominator = 1;
    std::int32_t originX = 0;
    std::int32_t originY = 0;
};

// A wall's active area: the device rectangle (right and bottom exclusive) and, when it changes, the
// canvas rectangle.
struct WallActiveArea {
    bool enabled = false;
    tagPortRect device;
    std::optional<tagPortRect> canvas; // nothing: the canvas rectangle stays as it is
};

// The wall view and its pages.
class WallViewTarget {
public:
    virtual ~WallViewTarget() = default;
    // False while there is no wall view: the output-card table is then not built.
    virtual bool Exists() const;
    // 1 matrix switching page, 2 wall canvas.
    virtual int GetViewMode() const;
    // Replaces the view's whole output-card table.
    virtual void SetOutputCardTable(std::vector<tagOutputCardLayers> table);

    // Layouts of walls 0 to 5, written directly into the view's records.
    virtual tagSpliceModel GetWallLayout(int wall) const;
    virtual void SetWallLayout(int wall, const tagSpliceModel& layout);
    // Before wall 0 is loaded: its screens are released and its windows removed (nothing is sent).
    virtual void ReleaseMainWall();
    // Wall 0's layout and screens, as the view takes them (the main layout messages).
    virtual void ApplyMainLayout(const tagSpliceModel& layout);
    virtual void ApplyMainScreens(std::span<const tagScreenInfo> screens);
    // Screens of walls 1 to 5, built with the wall's layout.
    virtual void BuildWallScreens(std::span<const tagScreenInfo> screens, const tagSpliceModel& layout,
                                  int wall);
    virtual ViewZoom GetZoom() const;
    virtual void SetActiveArea(int wall, const WallActiveArea& area);
    virtual void InvalidateCanvas();

    // The windows the device reports for a wall, taken as they are: nothing is shut.
    virtual void ReplaceWallWindows(std::span<const std::int32_t> values, int wall);
    // The matrix switch list read with the matrix scene 0.
    virtual void ApplySwitchList(std::span<const std::int32_t> values);
    virtual void RefreshSwitchPage();
    virtual void StopSubtitleTimer();
};

// The preview cards.
class PreviewCardTarget {
public:
    virtual ~PreviewCardTarget() = default;
    // Re-reads the cards; the start-up load does not look at the result.
    virtual int LoadCards();
    // Makes the controller again when a stop of the managers released it.
    virtual void Create();
    virtual void Destroy();
};

// The wall scene store.
class WallSceneTarget {
public:
    virtual ~WallSceneTarget() = default;
    // Makes the store when it is missing and reloads it from the device folder.
    virtual void Create();
    virtual void Destroy();
    // Reads the current windows of walls 0 to 5 into `view`; 0 as soon as one read fails.
    virtual int ReadAllWallWindows(WallViewTarget& view);
    // Empties the store's list of wall 0-5 without saving (a restore writes the wall's scenes anew).
    virtual void ClearScenes(int wall);
};

// The matrix scene store.
class MatrixSceneTarget {
public:
    virtual ~MatrixSceneTarget() = default;
    virtual void Create();
    virtual void Destroy();
    // Recalls a matrix scene (0: reads the current switching) and hands the switch list to `view`. 1 on
    // success, 0 when the request failed.
    virtual int CallScene(int scene, WallViewTarget& view);
};

// The matrix switching page.
class SwitchPageTarget {
public:
    virtual ~SwitchPageTarget() = default;
    virtual void LoadInputVolumes(int matrixInputCount);
    virtual void LoadOutputVolumes(int matrixOutputCount);
    virtual void LoadOutputTree();
    // Only while the page's crosspoint grid exists.
    virtual void LoadBlockedCrosspoints();
};

// The per-wall base-map state (the subtitles are the model's own, CSubtitleGroupCache).
class OverlayTarget {
public:
    // `background` (may be null) receives the base-map state the default load reads.
    explicit OverlayTarget(CWallBackgroundState* background = nullptr) : m_background(background) {}
    virtual ~OverlayTarget() = default;
    // Through the runner's link.
    virtual void LoadBackgroundState(CCommunicateManager& link);
    virtual void DestroyBackgroundState();

private:
    CWallBackgroundState* m_background;
};

// A scene's list as the device reads it back after CALL (`queryOnly` 1 reads without recalling): 9 values a
// window on a wall, the switch list on the matrix wall. Nothing when the request failed.
std::optional<std::vector<std::int32_t>> ReadSceneList(int scene, int wall, int queryOnly);
// The current windows of walls 0 to 5 into the wall view (wall 0 asked without the query mark, as the
// device has always been asked for it); 0 as soon as one read fails.
int ReadAllWallWindowsIntoView(WallViewTarget& view);
// Recalls a matrix scene (0: reads the current switching) and hands the switch list to the wall view.
int CallMatrixSceneIntoView(int scene, WallViewTarget& view);

// The seven neighbours of the loads. Each accessor returns the object set, or the default; never null.
// Setting null restores the default. Any thread may read while the GUI thread replaces one.
class LoadTargets {
public:
    // `background`: where the default overlay target keeps the base-map state; it outlives this set's
    // loads (null: the state is read and dropped).
    explicit LoadTargets(CWallBackgroundState* background = nullptr);
    LoadTargets(const LoadTargets&) = delete;
    LoadTargets& operator=(const LoadTargets&) = delete;

    std::shared_ptr<MainFrameTarget> MainFrame() const;
    void SetMainFrame(std::shared_ptr<MainFrameTarget> target);
    std::shared_ptr<WallViewTarget> WallView() const;
    void SetWallView(std::shared_ptr<WallViewTarget> target);
    std::shared_ptr<PreviewCardTarget> PreviewCards() const;
    void SetPreviewCards(std::shared_ptr<PreviewCardTarget> target);
    std::shared_ptr<WallSceneTarget> WallScenes() const;
    void SetWallScenes(std::shared_ptr<WallSceneTarget> target);
    std::shared_ptr<MatrixSceneTarget> MatrixScenes() const;
    void SetMatrixScenes(std::shared_ptr<MatrixSceneTarget> target);
    std::shared_ptr<SwitchPageTarget> SwitchPage() const;
    void SetSwitchPage(std::shared_ptr<SwitchPageTarget> target);
    std::shared_ptr<OverlayTarget> Overlays() const;
    void SetOverlays(std::shared_ptr<OverlayTarget> target);

    // The two recalls every caller makes through the view it has now.
    int ReadAllWallWindows() const { return WallScenes()->ReadAllWallWindows(*WallView()); }
    int CallMatrixScene(int scene) const { return MatrixScenes()->CallScene(scene, *WallView()); }

private:
    template <class T> std::shared_ptr<T> get(const std::shared_ptr<T>& member) const;
    template <class T> void set(std::shared_ptr<T>& member, std::shared_ptr<T> target);

    mutable std::mutex m_mutex;
    std::shared_ptr<MainFrameTarget> m_mainFrame;
    std::shared_ptr<WallViewTarget> m_wallView;
    std::shared_ptr<PreviewCardTarget> m_previewCards;
    std::shared_ptr<WallSceneTarget> m_wallScenes;
    std::shared_ptr<MatrixSceneTarget> m_matrixScenes;
    std::shared_ptr<SwitchPageTarget> m_switchPage;
    std::shared_ptr<OverlayTarget> m_overlays;
    CWallBackgroundState* m_background;
};

} // namespace quorlen

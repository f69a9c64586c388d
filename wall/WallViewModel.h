#pragma once
// The wall view's state without any drawing: the six wall layouts and the current layout record, the
// active areas, the zoom and canvas placement, the view mode and the current wall. Screens, windows and
// the output-card table live in the one window page it owns, so loads, frame commands and canvas edits
// all change the same objects. The start-up load and the tours fill it (as the wall view target) on
// workers while the main frame's commands and the canvas read and change it on the user-interface
// thread, so every member, the page included, is guarded.
//
// Two locks, both may be taken again by the thread that holds them. The data lock guards the members;
// nobody holds it across a device exchange: the loads read the device first and take it for a short
// apply, and the page's device commands let go of it while they wait for the answer. The edit turn is
// held by whoever changes the model, around the data lock. The canvas's OPEN, MOVE and SIZE wait for
// nothing: the window shows the edit at once, pending, and the answer takes the edit turn again when it
// comes, so neither is held while the device answers and loads and tours go on meanwhile.
#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "model/LoadTargets.h"
#include "shell/FrameView.h"
#include "wall/DrawWndPage.h"
#include "wall/WallModelLock.h"

namespace quorlen {

// One window of a wall; right and bottom exclusive.
struct WallWindow {
    std::int32_t windowId = 0;
    std::int32_t source = 0; // port number in the low 16 bits, sub-port code above
    std::int32_t level = 0;
    std::int32_t fifth = 0;
    tagPortRect rect;

    bool operator==(const WallWindow&) const = default;
};

struct WallScreen {
    std::int32_t screenNo = 0;
    std::int32_t outputPort = -1;
    tagPortRect rect; // right and bottom exclusive
    std::int32_t rotation = 0;

    bool operator==(const WallScreen&) const = default;
};

class WallViewModel : public WallViewTarget, public FrameView {
public:
    static constexpr int kWallCount = 6;
    static constexpr int kValuesPerWindow = 9;

    WallViewModel();
    // A model whose page talks to the device and reads port facts through these; its window-list loads,
    // which run off the GUI thread, read and shut through `jobLink` (none: the device).
    WallViewModel(std::shared_ptr<WallWindowLink> link, std::shared_ptr<WallSourceInfo> sources,
                  std::shared_ptr<WallPreviewHooks> preview, std::shared_ptr<WallJobLink> jobLink = nullptr);

    // Called after each change made through the model's own operations (loads, recalls, the frame's
    // commands), on whichever thread made it and under the lock: it must only post. Edits made through
    // `WithPage` do not call it; whoever makes them repaints.
    void SetChangeListener(std::function<void()> listener);

    // Runs `f` with the window page in the edit turn and under the data lock; the canvas edits through
    // it. Device commands the page sends meanwhile let go of the data lock until they are answered.
    template <class F> decltype(auto) WithPage(F&& f) {
        const EditHold hold(*this);
        return f(m_page);
    }
    // Reading only, under the data lock: never waits for an edit's device exchange.
    template <class F> decltype(auto) WithPage(F&& f) const {
        std::lock_guard lock(m_lock);
        return f(static_cast<const CDrawWndPage&>(m_page));
    }

    // ---- The start-up load ----
    bool Exists() const override { return true; }
    int GetViewMode() const override;
    void SetOutputCardTable(std::vector<tagOutputCardLayers> table) override;
    tagSpliceModel GetWallLayout(int wall) const override;
    void SetWallLayout(int wall, const tagSpliceModel& layout) override;
    void ReleaseMainWall() override;
    // Wall 0 as the layout dialog last tried it on this device ("LastTrySpliceModel1" in the device
    // folder), so its screens show before any device answers; without a fitting file the default
    // layout's screens. Nothing is sent: no device is there yet.
    void RestoreLastTriedLayout();
    void ApplyMainLayout(const tagSpliceModel& layout) override;
    // Wall 0's screens as the device reports them; the canvas is asked to fit the wall again.
    void ApplyMainScreens(std::span<const tagScreenInfo> screens) override;
    void BuildWallScreens(std::span<const tagScreenInfo> screens, const tagSpliceModel& layout,
                          int wall) override;
    ViewZoom GetZoom() const override;
    void SetActiveArea(int wall, const WallActiveArea& area) override;
    // Records up to the first whose marker is not 1; a trailing partial window is dropped, and so is a
    // window whose rectangle is inverted. Record by record in list order, a window outside the wall's
    // active area is shut on that wall and any other has its cut read. The device is asked first, with no
    // lock held and off the GUI thread (it waits for each answer); the windows then replace the wall's in
    // one short step.
    void LoadWindowList(std::span<const std::int32_t> values, int wall) override;
    // As LoadWindowList without the active-area check: nothing is shut.
    void ReplaceWallWindows(std::span<const std::int32_t> values, int wall) override;
    // Windows the canvas changed on the device itself; nothing more is sent or read.
    void TakeEditedWindows(std::span<const std::int32_t> values, int wall);
    void ApplySwitchList(std::span<const std::int32_t> values) override;

    // ---- The frame's commands ----
    void SetViewMode(int mode) override;
    int GetCurrentWall() const override;
    void SetCurrentWall(int wall) override;
    void UseWallLayout(int wall) override;
    int GetWindowCount(int wall) const override;
    void RemoveAllWindows(int wall) override;
    std::vector<FrameScreen> GetScreens(int wall) const override;
    void SetScreenOutputPort(int wall, int index, std::int32_t port) override;
    // A screen the canvas moved or turned on the device itself; nothing is sent.
    void SetScreenGeometry(int wall, int index, const tagPortRect& rect, std::int32_t rotation);
    bool IsActiveAreaEnabled(int wall) const override;
    void SetActiveAreaEnabled(int wall, int flag) override;
    double GetZoomFactor() const override;
    void SetZoom(double zoom) override;
    double ZoomToFit(int clientWidth, int clientHeight) override;

    // ---- Read back ----
    std::vector<WallWindow> GetWindows(int wall) const;
    std::vector<WallScreen> GetWallScreens(int wall) const;
    // The device and canvas rectangles of the wall's active area.
    tagPortRect GetActiveAreaDevice(int wall) const;
    tagPortRect GetActiveAreaCanvas(int wall) const;
    tagSpliceModel GetCurrentLayout() const;
    // The canvas's client size; the canvas is placed again for it.
    void SetClientSize(int width, int height);
    // Where the current wall's canvas sits in the client area at the present zoom.
    tagPortRect GetCanvasRect() const;
    // The zoomed size of what has to be shown: the screens' union or the active area.
    std::pair<int, int> GetCanvasExtent() const;
    std::vector<tagOutputCardLayers> GetOutputCardTable() const;
    std::vector<std::int32_t> GetSwitchList() const;
    // True once for each arrival of wall 0's screens from the device: the canvas then fits the current
    // wall, as its first fit may have been made on the restored layout.
    bool TakeFitRequest();

private:
    struct Wall {
        tagSpliceModel layout;
        bool activeArea = false;
        tagPortRect activeDevice;
        tagPortRect activeCanvas;
    };
    // The edit turn, then the data lock.
    class EditHold {
    public:
        explicit EditHold(const WallViewModel& model) : m_turn(model.m_turn), m_data(model.m_lock) {}

    private:
        std::lock_guard<std::recursive_mutex> m_turn;
        std::lock_guard<WallModelLock> m_data;
    };
    static bool validWall(int wall) { return wall >= 0 && wall < kWallCount; }
    void loadWindows(std::span<const std::int32_t> values, int wall, bool shutOutside);
    // Sorted by number, outputs marked as used by wall `index`; the bounds of the records.
    tagPortRect buildScreens(std::span<const tagScreenInfo> screens, int index);
    void placeCanvas();
    void changed();
    std::vector<WallScreen> screensOf(int wall) const;

    // Answers of the page's commands hold it weakly: one that comes after the model ended is dropped.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    mutable std::recursive_mutex m_turn;
    mutable WallModelLock m_lock;
    // What the window-list loads send on their own thread.
    std::shared_ptr<WallJobLink> m_jobLink;
    // The device as the page's commands reach it, without the lock's release around them.
    std::shared_ptr<WallWindowLink> m_device;
    std::function<void()> m_listener;
    std::array<Wall, kWallCount> m_walls;
    tagSpliceModel m_currentLayout;
    CDrawWndPage m_page;
    std::vector<std::int32_t> m_switchList;
    bool m_fitRequested = false;
    int m_viewMode = 2;
    int m_currentWall = 0;
    double m_zoom = 1.0;
    int m_clientWidth = 0;
    int m_clientHeight = 0;
    tagPortRect m_canvas{20, 20, 620, 420};
    std::pair<int, int> m_extent{600, 400};
};

} // namespace quorlen

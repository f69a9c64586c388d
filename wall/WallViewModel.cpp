/*
 * Holds the wall canvas state: each wall's layout and active area, the shown wall, the zoom, and
 * where the canvas sits in the client area. The screens and windows themselves live in m_page.
 * Every change takes an EditHold and ends in changed(), which places the canvas again once a
 * client size is known and then calls the listener; readers take m_lock alone and return copies.
 * The page's device commands go through ReleasingLink, which releases the lock while a command is
 * handed over and runs each answer back in an edit turn. Window lists load in three steps so the
 * device is asked with no lock held.
 */
#include "wall/WallViewModel.h"

#include "wall/CanvasPlacement.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "base/SysConfManager.h"
#include "model/OutputManager.h"
#include "model/SpliceModelRecord.h"
#include "wall/DrawWndPage.h"
#include "wall/SpliceSetting.h"

namespace quorlen {

namespace {

// SetViewMode accepts only these two values; any other leaves the mode unchanged.
constexpr int kViewModeMatrix = 1;
constexpr int kViewModeWall = 2;
// Free canvas pixels left on each side by a zoom to fit.
constexpr int kFitMargin = 20;
constexpr double kZoomMin = 0.01;
constexpr std::int32_t kZoomDenominator = 1000;

// Records of a device that reports no rectangles: the layout's grid of output-sized screens with its
// gaps, inclusive like the device's own records.
void generateGrid(std::vector<tagScreenInfo>& records, const tagSpliceModel& layout) {
    // Cells are filled row by row at index row * columns + column. With 1920x1080 outputs and a
    // horizontal gap of 10, cell (0,1) gets left 1930, right 3849, top 0 and bottom 1079. Filling
    // stops at the first cell past the record list or past any wall, leaving later records as they
    // came.
    const int columns = layout.nHorzScreens;
    // The stored layout is outside input: in 64 bits, and a grid reaching beyond any wall is not drawn.
    const std::int64_t w = layout.timing.hActive;
    const std::int64_t h = layout.timing.vActive;
    for (int i = 0; i < layout.nVertScreens; ++i) {
        for (int j = 0; j < columns; ++j) {
            // The index is computed in size_t, so large stored counts cannot overflow int before
            // the bound check.
            const auto at =
                static_cast<std::size_t>(i) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(j);
            if (at >= records.size()) {
                return;
            }
            const std::int64_t left = j * (w + layout.nHorzSpace);
            const std::int64_t top = i * (h + layout.nVertSpace);
            const std::int64_t right = left + w - 1;
            const std::int64_t bottom = top + h - 1;
            if (!OnAnyWall(left) || !OnAnyWall(top) || !OnAnyWall(right) || !OnAnyWall(bottom)) {
                return;
            }
            tagScreenInfo& r = records[at];
            r.left = static_cast<std::int32_t>(left);
            r.top = static_cast<std::int32_t>(top);
            r.right = static_cast<std::int32_t>(right);
            r.bottom = static_cast<std::int32_t>(bottom);
        }
    }
}

// Marks an output as driving a screen of `wall`; false for an output the wall list does not have.
bool markOutput(std::int32_t address, int wall) {
    COutputManager* outputs = GetOutputManager();
    // A negative address is not looked up. A found output is marked assigned and tied to this wall
    // in the global output list.
    const int index = address < 0 ? -1 : outputs->GetIndexByAddress(address);
    if (index < 0) {
        return false;
    }
    outputs->SetScreenAssigned(index, 1);
    outputs->SetWallIndex(index, wall);
    return true;
}

// The page's device commands: the caller's holds of the data lock go while a command is handed to the link,
// so readers and the painter never wait for it. The answers come back through `apply`, which takes the
// model's edit turn for them.
class ReleasingLink : public WallWindowLink {
public:
    // Runs an answer in the model's edit turn; `late` when it came after its command's call returned.
    using Apply = std::function<void(const std::function<void()>& answer, bool late)>;

    // Shares the device link and the model's lock. apply is copied into every answer, so an answer
    // needs nothing from this object.
    ReleasingLink(std::shared_ptr<WallWindowLink> device, WallModelLock& lock, Apply apply)
        : m_device(std::move(device)), m_lock(lock), m_apply(std::move(apply)) {}

    void OpenAsync(int wall, int id, std::int32_t source, int l, int t, int r, int b,
                   Answer answer) override {
        // Capturing by reference holds because send calls this lambda before it returns; the
        // default device link then captures the values by value.
        send(std::move(answer),
             [&](Answer a) { m_device->OpenAsync(wall, id, source, l, t, r, b, std::move(a)); });
    }
    void MoveAsync(int wall, int id, std::int32_t source, int l, int t, int r, int b,
                   Answer answer) override {
        send(std::move(answer),
             [&](Answer a) { m_device->MoveAsync(wall, id, source, l, t, r, b, std::move(a)); });
    }
    void SizeAsync(int wall, int id, std::int32_t source, int l, int t, int r, int b,
                   Answer answer) override {
        send(std::move(answer),
             [&](Answer a) { m_device->SizeAsync(wall, id, source, l, t, r, b, std::move(a)); });
    }
    void ShutAsync(int wall, int id, Answer answer) override {
        send(std::move(answer), [&](Answer a) { m_device->ShutAsync(wall, id, std::move(a)); });
    }
    void ChangeSourceAsync(int wall, int id, std::int32_t source, Answer answer) override {
        send(std::move(answer),
             [&](Answer a) { m_device->ChangeSourceAsync(wall, id, source, std::move(a)); });
    }
    void ChangeLevelAsync(int wall, int id, int level, Answer answer) override {
        send(std::move(answer), [&](Answer a) { m_device->ChangeLevelAsync(wall, id, level, std::move(a)); });
    }
    void WriteCutAsync(int wall, int id, std::int32_t source, int hStart, int vStart, int width, int height,
                       Answer answer) override {
        send(std::move(answer), [&](Answer a) {
            m_device->WriteCutAsync(wall, id, source, hStart, vStart, width, height, std::move(a));
        });
    }
    void SetScreenAsync(int wall, tagScreenInfo screen, Answer answer) override {
        send(std::move(answer), [&](Answer a) { m_device->SetScreenAsync(wall, screen, std::move(a)); });
    }
    void SetScreenExAsync(int wall, tagScreenInfo screen, int value1, int value2, Answer answer) override {
        send(std::move(answer),
             [&](Answer a) { m_device->SetScreenExAsync(wall, screen, value1, value2, std::move(a)); });
    }
    void SetScreenRotationAsync(int wall, int screenNo, int rotation, Answer answer) override {
        send(std::move(answer),
             [&](Answer a) { m_device->SetScreenRotationAsync(wall, screenNo, rotation, std::move(a)); });
    }
    void SetActiveAreaAsync(int wall, int left, int top, int width, int height, Answer answer) override {
        send(std::move(answer),
             [&](Answer a) { m_device->SetActiveAreaAsync(wall, left, top, width, height, std::move(a)); });
    }
    void ReadCutTypeAsync(std::int32_t source, Answer answer) override {
        send(std::move(answer), [&](Answer a) { m_device->ReadCutTypeAsync(source, std::move(a)); });
    }
    bool Linked() const override { return m_device->Linked(); }

private:
    // The answer goes through the edit turn. One that comes before the call returned (a device that
    // answers at once) runs within the caller's own edit.
    template <class Send> void send(Answer answer, Send sendIt) {
        // The caller's holds are released for the whole hand-over to the device.
        const WallModelLockRelease release(m_lock);
        // The flag is true while the device call runs, and it is shared because the answer may run
        // after send has returned. An answer during the call gets late false and runs inside the
        // caller's edit, which calls changed() itself. An answer after it gets late true, so apply
        // calls changed().
        auto calling = std::make_shared<std::atomic<bool>>(true);
        sendIt([apply = m_apply, answer = std::move(answer), calling](int result) {
            apply([&] { answer(result); }, !calling->load());
        });
        *calling = false;
    }

    std::shared_ptr<WallWindowLink> m_device;
    WallModelLock& m_lock;
    Apply m_apply;
};

} // namespace

// Uses the device link, address-only source facts and no-op preview hooks; the job link takes its
// default in the constructor below.
WallViewModel::WallViewModel()
    : WallViewModel(std::make_shared<WallWindowLink>(), std::make_shared<WallSourceInfo>(),
                    std::make_shared<WallPreviewHooks>()) {}

// A null link or job link is replaced by the default, so m_device and m_jobLink are never null
// afterwards.
WallViewModel::WallViewModel(std::shared_ptr<WallWindowLink> link, std::shared_ptr<WallSourceInfo> sources,
                             std::shared_ptr<WallPreviewHooks> preview, std::shared_ptr<WallJobLink> jobLink)
    : m_jobLink(jobLink ? std::move(jobLink) : std::make_shared<WallJobLink>()),
      m_device(link ? std::move(link) : std::make_shared<WallWindowLink>()),
      m_page(std::make_shared<ReleasingLink>(
                 m_device, m_lock,
                 [this, alive = std::weak_ptr<int>(m_alive)](const std::function<void()>& answer, bool late) {
                     // An answer that outlived the model has nothing left to change.
                     if (alive.expired()) {
                         return;
                     }
                     // The hold gives the answer the same lock as any edit; only a late answer
                     // calls changed(), since an early one runs inside an edit that calls it.
                     const EditHold hold(*this);
                     answer();
                     if (late) {
                         changed();
                     }
                 }),
             std::move(sources), std::move(preview)) {
    // The page gets the initial canvas rectangle before any placement.
    m_page.SetViewRect(m_canvas);
}

// ---- The start-up load ----

int WallViewModel::GetViewMode() const {
    std::lock_guard lock(m_lock);
    return m_viewMode;
}

void WallViewModel::SetOutputCardTable(std::vector<tagOutputCardLayers> table) {
    const EditHold hold(*this);
    m_page.SetOutputCardTable(std::move(table));
}

tagSpliceModel WallViewModel::GetWallLayout(int wall) const {
    std::lock_guard lock(m_lock);
    // An invalid wall reads as an empty layout.
    return validWall(wall) ? m_walls[static_cast<std::size_t>(wall)].layout : tagSpliceModel{};
}

void WallViewModel::SetWallLayout(int wall, const tagSpliceModel& layout) {
    const EditHold hold(*this);
    if (validWall(wall)) {
        m_walls[static_cast<std::size_t>(wall)].layout = layout;
        m_page.SetWallLayout(wall, layout);
    }
    // changed() runs even for an invalid wall, so the listener is called either way.
    changed();
}

void WallViewModel::ReleaseMainWall() {
    const EditHold hold(*this);
    // Wall 0's windows are removed before its screens.
    m_page.RemoveAllWindows(0);
    m_page.ReleaseScreens(0);
    changed();
}

void WallViewModel::RestoreLastTriedLayout() {
    const EditHold hold(*this);
    const CSysConfManager ini(SpliceSetting::LastTryIniPath(0));
    // Both counts default to 1 when the settings lack them; they are 64-bit so their product
    // cannot overflow.
    const std::int64_t columns = ini.GetInt("LastSpliceModel", "LastTryHorzScreenNumber", 1);
    const std::int64_t rows = ini.GetInt("LastSpliceModel", "LastTryVertScreenNumber", 1);
    const LtsFileOutcome lts = LoadLtsFile(SpliceSetting::LastTryLtsPath(0));
    // The file must hold exactly the screens the settings count.
    const bool fits =
        lts.ok && columns > 0 && rows > 0 && static_cast<std::int64_t>(lts.screens.size()) == columns * rows;
    Wall& w = m_walls[0];
    w.layout = fits ? lts.model : tagSpliceModel{};
    m_page.SetWallLayout(0, w.layout);
    // The page's shown layout changes only while wall 0 is the shown wall.
    if (m_currentWall == 0) {
        m_currentLayout = w.layout;
        m_page.SetLayout(w.layout);
    }
    if (fits) {
        m_page.BuildScreensFromRecords(lts.screens, true);
    } else {
        m_page.BuildDefaultScreens();
        m_page.PlaceDefaultScreens(false);
    }
    // Placed here directly, since changed() places only once a client size is known.
    placeCanvas();
    changed();
}

void WallViewModel::ApplyMainLayout(const tagSpliceModel& layout) {
    const EditHold hold(*this);
    m_walls[0].layout = layout;
    m_page.SetWallLayout(0, layout);
    if (m_currentWall == 0) {
        m_currentLayout = layout;
    }
    changed();
}

void WallViewModel::ApplyMainScreens(std::span<const tagScreenInfo> screens) {
    const EditHold hold(*this);
    // Screens are built first so that their bounds can set wall 0's totals.
    const tagPortRect bounds = buildScreens(screens, 0);
    // Wall 0's totals are those of its screens.
    m_walls[0].layout.nTotalWidth = bounds.right;
    m_walls[0].layout.nTotalHeight = bounds.bottom;
    m_page.SetWallLayout(0, m_walls[0].layout);
    if (m_currentWall == 0) {
        m_currentLayout = m_walls[0].layout;
    }
    // The frame collects this request through TakeFitRequest.
    m_fitRequested = true;
    changed();
}

void WallViewModel::BuildWallScreens(std::span<const tagScreenInfo> screens, const tagSpliceModel& layout,
                                     int wall) {
    const EditHold hold(*this);
    // Unlike SetWallLayout, an invalid wall returns without calling the listener.
    if (!validWall(wall)) {
        return;
    }
    Wall& w = m_walls[static_cast<std::size_t>(wall)];
    // The layout is stored before the screens are built, because a device without rectangles gets
    // its grid from this layout.
    w.layout = layout;
    m_page.SetWallLayout(wall, layout);
    buildScreens(screens, wall);
    changed();
}

tagPortRect WallViewModel::buildScreens(std::span<const tagScreenInfo> screens, int index) {
    std::vector<tagScreenInfo> records(screens.begin(), screens.end());
    // Only the first record is tested: zero width or height there makes the whole list count as
    // coming from a device that reports no rectangles.
    if (!records.empty() && (records[0].right == records[0].left || records[0].bottom == records[0].top)) {
        generateGrid(records, m_walls[static_cast<std::size_t>(index)].layout);
    }
    // A screen with a corner beyond any wall is a damaged record, not a screen to draw or measure.
    std::erase_if(records, [](const tagScreenInfo& s) {
        return !OnAnyWall(s.left) || !OnAnyWall(s.top) || !OnAnyWall(s.right) || !OnAnyWall(s.bottom);
    });
    // Bounds are taken after the damaged records are removed, so they cover only what is drawn.
    const tagPortRect bounds = CDrawWndPage::GetScreenRecordsBounds(records, true);
    // The wall's old screens are released before the new ones are added.
    m_page.ReleaseScreens(index);
    for (const tagScreenInfo& s : records) {
        auto screen = std::make_unique<CDrawScreenObj>();
        screen->screenNo = s.nScreenNo;
        // An output that the output list does not know is stored as -1.
        screen->outputPort = markOutput(s.nOutputPort, index) ? s.nOutputPort : -1;
        screen->rotation = s.nRotation;
        screen->wall = {s.left, s.top, s.right, s.bottom};
        m_page.UpdateScreenViewRect(*screen);
        m_page.AddScreenSorted(std::move(screen), index); // a number already taken is dropped
    }
    return bounds;
}

// No lock is taken here; every caller already holds m_lock or an edit.
std::vector<WallScreen> WallViewModel::screensOf(int wall) const {
    std::vector<WallScreen> out;
    for (int i = 0; i < m_page.GetScreenCount(wall); ++i) {
        const CDrawScreenObj* s = m_page.GetScreenAt(i, wall);
        out.push_back({s->screenNo, s->outputPort, s->wall, static_cast<std::int32_t>(s->rotation)});
    }
    return out;
}

ViewZoom WallViewModel::GetZoom() const {
    std::lock_guard lock(m_lock);
    ViewZoom zoom;
    zoom.numerator = static_cast<std::int32_t>(std::lround(m_zoom * kZoomDenominator));
    zoom.denominator = kZoomDenominator;
    zoom.originX = m_canvas.left;
    zoom.originY = m_canvas.top;
    return zoom;
}

void WallViewModel::SetActiveArea(int wall, const WallActiveArea& area) {
    const EditHold hold(*this);
    if (!validWall(wall)) {
        return;
    }
    Wall& w = m_walls[static_cast<std::size_t>(wall)];
    w.activeArea = area.enabled;
    w.activeDevice = area.device;
    // area.canvas replaces the stored canvas rectangle only when it is given; otherwise
    // placeCanvas derives it from the device rectangle.
    if (area.canvas) {
        w.activeCanvas = *area.canvas;
    }
    m_page.SetActiveArea(wall, area.enabled, area.device);
    changed();
}

void WallViewModel::LoadWindowList(std::span<const std::int32_t> values, int wall) {
    loadWindows(values, wall, true);
}

void WallViewModel::ReplaceWallWindows(std::span<const std::int32_t> values, int wall) {
    loadWindows(values, wall, false);
}

void WallViewModel::loadWindows(std::span<const std::int32_t> values, int wall, bool shutOutside) {
    if (!validWall(wall)) {
        return;
    }
    std::vector<WindowListEntry> entries = CDrawWndPage::ParseWindowList(values);
    if (shutOutside) {
        // Marking runs under the plain lock, outside the edit turn, and only for a full load.
        std::lock_guard lock(m_lock);
        m_page.MarkOutsideActiveArea(entries, wall);
    }
    // The list's own wall, whichever wall is shown; the device is asked record by record, no lock held.
    CDrawWndPage::ReadCutsOrShut(*m_jobLink, entries, wall);
    // All entries are applied in one edit after every record has been read or shut.
    const EditHold hold(*this);
    m_page.ApplyWindowList(entries, wall);
    // Mode 1 is signal preview, and only a full load schedules the attach step.
    if (shutOutside && m_page.PreviewHooks().PreviewMode() == 1) {
        m_page.PreviewHooks().ScheduleAttachStep();
    }
    changed();
}

void WallViewModel::TakeEditedWindows(std::span<const std::int32_t> values, int wall) {
    const EditHold hold(*this);
    if (!validWall(wall)) {
        return;
    }
    m_page.TakeEditedWindows(values, wall);
    changed();
}

void WallViewModel::ApplySwitchList(std::span<const std::int32_t> values) {
    const EditHold hold(*this);
    // The list is stored without calling changed(), so the listener is not told.
    m_switchList.assign(values.begin(), values.end());
}

// ---- The frame's commands ----

void WallViewModel::SetViewMode(int mode) {
    const EditHold hold(*this);
    if (mode == kViewModeMatrix || mode == kViewModeWall) {
        m_viewMode = mode;
    }
    changed();
}

int WallViewModel::GetCurrentWall() const {
    std::lock_guard lock(m_lock);
    return m_currentWall;
}

void WallViewModel::SetCurrentWall(int wall) {
    const EditHold hold(*this);
    if (validWall(wall)) {
        m_currentWall = wall;
        // m_currentLayout is left as it is; UseWallLayout is what copies a wall's layout into it.
        m_page.SetCurrentWall(wall);
        m_page.SetLayout(m_walls[static_cast<std::size_t>(wall)].layout);
    }
    changed();
}

void WallViewModel::UseWallLayout(int wall) {
    const EditHold hold(*this);
    if (validWall(wall)) {
        m_currentLayout = m_walls[static_cast<std::size_t>(wall)].layout;
        if (wall == m_currentWall) {
            // The page takes the layout only when this wall is the one shown.
            m_page.SetLayout(m_currentLayout);
        }
    }
    changed();
}

int WallViewModel::GetWindowCount(int wall) const {
    std::lock_guard lock(m_lock);
    return m_page.GetWindowCount(wall);
}

void WallViewModel::RemoveAllWindows(int wall) {
    const EditHold hold(*this);
    m_page.RemoveAllWindows(wall);
    changed();
}

std::vector<FrameScreen> WallViewModel::GetScreens(int wall) const {
    std::lock_guard lock(m_lock);
    std::vector<FrameScreen> out;
    if (validWall(wall)) {
        for (const WallScreen& s : screensOf(wall)) {
            out.push_back({s.screenNo, s.outputPort, s.rect});
        }
    }
    return out;
}

void WallViewModel::SetScreenOutputPort(int wall, int index, std::int32_t port) {
    const EditHold hold(*this);
    // A bad index gives no screen and changes nothing, but the listener is still called.
    if (CDrawScreenObj* screen = m_page.GetScreenAt(index, wall)) {
        screen->SetOutputPort(port);
    }
    changed();
}

void WallViewModel::SetScreenGeometry(int wall, int index, const tagPortRect& rect, std::int32_t rotation) {
    const EditHold hold(*this);
    if (CDrawScreenObj* screen = m_page.GetScreenAt(index, wall)) {
        screen->wall = rect;
        screen->rotation = rotation;
        // This setter ends without changed(), so it neither places the canvas nor calls the
        // listener.
        m_page.UpdateScreenViewRect(*screen);
    }
}

bool WallViewModel::IsActiveAreaEnabled(int wall) const {
    std::lock_guard lock(m_lock);
    return validWall(wall) && m_walls[static_cast<std::size_t>(wall)].activeArea;
}

void WallViewModel::SetActiveAreaEnabled(int wall, int flag) {
    const EditHold hold(*this);
    if (!validWall(wall)) {
        return;
    }
    Wall& w = m_walls[static_cast<std::size_t>(wall)];
    w.activeArea = flag != 0;
    // Turning the area off clears both rectangles; turning it on keeps whatever device rectangle
    // is stored.
    if (flag == 0) {
        w.activeDevice = {};
        w.activeCanvas = {};
    }
    m_page.SetActiveArea(wall, w.activeArea, w.activeDevice);
    changed();
}

double WallViewModel::GetZoomFactor() const {
    std::lock_guard lock(m_lock);
    return m_zoom;
}

void WallViewModel::SetZoom(double zoom) {
    const EditHold hold(*this);
    // Non-finite, zero or negative values are ignored; a small positive value such as 0.005 is
    // raised to 0.01.
    if (std::isfinite(zoom) && zoom > 0) {
        m_zoom = std::max(zoom, kZoomMin);
        placeCanvas();
    }
    changed();
}

void WallViewModel::placeCanvas() {
    // m_currentWall changes only through SetCurrentWall, which checks it.
    Wall& w = m_walls[static_cast<std::size_t>(m_currentWall)];
    std::vector<tagPortRect> boxes;
    for (const WallScreen& s : screensOf(m_currentWall)) {
        // Each box is rotated, so a turned screen counts with its turned footprint.
        boxes.push_back(RotatedScreenBox(s.rect, s.rotation));
    }
    const tagPortRect& a = w.activeDevice;
    const CanvasPlacement placed = PlaceCanvas(w.layout, boxes, w.activeArea ? &a : nullptr, m_zoom,
                                               m_clientWidth, m_clientHeight, kFitMargin);
    const int left = placed.canvas.left;
    const int top = placed.canvas.top;
    const int wallW = placed.canvas.right - left;
    const int wallH = placed.canvas.bottom - top;
    m_canvas = placed.canvas;
    m_extent = {placed.extentWidth, placed.extentHeight};
    m_page.SetViewRect(m_canvas);
    if (w.activeArea && w.layout.nTotalWidth > 0 && w.layout.nTotalHeight > 0) {
        // Scales the device active area onto the canvas. A wall 3840 wide drawn 960 wide gives sx
        // 0.25, so a device left of 1920 lands 480 past the canvas left. With no area, or a zero
        // total, activeCanvas keeps its last value.
        const float sx = static_cast<float>(wallW) / static_cast<float>(w.layout.nTotalWidth);
        const float sy = static_cast<float>(wallH) / static_cast<float>(w.layout.nTotalHeight);
        w.activeCanvas = {static_cast<int>(a.left * sx) + left, static_cast<int>(a.top * sy) + top,
                          static_cast<int>(a.right * sx) + left, static_cast<int>(a.bottom * sy) + top};
    }
}

double WallViewModel::ZoomToFit(int clientWidth, int clientHeight) {
    const EditHold hold(*this);
    // The client size is stored first so that changed() and later placements use it.
    m_clientWidth = clientWidth;
    m_clientHeight = clientHeight;
    Wall& w = m_walls[static_cast<std::size_t>(m_currentWall)];
    std::vector<tagPortRect> screens;
    for (const WallScreen& s : screensOf(m_currentWall)) {
        screens.push_back(s.rect);
    }
    // FitZoom returns the zoom and the totals that fit. The totals are written back into the
    // wall's layout, the current layout and the page.
    const FitResult fit = FitZoom(w.layout, screens, clientWidth, clientHeight, kFitMargin, m_zoom, kZoomMin);
    w.layout.nTotalWidth = fit.totalWidth;
    w.layout.nTotalHeight = fit.totalHeight;
    m_currentLayout = w.layout;
    m_page.SetLayout(w.layout);
    m_zoom = fit.zoom;
    placeCanvas();
    changed();
    return m_zoom;
}

void WallViewModel::SetClientSize(int width, int height) {
    const EditHold hold(*this);
    // Only a new size places the canvas; the listener is not called.
    if (width != m_clientWidth || height != m_clientHeight) {
        m_clientWidth = width;
        m_clientHeight = height;
        placeCanvas();
    }
}

void WallViewModel::SetChangeListener(std::function<void()> listener) {
    const EditHold hold(*this);
    m_listener = std::move(listener);
}

void WallViewModel::changed() {
    // Once a canvas gave its size, every change places it again: new screens, layouts or walls move it.
    if (m_clientWidth > 0 && m_clientHeight > 0) {
        placeCanvas();
    }
    if (m_listener) {
        m_listener();
    }
}

// ---- Read back ----

std::vector<WallWindow> WallViewModel::GetWindows(int wall) const {
    std::lock_guard lock(m_lock);
    std::vector<WallWindow> out;
    for (int i = 0; i < m_page.GetWindowCount(wall); ++i) {
        const CDrawWndObj* w = m_page.GetWindowAt(i, wall);
        // Each window is copied out, so callers hold no pointer into the page after the lock is
        // released.
        out.push_back({w->GetWindowId(), w->GetSource(), w->GetLevel(), w->GetFifth(), w->GetWndRect()});
    }
    return out;
}

std::vector<WallScreen> WallViewModel::GetWallScreens(int wall) const {
    std::lock_guard lock(m_lock);
    return screensOf(wall);
}

tagPortRect WallViewModel::GetActiveAreaDevice(int wall) const {
    std::lock_guard lock(m_lock);
    return validWall(wall) ? m_walls[static_cast<std::size_t>(wall)].activeDevice : tagPortRect{};
}

tagPortRect WallViewModel::GetActiveAreaCanvas(int wall) const {
    std::lock_guard lock(m_lock);
    return validWall(wall) ? m_walls[static_cast<std::size_t>(wall)].activeCanvas : tagPortRect{};
}

tagPortRect WallViewModel::GetCanvasRect() const {
    std::lock_guard lock(m_lock);
    return m_canvas;
}

std::pair<int, int> WallViewModel::GetCanvasExtent() const {
    std::lock_guard lock(m_lock);
    return m_extent;
}

tagSpliceModel WallViewModel::GetCurrentLayout() const {
    std::lock_guard lock(m_lock);
    return m_currentLayout;
}

std::vector<tagOutputCardLayers> WallViewModel::GetOutputCardTable() const {
    std::lock_guard lock(m_lock);
    return m_page.GetOutputCardTable();
}

std::vector<std::int32_t> WallViewModel::GetSwitchList() const {
    std::lock_guard lock(m_lock);
    return m_switchList;
}

bool WallViewModel::TakeFitRequest() {
    std::lock_guard lock(m_lock);
    // exchange clears the flag, so each request reads true only once.
    return std::exchange(m_fitRequested, false);
}

} // namespace quorlen

#include "wall/WallViewModel.h"

#include <algorithm>
#include <cmath>

namespace quorlen {

namespace {

constexpr int kViewModeMatrix = 1;
constexpr int kViewModeWall = 2;
// Free canvas pixels left on each side by a zoom to fit.
constexpr int kFitMargin = 20;
constexpr double kZoomMin = 0.01;
constexpr std::int32_t kZoomDenominator = 1000;

bool emptyRect(const tagScreenInfo& s) {
    return s.left == 0 && s.top == 0 && s.right == 0 && s.bottom == 0;
}

} // namespace

WallViewModel::WallViewModel() = default;

// ---- The start-up load ----

int WallViewModel::GetViewMode() const {
    std::lock_guard lock(m_mutex);
    return m_viewMode;
}

void WallViewModel::SetOutputCardTable(std::vector<tagOutputCardLayers> table) {
    std::lock_guard lock(m_mutex);
    m_cardTable = std::move(table);
}

tagSpliceModel WallViewModel::GetWallLayout(int wall) const {
    std::lock_guard lock(m_mutex);
    return validWall(wall) ? m_walls[static_cast<std::size_t>(wall)].layout : tagSpliceModel{};
}

void WallViewModel::SetWallLayout(int wall, const tagSpliceModel& layout) {
    std::lock_guard lock(m_mutex);
    if (validWall(wall)) {
        m_walls[static_cast<std::size_t>(wall)].layout = layout;
    }
}

void WallViewModel::ReleaseMainWall() {
    std::lock_guard lock(m_mutex);
    m_walls[0].screens.clear();
    m_walls[0].windows.clear();
}

void WallViewModel::ApplyMainLayout(const tagSpliceModel& layout) {
    std::lock_guard lock(m_mutex);
    m_walls[0].layout = layout;
    if (m_currentWall == 0) {
        m_currentLayout = layout;
    }
}

void WallViewModel::ApplyMainScreens(std::span<const tagScreenInfo> screens) {
    std::lock_guard lock(m_mutex);
    buildScreens(m_walls[0], screens);
}

void WallViewModel::BuildWallScreens(std::span<const tagScreenInfo> screens, const tagSpliceModel& layout,
                                     int wall) {
    std::lock_guard lock(m_mutex);
    if (!validWall(wall)) {
        return;
    }
    Wall& w = m_walls[static_cast<std::size_t>(wall)];
    w.layout = layout;
    buildScreens(w, screens);
}

void WallViewModel::buildScreens(Wall& wall, std::span<const tagScreenInfo> screens) {
    wall.screens.clear();
    // A device that reports no rectangles gets the regular grid of its layout.
    const bool grid = std::all_of(screens.begin(), screens.end(), emptyRect);
    const tagSpliceModel& layout = wall.layout;
    const int columns = std::max(layout.nHorzScreens, 1);
    const int rows = std::max(layout.nVertScreens, 1);
    const int width = std::max(layout.nTotalWidth, 0) / columns;
    const int height = std::max(layout.nTotalHeight, 0) / rows;
    for (std::size_t i = 0; i < screens.size(); ++i) {
        const tagScreenInfo& s = screens[i];
        WallScreen screen;
        screen.screenNo = s.nScreenNo;
        screen.outputPort = s.nOutputPort;
        screen.rotation = s.nRotation;
        if (grid) {
            const int column = static_cast<int>(i) % columns;
            const int row = static_cast<int>(i) / columns;
            screen.rect = {column * width, row * height, (column + 1) * width, (row + 1) * height};
        } else {
            screen.rect = {s.left, s.top, s.right + 1, s.bottom + 1};
        }
        wall.screens.push_back(screen);
    }
}

ViewZoom WallViewModel::GetZoom() const {
    std::lock_guard lock(m_mutex);
    ViewZoom zoom;
    zoom.numerator = static_cast<std::int32_t>(std::lround(m_zoom * kZoomDenominator));
    zoom.denominator = kZoomDenominator;
    return zoom;
}

void WallViewModel::SetActiveArea(int wall, const WallActiveArea& area) {
    std::lock_guard lock(m_mutex);
    if (!validWall(wall)) {
        return;
    }
    Wall& w = m_walls[static_cast<std::size_t>(wall)];
    w.activeArea = area.enabled;
    w.activeDevice = area.device;
    if (area.canvas) {
        w.activeCanvas = *area.canvas;
    }
}

void WallViewModel::LoadWindowList(std::span<const std::int32_t> values, int wall) {
    std::lock_guard lock(m_mutex);
    if (!validWall(wall)) {
        return;
    }
    std::vector<WallWindow> windows;
    for (std::size_t at = 0; at + kValuesPerWindow <= values.size(); at += kValuesPerWindow) {
        const auto v = values.subspan(at, kValuesPerWindow);
        if (v[0] != 1) {
            break; // the list ends at the first record that is not marked as a window
        }
        WallWindow window;
        window.windowId = v[1];
        window.source = v[2];
        window.level = v[3];
        window.fifth = v[4];
        window.rect = {v[5], v[6], v[7], v[8]};
        if (window.rect.right < window.rect.left || window.rect.bottom < window.rect.top) {
            continue; // not a window the device can show
        }
        ++window.rect.right;
        ++window.rect.bottom;
        windows.push_back(window);
    }
    m_walls[static_cast<std::size_t>(wall)].windows = std::move(windows);
}

void WallViewModel::ApplySwitchList(std::span<const std::int32_t> values) {
    std::lock_guard lock(m_mutex);
    m_switchList.assign(values.begin(), values.end());
}

// ---- The frame's commands ----

void WallViewModel::SetViewMode(int mode) {
    std::lock_guard lock(m_mutex);
    if (mode == kViewModeMatrix || mode == kViewModeWall) {
        m_viewMode = mode;
    }
}

int WallViewModel::GetCurrentWall() const {
    std::lock_guard lock(m_mutex);
    return m_currentWall;
}

void WallViewModel::SetCurrentWall(int wall) {
    std::lock_guard lock(m_mutex);
    if (validWall(wall)) {
        m_currentWall = wall;
    }
}

void WallViewModel::UseWallLayout(int wall) {
    std::lock_guard lock(m_mutex);
    if (validWall(wall)) {
        m_currentLayout = m_walls[static_cast<std::size_t>(wall)].layout;
    }
}

int WallViewModel::GetWindowCount(int wall) const {
    std::lock_guard lock(m_mutex);
    return validWall(wall) ? static_cast<int>(m_walls[static_cast<std::size_t>(wall)].windows.size()) : -1;
}

void WallViewModel::RemoveAllWindows(int wall) {
    std::lock_guard lock(m_mutex);
    if (validWall(wall)) {
        m_walls[static_cast<std::size_t>(wall)].windows.clear();
    }
}

std::vector<FrameScreen> WallViewModel::GetScreens(int wall) const {
    std::lock_guard lock(m_mutex);
    std::vector<FrameScreen> out;
    if (validWall(wall)) {
        for (const WallScreen& s : m_walls[static_cast<std::size_t>(wall)].screens) {
            out.push_back({s.screenNo, s.outputPort, s.rect});
        }
    }
    return out;
}

void WallViewModel::SetScreenOutputPort(int wall, int index, std::int32_t port) {
    std::lock_guard lock(m_mutex);
    if (!validWall(wall)) {
        return;
    }
    auto& screens = m_walls[static_cast<std::size_t>(wall)].screens;
    if (index >= 0 && static_cast<std::size_t>(index) < screens.size()) {
        screens[static_cast<std::size_t>(index)].outputPort = port;
    }
}

bool WallViewModel::IsActiveAreaEnabled(int wall) const {
    std::lock_guard lock(m_mutex);
    return validWall(wall) && m_walls[static_cast<std::size_t>(wall)].activeArea;
}

void WallViewModel::SetActiveAreaEnabled(int wall, int flag) {
    std::lock_guard lock(m_mutex);
    if (!validWall(wall)) {
        return;
    }
    Wall& w = m_walls[static_cast<std::size_t>(wall)];
    w.activeArea = flag != 0;
    if (flag == 0) {
        w.activeDevice = {};
        w.activeCanvas = {};
    }
}

double WallViewModel::GetZoomFactor() const {
    std::lock_guard lock(m_mutex);
    return m_zoom;
}

void WallViewModel::SetZoom(double zoom) {
    std::lock_guard lock(m_mutex);
    if (std::isfinite(zoom) && zoom > 0) {
        m_zoom = std::max(zoom, kZoomMin);
    }
}

double WallViewModel::ZoomToFit(int clientWidth, int clientHeight) {
    std::lock_guard lock(m_mutex);
    const Wall& w = m_walls[static_cast<std::size_t>(m_currentWall)];
    std::int64_t extentX = 0;
    std::int64_t extentY = 0;
    for (const WallScreen& s : w.screens) {
        extentX = std::max<std::int64_t>(extentX, s.rect.right);
        extentY = std::max<std::int64_t>(extentY, s.rect.bottom);
    }
    if (w.screens.empty()) {
        extentX = w.layout.nTotalWidth;
        extentY = w.layout.nTotalHeight;
    }
    const int usableX = clientWidth - 2 * kFitMargin;
    const int usableY = clientHeight - 2 * kFitMargin;
    if (extentX <= 0 || extentY <= 0 || usableX <= 0 || usableY <= 0) {
        return m_zoom; // nothing to fit, or no room: the zoom stays
    }
    const double zoom = std::min(static_cast<double>(usableX) / static_cast<double>(extentX),
                                 static_cast<double>(usableY) / static_cast<double>(extentY));
    m_zoom = std::max(zoom, kZoomMin);
    return m_zoom;
}

// ---- Read back ----

std::vector<WallWindow> WallViewModel::GetWindows(int wall) const {
    std::lock_guard lock(m_mutex);
    return validWall(wall) ? m_walls[static_cast<std::size_t>(wall)].windows : std::vector<WallWindow>{};
}

std::vector<WallScreen> WallViewModel::GetWallScreens(int wall) const {
    std::lock_guard lock(m_mutex);
    return validWall(wall) ? m_walls[static_cast<std::size_t>(wall)].screens : std::vector<WallScreen>{};
}

tagPortRect WallViewModel::GetActiveAreaDevice(int wall) const {
    std::lock_guard lock(m_mutex);
    return validWall(wall) ? m_walls[static_cast<std::size_t>(wall)].activeDevice : tagPortRect{};
}

tagPortRect WallViewModel::GetActiveAreaCanvas(int wall) const {
    std::lock_guard lock(m_mutex);
    return validWall(wall) ? m_walls[static_cast<std::size_t>(wall)].activeCanvas : tagPortRect{};
}

tagSpliceModel WallViewModel::GetCurrentLayout() const {
    std::lock_guard lock(m_mutex);
    return m_currentLayout;
}

std::vector<tagOutputCardLayers> WallViewModel::GetOutputCardTable() const {
    std::lock_guard lock(m_mutex);
    return m_cardTable;
}

std::vector<std::int32_t> WallViewModel::GetSwitchList() const {
    std::lock_guard lock(m_mutex);
    return m_switchList;
}

} // namespace quorlen

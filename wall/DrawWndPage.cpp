/*
 * Keeps the video-wall editing model: for each of a fixed number of walls, a list of windows
 * ordered bottom to top by level and a list of screens, plus a shared table of output cards and
 * their layer counts. Window rectangles exist in wall units and canvas pixels, converted by one
 * width-based scale taken from the layout and the view rectangle. Opening, moving, resizing or
 * changing a source checks the layer budget of the cards under the window before committing, and
 * every change either adds or removes the same cost, so each change must first remove a window's
 * layers while its old rectangle and source still hold. Window lists from the device are parsed,
 * screened against the active area, given crop values, and rebuilt in level order. Device answers
 * come back asynchronously, so windows are found again by serial rather than by pointer.
 */
#include "wall/DrawWndPage.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "base/LangText.h"
#include "link/LinkStatus.h"
#include "platform/MulDiv.h"

namespace quorlen {

namespace {

// Port type table codes that cost more than one layer.
constexpr int kTypeDp4k60 = 25;
constexpr int kTypeDldvi = 24;
constexpr int kTypeDp = 9;
constexpr int kType4kHdbaset = 23;
constexpr int kType4kHdmi = 22;
constexpr int kTypeHdmi4k60 = 38;
constexpr int kTypeDualBoard = 254;

int width(const tagPortRect& r) {
    return r.right - r.left;
}
int height(const tagPortRect& r) {
    return r.bottom - r.top;
}

} // namespace

CDrawWndPage::CDrawWndPage(std::shared_ptr<WallWindowLink> link, std::shared_ptr<WallSourceInfo> sources,
                           std::shared_ptr<WallPreviewHooks> preview)
    : m_link(std::move(link)), m_sources(std::move(sources)), m_preview(std::move(preview)) {}

// A null argument is swapped for default hooks, so m_preview is never null afterwards; each window
// on every wall then rebuilds its video window.
void CDrawWndPage::SetPreviewHooks(std::shared_ptr<WallPreviewHooks> hooks) {
    m_preview = hooks ? std::move(hooks) : std::make_shared<WallPreviewHooks>();
    for (int wall = 0; wall < kWallCount; ++wall) {
        for (int i = 0; i < GetWindowCount(wall); ++i) {
            GetWindowAt(i, wall)->RecreateVideoWindow();
        }
    }
}

// An out-of-range wall is ignored and the current wall stays as it was.
void CDrawWndPage::SetCurrentWall(int wall) {
    if (validWall(wall)) {
        m_currentWall = wall;
    }
}

CDrawWndPage::Wall* CDrawWndPage::wallAt(int wall) {
    return validWall(wall) ? &m_walls[static_cast<std::size_t>(wall)] : nullptr;
}

const CDrawWndPage::Wall* CDrawWndPage::wallAt(int wall) const {
    return validWall(wall) ? &m_walls[static_cast<std::size_t>(wall)] : nullptr;
}

// Returns -1 for an invalid wall, so a loop bounded by this count runs zero times there.
int CDrawWndPage::GetWindowCount(int wall) const {
    const Wall* w = wallAt(wall);
    return w ? static_cast<int>(w->windows.size()) : -1;
}

int CDrawWndPage::GetScreenCount(int wall) const {
    const Wall* w = wallAt(wall);
    return w ? static_cast<int>(w->screens.size()) : -1;
}

CDrawWndObj* CDrawWndPage::GetWindowAt(int index, int wall) const {
    const Wall* w = wallAt(wall);
    if (!w || index < 0 || static_cast<std::size_t>(index) >= w->windows.size()) {
        return nullptr;
    }
    return w->windows[static_cast<std::size_t>(index)].get();
}

CDrawScreenObj* CDrawWndPage::GetScreenAt(int index, int wall) const {
    const Wall* w = wallAt(wall);
    if (!w || index < 0 || static_cast<std::size_t>(index) >= w->screens.size()) {
        return nullptr;
    }
    return w->screens[static_cast<std::size_t>(index)].get();
}

// Compares against the window id, which can repeat across walls; only the given wall is searched,
// and a negative id never matches.
CDrawWndObj* CDrawWndPage::FindWindowById(int id, int wall) const {
    const Wall* w = wallAt(wall);
    if (!w || id < 0) {
        return nullptr;
    }
    for (const auto& window : w->windows) {
        if (window->GetWindowId() == id) {
            return window.get();
        }
    }
    return nullptr;
}

// Only the current wall is searched, and the first selected window wins; SelectWindowOnWall keeps
// at most one selected per wall.
CDrawWndObj* CDrawWndPage::GetSelectedWindow() const {
    for (const auto& window : m_walls[static_cast<std::size_t>(m_currentWall)].windows) {
        if (window->IsSelected()) {
            return window.get();
        }
    }
    return nullptr;
}

int CDrawWndPage::indexOf(const CDrawWndObj* window, int wall) const {
    const Wall* w = wallAt(wall);
    if (!w || !window) {
        return -1;
    }
    for (std::size_t i = 0; i < w->windows.size(); ++i) {
        if (w->windows[i].get() == window) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Gives the first wall holding this exact object, or -1 when none does; a null window gives -1.
int CDrawWndPage::WallOf(const CDrawWndObj* window) const {
    for (int wall = 0; wall < kWallCount; ++wall) {
        if (indexOf(window, wall) >= 0) {
            return wall;
        }
    }
    return -1;
}

// ---- Layout, canvas and mapping ----

void CDrawWndPage::SetLayout(const tagSpliceModel& layout) {
    // The layout is both the active mapping and the remembered layout of the current wall only.
    m_layout = layout;
    m_wallLayouts[static_cast<std::size_t>(m_currentWall)] = layout;
}

void CDrawWndPage::SetViewRect(const tagPortRect& rect) {
    m_viewRect = rect;
    // Every wall takes the new mapping, not only the one shown: the layer budget of a recall on another
    // wall compares its new windows with its screens, and both must be mapped alike.
    for (Wall& w : m_walls) {
        for (auto& window : w.windows) {
            window->UpdateViewRect();
        }
        for (auto& screen : w.screens) {
            screen->view = WallToCanvas(screen->wall);
        }
    }
}

// Both axes scale by the width ratio, which keeps the aspect ratio. Example: nTotalWidth 3840,
// canvas 960 wide with left 10: x = 1920 maps to 1920*960/3840 + 10 = 490. With no wall or no
// canvas width, every value collapses onto the canvas origin.
int CDrawWndPage::WallToCanvasX(int v) const {
    const int wallWidth = m_layout.nTotalWidth;
    const int canvasWidth = width(m_viewRect);
    if (wallWidth <= 0 || canvasWidth <= 0) {
        return m_viewRect.left;
    }
    return MulDiv(v, canvasWidth, wallWidth) + m_viewRect.left;
}

// Deliberately uses width, not height, so a wall unit is the same size on both axes; see
// WallToCanvasX.
int CDrawWndPage::WallToCanvasY(int v) const {
    const int wallWidth = m_layout.nTotalWidth;
    const int canvasWidth = width(m_viewRect);
    if (wallWidth <= 0 || canvasWidth <= 0) {
        return m_viewRect.top;
    }
    return MulDiv(v, canvasWidth, wallWidth) + m_viewRect.top;
}

// The inverse of WallToCanvasX: 490 on the example canvas maps back to (490-10)*3840/960 = 1920.
// Returns 0 when the mapping is undefined.
int CDrawWndPage::CanvasToWallX(int v) const {
    const int canvasWidth = width(m_viewRect);
    if (m_layout.nTotalWidth <= 0 || canvasWidth <= 0) {
        return 0;
    }
    return MulDiv(v - m_viewRect.left, m_layout.nTotalWidth, canvasWidth);
}

int CDrawWndPage::CanvasToWallY(int v) const {
    const int canvasWidth = width(m_viewRect);
    if (m_layout.nTotalWidth <= 0 || canvasWidth <= 0) {
        return 0;
    }
    return MulDiv(v - m_viewRect.top, m_layout.nTotalWidth, canvasWidth);
}

tagPortRect CDrawWndPage::WallToCanvas(const tagPortRect& r) const {
    return {WallToCanvasX(r.left), WallToCanvasY(r.top), WallToCanvasX(r.right), WallToCanvasY(r.bottom)};
}

// Wall units per canvas pixel, 4.0 for a 3840-wide wall on a 960-pixel canvas; 0 stands for no
// mapping.
double CDrawWndPage::WallPerCanvas() const {
    const int canvasWidth = width(m_viewRect);
    if (m_layout.nTotalWidth <= 0 || canvasWidth <= 0) {
        return 0;
    }
    return static_cast<double>(m_layout.nTotalWidth) / canvasWidth;
}

// ---- Process-wide values ----

void CDrawWndPage::ToggleLockAll() {
    // Only the current wall's windows change, but newWindow and ApplyWindowList give the flag to
    // every later window on any wall.
    m_lockAll = !m_lockAll;
    for (auto& window : m_walls[static_cast<std::size_t>(m_currentWall)].windows) {
        window->SetLocked(m_lockAll);
    }
}

// Disabling also clears the stored rectangle, so GetActiveArea returns an empty rectangle
// afterwards.
void CDrawWndPage::SetActiveArea(int wall, bool enabled, const tagPortRect& wallRect) {
    if (Wall* w = wallAt(wall)) {
        w->activeArea = enabled;
        w->activeWall = enabled ? wallRect : tagPortRect{};
    }
}

bool CDrawWndPage::HasActiveArea(int wall) const {
    const Wall* w = wallAt(wall);
    return w && w->activeArea;
}

tagPortRect CDrawWndPage::GetActiveArea(int wall) const {
    const Wall* w = wallAt(wall);
    return w ? w->activeWall : tagPortRect{};
}

// ---- Windows ----

std::uint32_t CDrawWndPage::SourceColour(std::int32_t source) {
    // 32-bit products that wrap, remainders with the dividend's sign, low bytes kept.
    const auto part = [source](std::uint32_t factor) {
        // Worked case: source 3 gives parts 300%255=45, 600%255=90, 900%255=135, so colour 45 |
        // 90<<8 | 135<<16. For source -1 the product is -100, the remainder stays -100, and the
        // mask keeps its low byte, 156.
        const auto product = static_cast<std::int32_t>(static_cast<std::uint32_t>(source) * factor);
        return static_cast<std::uint32_t>(product % 255) & 0xFFu;
    };
    return part(100) | (part(200) << 8) | (part(300) << 16);
}

std::string CDrawWndPage::NameForSource(std::int32_t source) const {
    // The low 16 bits form the port and the next 8 bits the code. Example 0x00170005: port 5, code
    // 23; address level 2 names it "Source[5.2.3]", level 1 "Source[5.2]", and any other level
    // gives an empty name.
    const int port = source & 0xFFFF;
    const int code = (source >> 16) & 0xFF;
    switch (m_sources->AddressLevel(source)) {
    case 0:
        return "Source[" + std::to_string(source) + "]";
    case 1:
        return "Source[" + std::to_string(port) + "." + std::to_string(code < 10 ? code : code / 10) + "]";
    case 2:
        return "Source[" + std::to_string(port) + "." + std::to_string(code / 10) + "." +
               std::to_string(code % 10) + "]";
    default:
        return {};
    }
}

// Returns the smallest free id from 1. With n windows, ids 1..n+1 cannot all be taken, so the loop
// plus the fallback always finds one. Example: ids {1,3} with count 2 gives 2; ids {1,2} give 3.
int CDrawWndPage::NextWindowId() const {
    const auto& windows = m_walls[static_cast<std::size_t>(m_currentWall)].windows;
    const int count = static_cast<int>(windows.size());
    for (int id = 1; id <= count; ++id) {
        if (!FindWindowById(id, m_currentWall)) {
            return id;
        }
    }
    return count + 1;
}

// Clearing the first selected window is enough because at most one is ever selected. Re-selecting
// the already selected window does nothing.
void CDrawWndPage::SelectWindowOnWall(CDrawWndObj* window, int wall) {
    Wall* w = wallAt(wall);
    if (!w || !window || window->IsSelected()) {
        return;
    }
    for (auto& other : w->windows) {
        if (other->IsSelected()) {
            other->SetSelected(false);
            break;
        }
    }
    window->SetSelected(true);
}

// Appends on top without checking levels; callers give the window level count+1 so the list stays
// in level order.
void CDrawWndPage::AddWindow(std::unique_ptr<CDrawWndObj> window) {
    m_walls[static_cast<std::size_t>(m_currentWall)].windows.push_back(std::move(window));
}

// Keeps the list strictly ascending by level. Example: levels 1,2,4 and a new level 3 insert at
// index 2; a new level 2 matches no gap and comes back to the caller. A null return means the page
// took ownership; a non-null return means the caller still owns the window and it was not added.
std::unique_ptr<CDrawWndObj> CDrawWndPage::AddWindowSortedOnWall(std::unique_ptr<CDrawWndObj> window,
                                                                 int wall) {
    Wall* w = wallAt(wall);
    if (!w || !window) {
        return window;
    }
    auto& list = w->windows;
    const int level = window->GetLevel();
    if (list.empty() || level > list.back()->GetLevel()) {
        list.push_back(std::move(window));
        return nullptr;
    }
    if (level < list.front()->GetLevel()) {
        list.insert(list.begin(), std::move(window));
        return nullptr;
    }
    for (std::size_t i = 1; i < list.size(); ++i) {
        if (list[i - 1]->GetLevel() < level && level < list[i]->GetLevel()) {
            list.insert(list.begin() + static_cast<std::ptrdiff_t>(i), std::move(window));
            return nullptr;
        }
    }
    return window; // the level is taken
}

std::unique_ptr<CDrawWndObj> CDrawWndPage::newWindow(std::int32_t source) {
    // The new window takes the current wall's next id and sits one level above the current top, so
    // AddWindow keeps the level order.
    auto window = std::make_unique<CDrawWndObj>(*this, source, 0);
    window->SetWindowId(NextWindowId());
    window->SetSource(source);
    window->SetName(NameForSource(source));
    window->SetLevel(GetWindowCount(m_currentWall) + 1);
    window->SetColor(SourceColour(source));
    window->SetSelected(false);
    window->SetLocked(m_lockAll);
    return window;
}

// The coordinates are canvas pixels. A drag under kMinWindowPixels on either axis, or no chosen
// source, creates nothing. This path neither checks layers nor sends an open.
CDrawWndObj* CDrawWndPage::CreateWindowFromDrag(int l, int t, int r, int b) {
    if (r - l < kMinWindowPixels || b - t < kMinWindowPixels || m_selectedSource < 0) {
        return nullptr;
    }
    auto window = newWindow(m_selectedSource);
    window->SetViewRect(l, t, r, b);
    CDrawWndObj* raw = window.get();
    AddWindow(std::move(window));
    SelectWindow(raw);
    return raw;
}

PageOutcome CDrawWndPage::OpenSourceAt(int x, int y) {
    if (m_selectedSource < 0) {
        return {false,
                Notice::FromPack("DrawWndPage", "strMessBox2", "Select a source from list and retry!")};
    }
    // Builds one screen-sized window centred on the click. Example: total width 3840 and 2 screens
    // across give w 1920; on a 960 canvas with left 10, vw is 480, a click at x 500 gives left
    // 500-240-10 = 250, and wallLeft 250*3840/960 = 1000. Heights go through the same width ratio.
    const int totalWidth = m_layout.nTotalWidth;
    const int canvasWidth = width(m_viewRect);
    if (totalWidth <= 0 || canvasWidth <= 0 || m_layout.nHorzScreens <= 0 || m_layout.nVertScreens <= 0) {
        return {}; // no wall to open on
    }
    const int w = totalWidth / m_layout.nHorzScreens;
    const int h = m_layout.nTotalHeight / m_layout.nVertScreens;
    const int vw = MulDiv(w, canvasWidth, totalWidth);
    const int vh = MulDiv(h, canvasWidth, totalWidth);
    const int left = x - static_cast<int>(std::floor(vw * 0.5)) - m_viewRect.left;
    const int top = y - static_cast<int>(std::floor(vh * 0.5)) - m_viewRect.top;
    const int wallLeft = MulDiv(left, totalWidth, canvasWidth);
    const int wallTop = MulDiv(top, totalWidth, canvasWidth);

    // The source's card type is asked ahead of the OPEN, as it always was; its answer is not used.
    m_link->ReadCutTypeAsync(m_selectedSource, [](int) {});

    auto window = newWindow(m_selectedSource);
    window->SetWallRect({wallLeft, wallTop, wallLeft + w, wallTop + h});
    // True means the covered cards would go over budget: the window is dropped unadded and an
    // empty outcome is returned with no notice.
    if (CheckLayerBudget(*window, m_currentWall)) {
        return {};
    }
    CDrawWndObj* raw = window.get();
    AddWindow(std::move(window));
    SelectWindow(raw);
    // Serial and wall are copied before SendOpen, because an immediate refusal erases the window
    // and raw then dangles.
    const std::uint64_t serial = raw->Serial();
    const int wall = m_currentWall;
    SendOpen(*raw);
    // A device that answers at once may have refused it already.
    if (!FindWindowBySerial(serial, wall)) {
        return {};
    }
    return {true, {}};
}

// Levels follow list order from 1 upward; an invalid wall does nothing.
void CDrawWndPage::renumber(int wall) {
    Wall* w = wallAt(wall);
    for (std::size_t i = 0; w && i < w->windows.size(); ++i) {
        w->windows[i]->SetLevel(static_cast<int>(i) + 1);
    }
}

WindowOrder CDrawWndPage::GetWindowOrder(int wall) const {
    WindowOrder order;
    if (const Wall* w = wallAt(wall)) {
        for (const auto& window : w->windows) {
            order.serials.push_back(window->Serial());
            order.levels.push_back(window->GetLevel());
        }
    }
    return order;
}

// A window missing from the order gets rank serials.size(), and the stable sort keeps such windows
// in their current relative order above all ranked ones. Their levels are left unchanged; ranked
// windows get back their recorded levels.
void CDrawWndPage::RestoreWindowOrder(const WindowOrder& order, int wall) {
    Wall* w = wallAt(wall);
    if (!w) {
        return;
    }
    // Past the end of the order: a window opened since.
    const auto rank = [&order](const CDrawWndObj& window) {
        return static_cast<std::size_t>(
            std::find(order.serials.begin(), order.serials.end(), window.Serial()) - order.serials.begin());
    };
    std::stable_sort(w->windows.begin(), w->windows.end(),
                     [&](const auto& a, const auto& b) { return rank(*a) < rank(*b); });
    for (const auto& window : w->windows) {
        const std::size_t at = rank(*window);
        if (at < order.levels.size()) {
            window->SetLevel(order.levels[at]);
        }
    }
}

// Pre-increments, so the first counted change on a valid wall returns 1 and 0 only ever means an
// invalid wall.
std::uint64_t CDrawWndPage::CountLevelChange(int wall) {
    Wall* w = wallAt(wall);
    return w ? ++w->levelChanges : 0;
}

std::uint64_t CDrawWndPage::LevelChanges(int wall) const {
    const Wall* w = wallAt(wall);
    return w ? w->levelChanges : 0;
}

// List index i holds level i+1. Example: the window at index 2 (level 3) swaps with index 1; the
// neighbour becomes level 3 and the window level 2. The order snapshot taken before the swap goes
// to CmdMOVZ. Index 0, unknown windows and windows on other walls are ignored.
void CDrawWndPage::MoveDownOneLevel(CDrawWndObj* window) {
    auto& list = m_walls[static_cast<std::size_t>(m_currentWall)].windows;
    const int i = indexOf(window, m_currentWall);
    if (i < 1 || list.size() < 2) {
        return;
    }
    WindowOrder before = GetWindowOrder(m_currentWall);
    const auto at = static_cast<std::size_t>(i);
    list[at - 1]->SetLevel(i + 1);
    std::swap(list[at - 1], list[at]);
    window->SetLevel(i);
    window->CmdMOVZ(std::move(before));
}

// i greater than n-2 means the window is already on top. Otherwise it trades places with the
// window above it: the neighbour drops to level i+1 and the window rises to i+2.
void CDrawWndPage::MoveUpOneLevel(CDrawWndObj* window) {
    auto& list = m_walls[static_cast<std::size_t>(m_currentWall)].windows;
    const int i = indexOf(window, m_currentWall);
    const int n = static_cast<int>(list.size());
    if (i < 0 || n < 2 || i > n - 2) {
        return;
    }
    WindowOrder before = GetWindowOrder(m_currentWall);
    const auto at = static_cast<std::size_t>(i);
    list[at + 1]->SetLevel(i + 1);
    std::swap(list[at + 1], list[at]);
    window->SetLevel(i + 2);
    window->CmdMOVZ(std::move(before));
}

// Moves the window to index 0 and renumbers every level, so each window below its old place rises
// by one.
void CDrawWndPage::SendToBottom(CDrawWndObj* window) {
    auto& list = m_walls[static_cast<std::size_t>(m_currentWall)].windows;
    const int i = indexOf(window, m_currentWall);
    if (i < 1 || list.size() < 2) {
        return;
    }
    WindowOrder before = GetWindowOrder(m_currentWall);
    auto moved = std::move(list[static_cast<std::size_t>(i)]);
    list.erase(list.begin() + i);
    list.insert(list.begin(), std::move(moved));
    renumber(m_currentWall);
    window->CmdMOVZ(std::move(before));
}

// Moves the window to the end of the list and renumbers, so the windows above its old place each
// drop one level.
void CDrawWndPage::BringToTop(CDrawWndObj* window) {
    auto& list = m_walls[static_cast<std::size_t>(m_currentWall)].windows;
    const int i = indexOf(window, m_currentWall);
    const int n = static_cast<int>(list.size());
    if (i < 0 || n < 2 || i == n - 1) {
        return;
    }
    WindowOrder before = GetWindowOrder(m_currentWall);
    auto moved = std::move(list[static_cast<std::size_t>(i)]);
    list.erase(list.begin() + i);
    list.push_back(std::move(moved));
    renumber(m_currentWall);
    window->CmdMOVZ(std::move(before));
}

// The window is destroyed by the erase, so its selection flag is read first. If it was selected,
// selection passes to the new topmost window, and levels are closed up by renumbering.
void CDrawWndPage::RemoveWindow(CDrawWndObj* window) {
    auto& list = m_walls[static_cast<std::size_t>(m_currentWall)].windows;
    const int i = indexOf(window, m_currentWall);
    if (i < 0) {
        return;
    }
    const bool wasSelected = window->IsSelected();
    list.erase(list.begin() + i);
    if (wasSelected && !list.empty()) {
        list.back()->SetSelected(true);
    }
    renumber(m_currentWall);
}

void CDrawWndPage::RemoveAllWindows(int wall) {
    Wall* w = wallAt(wall);
    if (!w) {
        return;
    }
    // Preview detaches before the windows are destroyed. The layer reset runs only when the wall
    // held windows.
    m_preview->DetachWall(wall);
    // Every card that drives a screen of the wall goes back to 0 layers; a card that also drives another
    // wall's screens loses that wall's count with it.
    if (!w->windows.empty()) {
        ResetWallCardLayers(wall);
    }
    w->windows.clear();
}

// Hides but keeps every video window on every wall.
void CDrawWndPage::HidePreviewWindows() {
    for (const Wall& w : m_walls) {
        for (const auto& window : w.windows) {
            if (WallVideoWindow* video = window->GetVideoWindow()) {
                video->Hide();
            }
        }
    }
}

// Each video window is detached and then replaced by a fresh one.
void CDrawWndPage::DetachPreviewCards(int wall) {
    Wall* w = wallAt(wall);
    if (!w) {
        return;
    }
    for (const auto& window : w->windows) {
        if (WallVideoWindow* video = window->GetVideoWindow()) {
            video->Detach();
        }
        window->RecreateVideoWindow();
    }
}

void CDrawWndPage::ShutWindowOnWall(int id, int wall) {
    // Its answer changes nothing: the window goes from the canvas either way.
    m_link->ShutAsync(wall, id, [](int) {});
}

// Values come as consecutive fixed-size records; the list ends at the first record whose first
// value isn't 1 or when a whole record no longer fits. Values 5 to 8 are left, top, right and
// bottom.
std::vector<WindowListEntry> CDrawWndPage::ParseWindowList(std::span<const std::int32_t> values) {
    std::vector<WindowListEntry> entries;
    constexpr std::size_t kValues = std::tuple_size_v<decltype(WindowListEntry::record)>;
    for (std::size_t at = 0; at + kValues <= values.size() && values[at] == 1; at += kValues) {
        WindowListEntry entry;
        std::copy_n(values.begin() + static_cast<std::ptrdiff_t>(at), kValues, entry.record.begin());
        const auto& r = entry.record;
        // A corner beyond any wall is a damaged record; past this check a rectangle's sizes fit an int.
        const bool onAnyWall =
            std::all_of(r.begin() + 5, r.begin() + 9, [](std::int32_t v) { return OnAnyWall(v); });
        // Right and bottom are inclusive: an empty or inverted rectangle is no window the device shows.
        if (!onAnyWall || r[7] + 1 <= r[5] || r[8] + 1 <= r[6]) {
            continue;
        }
        entries.push_back(entry);
    }
    return entries;
}

// Without an active area the flags are left as they are. Inclusive corners become exclusive by +1,
// so a window exactly filling the area counts as inside.
void CDrawWndPage::MarkOutsideActiveArea(std::span<WindowListEntry> entries, int wall) const {
    const Wall* w = wallAt(wall);
    if (!w || !w->activeArea) {
        return;
    }
    for (WindowListEntry& e : entries) {
        const auto& r = e.record;
        e.outsideArea = !RectContains(w->activeWall, {r[5], r[6], r[7] + 1, r[8] + 1});
    }
}

// Entries outside the active area are shut on the device and removed from the list. Each remaining
// entry receives its four crop values from the device and is marked as read.
void CDrawWndPage::ReadCutsOrShut(WallJobLink& device, std::vector<WindowListEntry>& entries, int wall) {
    for (WindowListEntry& e : entries) {
        if (e.outsideArea) {
            device.Shut(wall, e.WindowId());
            continue;
        }
        device.ReadCut(wall, e.WindowId(), e.cut[0], e.cut[1], e.cut[2], e.cut[3]);
        e.cutRead = true;
    }
    std::erase_if(entries, [](const WindowListEntry& e) { return e.outsideArea; });
}

// Crops are saved by window id before RemoveAllWindows destroys the windows. That call also zeroes
// the wall's card layers, so the CommitLayers calls below rebuild the counts from scratch.
void CDrawWndPage::ApplyWindowList(std::span<const WindowListEntry> entries, int wall) {
    Wall* w = wallAt(wall);
    if (!w) {
        return;
    }
    std::map<int, std::array<int, 4>> knownCuts;
    for (const auto& window : w->windows) {
        knownCuts[window->GetWindowId()] = window->GetCut();
    }
    RemoveAllWindows(wall);
    for (const WindowListEntry& e : entries) {
        auto window = std::make_unique<CDrawWndObj>(*this, 0, 0);
        std::size_t position = 0;
        if (window->LoadFromWindowRecord(e.record, position) < 0) {
            continue;
        }
        window->SetLocked(m_lockAll);
        // Crop priority: freshly read from the device, else the earlier window with the same id,
        // else all zeros.
        std::array<int, 4> cut = e.cut;
        if (!e.cutRead) {
            const auto known = knownCuts.find(window->GetWindowId());
            cut = known != knownCuts.end() ? known->second : std::array<int, 4>{};
        }
        window->SetCut(cut);
        CDrawWndObj* raw = window.get();
        // A returned window was refused because of a duplicate level and is destroyed here; it
        // gets no preview and no layers.
        if (AddWindowSortedOnWall(std::move(window), wall)) {
            continue; // its level is taken
        }
        m_preview->AttachPreview(wall, raw->GetWindowId());
        CommitLayers(*raw, false, wall);
    }
    // The topmost window becomes the selected one.
    if (!w->windows.empty()) {
        SelectWindowOnWall(w->windows.back().get(), wall);
    }
}

// Unlike LoadWindowList, this doesn't check the active area, so no entry is shut here.
void CDrawWndPage::ReplaceWallWindows(WallJobLink& device, std::span<const std::int32_t> values, int wall) {
    if (!validWall(wall)) {
        return;
    }
    std::vector<WindowListEntry> entries = ParseWindowList(values);
    ReadCutsOrShut(device, entries, wall);
    ApplyWindowList(entries, wall);
}

// No device is asked, so every crop comes from the earlier windows with matching ids, or zeros.
void CDrawWndPage::TakeEditedWindows(std::span<const std::int32_t> values, int wall) {
    ApplyWindowList(ParseWindowList(values), wall);
}

void CDrawWndPage::LoadWindowList(WallJobLink& device, std::span<const std::int32_t> values, int wall) {
    if (!validWall(wall)) {
        return;
    }
    std::vector<WindowListEntry> entries = ParseWindowList(values);
    // The list's own wall, whichever wall is shown.
    MarkOutsideActiveArea(entries, wall);
    ReadCutsOrShut(device, entries, wall);
    ApplyWindowList(entries, wall);
    if (m_preview->PreviewMode() == 1) {
        m_preview->ScheduleAttachStep();
    }
}

// Returns true only when it removed the window: a failed result while the link is still up.
bool CDrawWndPage::DropUnopened(CDrawWndObj* window, int result) {
    if (!IsFailedResult(result) || !m_link->Linked()) {
        return false;
    }
    RemoveWindow(window);
    return true;
}

// Order matters: preview attaches, layers are counted and the window is marked pending before the
// request, because an immediate answer may run inside OpenAsync. The device gets inclusive
// corners, hence right-1 and bottom-1.
void CDrawWndPage::SendOpen(CDrawWndObj& window) {
    // The live picture is there by the time the device shows the window.
    window.AttachPreview(window.GetWindowId());
    const int wall = m_currentWall;
    CommitLayers(window, false, wall);
    window.BeginPending();
    const std::uint64_t serial = window.Serial();
    const tagPortRect r = window.GetWndRect();
    // Whether a device was there to refuse it: a silent device ends the link by the time it answers.
    const bool linked = m_link->Linked();
    // Captures the serial, not the window, because the window may be gone or moved in the list by
    // the time the answer arrives.
    auto answer = [this, serial, wall, linked](int result) {
        CDrawWndObj* opened = FindWindowBySerial(serial, wall);
        if (!opened) {
            return; // a load or a close took it meanwhile
        }
        opened->EndPending();
        if (!IsFailedResult(result) || !linked) {
            return;
        }
        // A refused window gives its layers back while its rectangle and source still match what
        // was committed. Then it is erased, selection passes to the new top, and levels are
        // renumbered.
        CommitLayers(*opened, true, wall);
        Wall* w = wallAt(wall);
        const bool wasSelected = opened->IsSelected();
        w->windows.erase(w->windows.begin() + indexOf(opened, wall));
        if (wasSelected && !w->windows.empty()) {
            w->windows.back()->SetSelected(true);
        }
        renumber(wall);
    };
    m_link->OpenAsync(wall, window.GetWindowId(), window.GetSource(), r.left, r.top, r.right - 1,
                      r.bottom - 1, std::move(answer));
}

// The serial stays fixed while index, level and even id can change, so asynchronous answers look
// windows up by it.
CDrawWndObj* CDrawWndPage::FindWindowBySerial(std::uint64_t serial, int wall) const {
    const Wall* w = wallAt(wall);
    for (std::size_t i = 0; w && i < w->windows.size(); ++i) {
        if (w->windows[i]->Serial() == serial) {
            return w->windows[i].get();
        }
    }
    return nullptr;
}

bool CDrawWndPage::SetSelectedWindowSource(std::int32_t source) {
    CDrawWndObj* window = GetSelectedWindow();
    if (source < 0 || !window) {
        return false;
    }
    // The window's own layers come off first so the check doesn't count it against itself; when
    // the new source won't fit, they are added back unchanged and nothing else happens.
    CommitLayers(*window, true, m_currentWall);
    if (CheckLayerBudgetForSource(source, window->GetViewRect(), m_currentWall)) {
        CommitLayers(*window, false, m_currentWall);
        return false;
    }
    window->SetSource(source);
    window->SetName(NameForSource(source));
    window->CmdMOVS();
    CommitLayers(*window, false, m_currentWall);
    // The live picture still shows the old source's channel and crop: it is handed back, and a fresh
    // video window takes the new source's picture unless the cards are idle.
    if (WallVideoWindow* video = window->GetVideoWindow()) {
        video->Detach();
    }
    window->RecreateVideoWindow();
    if (m_preview->PreviewMode() != kPreviewModeIdle) {
        window->AttachPreview(window->GetWindowId());
    }
    return true;
}

// ---- Screens ----

void CDrawWndPage::SetScreens(int wall, std::vector<CDrawScreenObj> screens) {
    Wall* w = wallAt(wall);
    if (!w) {
        return;
    }
    std::sort(screens.begin(), screens.end(),
              [](const CDrawScreenObj& a, const CDrawScreenObj& b) { return a.screenNo < b.screenNo; });
    w->screens.clear();
    for (CDrawScreenObj& screen : screens) {
        screen.view = WallToCanvas(screen.wall);
        w->screens.push_back(std::make_unique<CDrawScreenObj>(screen));
    }
}

// ---- Output-card layers ----

int CDrawWndPage::FindCardOfOutput(const tagOutputCardLayers& card, std::int32_t port) {
    return std::find(card.outputs.begin(), card.outputs.end(), port) != card.outputs.end() ? card.nCard : -1;
}

// Half-open test: rectangles that only touch do not overlap, e.g. a.right 100 and b.left 100 give
// false.
bool CDrawWndPage::RectsOverlap(const tagPortRect& a, const tagPortRect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool CDrawWndPage::RectContains(const tagPortRect& outer, const tagPortRect& inner) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// displayType chooses which code from the source table decides the cost. For kTypeHdmi4k60 the
// address level decides: 0 gives 4, 1 gives 2, any other gives 0. A dual board costs 1 when
// clipped, else 4 or 2 by its sub-port code, and any other code costs 1.
int CDrawWndPage::layerCost(std::int32_t source, bool displayType, bool clip) const {
    const int type = displayType ? m_sources->DisplayType(source) : m_sources->BoardCode(source);
    switch (type) {
    case kTypeDp4k60:
        return 4;
    case kTypeDldvi:
    case kTypeDp:
    case kType4kHdbaset:
    case kType4kHdmi:
        return 2;
    case kTypeHdmi4k60: {
        const int level = m_sources->AddressLevel(source);
        return level == 0 ? 4 : level == 1 ? 2 : 0;
    }
    case kTypeDualBoard:
        if (clip) {
            return 1;
        }
        return m_sources->SubPortCode(source & 0xFFFF) < 1 ? 4 : 2;
    default:
        return 1;
    }
}

// The rectangle is in canvas pixels. Each overlapping screen counts toward the first card listing
// its output port, and a card behind several screens is listed once, so it is charged only once.
std::vector<std::size_t> CDrawWndPage::coveredCards(const tagPortRect& rect, int wall) const {
    std::vector<std::size_t> cards;
    const Wall* w = wallAt(wall);
    if (!w) {
        return cards;
    }
    for (const auto& screen : w->screens) {
        if (!RectsOverlap(WallToCanvas(screen->wall), rect)) {
            continue;
        }
        for (std::size_t c = 0; c < m_cards.size(); ++c) {
            if (FindCardOfOutput(m_cards[c], screen->outputPort) >= 0) {
                if (std::find(cards.begin(), cards.end(), c) == cards.end()) {
                    cards.push_back(c);
                }
                break;
            }
        }
    }
    return cards;
}

// True means over budget, the reverse of "fits".
bool CDrawWndPage::CheckLayerBudget(const CDrawWndObj& window, int wall) const {
    return CheckLayerBudgetForSource(window.GetSource(), window.GetViewRect(), wall);
}

// Costs by display type, where CheckLayerBudgetForSource costs by board code, so the two checks
// can disagree for the same source.
bool CDrawWndPage::CheckLayerBudgetForRect(const CDrawWndObj& window, const tagPortRect& rect,
                                           int wall) const {
    const int cost = layerCost(window.GetSource(), true, false);
    for (std::size_t c : coveredCards(rect, wall)) {
        if (m_cards[c].nLayers + cost > kMaxLayersPerCard) {
            return true;
        }
    }
    return false;
}

bool CDrawWndPage::CheckLayerBudgetForSource(std::int32_t source, const tagPortRect& rect, int wall) const {
    const int cost = layerCost(source, false, false);
    for (std::size_t c : coveredCards(rect, wall)) {
        if (m_cards[c].nLayers + cost > kMaxLayersPerCard) {
            return true;
        }
    }
    return false;
}

// Walks screens in screenNo order; a screen whose card is full passes to the next screen. On the
// first card with room, rect shrinks to that one screen's view and the result says whether it is
// still at least kMinWindowPixels each way. Example: rect 100..700 over a view 0..480 becomes
// 100..480.
bool CDrawWndPage::ClipToBudget(const CDrawWndObj& window, tagPortRect& rect, int wall) const {
    const Wall* w = wallAt(wall);
    if (!w) {
        return false;
    }
    const int cost = layerCost(window.GetSource(), true, true);
    for (const auto& screen : w->screens) {
        const tagPortRect view = WallToCanvas(screen->wall);
        if (!RectsOverlap(view, rect)) {
            continue;
        }
        for (const tagOutputCardLayers& card : m_cards) {
            if (FindCardOfOutput(card, screen->outputPort) < 0) {
                continue;
            }
            if (card.nLayers < kMaxLayersPerCard && card.nLayers + cost <= kMaxLayersPerCard) {
                rect = {std::max(rect.left, view.left), std::max(rect.top, view.top),
                        std::min(rect.right, view.right), std::min(rect.bottom, view.bottom)};
                return width(rect) >= kMinWindowPixels && height(rect) >= kMinWindowPixels;
            }
            break;
        }
    }
    return false;
}

void CDrawWndPage::CommitLayers(const CDrawWndObj& window, bool remove, int wall) {
    CommitLayersForRect(window.GetViewRect(), window.GetSource(), remove, wall);
}

// Uses the same cost and card set as CheckLayerBudgetForSource, so adding and then removing with
// an unchanged rectangle and source leaves counts exactly as they were. Changing either in between
// leaves counts off.
void CDrawWndPage::CommitLayersForRect(const tagPortRect& rect, std::int32_t source, bool remove, int wall) {
    const int cost = layerCost(source, false, false);
    for (std::size_t c : coveredCards(rect, wall)) {
        m_cards[c].nLayers += remove ? -cost : cost;
    }
}

// Every card behind this wall's screens drops to 0, including the layers it carries for another
// wall.
void CDrawWndPage::ResetWallCardLayers(int wall) {
    const Wall* w = wallAt(wall);
    for (std::size_t i = 0; w && i < w->screens.size(); ++i) {
        for (tagOutputCardLayers& card : m_cards) {
            if (FindCardOfOutput(card, w->screens[i]->outputPort) >= 0) {
                card.nLayers = 0;
                break;
            }
        }
    }
}

// ---- Window operations ----

bool CDrawWndPage::MaximizeWindow(CDrawWndObj& window) {
    // The target is the active area when set, else the whole wall, in wall units; it is mapped to
    // canvas pixels for the budget check. Returns false when nothing changes, with layers as
    // before.
    const int wall = m_currentWall;
    const tagPortRect target = HasActiveArea(wall)
                                   ? GetActiveArea(wall)
                                   : tagPortRect{0, 0, m_layout.nTotalWidth, m_layout.nTotalHeight};
    if (window.GetWndRect() == target) {
        return false;
    }
    CommitLayers(window, true, wall);
    if (CheckLayerBudgetForSource(window.GetSource(), WallToCanvas(target), wall)) {
        CommitLayers(window, false, wall);
        return false;
    }
    window.SetWallRect(target);
    CommitLayers(window, false, wall);
    return true;
}

bool CDrawWndPage::FitWindowToScreens(CDrawWndObj& window) {
    const Wall& w = m_walls[static_cast<std::size_t>(m_currentWall)];
    const tagPortRect current = window.GetWndRect();
    bool any = false;
    tagPortRect fit;
    // Screen and window rectangles are compared in wall units. Example: screens 0..1920 and
    // 1920..3840 wide, both 0..1080 high, and a window 1800..2000 give the bounding box
    // 0,0,3840,1080.
    for (const auto& screen : w.screens) {
        if (!RectsOverlap(screen->wall, current)) {
            continue;
        }
        if (!any) {
            fit = screen->wall;
            any = true;
        } else {
            fit = {std::min(fit.left, screen->wall.left), std::min(fit.top, screen->wall.top),
                   std::max(fit.right, screen->wall.right), std::max(fit.bottom, screen->wall.bottom)};
        }
    }
    // No overlapping screen, or already fitted, means no change; an over-budget fit below also
    // restores the layers and returns false.
    if (!any || fit == current) {
        return false;
    }
    CommitLayers(window, true, m_currentWall);
    if (CheckLayerBudgetForSource(window.GetSource(), WallToCanvas(fit), m_currentWall)) {
        CommitLayers(window, false, m_currentWall);
        return false;
    }
    window.SetWallRect(fit);
    CommitLayers(window, false, m_currentWall);
    return true;
}

} // namespace quorlen

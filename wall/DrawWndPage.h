#pragma once
// The walls as the operator edits them: per wall the stack of windows (index 0 at the bottom) and the
// screens in ascending number, the layout of the wall shown, the canvas rectangle, the active areas and
// the output-card table with the layers in use. Every edit keeps model, layer table and device in step.
// Used on the user-interface thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/OutputCardLayers.h"
#include "model/SpliceModel.h"
#include "wall/DrawScreenObj.h"
#include "wall/DrawWndObj.h"
#include "wall/WallServices.h"

namespace quorlen {

// One window of a device window list (9 values, right and bottom inclusive) with the input cut read for
// it; the list is read and its cuts fetched before the page is touched.
struct WindowListEntry {
    std::array<std::int32_t, 9> record{};
    std::array<int, 4> cut{};
    bool cutRead = false;
    bool outsideArea = false; // to be shut, not shown

    std::int32_t WindowId() const { return record[1]; }
};

struct PageOutcome {
    bool done = false;
    std::optional<Notice> notice; // shown by the view
};

class CDrawWndPage {
public:
    static constexpr int kWallCount = 6;

    CDrawWndPage(std::shared_ptr<WallWindowLink> link = std::make_shared<WallWindowLink>(),
                 std::shared_ptr<WallSourceInfo> sources = std::make_shared<WallSourceInfo>(),
                 std::shared_ptr<WallPreviewHooks> preview = std::make_shared<WallPreviewHooks>());

    // ---- Lists and lookup ----
    int GetCurrentWall() const { return m_currentWall; }
    void SetCurrentWall(int wall);
    int GetWindowCount(int wall) const;
    int GetScreenCount(int wall) const;
    CDrawWndObj* GetWindowAt(int index, int wall) const;
    CDrawScreenObj* GetScreenAt(int index, int wall) const;
    CDrawWndObj* FindWindowById(int id, int wall) const;
    CDrawWndObj* GetSelectedWindow() const;
    int GetCurrentWindowCount() const { return GetWindowCount(m_currentWall); }
    int GetCurrentScreenCount() const { return GetScreenCount(m_currentWall); }
    // Screens of the current wall by number or by the output driving them; null when none.
    CDrawScreenObj* FindScreenByNumber(int number) const;
    CDrawScreenObj* FindScreenByOutput(std::int32_t port) const;
    // The first screen of walls 0-5 in order driven by the output.
    CDrawScreenObj* FindScreenByOutputOnAnyWall(std::int32_t port) const;
    CDrawScreenObj* GetSelectedScreen() const;
    // A selected screen is deselected; another becomes the wall's one selected screen.
    void ToggleScreenSelection(CDrawScreenObj* screen);
    // The wall a window is on, -1 when the page does not hold it.
    int WallOf(const CDrawWndObj* window) const;

    // ---- Layout, canvas and mapping ----
    // The layout of the wall shown; it is also that wall's own layout.
    void SetLayout(const tagSpliceModel& layout);
    const tagSpliceModel& GetLayout() const { return m_layout; }
    void SetViewRect(const tagPortRect& rect);
    tagPortRect GetViewRect() const { return m_viewRect; }
    // Wall pixels to canvas and back with one factor for both axes; a wall or canvas of width 0 maps
    // everything onto the origin.
    int WallToCanvasX(int v) const;
    int WallToCanvasY(int v) const;
    int CanvasToWallX(int v) const;
    int CanvasToWallY(int v) const;
    tagPortRect WallToCanvas(const tagPortRect& r) const;
    // Wall pixels per canvas pixel; 0 for an empty wall or canvas.
    double WallPerCanvas() const;

    // ---- Process-wide values of the view ----
    void SetSelectedSource(std::int32_t source) { m_selectedSource = source; }
    std::int32_t GetSelectedSource() const { return m_selectedSource; }
    bool IsLockAll() const { return m_lockAll; }
    void ToggleLockAll();
    void SetActiveArea(int wall, bool enabled, const tagPortRect& wallRect);
    bool HasActiveArea(int wall) const;
    tagPortRect GetActiveArea(int wall) const;

    // ---- Windows ----
    static std::uint32_t SourceColour(std::int32_t source);
    std::string NameForSource(std::int32_t source) const;
    int NextWindowId() const;
    void SelectWindow(CDrawWndObj* window) { SelectWindowOnWall(window, m_currentWall); }
    void SelectWindowOnWall(CDrawWndObj* window, int wall);
    void AddWindow(std::unique_ptr<CDrawWndObj> window);
    // Inserts by level; a level already taken gives the window back (null when inserted).
    std::unique_ptr<CDrawWndObj> AddWindowSortedOnWall(std::unique_ptr<CDrawWndObj> window, int wall);
    CDrawWndObj* CreateWindowFromDrag(int l, int t, int r, int b);
    PageOutcome OpenSourceAt(int x, int y);
    void MoveDownOneLevel(CDrawWndObj* window);
    void MoveUpOneLevel(CDrawWndObj* window);
    void SendToBottom(CDrawWndObj* window);
    void BringToTop(CDrawWndObj* window);
    void RemoveWindow(CDrawWndObj* window);
    // Detaches the live pictures and sets every card of the wall's screens to 0 layers; sends nothing.
    void RemoveAllWindows(int wall);
    // A device window list: records while 9 values remain and the marker is 1, each window's cut read
    // through `device`. Off the GUI thread only: it waits for the device.
    void ReplaceWallWindows(WallJobLink& device, std::span<const std::int32_t> values, int wall);
    // As ReplaceWallWindows, and windows outside the wall's active area are shut on that wall.
    void LoadWindowList(WallJobLink& device, std::span<const std::int32_t> values, int wall);
    // The windows as an editor already changed them on the device: nothing is read or shut, and each
    // window keeps the cut it had.
    void TakeEditedWindows(std::span<const std::int32_t> values, int wall);
    // The steps of the loads above, so a caller can talk to the device between them without holding
    // the page. Records up to the first whose marker is not 1; an inverted rectangle is left out.
    static std::vector<WindowListEntry> ParseWindowList(std::span<const std::int32_t> values);
    // Marks the entries that do not lie inside the wall's active area (edges may coincide).
    void MarkOutsideActiveArea(std::span<WindowListEntry> entries, int wall) const;
    // Record by record in list order: SHUT for an entry marked outside, which then leaves the list, RICT
    // for any other. Off the GUI thread only.
    static void ReadCutsOrShut(WallJobLink& device, std::vector<WindowListEntry>& entries, int wall);
    // The wall's windows become the entries; sends nothing. An entry whose cut was not read keeps the
    // cut its window had. The top window is selected.
    void ApplyWindowList(std::span<const WindowListEntry> entries, int wall);
    // A refused OPEN: the window leaves the page again (it holds no layers yet). False when the device
    // took it.
    bool DropUnopened(CDrawWndObj* window, int result);
    // OPEN for a window just added to the current wall, without waiting: it shows at once, pending, with
    // its layers counted. A refusal or no answer (which ends the link) of an OPEN sent while linked takes
    // it off the wall it was opened on again; a load that replaced it meanwhile leaves nothing to do. The
    // window may be gone when this returns (a device that answers at once).
    void SendOpen(CDrawWndObj& window);
    // The window of that wall made with this serial, or null once it left.
    CDrawWndObj* FindWindowBySerial(std::uint64_t serial, int wall) const;
    // True when the selected window took the source (the budget may refuse it).
    bool SetSelectedWindowSource(std::int32_t source);
    // Every window of the current wall gets level index + 1.
    void RenumberLevels() { renumber(m_currentWall); }
    // The wall's windows as they stack now.
    WindowOrder GetWindowOrder(int wall) const;
    // The windows of `order` still on the wall go back to that order and those levels; windows opened
    // since stay above them.
    void RestoreWindowOrder(const WindowOrder& order, int wall);
    // Level changes sent on a wall so far; counting one returns the new count.
    std::uint64_t CountLevelChange(int wall);
    std::uint64_t LevelChanges(int wall) const;
    // An output for a screen of the current wall: the selected screen (record number < 0, then SOPS is
    // sent) or the screen numbered one below the record's number; another screen of the wall showing
    // that output loses it. False when nothing changed (negative output, no target).
    bool AssignScreenOutput(const tagScreenInfo& record);
    void ShutWindowOnWall(int id, int wall);
    WallWindowLink& Link() { return *m_link; }
    WallPreviewHooks& PreviewHooks() const { return *m_preview; }
    // Hands every window's live picture to `hooks` (none: the do-nothing hooks); the old pictures go.
    void SetPreviewHooks(std::shared_ptr<WallPreviewHooks> hooks);

    // ---- Live pictures ----
    // Hides the video window of every window of all six walls.
    void HidePreviewWindows();
    // Every window of the wall gives its live pictures back to the cards and gets a fresh video window.
    void DetachPreviewCards(int wall);

    // ---- Screens ----
    void SetScreens(int wall, std::vector<CDrawScreenObj> screens);
    // Each wall's own layout; the builds compare screen sizes across walls with them.
    void SetWallLayout(int wall, const tagSpliceModel& layout);
    tagSpliceModel GetWallLayout(int wall) const;
    void ReleaseScreens(int wall);
    // Inserts by number; a taken number or a bad wall releases the screen (false).
    bool AddScreenSorted(std::unique_ptr<CDrawScreenObj> screen, int wall);
    // Smallest unused number on the current wall; -1 when the layout is full.
    int NextScreenNumber() const;
    // Wall 0 as a gapless grid of the page's layout, driven by the wall outputs in order; SOPS for each.
    void BuildDefaultScreens();
    // SOPS for each unless `send` is false.
    void PlaceDefaultScreens(bool send = true);
    // Wall 0 from records (right and bottom exclusive); known outputs are marked as used by wall 0.
    void BuildScreensFromRecords(std::span<const tagScreenInfo> records, bool noSend);
    // A new layout of the current wall: the records' outputs are ignored, free outputs are chosen card
    // by card, and a card driving another wall with a different screen size is skipped.
    void CreateScreens(std::span<const tagScreenInfo> records, bool noSend);
    // New rectangles for the current wall's screens (or `wall`'s) in list order; SOPS (long form) only
    // for changes.
    void UpdateScreenRects(std::span<const tagScreenInfo> records, int wall = -1);
    // New rotations in list order; WRTN only for changes.
    void UpdateScreenRotations(std::span<const std::int32_t> values, int wall = -1);
    // (0, 0, largest right, largest bottom); with `convert` right and bottom first grow by 1 in place.
    static tagPortRect GetScreenRecordsBounds(std::span<tagScreenInfo> records, bool convert);
    // Bounding box of a wall's screens, a rotated screen counted as the square of its diagonal; an
    // empty box for a wall without screens.
    tagPortRect GetScreenBounds(int wall) const;
    // SOPS for one screen on the current wall, right and bottom inclusive on the wire; its answer changes
    // nothing.
    void SendScreenInfo(const CDrawScreenObj& screen);
    void UpdateScreenViewRect(CDrawScreenObj& screen) const { screen.view = WallToCanvas(screen.wall); }
    // Outputs owned by the wall become free again, before the wall gets a new layout.
    static void ReleaseWallOutputs(int wall);
    // The output list marks the output as driving a screen of `wall`, or with wall -1 as free; an output
    // the list does not hold is left alone.
    static void MarkScreenOutput(std::int32_t address, int wall);
    // What a command sent without waiting comes to, once the device answered.
    using OutcomeDone = std::function<void(const PageOutcome&)>;
    // The screen menu's reset: SACT with a zero size; once the device took it SHUT 0, the windows
    // removed, SHUT 0 again, the area cleared. Nothing happens (not done, no message) without an active
    // area, and `done` is told at once.
    void ResetActiveArea(OutcomeDone done);

    // ---- Context menus ----
    // A window menu's choice: level moves, zoom to one screen and the lock run here; property and close
    // select the window and come back as the view command to run.
    WindowEditOutcome RunWindowMenuCommand(CDrawWndObj& window, int command);
    // A screen menu's choice: the reset runs here and tells `done`; setting the area comes back as the
    // dialog to open, `done` told at once that nothing was done.
    void RunScreenMenuCommand(int command, int& dialogCommand, OutcomeDone done);

    // ---- Drawing ----
    // The current wall into any paint device: screens with their outlines, the grid lines when shown,
    // then the windows from bottom to top; objects entirely outside `visible` are skipped, and so are
    // windows `asFrame` refuses (those show their live picture or nothing). No `asFrame`: every frame.
    void Draw(QPainter& painter, const tagPortRect& visible, bool showGridLines,
              const std::function<bool(const CDrawWndObj&)>& asFrame = {}) const;
    // The active area's canvas rectangle, else the canvas, outlined and divided by the aligning lines.
    void DrawGridLines(QPainter& painter) const;
    static bool IsVisible(const tagPortRect& r, const tagPortRect& visible);

    // ---- Output-card layers ----
    void SetOutputCardTable(std::vector<tagOutputCardLayers> table) { m_cards = std::move(table); }
    const std::vector<tagOutputCardLayers>& GetOutputCardTable() const { return m_cards; }
    static int FindCardOfOutput(const tagOutputCardLayers& card, std::int32_t port);
    // True when some card would exceed 8 layers with the window at its canvas rectangle (or at `rect`).
    bool CheckLayerBudget(const CDrawWndObj& window, int wall) const;
    bool CheckLayerBudgetForRect(const CDrawWndObj& window, const tagPortRect& rect, int wall) const;
    bool CheckLayerBudgetForSource(std::int32_t source, const tagPortRect& rect, int wall) const;
    // Clips `rect` to the first covered screen whose card can take the window; false when none can or the
    // clip is narrower or lower than 20.
    bool ClipToBudget(const CDrawWndObj& window, tagPortRect& rect, int wall) const;
    void CommitLayers(const CDrawWndObj& window, bool remove, int wall);
    void CommitLayersForRect(const tagPortRect& rect, std::int32_t source, bool remove, int wall);
    void ResetWallCardLayers(int wall);
    static bool RectsOverlap(const tagPortRect& a, const tagPortRect& b);
    static bool RectContains(const tagPortRect& outer, const tagPortRect& inner);

    // ---- Window operations of the objects ----
    // Target of a maximise: the active area, else the whole wall; false when unchanged or refused.
    bool MaximizeWindow(CDrawWndObj& window);
    bool FitWindowToScreens(CDrawWndObj& window);
    // Grows the window outward to the aligning lines: 1 when grown, 0 when refused or already aligned.
    // Sends nothing and moves no layers; its callers do.
    int AutoFitWindow(CDrawWndObj& window);
    void RestorePreviousRect(CDrawWndObj& window);
    void RestoreNormalRect(CDrawWndObj& window);
    // To the last screen holding the window's top-left corner, with its layers moved and SIZE sent;
    // false when no screen holds it.
    bool ZoomWindowToScreen(CDrawWndObj& window);
    bool IsFullWall(const CDrawWndObj& window) const;
    // Arrow keys (Qt::Key_Left ...): the selected window moves one wall pixel (MOVE), or with Shift its
    // right or bottom edge does (SIZE), locked or not; a resize never goes below 20 wall pixels.
    bool NudgeSelectedWindow(int key, bool shift);

private:
    struct Wall {
        std::vector<std::unique_ptr<CDrawWndObj>> windows;
        std::vector<std::unique_ptr<CDrawScreenObj>> screens;
        bool activeArea = false;
        tagPortRect activeWall;
        std::uint64_t levelChanges = 0;
    };
    static bool validWall(int wall) { return wall >= 0 && wall < kWallCount; }
    Wall* wallAt(int wall);
    const Wall* wallAt(int wall) const;
    int indexOf(const CDrawWndObj* window, int wall) const;
    void renumber(int wall);
    int layerCost(std::int32_t source, bool displayType, bool clip) const;
    // Cards covered by a canvas rectangle on a wall, each once.
    std::vector<std::size_t> coveredCards(const tagPortRect& rect, int wall) const;
    std::unique_ptr<CDrawWndObj> newWindow(std::int32_t source);
    void addRecordScreen(const tagScreenInfo& record, std::int32_t output, int wall, bool noSend,
                         double rotation);

    std::shared_ptr<WallWindowLink> m_link;
    std::shared_ptr<WallSourceInfo> m_sources;
    std::shared_ptr<WallPreviewHooks> m_preview;
    std::array<Wall, kWallCount> m_walls;
    tagSpliceModel m_layout;
    std::array<tagSpliceModel, kWallCount> m_wallLayouts;
    tagPortRect m_viewRect;
    std::vector<tagOutputCardLayers> m_cards;
    std::int32_t m_selectedSource = -1;
    bool m_lockAll = false;
    int m_currentWall = 0;
};

} // namespace quorlen

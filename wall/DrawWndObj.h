#pragma once
// One window of one wall on the canvas: its device facts (id, source, level), its rectangle in wall
// pixels and on the canvas, its title bar and buttons, and its answer to the mouse. Points arrive as
// canvas coordinates through plain methods; the device commands go out through the page's link.
#include <Qt>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/BasePort.h"
#include "model/SpliceModel.h"
#include "platform/Notice.h"

class QPainter;

namespace quorlen {

class CDrawWndPage;
class WallVideoWindow;
struct FrameLook;

// Drag modes and hit zones: edges, corners (edge bits combined), body, idle and the title buttons.
enum WindowZone : int {
    kZoneLeft = 1,
    kZoneTop = 2,
    kZoneRight = 4,
    kZoneBottom = 8,
    kZoneMove = 16,
    kZoneIdle = 32,
    kZoneFit = 64,
    kZoneMaximize = 128,
    kZoneRestore = 256,
    kZoneClose = 512,
};

inline constexpr int kMinWindowPixels = 20;
// The largest wall a window's rectangle is checked against (a hundred 8K screens side by side fit); a
// wall of unknown size counts as this large.
inline constexpr std::int32_t kMaxWallPixels = 1 << 20;
// A coordinate on some wall (or a window's part beyond its edge); others come only from damaged records.
inline constexpr bool OnAnyWall(std::int64_t v) {
    return v >= -kMaxWallPixels && v <= kMaxWallPixels;
}
inline constexpr int kWindowRecordValues = 9;
inline constexpr int kWindowFileRecordSize = 102;
inline constexpr int kTitleBarHeight = 18;
// Resource numbers of the title-button images.
inline constexpr int kButtonImageFit = 363;
inline constexpr int kButtonImageClose = 364;
inline constexpr int kButtonImageMaximize = 365;
inline constexpr int kButtonImageRestore = 366;

// A wall's windows in stacking order (bottom first) with their levels: what a refused level change goes
// back to.
struct WindowOrder {
    std::vector<std::uint64_t> serials;
    std::vector<int> levels;
};

// What a finished mouse edit asks the view to do; the view shows texts and runs commands.
struct WindowEditOutcome {
    std::optional<Notice> notice; // what the view shows, if anything
    int command = 0;              // a view command to run (32915 close), 0 none
};

class CDrawWndObj {
public:
    CDrawWndObj(CDrawWndPage& page, std::int32_t source, int windowId);
    // Its video window goes first, taking back its live pictures.
    ~CDrawWndObj();
    CDrawWndObj(const CDrawWndObj&) = delete;
    CDrawWndObj& operator=(const CDrawWndObj&) = delete;

    // ---- Live picture ----
    // Null when the page has no live preview.
    WallVideoWindow* GetVideoWindow() const { return m_video.get(); }
    // Hands the id to the video window, which registers the live picture when the cards preview.
    void AttachPreview(int windowId);
    // A fresh video window without registrations or tooltip; the old one takes its own back first.
    void RecreateVideoWindow();

    int GetWindowId() const { return m_id; }
    void SetWindowId(int id) { m_id = id; }
    std::int32_t GetSource() const { return m_source; }
    // Sets the address and the name "Source[label]".
    void SetSource(std::int32_t source);
    int GetLevel() const { return m_level; }
    void SetLevel(int level) { m_level = level; }
    int GetFifth() const { return m_fifth; }
    std::uint32_t GetColor() const { return m_color; } // red in the lowest byte
    void SetColor(std::uint32_t color) { m_color = color; }
    bool IsLocked() const { return m_locked; }
    void SetLocked(bool locked) { m_locked = locked; }
    bool IsSelected() const { return m_selected; }
    void SetSelected(bool selected) { m_selected = selected; }
    const std::string& GetName() const { return m_name; }
    // Cut to 63 UTF-16 units, the room of the stored name; a character never loses half of itself.
    void SetName(const std::string& name);
    bool IsMaximized() const { return m_maximized; }
    bool IsFitted() const { return m_fitted; }
    const std::array<int, 4>& GetCut() const { return m_cut; }
    void SetCut(const std::array<int, 4>& cut) { m_cut = cut; }

    tagPortRect GetWndRect() const { return m_wall; }
    tagPortRect GetViewRect() const { return m_view; }
    tagPortRect GetPreviousWndRect() const { return m_prevWall; }
    tagPortRect GetNormalWndRect() const { return m_normalWall; }
    void SetFitState(bool maximized, bool fitted) {
        m_maximized = maximized;
        m_fitted = fitted;
    }
    tagPortRect GetTitleRect() const { return m_title; }
    // Close, restore, maximise, fit; an empty rectangle is a button that does not fit.
    tagPortRect GetButtonRect(int zone) const;

    void SetWallRect(const tagPortRect& rect);
    void SetWallRectFromScreen(int x, int y, int width, int height);
    void SetViewRect(int left, int top, int right, int bottom);
    void UpdateViewRect();
    void SaveRects();
    void LayoutTitleBar();
    // True when `wallRect` is at least 20 x 20 wall pixels; otherwise `notice` (when given) gets the
    // too-small notice.
    static bool CheckMinSize(const tagPortRect& wallRect, Notice* notice = nullptr);
    // The window that follows this one in the current wall's list; null at the top or off that wall.
    CDrawWndObj* FindWindowAbove() const;

    // The zone under a point inside the canvas rectangle; with `active` false always idle (32). The
    // cursor of the zone is left in `cursor`, unchanged when the zone sets none.
    int HitTest(int x, int y, bool active, Qt::CursorShape& cursor) const;
    int HitTest(int x, int y, bool active) const;
    void OnLButtonDown(int x, int y);
    void OnMouseMove(int x, int y);
    WindowEditOutcome OnLButtonUp(int x, int y);
    WindowEditOutcome OnDoubleClick(int x, int y);
    void ResetDrag();
    int GetDragMode() const { return m_dragMode; }
    Qt::CursorShape GetCursor() const { return m_cursor; }

    // The frame on the canvas: body in the window's colour, title gradient, border, title and five
    // info lines, then the title buttons, or the veil when locked. Nothing for a window narrower or
    // lower than 20 canvas pixels. `sourceName` is the info line's port name.
    void DrawFrame(QPainter& painter, const std::string& sourceName) const;
    // The same with the fonts and texts of one repaint.
    void DrawFrame(QPainter& painter, const std::string& sourceName, const FrameLook& look) const;

    bool FitToScreens();
    bool Maximize();
    void RestoreNormal();
    void RestorePrevious();

    // MOVE or SIZE for the window's rectangle, without waiting: the window is pending until the answer.
    // When the device refuses it or does not answer (sent while linked), the window, its layers and its fit
    // state go back to what they were here, unless a later edit of the window has been sent since.
    // False when that refusal came before the call returned (a device that answers at once).
    bool SendPlacement(bool move, tagPortRect before);
    // Device commands of the window not answered yet; the canvas shows it pending meanwhile.
    bool IsPending() const { return m_pending > 0; }
    void BeginPending() { ++m_pending; }
    void EndPending() {
        if (m_pending > 0) {
            --m_pending;
        }
    }
    // Tells this window object from any other made in the process, for answers that come later.
    std::uint64_t Serial() const { return m_serial; }
    void CmdMOVS();
    // MOVZ for the window's new level on the current wall, without waiting: the window is pending until the
    // answer. When the device refuses it or does not answer (sent while linked), the wall's windows go back
    // to `before`, unless another level change was sent on that wall since.
    void CmdMOVZ(WindowOrder before);

    // Whether a rectangle lies in the wall's coordinate range: each edge at most the wall's own width
    // (height) beyond the wall on either side. Nothing outside it can be shown, and the arithmetic on
    // rectangles inside it stays far from the int limits.
    static bool WithinWallRange(const tagPortRect& rect, const tagSpliceModel& wall);

    // One device window record (9 values, right and bottom inclusive): the values consumed, or -1 when
    // fewer than 9 remain or the marker is not 1. A rectangle outside the wall's range is taken as empty.
    int LoadFromWindowRecord(std::span<const std::int32_t> values, std::size_t& position);
    // The layout-file record: 102 bytes or -1, advancing `position`. A record whose rectangle lies outside
    // the current wall's range is refused like a damaged one.
    int WriteRecord(std::span<std::uint8_t> buffer, std::size_t& position) const;
    int ReadRecord(std::span<const std::uint8_t> buffer, std::size_t& position);
    static int GetRecordSize() { return kWindowFileRecordSize; }

private:
    bool commitEdit(bool move, WindowEditOutcome& outcome);
    void revertToPrevious();

    CDrawWndPage& m_page;
    int m_id = 0;
    std::int32_t m_source = 0;
    int m_level = 0;
    int m_fifth = 0;
    std::string m_name;
    tagPortRect m_wall;
    tagPortRect m_view;
    tagPortRect m_prevWall;
    tagPortRect m_prevView;
    tagPortRect m_normalWall;
    tagPortRect m_normalView;
    tagPortRect m_downWall;
    tagPortRect m_downView;
    tagPortRect m_title;
    std::array<tagPortRect, 4> m_buttons{}; // close, restore, maximise, fit
    std::uint32_t m_color = 0;
    bool m_locked = false;
    bool m_selected = false;
    int m_dragMode = kZoneIdle;
    int m_lastX = -1;
    int m_lastY = -1;
    bool m_maximized = false;
    bool m_fitted = false;
    std::array<int, 4> m_cut{};
    Qt::CursorShape m_cursor = Qt::ArrowCursor;
    std::unique_ptr<WallVideoWindow> m_video;
    std::uint64_t m_serial;
    int m_pending = 0;
    std::uint64_t m_placements = 0; // MOVE and SIZE sent so far
};

} // namespace quorlen

/*
 * Keeps one wall window's rectangle twice: in wall pixels (m_wall) and in canvas pixels (m_view).
 * Setting either one converts it through the page and then lays out the title bar and its four
 * buttons again. A mouse press picks a zone by hit test, and mouse moves reshape the wall
 * rectangle from the scaled pointer. The release either runs a title button, or checks the edit
 * against the page's layer budget and active area and then sends MOVE or SIZE over the page's
 * link. Device answers come later through callbacks that find the window again by its process-wide
 * serial; a refusal rolls back only when no newer command was sent.
 */
#include "wall/DrawWndObj.h"

#include <QString>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>

#include "link/LinkStatus.h"
#include "wall/DrawWndPage.h"

namespace quorlen {

namespace {

// Resize bands are 5 canvas pixels deep, and the side bands stop 6 pixels short of each corner,
// where the 5 x 5 corner squares lie.
constexpr int kEdge = 5;
constexpr int kCornerInset = 6;
// Title buttons are 16 pixels wide and placed 17 apart from right to left, so one pixel separates
// neighbours. A button whose left edge would come within 10 pixels of the title's left edge is
// dropped.
constexpr int kButton = 16;
constexpr int kButtonStep = 17;
constexpr int kButtonMinOffset = 10;
// Names keep 63 UTF-16 units in memory, while a file record holds 64 name bytes, which is 32
// units.
constexpr std::size_t kNameChars = 63;
constexpr std::size_t kFileNameBytes = 64;
constexpr int kCommandClose = 32915;

// Half-open test: the right and bottom edges lie outside, so an empty rectangle contains no point.
bool inside(const tagPortRect& r, int x, int y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// Rounds toward negative infinity, so -4.5 becomes -5, where a plain cast would give -4.
int floorScaled(double v) {
    return static_cast<int>(std::floor(v));
}

// Writes the value as four bytes, least significant first, and advances at; the caller has already
// checked the room. Example: 258 is written as 02 01 00 00.
void putInt(std::span<std::uint8_t> out, std::size_t& at, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) {
        out[at++] = static_cast<std::uint8_t>(u >> (8 * i));
    }
}

// The reverse of putInt: four little-endian bytes become a signed value again, so FF FF FF FF
// reads as -1.
std::int32_t getInt(std::span<const std::uint8_t> in, std::size_t& at) {
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i) {
        u |= static_cast<std::uint32_t>(in[at++]) << (8 * i);
    }
    return static_cast<std::int32_t>(u);
}

} // namespace

namespace {
// One counter for every window object in the process; the pre-increment in the constructor makes
// the first serial 1.
std::atomic<std::uint64_t> g_windowSerials{0};
} // namespace

CDrawWndObj::CDrawWndObj(CDrawWndPage& page, std::int32_t source, int windowId)
    : m_page(page), m_id(windowId), m_source(source), m_serial(++g_windowSerials) {
    // Created after the members are initialised, since the hook receives the whole object.
    m_video = m_page.PreviewHooks().CreateVideoWindow(*this);
}

CDrawWndObj::~CDrawWndObj() = default;

void CDrawWndObj::AttachPreview(int windowId) {
    if (m_video) {
        m_video->AttachPreview(windowId);
    }
}

void CDrawWndObj::RecreateVideoWindow() {
    // The old video window is destroyed before the new one is created, so its registrations are
    // gone before the new one can make any.
    m_video.reset();
    m_video = m_page.PreviewHooks().CreateVideoWindow(*this);
}

void CDrawWndObj::SetSource(std::int32_t source) {
    m_source = source;
    // Replaces any name set earlier.
    m_name = "Source[" + SourceLabelFromAddress(source) + "]";
}

void CDrawWndObj::SetName(const std::string& name) {
    // QString counts UTF-16 units, the same unit the 63 limit is measured in.
    QString units = QString::fromStdString(name);
    if (units.size() > static_cast<qsizetype>(kNameChars)) {
        qsizetype keep = static_cast<qsizetype>(kNameChars);
        // A pair of surrogates is one character: both go when the second would not fit.
        if (units.at(keep - 1).isHighSurrogate()) {
            --keep;
        }
        // Example: 70 units with a high surrogate at index 62 keep 62 units; otherwise 63 are
        // kept.
        units.truncate(keep);
    }
    m_name = units.toStdString();
}

bool CDrawWndObj::CheckMinSize(const tagPortRect& wallRect, Notice* notice) {
    // Sizes are computed in 64 bits, so edges near the int limits cannot overflow the subtraction.
    // An inverted rectangle has a negative size and fails the check.
    const std::int64_t w = static_cast<std::int64_t>(wallRect.right) - wallRect.left;
    const std::int64_t h = static_cast<std::int64_t>(wallRect.bottom) - wallRect.top;
    if (w >= kMinWindowPixels && h >= kMinWindowPixels) {
        return true;
    }
    if (notice) {
        *notice = Notice::FromPack("DrawWndObj", "strMessBox2", "Error!Too small window size!");
    }
    return false;
}

// The page's list is taken as the stacking order, so the next index is the window above. The loop
// stops one short because the last window has nothing above it.
CDrawWndObj* CDrawWndObj::FindWindowAbove() const {
    const int wall = m_page.GetCurrentWall();
    const int n = m_page.GetWindowCount(wall);
    for (int i = 0; i + 1 < n; ++i) {
        if (m_page.GetWindowAt(i, wall) == this) {
            return m_page.GetWindowAt(i + 1, wall);
        }
    }
    return nullptr;
}

// Maps a zone flag to its slot in m_buttons. Any other zone, combined edge bits included, gets an
// empty rectangle that contains no point.
tagPortRect CDrawWndObj::GetButtonRect(int zone) const {
    switch (zone) {
    case kZoneClose:
        return m_buttons[0];
    case kZoneRestore:
        return m_buttons[1];
    case kZoneMaximize:
        return m_buttons[2];
    case kZoneFit:
        return m_buttons[3];
    default:
        return {};
    }
}

// The wall rectangle leads here: the canvas rectangle is derived from it through the page, and the
// title bar follows the new canvas rectangle.
void CDrawWndObj::SetWallRect(const tagPortRect& rect) {
    m_wall = rect;
    m_view = m_page.WallToCanvas(rect);
    LayoutTitleBar();
}

void CDrawWndObj::SetWallRectFromScreen(int x, int y, int width, int height) {
    SetWallRect({x, y, x + width, y + height});
}

// The reverse direction: each canvas edge is converted separately, so the page's rounding decides
// the wall rectangle.
void CDrawWndObj::SetViewRect(int left, int top, int right, int bottom) {
    m_view = {left, top, right, bottom};
    m_wall = {m_page.CanvasToWallX(left), m_page.CanvasToWallY(top), m_page.CanvasToWallX(right),
              m_page.CanvasToWallY(bottom)};
    LayoutTitleBar();
}

// For a change of canvas scale or offset while the wall rectangle stays the same; the old canvas
// rectangle becomes the previous one.
void CDrawWndObj::UpdateViewRect() {
    m_prevView = m_view;
    m_view = m_page.WallToCanvas(m_wall);
    LayoutTitleBar();
}

// The normal rectangles are refreshed only while the window is neither maximised nor fitted. After
// several maximise or fit steps, restoring therefore returns to the last ordinary rectangle.
void CDrawWndObj::SaveRects() {
    m_prevWall = m_wall;
    m_prevView = m_view;
    if (!m_maximized && !m_fitted) {
        m_normalWall = m_wall;
        m_normalView = m_view;
    }
}

// The title bar is the top 18 canvas pixels. Example: view left 100, top 50, right 300 gives close
// at 282..298, restore at 265..281, maximise at 248..264 and fit at 231..247, all past 110. At
// width 60 from left 0, maximise would start at 8, which is under 10, so maximise and fit are
// empty.
void CDrawWndObj::LayoutTitleBar() {
    m_title = {m_view.left, m_view.top, m_view.right, m_view.top + kTitleBarHeight};
    const tagPortRect close{m_title.right - 18, m_title.top + 2, m_title.right - 2, m_title.top + 18};
    m_buttons[0] = close;
    bool fits = true;
    tagPortRect previous = close;
    for (std::size_t i = 1; i < m_buttons.size(); ++i) {
        const tagPortRect next{previous.left - kButtonStep, close.top, previous.left - kButtonStep + kButton,
                               close.bottom};
        // Once one button fails, fits stays false, so every button further left is empty too.
        fits = fits && next.left >= m_title.left + kButtonMinOffset;
        m_buttons[i] = fits ? next : tagPortRect{};
        previous = next;
    }
}

int CDrawWndObj::HitTest(int x, int y, bool active) const {
    Qt::CursorShape cursor = Qt::ArrowCursor;
    return HitTest(x, y, active, cursor);
}

// The first rectangle that contains the point wins, checked as edges, then corners, then buttons.
// Where the top band overlaps a button's upper pixels, the edge is reported. A point in none of
// them is the body, kZoneMove.
int CDrawWndObj::HitTest(int x, int y, bool active, Qt::CursorShape& cursor) const {
    const tagPortRect& c = m_view;
    struct Zone {
        tagPortRect rect;
        int zone;
        Qt::CursorShape cursor;
    };
    const std::array<Zone, 12> zones{{
        {{c.left, c.top + kCornerInset, c.left + kEdge, c.bottom - kCornerInset},
         kZoneLeft,
         Qt::SizeHorCursor},
        {{c.left + kCornerInset, c.top, c.right - kCornerInset, c.top + kEdge}, kZoneTop, Qt::SizeVerCursor},
        {{c.right - kEdge, c.top + kCornerInset, c.right, c.bottom - kCornerInset},
         kZoneRight,
         Qt::SizeHorCursor},
        {{c.left + kCornerInset, c.bottom - kEdge, c.right - kCornerInset, c.bottom},
         kZoneBottom,
         Qt::SizeVerCursor},
        {{c.left, c.top, c.left + kEdge, c.top + kEdge}, kZoneLeft | kZoneTop, Qt::SizeFDiagCursor},
        {{c.right - kEdge, c.top, c.right, c.top + kEdge}, kZoneRight | kZoneTop, Qt::SizeBDiagCursor},
        {{c.left, c.bottom - kEdge, c.left + kEdge, c.bottom}, kZoneLeft | kZoneBottom, Qt::SizeBDiagCursor},
        {{c.right - kEdge, c.bottom - kEdge, c.right, c.bottom},
         kZoneRight | kZoneBottom,
         Qt::SizeFDiagCursor},
        {m_buttons[3], kZoneFit, Qt::ArrowCursor},
        {m_buttons[2], kZoneMaximize, Qt::ArrowCursor},
        {m_buttons[1], kZoneRestore, Qt::ArrowCursor},
        {m_buttons[0], kZoneClose, Qt::ArrowCursor},
    }};
    int zone = kZoneMove;
    for (const Zone& z : zones) {
        if (inside(z.rect, x, y)) {
            zone = z.zone;
            cursor = z.cursor;
            break;
        }
    }
    // The move cursor is set only for an active body press; in other cases the cursor keeps its
    // value.
    if (zone == kZoneMove && active) {
        cursor = Qt::SizeAllCursor;
    }
    // An inactive call still reports the cursor but returns idle; this is how hovering without a
    // drag updates m_cursor.
    return active ? zone : kZoneIdle;
}

void CDrawWndObj::OnLButtonDown(int x, int y) {
    m_lastX = x;
    m_lastY = y;
    // The pressed zone becomes the drag mode for the following moves and for the release.
    m_dragMode = HitTest(x, y, true, m_cursor);
    // For a restore press the down rectangles keep their old values, and the release also skips
    // copying them into the previous rectangles for that mode.
    if (m_dragMode != kZoneRestore) {
        m_downWall = m_wall;
        m_downView = m_view;
    }
    // A negative wall means the window is on no wall, and then nothing is selected.
    const int wall = m_page.WallOf(this);
    if (!m_selected && wall >= 0) {
        m_page.SelectWindowOnWall(this, wall);
    }
}

void CDrawWndObj::OnMouseMove(int x, int y) {
    // A locked window neither drags nor updates its cursor.
    if (m_locked) {
        return;
    }
    if (m_dragMode == kZoneIdle) {
        HitTest(x, y, false, m_cursor);
        return;
    }
    // A press on a button (zones above idle) changes nothing while the mouse moves; only edge bits
    // and the body reshape the window.
    if (m_dragMode > kZoneIdle) {
        return;
    }
    // k converts canvas pixels to wall pixels, and px, py are the point relative to the page's
    // canvas origin. Example: k 2, origin left 10 and x 60 give a left edge at wall pixel 100.
    const double k = m_page.WallPerCanvas();
    const tagPortRect origin = m_page.GetViewRect();
    const int px = x - origin.left;
    const int py = y - origin.top;
    const tagPortRect c = m_view;
    tagPortRect n = m_wall;
    const int minWall = floorScaled(kMinWindowPixels * k);
    // Each edge test compares the point with the opposite canvas edge. An edge dragged within 20
    // canvas pixels of it is placed exactly minWall wall pixels from the opposite wall edge
    // instead.
    if (m_dragMode & kZoneLeft) {
        n.left = x + kMinWindowPixels < c.right ? floorScaled(px * k) : n.right - minWall;
    }
    if (m_dragMode & kZoneTop) {
        n.top = y + kMinWindowPixels < c.bottom ? floorScaled(py * k) : n.bottom - minWall;
    }
    if (m_dragMode & kZoneRight) {
        n.right = c.left < x - kMinWindowPixels ? floorScaled(px * k) : n.left + minWall;
    }
    if (m_dragMode & kZoneBottom) {
        n.bottom = c.top < y - kMinWindowPixels ? floorScaled(py * k) : n.top + minWall;
    }
    // A body move shifts all four edges by the scaled step since the last point. Example: a step
    // of -3 canvas pixels at k 1.5 moves the window floor(-4.5) = -5 wall pixels.
    if (m_dragMode & kZoneMove) {
        const int dx = floorScaled((x - m_lastX) * k);
        const int dy = floorScaled((y - m_lastY) * k);
        n = {n.left + dx, n.top + dy, n.right + dx, n.bottom + dy};
        m_lastX = x;
        m_lastY = y;
    }
    // The new rectangle is applied at once so the canvas follows the drag; nothing is sent until
    // the release.
    SetWallRect(n);
    HitTest(x, y, false, m_cursor);
}

// -1 marks that no last point is held.
void CDrawWndObj::ResetDrag() {
    m_dragMode = kZoneIdle;
    m_lastX = -1;
    m_lastY = -1;
}

// Goes back to the previous rectangle, which after a changed drag is the rectangle at the press.
void CDrawWndObj::revertToPrevious() {
    SetWallRect(m_prevWall);
    ResetDrag();
}

// Takes out the layers at the previous canvas rectangle, then asks the page's layer budget about
// the new one. A true budget answer, or a rectangle leaving the active area, reverts to the
// previous rectangle. Either way the layers are committed for the rectangle finally kept, and only
// success ends the drag here.
bool CDrawWndObj::commitEdit(bool move, WindowEditOutcome& outcome) {
    const int wall = m_page.GetCurrentWall();
    m_page.CommitLayersForRect(m_prevView, m_source, true, wall);
    if (m_page.CheckLayerBudget(*this, wall)) {
        revertToPrevious();
        m_page.CommitLayers(*this, false, wall);
        return false;
    }
    if (m_page.HasActiveArea(wall)) {
        const tagPortRect area = m_page.GetActiveArea(wall);
        // A move is judged on canvas rectangles and a resize on wall rectangles, against the same
        // active area.
        const bool within = move ? CDrawWndPage::RectContains(m_page.WallToCanvas(area), m_view)
                                 : CDrawWndPage::RectContains(area, m_wall);
        if (!within) {
            outcome.notice =
                Notice::FromPack("DrawWndObj", "strMessBox1", "Error! Window outside active area!");
            revertToPrevious();
            m_page.CommitLayers(*this, false, wall);
            return false;
        }
    }
    m_page.CommitLayers(*this, false, wall);
    ResetDrag();
    return true;
}

WindowEditOutcome CDrawWndObj::OnLButtonUp(int x, int y) {
    WindowEditOutcome outcome;
    const int mode = m_dragMode;
    // Tells whether the edit left the press rectangles; only then do the previous rectangles, the
    // target of a revert or restore, take the press state.
    const bool changed = !(m_wall == m_downWall) && !(m_view == m_downView);
    if (changed) {
        if (mode != kZoneRestore) {
            m_prevWall = m_downWall;
            m_prevView = m_downView;
        }
    } else if (mode > kZoneIdle && !inside(GetButtonRect(mode), x, y)) {
        // Nothing changed and the release is outside the pressed button: the click is dropped.
        ResetDrag();
        return outcome;
    }
    // A button acts only when released inside the same button that was pressed.
    if (mode > kZoneIdle && inside(GetButtonRect(mode), x, y)) {
        // The live picture forwards its presses here, but its buttons are not drawn: they only reset.
        if (m_video && m_video->ShowsLiveVideo()) {
            ResetDrag();
            return outcome;
        }
        switch (mode) {
        case kZoneClose:
            ResetDrag();
            // Closing is left to the view, through the returned command.
            outcome.command = kCommandClose;
            return outcome;
        case kZoneMaximize:
            // Only a maximise that did not happen resets the drag here.
            if (!Maximize()) {
                ResetDrag();
            }
            return outcome;
        case kZoneFit:
            if (!FitToScreens()) {
                ResetDrag();
            }
            return outcome;
        case kZoneRestore:
            RestorePrevious();
            ResetDrag();
            return outcome;
        default:
            break;
        }
    }
    // Rectangles unchanged since the press end the drag without sending anything.
    if (m_wall == m_downWall && m_view == m_downView) {
        ResetDrag();
        return outcome;
    }
    // A body move sends MOVE and any edge or corner sends SIZE, each only after commitEdit
    // accepted the rectangle. The previous rectangle is what a device refusal goes back to.
    if (mode == kZoneMove) {
        if (commitEdit(true, outcome)) {
            SendPlacement(true, m_prevWall);
        }
    } else if (mode & (kZoneLeft | kZoneTop | kZoneRight | kZoneBottom)) {
        if (commitEdit(false, outcome)) {
            SendPlacement(false, m_prevWall);
        }
    } else {
        ResetDrag();
    }
    return outcome;
}

WindowEditOutcome CDrawWndObj::OnDoubleClick(int x, int y) {
    if (m_locked) {
        return {};
    }
    const tagSpliceModel& layout = m_page.GetLayout();
    // On the title a double click toggles: a window covering exactly 0,0 to the wall's total size
    // returns to its previous rectangle, and any other is maximised. Elsewhere fit is tried first,
    // then maximise, and the normal rectangle returns only when both fail.
    if (inside(m_title, x, y)) {
        if (m_wall == tagPortRect{0, 0, layout.nTotalWidth, layout.nTotalHeight}) {
            RestorePrevious();
        } else {
            Maximize();
        }
    } else if (!FitToScreens() && !Maximize()) {
        RestoreNormal();
    }
    return {};
}

// Saves the rectangles before the page changes them, so the normal rectangle is the one from
// before the fit. Once the page has fitted the window the result is true, but the fit flags change
// only when no immediate refusal came back.
bool CDrawWndObj::FitToScreens() {
    if (m_locked) {
        return false;
    }
    SaveRects();
    const tagPortRect before = m_wall;
    if (!m_page.FitWindowToScreens(*this)) {
        return false;
    }
    if (!SendPlacement(false, before)) {
        return true;
    }
    m_fitted = true;
    m_maximized = false;
    return true;
}

// Same steps as FitToScreens, setting maximised instead of fitted.
bool CDrawWndObj::Maximize() {
    if (m_locked) {
        return false;
    }
    SaveRects();
    const tagPortRect before = m_wall;
    if (!m_page.MaximizeWindow(*this)) {
        return false;
    }
    if (SendPlacement(false, before)) {
        m_maximized = true;
        m_fitted = false;
    }
    return true;
}

// Layers are taken out for the old rectangle (true) and committed for the new one (false) around
// the change. The fit flags clear unless a placement was sent and refused at once.
void CDrawWndObj::RestoreNormal() {
    if (m_locked) {
        return;
    }
    const tagPortRect before = m_view;
    const int wall = m_page.GetCurrentWall();
    const tagPortRect beforeWall = m_wall;
    m_page.CommitLayers(*this, true, wall);
    SetWallRect(m_normalWall);
    m_page.CommitLayers(*this, false, wall);
    if (!(before == m_view) && !SendPlacement(false, beforeWall)) {
        return;
    }
    m_maximized = false;
    m_fitted = false;
}

// Same layer steps as RestoreNormal, but toward the previous rectangle and leaving the fit flags
// as they are.
void CDrawWndObj::RestorePrevious() {
    if (m_locked) {
        return;
    }
    const tagPortRect before = m_view;
    const int wall = m_page.GetCurrentWall();
    const tagPortRect beforeWall = m_wall;
    m_page.CommitLayers(*this, true, wall);
    SetWallRect(m_prevWall);
    m_page.CommitLayers(*this, false, wall);
    if (!(before == m_view)) {
        SendPlacement(false, beforeWall);
    }
}

bool CDrawWndObj::SendPlacement(bool move, tagPortRect before) {
    const int wall = m_page.GetCurrentWall();
    // Each placement is numbered, so an answer can see that a newer MOVE or SIZE followed it.
    // Example: with placements 3 and 4 in flight, a refusal of 3 finds m_placements at 4 and
    // changes nothing.
    const std::uint64_t placement = ++m_placements;
    const std::uint64_t serial = m_serial;
    CDrawWndPage& page = m_page;
    auto refusedAtOnce = std::make_shared<bool>(false);
    // A silent device ends the link by the time the answer comes: what counts is the link it was sent on.
    const bool linked = page.Link().Linked();
    // The callback holds values instead of this, since the object may be gone by the time the
    // answer comes; it finds the window again by serial on the same wall. The fit flags are
    // captured as they were before the send.
    auto answer = [&page, wall, serial, placement, before, maximized = m_maximized, fitted = m_fitted, linked,
                   refusedAtOnce](int result) {
        CDrawWndObj* w = page.FindWindowBySerial(serial, wall);
        if (!w) {
            return;
        }
        // Every answer ends one pending count, whether or not it changes anything else.
        w->EndPending();
        if (!IsFailedResult(result) || !linked || w->m_placements != placement) {
            return;
        }
        // The device kept the window where it was, and so does the canvas.
        page.CommitLayers(*w, true, wall);
        w->SetWallRect(before);
        page.CommitLayers(*w, false, wall);
        w->m_maximized = maximized;
        w->m_fitted = fitted;
        *refusedAtOnce = true;
    };
    // Pending starts before the send, so an answer delivered during the call finds a count to end.
    BeginPending();
    const tagPortRect r = m_wall;
    if (move) {
        // The device takes inclusive right and bottom edges, so one is taken off. Example:
        // 0,0,1920,1080 goes out as 0,0,1919,1079.
        m_page.Link().MoveAsync(wall, m_id, m_source, r.left, r.top, r.right - 1, r.bottom - 1,
                                std::move(answer));
    } else {
        m_page.Link().SizeAsync(wall, m_id, m_source, r.left, r.top, r.right - 1, r.bottom - 1,
                                std::move(answer));
    }
    // Set only by an answer that came before the call returned: a later one finds this flag unread.
    return !*refusedAtOnce;
}

void CDrawWndObj::CmdMOVS() {
    // Its answer changes nothing: the canvas shows the new source either way.
    m_page.Link().ChangeSourceAsync(m_page.GetCurrentWall(), m_id, m_source, [](int) {});
}

void CDrawWndObj::CmdMOVZ(WindowOrder before) {
    const int wall = m_page.GetCurrentWall();
    // The wall's level-change count when the command is sent; a refusal restores the order only if
    // the count is unchanged.
    const std::uint64_t change = m_page.CountLevelChange(wall);
    const std::uint64_t serial = m_serial;
    CDrawWndPage& page = m_page;
    // As for a placement: what counts is the link it was sent on.
    const bool linked = page.Link().Linked();
    BeginPending();
    page.Link().ChangeLevelAsync(
        wall, m_id, m_level, [&page, wall, serial, change, linked, before = std::move(before)](int result) {
            CDrawWndObj* w = page.FindWindowBySerial(serial, wall);
            if (!w) {
                return; // a load or a close took it meanwhile
            }
            w->EndPending();
            if (IsFailedResult(result) && linked && page.LevelChanges(wall) == change) {
                page.RestoreWindowOrder(before, wall);
            }
        });
}

// Each edge must lie between minus the wall size and twice the wall size. The size is capped at
// 2^20, and a size of zero or less counts as 2^20. Example: a 3840-wide wall allows left and right
// from -3840 to 7680.
bool CDrawWndObj::WithinWallRange(const tagPortRect& rect, const tagSpliceModel& wall) {
    const auto span = [](std::int32_t size) -> std::int64_t {
        return size > 0 ? std::min(size, kMaxWallPixels) : kMaxWallPixels;
    };
    const auto within = [](std::int64_t v, std::int64_t size) { return v >= -size && v <= 2 * size; };
    const std::int64_t w = span(wall.nTotalWidth);
    const std::int64_t h = span(wall.nTotalHeight);
    return within(rect.left, w) && within(rect.right, w) && within(rect.top, h) && within(rect.bottom, h);
}

int CDrawWndObj::LoadFromWindowRecord(std::span<const std::int32_t> values, std::size_t& position) {
    // The position is tested first so the subtraction cannot wrap; a record starts with the marker
    // 1.
    if (position > values.size() || values.size() - position < kWindowRecordValues || values[position] != 1) {
        return -1;
    }
    const auto v = values.subspan(position, kWindowRecordValues);
    // Values in order: marker, id, source, level, a fifth value kept as it is, then left, top,
    // right, bottom.
    m_id = v[1];
    SetSource(v[2]);
    m_level = v[3];
    m_fifth = v[4];
    // The device's right and bottom are inclusive; an edge at the int limit has no exclusive one.
    const bool representable = v[7] < INT32_MAX && v[8] < INT32_MAX;
    const tagPortRect rect{v[5], v[6], representable ? v[7] + 1 : 0, representable ? v[8] + 1 : 0};
    SetWallRect(representable && WithinWallRange(rect, m_page.GetLayout()) ? rect : tagPortRect{});
    // The colour comes from the source, not from the record.
    m_color = CDrawWndPage::SourceColour(m_source);
    m_selected = false;
    // The loaded rectangle becomes the previous rectangle too, and also the normal one when the
    // window is neither maximised nor fitted.
    SaveRects();
    position += kWindowRecordValues;
    return kWindowRecordValues;
}

// Layout: '<', nine 4-byte little-endian values (36 bytes), 64 name bytes and '>'; 1 + 36 + 64 + 1
// = 102.
int CDrawWndObj::WriteRecord(std::span<std::uint8_t> buffer, std::size_t& position) const {
    if (position > buffer.size() || buffer.size() - position < kWindowFileRecordSize) {
        return -1;
    }
    std::size_t at = position;
    buffer[at++] = '<';
    for (const std::int32_t v :
         {static_cast<std::int32_t>(m_id), m_source, static_cast<std::int32_t>(m_level),
          static_cast<std::int32_t>(m_locked ? 1 : 0), static_cast<std::int32_t>(m_color), m_wall.left,
          m_wall.top, m_wall.right, m_wall.bottom}) {
        putInt(buffer, at, v);
    }
    // The first 32 UTF-16 units of the name, zero-filled.
    const std::u16string name = QString::fromStdString(m_name).toStdU16String();
    // Only the first 32 units of the name reach the file.
    for (std::size_t i = 0; i < kFileNameBytes / 2; ++i) {
        const char16_t unit = i < name.size() ? name[i] : u'\0';
        buffer[at++] = static_cast<std::uint8_t>(unit & 0xFF);
        buffer[at++] = static_cast<std::uint8_t>(unit >> 8);
    }
    buffer[at++] = '>';
    position = at;
    return kWindowFileRecordSize;
}

// Both end markers are checked before any value is read; position advances only when the record is
// accepted.
int CDrawWndObj::ReadRecord(std::span<const std::uint8_t> buffer, std::size_t& position) {
    if (position > buffer.size() || buffer.size() - position < kWindowFileRecordSize ||
        buffer[position] != '<' || buffer[position + kWindowFileRecordSize - 1] != '>') {
        return -1;
    }
    std::size_t at = position + 1;
    m_id = getInt(buffer, at);
    m_source = getInt(buffer, at);
    m_level = getInt(buffer, at);
    m_locked = getInt(buffer, at) != 0;
    m_color = static_cast<std::uint32_t>(getInt(buffer, at));
    tagPortRect rect;
    rect.left = getInt(buffer, at);
    rect.top = getInt(buffer, at);
    rect.right = getInt(buffer, at);
    rect.bottom = getInt(buffer, at);
    if (!WithinWallRange(rect, m_page.GetLayout())) {
        return -1;
    }
    std::u16string name;
    // Reading stops at the first zero unit, so a name filling all 32 units has no terminator and
    // all 32 are kept.
    for (std::size_t i = 0; i < kFileNameBytes / 2; ++i, at += 2) {
        const auto unit = static_cast<char16_t>(buffer[at] | (buffer[at + 1] << 8));
        if (unit == 0) {
            break;
        }
        name.push_back(unit);
    }
    // Set directly, without SetName's cut; at most 32 units can arrive, well within 63.
    m_name = QString::fromStdU16String(name).toStdString();
    SetWallRect(rect);
    m_selected = false;
    position += kWindowFileRecordSize;
    return kWindowFileRecordSize;
}

} // namespace quorlen

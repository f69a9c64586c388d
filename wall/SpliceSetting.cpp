/*
 * Holds the splice dialog's editable design (timing, counts, mode, gaps, blend lists and custom
 * rectangle) and turns it into row-major screen rectangles. PlaceWallScreens lays every screen
 * out, shifted by gap multiples in the simple mode or by running blend sums in the complex mode,
 * while the custom mode rewrites one rectangle in place. The gap, custom and blend setters only
 * store values and clear m_applied; Enter, ApplyPending and PrepareApply turn them into screens,
 * and BuildRecord summarizes the result. The preview part maps clicks to screens or blend
 * boundaries. The last-try files keep the counts, gaps and blend lists per wall in an INI, beside
 * an .lts layout file.
 */
#include "wall/SpliceSetting.h"

#include <algorithm>
#include <charconv>
#include <climits>

#include "base/DeviceFolder.h"
#include "base/LangText.h"
#include "base/LogManager.h"
#include "base/SysConfManager.h"
#include "model/SpliceModelRecord.h"

namespace quorlen {

namespace {

constexpr char kSection[] = "SpliceSettingDlg";
constexpr char kIniSection[] = "LastSpliceModel";
// The timing editor marks the timings the operator added with this last word.
constexpr std::int32_t kUserTimingMark = 1;

// Every column, row and grid count is kept between 1 and kMaxCount, so the screen list never has
// zero entries.
int clampCount(int value) {
    return std::clamp(value, 1, SpliceSetting::kMaxCount);
}

// Each value is followed by '@', for example {0, 5, -3} gives "0@5@-3@"; an absent list gives "".
std::string joinBlend(const std::optional<std::vector<int>>& list) {
    std::string text;
    if (list) {
        for (const int v : *list) {
            text += std::to_string(v) + "@";
        }
    }
    return text;
}

// The first `count` numbers of "1@2@3@"; empty pieces are skipped, text that is no number gives 0.
std::vector<int> splitBlend(const std::string& text, int count) {
    std::vector<int> values;
    std::size_t start = 0;
    // Allowing start to equal the size lets the last piece be read even without a trailing '@'.
    // For example, "4@x@@7@" with count 5 gives 4, 0, 7.
    while (start <= text.size() && static_cast<int>(values.size()) < count) {
        const std::size_t end = std::min(text.find('@', start), text.size());
        const std::string piece = text.substr(start, end - start);
        if (!piece.empty()) {
            int v = 0;
            const auto [ptr, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), v);
            values.push_back(ec == std::errc() && ptr == piece.data() + piece.size() ? v : 0);
        }
        start = end + 1;
    }
    return values;
}

// Sums entries 0 through `last`, stopping at the list's end; an absent list gives 0. For example,
// {0, 10, 20} with last 1 gives 10.
long long sumTo(const std::optional<std::vector<int>>& list, int last) {
    long long sum = 0;
    if (list) {
        for (int k = 0; k <= last && k < static_cast<int>(list->size()); ++k) {
            sum += (*list)[static_cast<std::size_t>(k)];
        }
    }
    return sum;
}

// Narrows the wide intermediate results to int32 instead of letting them wrap.
std::int32_t clampInt(long long v) {
    return static_cast<std::int32_t>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

} // namespace

// Uses the min and max of both edges so reversed rectangles still count, and subtracts in long
// long before clamping. For example, screens [0,1920) and [1920,3840) give a width of 3840. An
// empty list gives 0 by 0.
std::pair<int, int> ScreenUnionSize(const std::vector<tagScreenInfo>& screens) {
    if (screens.empty()) {
        return {0, 0};
    }
    long long left = LLONG_MAX;
    long long top = LLONG_MAX;
    long long right = LLONG_MIN;
    long long bottom = LLONG_MIN;
    for (const tagScreenInfo& s : screens) {
        left = std::min<long long>(left, std::min(s.left, s.right));
        top = std::min<long long>(top, std::min(s.top, s.bottom));
        right = std::max<long long>(right, std::max(s.left, s.right));
        bottom = std::max<long long>(bottom, std::max(s.top, s.bottom));
    }
    return {clampInt(right - left), clampInt(bottom - top)};
}

// The record's timing is looked up in the store. If it is absent, it is added with the user mark;
// if that fails, the first 1920x1080 timing is chosen; if there is none, the index stays negative
// and the timing is treated as invalid.
SpliceSetting::SpliceSetting(const tagSpliceModel& record, const std::vector<tagScreenInfo>& pageScreens,
                             std::vector<std::int32_t> outputs, int wall, int screenMode)
    : m_wall(wall), m_screenMode(screenMode), m_outputs(std::move(outputs)) {
    m_store.Load(nullptr, 1);
    m_timingIndex = m_store.Find(record.timing);
    if (m_timingIndex < 0) {
        tagTiming added = record.timing;
        added.lastMember = kUserTimingMark;
        m_timingIndex = m_store.AddTiming(false, added);
        if (m_timingIndex < 0) {
            for (int i = 0; i < m_store.GetCount(); ++i) {
                const tagTiming t = m_store.GetAt(i);
                if (t.hActive == 1920 && t.vActive == 1080) {
                    m_timingIndex = i;
                    break;
                }
            }
        }
    }

    // A record with no horizontal lines is taken as having no layout yet and becomes a 1x1 simple
    // grid. Otherwise the counts and mode are clamped and the page's screens are copied.
    if (record.nHorzLines == 0) {
        m_columns = m_rows = m_gridColumns = m_gridRows = 1;
        m_mode = kSpliceSimple;
        BuildGridLayout();
    } else {
        m_columns = clampCount(record.nHorzScreens);
        m_rows = clampCount(record.nVertScreens);
        m_gridColumns = clampCount(record.nHorzLines);
        m_gridRows = clampCount(record.nVertLines);
        m_mode = std::clamp(record.nMode, 0, 3);
        // A page holding fewer screens than the grid gives zero-filled records for the rest.
        m_screens.assign(static_cast<std::size_t>(m_columns * m_rows), tagScreenInfo{});
        for (std::size_t i = 0; i < m_screens.size() && i < pageScreens.size(); ++i) {
            m_screens[i] = pageScreens[i];
            // Rotation is cleared on every copied screen.
            m_screens[i].nRotation = 0;
        }
    }
    // Gaps are taken only in the simple mode; the other modes start with zero gaps.
    if (m_mode == kSpliceSimple) {
        m_hSpace = record.nHorzSpace;
        m_vSpace = record.nVertSpace;
    }
    // The file is read only in the complex mode. SetMode then creates any blend list the file did
    // not supply and loads the fields from the selected boundaries.
    LoadLastTrySettings();
    if (m_mode == kSpliceComplex) {
        SetMode(kSpliceComplex);
    }
    // There is always at least one screen here, so the custom rectangle starts as screen 1's.
    SelectScreen(0);
}

std::string SpliceSetting::Caption() const {
    return GetLangText(kSection, "strTitle1") + "(" + GetLangText(kSection, "strTitle3") +
           std::to_string(m_wall + 1) + ")" + GetLangText(kSection, "strTitle2");
}

// ---- Timing ----

bool SpliceSetting::timingValid() const {
    return IsValidTiming(SelectedTiming());
}

std::string SpliceSetting::TimingLabel() const {
    return m_store.FormatAt(m_timingIndex).value_or(std::string());
}

// Only timings added by the operator, recognized by the mark in their last word, may be deleted.
bool SpliceSetting::CanDeleteTiming() const {
    return m_timingIndex >= 0 && SelectedTiming().lastMember == kUserTimingMark;
}

// An empty store leaves no selection. Either rebuild replaces every screen, so any custom
// rectangles are lost.
void SpliceSetting::SelectTiming(int index) {
    m_timingIndex = m_store.GetCount() == 0 ? -1 : std::clamp(index, 0, m_store.GetCount() - 1);
    if (m_mode == kSpliceComplex) {
        BuildBlendLayout();
    } else {
        BuildGridLayout();
    }
}

bool SpliceSetting::AddTiming(const tagTiming& timing) {
    if (m_store.AddTiming(false, timing) < 0) {
        return false;
    }
    // Falls back to index 0 if the added timing cannot be found again.
    m_timingIndex = std::max(m_store.Find(timing), 0);
    return true;
}

// Remembers the timing just before the selection and finds it again after the removal. For
// example, with index 3 selected the selection lands on what was at index 2, or on 0.
void SpliceSetting::DeleteTiming(const tagTiming& timing) {
    const tagTiming before = m_store.GetAt(std::max(m_timingIndex - 1, 0));
    m_store.Remove(timing);
    m_timingIndex = std::max(m_store.Find(before), 0);
}

// The screens are not rebuilt here; the new values take effect at the next layout build.
void SpliceSetting::ReplaceTiming(const tagTiming& timing) {
    m_store.SetAt(m_timingIndex, timing);
}

// ---- Counts ----

bool SpliceSetting::SetCounts(int columns, int rows, int gridColumns, int gridRows) {
    // The comparison uses the raw values. A request that differs only before clamping, such as 0
    // columns when the wall has 1, still returns true but keeps the lists.
    if (columns == m_columns && rows == m_rows && gridColumns == m_gridColumns && gridRows == m_gridRows) {
        return false;
    }
    columns = clampCount(columns);
    rows = clampCount(rows);
    const bool listChanged = columns != m_columns || rows != m_rows;
    m_columns = columns;
    m_rows = rows;
    m_gridColumns = clampCount(gridColumns);
    m_gridRows = clampCount(gridRows);
    // Only a change of columns or rows resets the scroll and the lists, lays out a fresh grid and
    // selects screen 1; grid counts alone are just stored.
    if (listChanged) {
        m_preview.firstColumn = m_preview.firstRow = 0;
        newLists();
        BuildGridLayout();
        SelectScreen(0);
    }
    return true;
}

void SpliceSetting::SetGridCounts(int gridColumns, int gridRows) {
    m_gridColumns = clampCount(gridColumns);
    m_gridRows = clampCount(gridRows);
}

// Blend lists hold count+1 entries. Outside the complex mode they are dropped; in it they start at
// zero, with the first vertical boundary selected (list index 1).
void SpliceSetting::newLists() {
    m_screens.assign(static_cast<std::size_t>(m_columns * m_rows), tagScreenInfo{});
    m_horzBlend.reset();
    m_vertBlend.reset();
    if (m_mode == kSpliceComplex) {
        m_horzBlend.emplace(static_cast<std::size_t>(m_columns + 1), 0);
        m_vertBlend.emplace(static_cast<std::size_t>(m_rows + 1), 0);
        m_selVert = 0;
        m_selHorz = -1;
        SelectBlendBoundaries(1, 0);
    }
}

// ---- Mode and fields ----

void SpliceSetting::ensureBlendLists() {
    // Only missing lists are created, so stored values survive a mode switch. Each new list also
    // resets the selection that indexes it.
    if (!m_horzBlend) {
        m_horzBlend.emplace(static_cast<std::size_t>(m_columns + 1), 0);
        m_selVert = 0;
    }
    if (!m_vertBlend) {
        m_vertBlend.emplace(static_cast<std::size_t>(m_rows + 1), 0);
        m_selHorz = -1;
    }
}

// The screens are not rebuilt on a mode change; SelectScreen reloads the custom rectangle from the
// current screen.
void SpliceSetting::SetMode(int mode) {
    m_mode = std::clamp(mode, 0, 3);
    if (m_mode == kSpliceComplex) {
        ensureBlendLists();
        SelectBlendBoundaries(m_selVert + 1, m_selHorz + 1);
    }
    SelectScreen(m_selScreen);
}

void SpliceSetting::SetGaps(int hSpace, int vSpace) {
    // Screen mode 1 allows no overlap. With a valid timing, a negative gap cannot exceed one
    // screen, for example -2500 becomes -1920 when hActive is 1920.
    if (m_screenMode == 1) {
        hSpace = std::max(hSpace, 0);
        vSpace = std::max(vSpace, 0);
    }
    if (hSpace == m_hSpace && vSpace == m_vSpace) {
        return;
    }
    if (timingValid()) {
        const tagTiming t = SelectedTiming();
        hSpace = std::max(hSpace, -t.hActive);
        vSpace = std::max(vSpace, -t.vActive);
    }
    m_hSpace = hSpace;
    m_vSpace = vSpace;
    m_applied = false;
}

void SpliceSetting::SetCustom(const CustomRect& rect) {
    // m_applied is cleared only on a real change, as in SetBlendFields.
    if (!(rect == m_custom)) {
        m_custom = rect;
        m_applied = false;
    }
}

void SpliceSetting::SetBlendFields(int horz, int vert) {
    if (horz != m_horzBlendField || vert != m_vertBlendField) {
        m_horzBlendField = horz;
        m_vertBlendField = vert;
        m_applied = false;
    }
}

// `a` and `b` are list indexes, which are the selection plus 1. An index outside its list keeps
// the field as it was; for example, m_selHorz -1 loads vertical entry 0.
void SpliceSetting::SelectBlendBoundaries(int a, int b) {
    m_blendA = a;
    m_blendB = b;
    if (m_horzBlend && a >= 0 && a < static_cast<int>(m_horzBlend->size())) {
        m_horzBlendField = (*m_horzBlend)[static_cast<std::size_t>(a)];
    }
    if (m_vertBlend && b >= 0 && b < static_cast<int>(m_vertBlend->size())) {
        m_vertBlendField = (*m_vertBlend)[static_cast<std::size_t>(b)];
    }
}

// ---- Screens ----

void SpliceSetting::SelectScreen(int index) {
    // An out-of-range index is ignored. The rectangle is stored as origin and size, for example
    // left 1920 and right 3840 give width 1920.
    if (index < 0 || index >= static_cast<int>(m_screens.size())) {
        return;
    }
    m_selScreen = index;
    const tagScreenInfo& s = m_screens[static_cast<std::size_t>(index)];
    m_custom = {s.left, s.top, s.right - s.left, s.bottom - s.top};
}

std::vector<std::string> SpliceSetting::ScreenNames() const {
    const std::string prefix = GetLangText(kSection, "strScreen");
    std::vector<std::string> names;
    for (std::size_t i = 0; i < m_screens.size(); ++i) {
        names.push_back(prefix + std::to_string(i + 1));
    }
    return names;
}

// Screens past the given outputs get -1.
int SpliceSetting::outputAt(std::size_t index) const {
    return index < m_outputs.size() ? m_outputs[index] : -1;
}

// Screen r, c goes to index r*columns+c, numbered from 1. Positions are computed in long long and
// then clamped. For example, width 1920 with a 10 gap puts column 2 at 3860 to 5780. Filling stops
// at the first index past the span.
void PlaceWallScreens(std::span<tagScreenInfo> screens, int columns, int rows, int width, int height,
                      const std::function<long long(int)>& xShift,
                      const std::function<long long(int)>& yShift,
                      const std::function<std::int32_t(int)>& output) {
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const int index = r * columns + c;
            if (index < 0 || static_cast<std::size_t>(index) >= screens.size()) {
                return;
            }
            tagScreenInfo& s = screens[static_cast<std::size_t>(index)];
            s.nScreenNo = index + 1;
            s.nOutputPort = output(index);
            s.left = clampInt(static_cast<long long>(c) * width + xShift(c));
            s.top = clampInt(static_cast<long long>(r) * height + yShift(r));
            s.right = clampInt(static_cast<long long>(s.left) + width);
            s.bottom = clampInt(static_cast<long long>(s.top) + height);
        }
    }
}

// ---- Layout computations ----

void SpliceSetting::BuildGridLayout() {
    // An invalid timing leaves the right number of zero rectangles. Gaps apply only in the simple
    // mode, and every output is -1.
    m_screens.assign(static_cast<std::size_t>(m_columns * m_rows), tagScreenInfo{});
    if (!timingValid()) {
        return;
    }
    const tagTiming t = SelectedTiming();
    const long long gapH = m_mode == kSpliceSimple ? m_hSpace : 0;
    const long long gapV = m_mode == kSpliceSimple ? m_vSpace : 0;
    PlaceWallScreens(
        m_screens, m_columns, m_rows, t.hActive, t.vActive, [gapH](int c) { return c * gapH; },
        [gapV](int r) { return r * gapV; }, [](int) { return -1; });
}

// Column c is shifted by the sum of horizontal entries 0 to c. For example, {0, -50, 0} at 1920
// puts column 1 at 1870. Outputs come from the wall's list.
void SpliceSetting::BuildBlendLayout() {
    m_screens.assign(static_cast<std::size_t>(m_columns * m_rows), tagScreenInfo{});
    if (!timingValid()) {
        return;
    }
    const tagTiming t = SelectedTiming();
    PlaceWallScreens(
        m_screens, m_columns, m_rows, t.hActive, t.vActive, [this](int c) { return sumTo(m_horzBlend, c); },
        [this](int r) { return sumTo(m_vertBlend, r); },
        [this](int index) { return outputAt(static_cast<std::size_t>(index)); });
}

void SpliceSetting::ApplyCustomRect(int index) {
    if (index < 0 || index >= static_cast<int>(m_screens.size())) {
        return;
    }
    tagScreenInfo& s = m_screens[static_cast<std::size_t>(index)];
    s.left = m_custom.x;
    s.top = m_custom.y;
    // Left and top are taken as entered; right and bottom are origin plus size, clamped.
    s.right = clampInt(static_cast<long long>(m_custom.x) + m_custom.width);
    s.bottom = clampInt(static_cast<long long>(m_custom.y) + m_custom.height);
}

// The fields are written into the selected slots, and then every screen is recomputed from the
// lists.
void SpliceSetting::ApplyBlendValues(int a, int b) {
    if (m_horzBlend && a >= 0 && a < static_cast<int>(m_horzBlend->size())) {
        (*m_horzBlend)[static_cast<std::size_t>(a)] = m_horzBlendField;
    }
    if (m_vertBlend && b >= 0 && b < static_cast<int>(m_vertBlend->size())) {
        (*m_vertBlend)[static_cast<std::size_t>(b)] = m_vertBlendField;
    }
    BuildBlendLayout();
}

// The rotate mode changes no screen here but is still marked applied.
void SpliceSetting::ApplyPending() {
    if (m_selScreen < 0) {
        return;
    }
    switch (m_mode) {
    case kSpliceCustom:
        ApplyCustomRect(m_selScreen);
        break;
    case kSpliceSimple:
        BuildGridLayout();
        break;
    case kSpliceComplex:
        ApplyBlendValues(m_selVert + 1, m_selHorz + 1);
        break;
    default:
        break;
    }
    m_applied = true;
}

void SpliceSetting::Enter(Field field) {
    switch (field) {
    case Field::Gap:
        BuildGridLayout();
        break;
    case Field::Blend:
        ApplyBlendValues(m_selVert + 1, m_selHorz + 1);
        break;
    case Field::Custom:
        ApplyCustomRect(m_selScreen);
        break;
    // Other fields return before m_applied is set.
    case Field::Other:
        return;
    }
    m_applied = true;
}

// ---- OK ----

SplicePrepareOutcome SpliceSetting::PrepareApply(int columnsField) {
    SplicePrepareOutcome outcome;
    // With an invalid timing the default outcome is returned and nothing is changed. A columns
    // field below 1 is refused before any change is made.
    if (!timingValid()) {
        return outcome;
    }
    if (columnsField < 1) {
        outcome.kind = SplicePrepareOutcome::Refused;
        outcome.notice = Notice{GetLangText(kSection, "strMessBox3")};
        return outcome;
    }
    const tagTiming t = SelectedTiming();
    // Gaps are clamped here as well, since they may never have passed through SetGaps.
    m_hSpace = std::max(m_hSpace, -t.hActive);
    m_vSpace = std::max(m_vSpace, -t.vActive);
    switch (m_mode) {
    case kSpliceCustom:
        ApplyCustomRect(m_selScreen);
        break;
    case kSpliceComplex:
        ApplyBlendValues(m_selVert + 1, m_selHorz + 1);
        break;
    // The simple and rotate modes both rebuild the grid, which replaces any rotated-mode
    // rectangles.
    default:
        BuildGridLayout();
        break;
    }
    m_applied = true;
    outcome.kind = SplicePrepareOutcome::Ask;
    outcome.notice =
        Notice{GetLangText(kSection, "strMessBox17"), GetLangText(kSection, "strTitle1"), MsgIcon::Question};
    outcome.notice.Asking(MsgButtons::YesNo);
    return outcome;
}

tagSpliceModel SpliceSetting::BuildRecord() const {
    tagSpliceModel record;
    record.nHorzScreens = m_columns;
    record.nVertScreens = m_rows;
    record.nHorzLines = m_gridColumns;
    record.nVertLines = m_gridRows;
    record.timing = SelectedTiming();
    record.nHorzSpace = m_hSpace;
    record.nVertSpace = m_vSpace;
    // The totals come from the screens' union, so gaps, blends and custom rectangles all count
    // toward them.
    const auto [width, height] = ScreenUnionSize(m_screens);
    record.nTotalWidth = width;
    record.nTotalHeight = height;
    record.nMode = m_mode;
    return record;
}

// ---- Preview ----

void SpliceSetting::ComputeCellMetrics(int bitmapWidth, int bitmapHeight) {
    // Each preview cell is the bitmap plus fixed margins, and the spacing between cells is fixed.
    m_preview.cellWidth = bitmapWidth + 12;
    m_preview.cellHeight = bitmapHeight + 15;
    m_preview.spacing = kPreviewSpacing;
}

std::pair<int, int> SpliceSetting::VisibleCells(int clientWidth, int clientHeight) const {
    const int areaW = std::max(clientWidth - 2 * kPreviewInset, 0);
    const int areaH = std::max(clientHeight - 2 * kPreviewInset, 0);
    const int pitchH = std::max(m_preview.HorzPitch(), 1);
    const int pitchV = std::max(m_preview.VertPitch(), 1);
    // The +1 counts a partly visible cell. For example, an area of 500 with a pitch of 120 gives
    // 5, capped at the counts.
    return {std::min(areaW / pitchH + 1, m_columns), std::min(areaH / pitchV + 1, m_rows)};
}

void SpliceSetting::ResetPreviewScroll(int clientWidth, int clientHeight) {
    const auto [cols, rows] = VisibleCells(clientWidth, clientHeight);
    m_preview.maxFirstColumn = std::max(m_columns - cols, 0);
    m_preview.maxFirstRow = std::max(m_rows - rows, 0);
    m_preview.firstColumn = 0;
    m_preview.firstRow = 0;
}

void SpliceSetting::ScrollPreview(int firstColumn, int firstRow) {
    m_preview.firstColumn = std::clamp(firstColumn, 0, m_preview.maxFirstColumn);
    m_preview.firstRow = std::clamp(firstRow, 0, m_preview.maxFirstRow);
}

// Coordinates are relative to the preview area. A remainder past the cell width is the gap after a
// cell, for example pitch 120, cell 100 and x 230 give column 1 with a remainder of 110, which is
// a gap. Gaps hit a boundary only in the complex mode, and never after the last column or row; the
// vertical gap is checked first.
PreviewHit SpliceSetting::HitTest(int x, int y) const {
    const int pitchH = m_preview.HorzPitch();
    const int pitchV = m_preview.VertPitch();
    if (x < 0 || y < 0 || pitchH <= 0 || pitchV <= 0) {
        return {};
    }
    const int c = x / pitchH;
    const int r = y / pitchV;
    const bool vertGap = x % pitchH > m_preview.cellWidth;
    const bool horzGap = y % pitchV > m_preview.cellHeight;
    if (vertGap || horzGap) {
        if (m_mode != kSpliceComplex) {
            return {};
        }
        if (vertGap && m_preview.firstColumn + c < m_columns - 1) {
            return {PreviewHit::VerticalBoundary, m_preview.firstColumn + c};
        }
        if (horzGap && m_preview.firstRow + r < m_rows - 1) {
            return {PreviewHit::HorizontalBoundary, m_preview.firstRow + r};
        }
        return {};
    }
    const int column = m_preview.firstColumn + c;
    const int row = m_preview.firstRow + r;
    if (column >= m_columns || row >= m_rows) {
        return {};
    }
    return {PreviewHit::Screen, row * m_columns + column};
}

void SpliceSetting::SelectHit(const PreviewHit& hit) {
    switch (hit.kind) {
    case PreviewHit::Screen:
        SelectScreen(hit.index);
        break;
    // Picking one boundary kind clears the other. Boundary k selects list entry k+1, and the
    // cleared side selects entry 0.
    case PreviewHit::VerticalBoundary:
        m_selVert = hit.index;
        m_selHorz = -1;
        SelectBlendBoundaries(m_selVert + 1, m_selHorz + 1);
        break;
    case PreviewHit::HorizontalBoundary:
        m_selHorz = hit.index;
        m_selVert = -1;
        SelectBlendBoundaries(m_selVert + 1, m_selHorz + 1);
        break;
    case PreviewHit::None:
        break;
    }
}

// ---- Last-try files ----

std::filesystem::path SpliceSetting::LastTryIniPath(int wall) {
    return CurrentDeviceFolder() / ("LastTrySpliceModel" + std::to_string(wall + 1) + ".ini");
}

std::filesystem::path SpliceSetting::LastTryLtsPath(int wall) {
    return CurrentDeviceFolder() / ("LastTrySpliceModel" + std::to_string(wall + 1) + ".lts");
}

// A stored count must be between 1 and the list size. A missing list is created with its selection
// reset, and only the values read overwrite the front of the list; the rest keep their values.
void SpliceSetting::LoadLastTrySettings() {
    if (m_mode != kSpliceComplex) {
        return;
    }
    CSysConfManager ini(LastTryIniPath(m_wall));
    const auto load = [&](const char* numberKey, const char* valueKey, int size,
                          std::optional<std::vector<int>>& list, int& selected, int selectedWhenNew) {
        const int n = ini.GetInt(kIniSection, numberKey, 0);
        if (n <= 0 || n > size) {
            return;
        }
        if (!list) {
            list.emplace(static_cast<std::size_t>(size), 0);
            selected = selectedWhenNew;
        }
        const std::vector<int> values = splitBlend(ini.GetString(kIniSection, valueKey, ""), n);
        std::copy(values.begin(), values.end(), list->begin());
    };
    load("LastComplexSetting.m_horzblend.number", "LastComplexSetting.m_horzblend.value", m_columns + 1,
         m_horzBlend, m_selVert, 0);
    load("LastComplexSetting.m_vertblend.number", "LastComplexSetting.m_vertblend.value", m_rows + 1,
         m_vertBlend, m_selHorz, -1);
}

// The counts and mode are always written, the gaps only in the simple mode and the lists only in
// the complex mode. The result reflects only the .lts write, whose failure is logged with its
// path.
bool SpliceSetting::SaveLastTrySettings(const tagSpliceModel& record, CLogManager& log) const {
    CSysConfManager ini(LastTryIniPath(m_wall));
    ini.SetInt(kIniSection, "LastTryHorzScreenNumber", m_columns);
    ini.SetInt(kIniSection, "LastTryVertScreenNumber", m_rows);
    ini.SetInt(kIniSection, "LastTryHorzAligningLine", m_gridColumns);
    ini.SetInt(kIniSection, "LastTryVertAligningLine", m_gridRows);
    ini.SetInt(kIniSection, "LastTryMode", m_mode);
    if (m_mode == kSpliceSimple) {
        ini.SetInt(kIniSection, "LastSimpleSetting.m_hSpace", m_hSpace);
        ini.SetInt(kIniSection, "LastSimpleSetting.m_vSpace", m_vSpace);
    }
    if (m_mode == kSpliceComplex) {
        ini.SetInt(kIniSection, "LastComplexSetting.m_horzblend.number", m_columns + 1);
        ini.SetString(kIniSection, "LastComplexSetting.m_horzblend.value", joinBlend(m_horzBlend));
        ini.SetInt(kIniSection, "LastComplexSetting.m_vertblend.number", m_rows + 1);
        ini.SetString(kIniSection, "LastComplexSetting.m_vertblend.value", joinBlend(m_vertBlend));
    }
    const LtsFileOutcome written = SaveLtsFile(LastTryLtsPath(m_wall), record, m_screens);
    if (!written.ok) {
        log.AppendLog(written.error + " " + LastTryLtsPath(m_wall).string());
    }
    return written.ok;
}

} // namespace quorlen

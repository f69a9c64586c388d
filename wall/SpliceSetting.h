#pragma once
// The wall layout design as the layout dialog edits it: screens across and down, the output timing from
// the dialog's own timing store, the four placement modes with their gaps, per-boundary offsets and
// typed rectangles, the aligning grid, the working screen list, the preview's cell geometry and
// hit-testing, and the per-wall last-try files. No widgets: the dialog shows what this holds.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "link/ScreenInfo.h"
#include "model/ResolutionManager.h"
#include "model/SpliceModel.h"
#include "platform/Notice.h"

namespace quorlen {

class CLogManager;

enum SpliceMode : int { kSpliceSimple = 0, kSpliceComplex = 1, kSpliceCustom = 2, kSpliceRotate = 3 };

// What a click in the preview hit.
struct PreviewHit {
    enum Kind { None, Screen, VerticalBoundary, HorizontalBoundary };
    Kind kind = None;
    int index = -1; // screen index or boundary number

    bool operator==(const PreviewHit&) const = default;
};

// Where OK's checks left the design.
struct SplicePrepareOutcome {
    enum Kind { StopSilently, Refused, Ask };
    Kind kind = StopSilently;
    Notice notice; // the refusal or the question
};

// Places `screens` row-major on a `columns` x `rows` wall of `width` x `height` screens numbered from 1:
// column c starts at c x width + xShift(c), row r at r x height + yShift(r), sums saturating; `output`
// gives each screen's output. Cells beyond `screens` are left out.
void PlaceWallScreens(std::span<tagScreenInfo> screens, int columns, int rows, int width, int height,
                      const std::function<long long(int)>& xShift,
                      const std::function<long long(int)>& yShift,
                      const std::function<std::int32_t(int)>& output);

class SpliceSetting {
public:
    static constexpr int kMaxCount = 100;
    static constexpr int kPreviewSpacing = 15;
    static constexpr int kPreviewInset = 2;

    // `record` is the wall's layout (all zero for a wall without one); `pageScreens` the screens the
    // page holds for the wall in list order; `outputs` the wall outputs' addresses in list order.
    // The timing store is read from the device folder; a record timing it lacks is added (and saved).
    SpliceSetting(const tagSpliceModel& record, const std::vector<tagScreenInfo>& pageScreens,
                  std::vector<std::int32_t> outputs, int wall, int screenMode = 0);

    int Wall() const { return m_wall; }
    int ScreenMode() const { return m_screenMode; }
    // "Setting for screen joint(Screen wall1)- Normal jointing scheme".
    std::string Caption() const;

    // ---- Timing ----
    CResolutionManager& Store() { return m_store; }
    const CResolutionManager& Store() const { return m_store; }
    int TimingIndex() const { return m_timingIndex; }
    tagTiming SelectedTiming() const { return m_store.GetAt(m_timingIndex); }
    // The label of the selected timing ("1920 x 1080 @60Hz"), empty without one.
    std::string TimingLabel() const;
    // Only timings the operator added may be deleted.
    bool CanDeleteTiming() const;
    // Selects timing `index` (clamped to the store) and rebuilds the list for the mode.
    void SelectTiming(int index);
    // Store edits of the timing editor; each saves the store. False when the store refused.
    bool AddTiming(const tagTiming& timing);
    void DeleteTiming(const tagTiming& timing);
    void ReplaceTiming(const tagTiming& timing);

    // ---- Counts ----
    int Columns() const { return m_columns; }
    int Rows() const { return m_rows; }
    int GridColumns() const { return m_gridColumns; }
    int GridRows() const { return m_gridRows; }
    // Counts below 1 become 1. A new column or row count renews the list, the blend lists and the
    // preview scroll, and rebuilds the grid. True when anything changed.
    bool SetCounts(int columns, int rows, int gridColumns, int gridRows);
    void SetGridCounts(int gridColumns, int gridRows);

    // ---- Mode and its fields ----
    int Mode() const { return m_mode; }
    void SetMode(int mode);
    int HorzSpace() const { return m_hSpace; }
    int VertSpace() const { return m_vSpace; }
    // Screen mode 1 takes no negative gap; a gap never overlaps more than a whole screen.
    void SetGaps(int hSpace, int vSpace);
    struct CustomRect {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        bool operator==(const CustomRect&) const = default;
    };
    CustomRect Custom() const { return m_custom; }
    void SetCustom(const CustomRect& rect);
    int HorzBlendField() const { return m_horzBlendField; }
    int VertBlendField() const { return m_vertBlendField; }
    void SetBlendFields(int horz, int vert);
    bool HasBlendLists() const { return m_horzBlend.has_value() || m_vertBlend.has_value(); }
    const std::optional<std::vector<int>>& HorzBlend() const { return m_horzBlend; }
    const std::optional<std::vector<int>>& VertBlend() const { return m_vertBlend; }
    int SelectedVertBoundary() const { return m_selVert; }
    int SelectedHorzBoundary() const { return m_selHorz; }
    // Shows entries (a, b) in the blend fields; the fields are editable only for inner boundaries.
    void SelectBlendBoundaries(int a, int b);
    bool HorzBlendEditable() const { return m_blendA >= 1 && m_blendA <= m_columns - 1; }
    bool VertBlendEditable() const { return m_blendB >= 1 && m_blendB <= m_rows - 1; }

    // ---- Screens ----
    const std::vector<tagScreenInfo>& Screens() const { return m_screens; }
    int SelectedScreen() const { return m_selScreen; }
    // Takes screen `index` as the selection and its rectangle into the custom fields.
    void SelectScreen(int index);
    // The screen list's entry texts: "Screen1", "Screen2", ...
    std::vector<std::string> ScreenNames() const;

    // ---- Applying edits ----
    bool IsApplied() const { return m_applied; }
    // True when an edit waits and a screen is selected: the operator is asked before a selection moves.
    bool NeedsConfirm() const { return !m_applied && m_selScreen >= 0; }
    void MarkApplied() { m_applied = true; }
    // "Apply": the pending edit of the mode.
    void ApplyPending();
    // Enter in a field: the gap fields rebuild the grid, the blend fields the offsets, the custom fields
    // the selected screen. Other fields do nothing.
    enum class Field { Other, Gap, Blend, Custom };
    void Enter(Field field);
    void BuildGridLayout();
    void BuildBlendLayout();
    void ApplyCustomRect(int index);
    void ApplyBlendValues(int a, int b);

    // ---- OK ----
    // The checks and the rebuild of OK; nothing outside the design changes. Ask carries the question.
    SplicePrepareOutcome PrepareApply(int columnsField);
    // The record OK applies: the totals are the size of the union of the screens, offset excluded.
    tagSpliceModel BuildRecord() const;

    // ---- Preview ----
    struct PreviewMetrics {
        int cellWidth = 0;
        int cellHeight = 0;
        int spacing = kPreviewSpacing;
        int firstColumn = 0;
        int firstRow = 0;
        int maxFirstColumn = 0;
        int maxFirstRow = 0;
        int HorzPitch() const { return cellWidth + spacing; }
        int VertPitch() const { return cellHeight + spacing; }
    };
    const PreviewMetrics& Preview() const { return m_preview; }
    void ComputeCellMetrics(int bitmapWidth, int bitmapHeight);
    // Visible columns and rows of an area of the given client size.
    std::pair<int, int> VisibleCells(int clientWidth, int clientHeight) const;
    void ResetPreviewScroll(int clientWidth, int clientHeight);
    void ScrollPreview(int firstColumn, int firstRow);
    // A click at (x, y) relative to the preview's top-left corner.
    PreviewHit HitTest(int x, int y) const;
    // Takes a hit as the selection (screen or boundary); the caller asked about pending edits first.
    void SelectHit(const PreviewHit& hit);

    // ---- Last-try files ----
    static std::filesystem::path LastTryIniPath(int wall);
    static std::filesystem::path LastTryLtsPath(int wall);
    // Reads the stored offset lists (complex mode only).
    void LoadLastTrySettings();
    // Writes the INI keys and the ".lts" file of `record` and the working list. False when the layout
    // file could not be written (the INI keys are written regardless); that failure goes to `log`.
    bool SaveLastTrySettings(const tagSpliceModel& record, CLogManager& log) const;

private:
    bool timingValid() const;
    void newLists();
    void ensureBlendLists();
    int outputAt(std::size_t index) const;

    int m_wall = 0;
    int m_screenMode = 0;
    CResolutionManager m_store;
    int m_timingIndex = -1;
    int m_columns = 1;
    int m_rows = 1;
    int m_gridColumns = 1;
    int m_gridRows = 1;
    int m_mode = kSpliceSimple;
    int m_hSpace = 0;
    int m_vSpace = 0;
    CustomRect m_custom;
    int m_horzBlendField = 0;
    int m_vertBlendField = 0;
    int m_blendA = 0;
    int m_blendB = 0;
    std::optional<std::vector<int>> m_horzBlend;
    std::optional<std::vector<int>> m_vertBlend;
    int m_selVert = 0;
    int m_selHorz = -1;
    int m_selScreen = -1;
    bool m_applied = true;
    std::vector<tagScreenInfo> m_screens;
    std::vector<std::int32_t> m_outputs;
    PreviewMetrics m_preview;
};

// The union of the screens' rectangles (right and bottom exclusive) as width and height.
std::pair<int, int> ScreenUnionSize(const std::vector<tagScreenInfo>& screens);

} // namespace quorlen

#pragma once
// Fine-tuning the screens of one wall without rebuilding it: within the layout mode the wall has, the
// gaps (simple), the boundary offsets (complex), single rectangles (custom, rotate), nudges of the
// selected screen and, in the rotate mode, rotations. Only screens that changed go to the device (SOPS
// long form, WRTN). The settings stay bound to the wall they were opened on, whatever the view shows
// later. The dialog hands in its fields and shows what comes back.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "link/ScreenInfo.h"
#include "model/SpliceModel.h"
#include "platform/Notice.h"

namespace quorlen {

class CDrawWndPage;

inline constexpr int kLayoutSimple = 0;
inline constexpr int kLayoutComplex = 1;
inline constexpr int kLayoutCustom = 2;
inline constexpr int kLayoutRotate = 3;
inline constexpr int kNudgeMin = 1;
inline constexpr int kNudgeMax = 300;

enum class RotationControl { None, FreeAngle, QuarterTurns };
enum class NudgeDirection { Up, Left, Right, Down };

// What the dialog's fields hold; the rectangle is the selected screen's x, y, width and height.
struct ScreenWallFields {
    int hSpace = 0;
    int vSpace = 0;
    int blendV = 0; // offset of the selected vertical boundary
    int blendH = 0; // and of the selected horizontal one
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // The angle of the free-angle field when that field is shown, else the quarter-turn entry 0-2
    // (-1 none) when the list is shown.
    RotationControl rotationControl = RotationControl::None;
    int freeAngle = 0;
    int quarterEntry = -1;
    int offset = kNudgeMin;
};

// The page's wall layout files: "LastTrySpliceModel<wall+1>.ini" in the device folder, and the common
// "LastTrySpliceModel.lts" in the configuration folder.
std::filesystem::path LastTryIniPath(int wall);
std::filesystem::path CommonLastTryLtsPath();

// The range warning of the offset field.
Notice NudgeRangeNotice();

class ScreenWallSettings {
public:
    // `layout` is the wall's record as the view keeps it; the screens are read from the page's `wall`.
    ScreenWallSettings(const tagSpliceModel& layout, const CDrawWndPage& page, int wall);

    int Wall() const { return m_wall; }
    int Mode() const { return m_opened.nMode; }
    int Columns() const { return m_columns; }
    int Rows() const { return m_rows; }
    int ScreenCount() const { return m_columns * m_rows; }
    int ScreenWidth() const { return m_opened.timing.hActive; }
    int ScreenHeight() const { return m_opened.timing.vActive; }
    const tagSpliceModel& OpenedLayout() const { return m_opened; }
    // Right and bottom exclusive, row-major.
    const std::vector<tagScreenInfo>& Screens() const { return m_screens; }
    // Only in the rotate mode; empty otherwise.
    const std::vector<std::int32_t>& Rotations() const { return m_rotations; }
    int HSpace() const { return m_hSpace; }
    int VSpace() const { return m_vSpace; }
    const std::vector<int>& HorzBlend() const { return m_horzBlend; }
    const std::vector<int>& VertBlend() const { return m_vertBlend; }

    int SelectedScreen() const { return m_selected; }
    void SelectScreen(int index);
    int SelectedVertical() const { return m_selectedV; }
    int SelectedHorizontal() const { return m_selectedH; }
    void SelectBoundaries(int vertical, int horizontal);
    // Whether the blend fields may be edited for the selected boundaries.
    bool VerticalBlendEditable() const;
    bool HorizontalBlendEditable() const;

    // The fields as they show the dialog's values and the selected screen.
    ScreenWallFields Fields() const;
    // Which rotation control the screen's output offers (the wall output's feature bits).
    RotationControl RotationControlOf(int index) const;

    // Takes the gap and blend values of the fields (read on every change).
    void TakeFields(const ScreenWallFields& fields);

    void BuildGridLayout();
    void BuildBlendLayout();
    void ApplyBlendValues(int vertical, int horizontal, const ScreenWallFields& fields);
    void ApplyCustomRect(int index, const ScreenWallFields& fields);
    // The pending edit of the mode: custom and rotate the selected screen's rectangle, simple the grid,
    // complex the selected boundaries.
    void ApplyPendingEdit(const ScreenWallFields& fields);

    // The stored complex-mode lists of the wall, read only in the complex mode.
    void LoadLastTrySettings();
    // The INI keys and the common layout file; false when a file could not be written.
    bool SaveLastTrySettings() const;

    // Apply: the pending edit, the record with the fields' gaps and the screens' totals, then SOPS and
    // (rotate mode) WRTN for what changed on the bound wall. Returns the record.
    tagSpliceModel Apply(CDrawWndPage& page, const ScreenWallFields& fields);
    // Moves the selected screen by the offset (Up adds to y, Left to x, Right and Down subtract) and
    // sends SOPS for it. False, nothing moved, for an offset outside 1 to 300.
    bool Nudge(CDrawWndPage& page, NudgeDirection direction, ScreenWallFields& fields);

private:
    void ensureBlendLists();
    void sendRects(CDrawWndPage& page) const;

    tagSpliceModel m_opened;
    int m_wall;
    int m_columns;
    int m_rows;
    std::vector<tagScreenInfo> m_screens;
    std::vector<std::int32_t> m_rotations;
    int m_hSpace = 0;
    int m_vSpace = 0;
    std::vector<int> m_horzBlend;
    std::vector<int> m_vertBlend;
    int m_selected = -1;
    int m_selectedV = 0;
    int m_selectedH = -1;
};

} // namespace quorlen

/*
 * Keeps an editable copy of one wall's screen layout for the screen-wall dialog: the record it
 * opened with, each screen's rectangle copied from the page, and, by mode, the gaps (simple), the
 * blend lists (complex) or the rotations (rotate). ApplyPendingEdit takes the dialog's fields and
 * dispatches on the mode: it rebuilds the grid, rebuilds the blend layout, or sets the selected
 * screen's rectangle. Apply then writes the record and the rectangles to the page, while Nudge
 * moves the selected screen and sends only the rectangles. The blend lists and the layout also go
 * to a per-wall ini file and to a common .lts file, so the next dialog can start from the last
 * try.
 */
#include "wall/ScreenWallSet.h"

#include <algorithm>

#include "base/DeviceFolder.h"
#include "base/SysConfManager.h"
#include "model/BasePort.h"
#include "model/OutputManager.h"
#include "model/SpliceModelRecord.h"
#include "model/Timing.h"
#include "platform/LeadingInteger.h"
#include "platform/Paths.h"
#include "wall/DrawWndPage.h"
#include "wall/SpliceSetting.h"

namespace quorlen {

namespace {

// In complex mode each blend list is stored as a count plus its values joined with '@';
// LoadLastTrySettings reads these keys and SaveLastTrySettings writes them.
constexpr const char* kSection = "LastSpliceModel";
constexpr const char* kHorzNumber = "LastComplexSetting.m_horzblend.number";
constexpr const char* kHorzValue = "LastComplexSetting.m_horzblend.value";
constexpr const char* kVertNumber = "LastComplexSetting.m_vertblend.number";
constexpr const char* kVertValue = "LastComplexSetting.m_vertblend.value";
// A screen's quarterEntry is its index in this array, so 180 gives entry 1; an angle not listed
// here, such as 0, gives -1.
constexpr int kQuarterAngles[] = {90, 180, 270};

// Negative counts become 0, so the columns and rows used below to size vectors never go negative.
int clampCount(std::int32_t n) {
    return std::clamp(n, 0, kMaxLayoutScreensPerSide);
}

// A stored list number: no blanks before it, 0 when it lies outside int.
constexpr IntegerReading kListNumber{LeadingBlanks::None, LeadingSign::Read, OutOfRange::Zero};

// The first `count` numbers of "1@2@3@" into `list` from entry 0, empty pieces skipped.
void readList(const std::string& text, int count, std::vector<int>& list) {
    std::size_t entry = 0;
    std::size_t start = 0;
    // The loop also stops once `count` entries or the whole list are filled; entries past the last
    // number read keep their earlier values.
    while (start <= text.size() && entry < static_cast<std::size_t>(count) && entry < list.size()) {
        std::size_t at = text.find('@', start);
        if (at == std::string::npos) {
            at = text.size();
        }
        // For "5@@7@" with count 3, the pieces are "5", "", "7" and "", so list[0] = 5 and list[1]
        // = 7, and list[2] is left as it was.
        const std::string piece = text.substr(start, at - start);
        if (!piece.empty()) {
            list[entry++] = ReadLeadingInteger(piece, kListNumber);
        }
        // After the final piece, start passes text.size() and the loop ends; empty text yields one
        // empty piece and changes nothing.
        start = at + 1;
    }
}

std::string joinList(const std::vector<int>& list) {
    std::string out;
    for (const int v : list) {
        // Every value is followed by '@', so {0, 5} gives "0@5@", which readList reads back as the
        // same two values.
        out += std::to_string(v) + "@";
    }
    return out;
}

} // namespace

std::filesystem::path LastTryIniPath(int wall) {
    // Walls count from 0, but the file name counts from 1: wall 0 uses LastTrySpliceModel1.ini in
    // the current device folder.
    return CurrentDeviceFolder() / ("LastTrySpliceModel" + std::to_string(wall + 1) + ".ini");
}

std::filesystem::path CommonLastTryLtsPath() {
    // One file for all walls, unlike the per-wall ini.
    return ConfigFolder() / "LastTrySpliceModel.lts";
}

Notice NudgeRangeNotice() {
    return Notice::FromPack("ScreenWallSetDlg", "strNudgeRange",
                            "Please enter an integer between " + std::to_string(kNudgeMin) + " and " +
                                std::to_string(kNudgeMax) + ".",
                            MsgIcon::Warning);
}

ScreenWallSettings::ScreenWallSettings(const tagSpliceModel& layout, const CDrawWndPage& page, int wall)
    : m_opened(layout), m_wall(wall), m_columns(clampCount(layout.nHorzScreens)),
      m_rows(clampCount(layout.nVertScreens)) {
    const int count = ScreenCount();
    // A page with fewer screens than the layout gives zero-filled records for the missing ones.
    m_screens.assign(static_cast<std::size_t>(count), tagScreenInfo{});
    // Only rotate mode keeps rotations; in other modes the vector stays empty, and every later use
    // of a rotation first tests for that.
    if (Mode() == kLayoutRotate) {
        m_rotations.assign(static_cast<std::size_t>(count), 0);
    }
    for (int i = 0; i < count; ++i) {
        const CDrawScreenObj* screen = page.GetScreenAt(i, wall);
        // A missing screen keeps its zero-filled record.
        if (!screen) {
            continue;
        }
        const auto at = static_cast<std::size_t>(i);
        m_screens[at] = {screen->screenNo,
                         screen->outputPort,
                         screen->wall.left,
                         screen->wall.top,
                         screen->wall.right,
                         screen->wall.bottom,
                         0};
        if (!m_rotations.empty()) {
            m_rotations[at] = static_cast<std::int32_t>(screen->rotation);
        }
    }
    if (Mode() == kLayoutSimple) {
        // The gaps as the screens show them; the last pair that shows one wins.
        for (std::size_t j = 0; j + 1 < m_screens.size(); ++j) {
            const tagScreenInfo& a = m_screens[j];
            const tagScreenInfo& b = m_screens[j + 1];
            // With a.right = 1920 and b at 1930..3850, the gap is 10; a pair that spans a row
            // break does not widen to the right, so the horizontal gap is left as it was.
            if (b.right > a.right) {
                m_hSpace = b.left - a.right;
            }
            if (b.bottom > a.bottom) {
                m_vSpace = b.top - a.bottom;
            }
        }
    }
    // Loading before ensureBlendLists means the zero-filled defaults are made only for lists that
    // the ini file did not supply.
    LoadLastTrySettings();
    if (Mode() == kLayoutComplex) {
        ensureBlendLists();
    }
    // The first screen is selected, or none (-1) if there are no screens.
    m_selected = count > 0 ? 0 : -1;
}

// Each list has one value per boundary, both outer edges included: 4 columns give 5 horizontal
// entries. Making the horizontal list selects boundary index 1; making the vertical list selects
// index 0, which is not editable.
void ScreenWallSettings::ensureBlendLists() {
    if (m_horzBlend.empty()) {
        m_horzBlend.assign(static_cast<std::size_t>(m_columns + 1), 0);
        m_selectedV = 0;
    }
    if (m_vertBlend.empty()) {
        m_vertBlend.assign(static_cast<std::size_t>(m_rows + 1), 0);
        m_selectedH = -1;
    }
}

void ScreenWallSettings::SelectScreen(int index) {
    // Any index out of range clears the selection, and Fields then leaves the screen values at
    // their defaults.
    m_selected = index >= 0 && index < ScreenCount() ? index : -1;
}

void ScreenWallSettings::SelectBoundaries(int vertical, int horizontal) {
    m_selectedV = vertical;
    m_selectedH = horizontal;
}

bool ScreenWallSettings::VerticalBlendEditable() const {
    // Only the inner boundaries can be edited: with 4 columns, indices 1 to 3 can, while the outer
    // edges 0 and 4 cannot.
    const int a = m_selectedV + 1;
    return a >= 1 && a <= m_columns - 1;
}

bool ScreenWallSettings::HorizontalBlendEditable() const {
    const int b = m_selectedH + 1;
    return b >= 1 && b <= m_rows - 1;
}

RotationControl ScreenWallSettings::RotationControlOf(int index) const {
    if (index < 0 || index >= ScreenCount()) {
        return RotationControl::None;
    }
    // Feature flags come from the output at the screen's port address; when both flags are set,
    // quarter turns take precedence over a free angle.
    const COutputManager* outputs = GetOutputManager();
    const int flags = outputs->GetFeatureFlags(
        outputs->IndexFromAddress(m_screens[static_cast<std::size_t>(index)].nOutputPort));
    if (flags & kFeatureVerticalTurn) {
        return RotationControl::QuarterTurns;
    }
    if (flags & kFeatureAnyAngleRotation) {
        return RotationControl::FreeAngle;
    }
    return RotationControl::None;
}

ScreenWallFields ScreenWallSettings::Fields() const {
    ScreenWallFields f;
    f.hSpace = m_hSpace;
    f.vSpace = m_vSpace;
    // The selections are stored one below their list index, matching ApplyPendingEdit; an index
    // past the list end, as with the empty lists outside complex mode, reads as 0.
    const auto a = static_cast<std::size_t>(m_selectedV + 1);
    const auto b = static_cast<std::size_t>(m_selectedH + 1);
    f.blendV = a < m_horzBlend.size() ? m_horzBlend[a] : 0;
    f.blendH = b < m_vertBlend.size() ? m_vertBlend[b] : 0;
    if (m_selected >= 0) {
        const tagScreenInfo& s = m_screens[static_cast<std::size_t>(m_selected)];
        f.x = s.left;
        f.y = s.top;
        f.width = s.right - s.left;
        f.height = s.bottom - s.top;
        f.rotationControl = RotationControlOf(m_selected);
        if (!m_rotations.empty()) {
            const int angle = m_rotations[static_cast<std::size_t>(m_selected)];
            f.freeAngle = angle;
            const auto* quarter = std::find(std::begin(kQuarterAngles), std::end(kQuarterAngles), angle);
            f.quarterEntry = quarter != std::end(kQuarterAngles)
                                 ? static_cast<int>(quarter - std::begin(kQuarterAngles))
                                 : -1;
        }
    }
    return f;
}

void ScreenWallSettings::TakeFields(const ScreenWallFields& fields) {
    m_hSpace = fields.hSpace;
    m_vSpace = fields.vSpace;
}

void ScreenWallSettings::BuildGridLayout() {
    // Every record is cleared first, so an invalid timing leaves all screens zero.
    std::fill(m_screens.begin(), m_screens.end(), tagScreenInfo{});
    if (!IsValidTiming(m_opened.timing)) {
        return;
    }
    // Gaps apply only in simple mode; with hGap = 10, column 2 is offset by 20. The port callback
    // gives -1 for every screen.
    const long long hGap = Mode() == kLayoutSimple ? m_hSpace : 0;
    const long long vGap = Mode() == kLayoutSimple ? m_vSpace : 0;
    PlaceWallScreens(
        m_screens, m_columns, m_rows, ScreenWidth(), ScreenHeight(), [hGap](int c) { return c * hGap; },
        [vGap](int r) { return r * vGap; }, [](int) { return -1; });
}

void ScreenWallSettings::BuildBlendLayout() {
    std::fill(m_screens.begin(), m_screens.end(), tagScreenInfo{});
    if (!IsValidTiming(m_opened.timing)) {
        return;
    }
    const COutputManager* outputs = GetOutputManager();
    // Offsets are cumulative up to and including the index, and indices past the list end add
    // nothing: with {0, 30, 30, 0}, columns 0, 1 and 2 are offset by 0, 30 and 60.
    const auto sum = [](const std::vector<int>& list, int upTo) {
        long long total = 0;
        for (int k = 0; k <= upTo && static_cast<std::size_t>(k) < list.size(); ++k) {
            total += list[static_cast<std::size_t>(k)];
        }
        return total;
    };
    PlaceWallScreens(
        m_screens, m_columns, m_rows, ScreenWidth(), ScreenHeight(),
        [&](int c) { return sum(m_horzBlend, c); }, [&](int r) { return sum(m_vertBlend, r); },
        [outputs](int index) { return outputs->GetPortAddress(index); });
}

void ScreenWallSettings::ApplyBlendValues(int vertical, int horizontal, const ScreenWallFields& fields) {
    // An out-of-range index leaves its list alone, but the layout is rebuilt in any case.
    if (vertical >= 0 && static_cast<std::size_t>(vertical) < m_horzBlend.size()) {
        m_horzBlend[static_cast<std::size_t>(vertical)] = fields.blendV;
    }
    if (horizontal >= 0 && static_cast<std::size_t>(horizontal) < m_vertBlend.size()) {
        m_vertBlend[static_cast<std::size_t>(horizontal)] = fields.blendH;
    }
    BuildBlendLayout();
}

void ScreenWallSettings::ApplyCustomRect(int index, const ScreenWallFields& fields) {
    if (index < 0 || index >= ScreenCount()) {
        return;
    }
    const auto at = static_cast<std::size_t>(index);
    tagScreenInfo& s = m_screens[at];
    s.left = fields.x;
    s.top = fields.y;
    // With x = 100 and width = 1920, right becomes 2020.
    s.right = fields.x + fields.width;
    s.bottom = fields.y + fields.height;
    if (m_rotations.empty()) {
        return;
    }
    // A quarterEntry outside 0..2, or a control of None, leaves the angle as it was.
    if (fields.rotationControl == RotationControl::FreeAngle) {
        m_rotations[at] = fields.freeAngle;
    } else if (fields.rotationControl == RotationControl::QuarterTurns && fields.quarterEntry >= 0 &&
               fields.quarterEntry < 3) {
        m_rotations[at] = kQuarterAngles[fields.quarterEntry];
    }
}

void ScreenWallSettings::ApplyPendingEdit(const ScreenWallFields& fields) {
    // The gaps are taken first so that BuildGridLayout places the screens with the new values.
    TakeFields(fields);
    switch (Mode()) {
    case kLayoutSimple:
        BuildGridLayout();
        break;
    case kLayoutComplex:
        // The +1 turns the stored selections into list indices, as Fields does.
        ApplyBlendValues(m_selectedV + 1, m_selectedH + 1, fields);
        break;
    case kLayoutCustom:
    case kLayoutRotate:
        ApplyCustomRect(m_selected, fields);
        break;
    default:
        break;
    }
}

void ScreenWallSettings::LoadLastTrySettings() {
    if (Mode() != kLayoutComplex) {
        return;
    }
    const CSysConfManager ini(LastTryIniPath(m_wall));
    const int h = ini.GetInt(kSection, kHorzNumber, 0);
    // A count outside 1..columns+1 is ignored; with 3 columns, a stored count of 5 leaves the list
    // as it was.
    if (h > 0 && h <= m_columns + 1) {
        if (m_horzBlend.empty()) {
            m_horzBlend.assign(static_cast<std::size_t>(m_columns + 1), 0);
        }
        readList(ini.GetString(kSection, kHorzValue, ""), h, m_horzBlend);
    }
    const int v = ini.GetInt(kSection, kVertNumber, 0);
    if (v > 0 && v <= m_rows + 1) {
        if (m_vertBlend.empty()) {
            m_vertBlend.assign(static_cast<std::size_t>(m_rows + 1), 0);
        }
        readList(ini.GetString(kSection, kVertValue, ""), v, m_vertBlend);
    }
}

bool ScreenWallSettings::SaveLastTrySettings() const {
    CSysConfManager ini(LastTryIniPath(m_wall));
    ini.SetInt(kSection, "LastTryHorzScreenNumber", m_columns);
    ini.SetInt(kSection, "LastTryVertScreenNumber", m_rows);
    ini.SetInt(kSection, "LastTryHorzAligningLine", m_opened.nHorzLines);
    ini.SetInt(kSection, "LastTryVertAligningLine", m_opened.nVertLines);
    ini.SetInt(kSection, "LastTryMode", Mode());
    if (Mode() == kLayoutSimple) {
        ini.SetInt(kSection, "LastSimpleSetting.m_hSpace", m_hSpace);
        ini.SetInt(kSection, "LastSimpleSetting.m_vSpace", m_vSpace);
    } else if (Mode() == kLayoutComplex) {
        // The counts written are the list sizes, so LoadLastTrySettings accepts them for a wall of
        // the same shape.
        ini.SetInt(kSection, kHorzNumber, m_columns + 1);
        ini.SetString(kSection, kHorzValue, joinList(m_horzBlend));
        ini.SetInt(kSection, kVertNumber, m_rows + 1);
        ini.SetString(kSection, kVertValue, joinList(m_vertBlend));
    }
    // The record as the dialog opened with it, the screens as they are now.
    return SaveLtsFile(CommonLastTryLtsPath(), m_opened, m_screens).ok;
}

tagSpliceModel ScreenWallSettings::Apply(CDrawWndPage& page, const ScreenWallFields& fields) {
    ApplyPendingEdit(fields);
    // The copy lets the bounds be computed without touching m_screens, and the bounds' right and
    // bottom become the wall's total size.
    std::vector<tagScreenInfo> records = m_screens;
    const tagPortRect bounds = CDrawWndPage::GetScreenRecordsBounds(records, false);
    tagSpliceModel record = m_opened;
    record.nHorzSpace = fields.hSpace;
    record.nVertSpace = fields.vSpace;
    record.nTotalWidth = bounds.right;
    record.nTotalHeight = bounds.bottom;
    page.SetWallLayout(m_wall, record);
    sendRects(page);
    // The rotations go to the page only after the rectangles, and only in rotate mode.
    if (Mode() == kLayoutRotate) {
        page.UpdateScreenRotations(m_rotations, m_wall);
    }
    return record;
}

bool ScreenWallSettings::Nudge(CDrawWndPage& page, NudgeDirection direction, ScreenWallFields& fields) {
    // An offset out of range returns false and changes neither the fields nor the layout.
    if (fields.offset < kNudgeMin || fields.offset > kNudgeMax) {
        return false;
    }
    switch (direction) {
    case NudgeDirection::Up:
        fields.y += fields.offset;
        break;
    case NudgeDirection::Down:
        fields.y -= fields.offset;
        break;
    case NudgeDirection::Left:
        fields.x += fields.offset;
        break;
    case NudgeDirection::Right:
        fields.x -= fields.offset;
        break;
    }
    // The fields are updated in place so the dialog shows the new position, and only the
    // rectangles are sent: the wall record is not rewritten as in Apply.
    ApplyCustomRect(m_selected, fields);
    sendRects(page);
    return true;
}

void ScreenWallSettings::sendRects(CDrawWndPage& page) const {
    page.UpdateScreenRects(m_screens, m_wall);
}

} // namespace quorlen

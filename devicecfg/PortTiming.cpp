/*
 * Checks input timings against board limits, finds output rows grouped in fours, and maps crop
 * rectangles between device cells and a one-sixth preview. Limits flow from QueryLimitFields
 * through InputLimitsFrom into CheckInputLimits, whose outcome InputLimitMessage turns into a
 * message. CutPreviewBox places the box that CutFromDrag and CutOutline convert through by
 * kCutPreviewScale.
 */
#include "devicecfg/PortTiming.h"

#include <algorithm>

#include "link/CommandHandleToUI.h"

namespace quorlen {

namespace {

// Up to ten digits, accumulated in 64 bits so "9999999999" cannot wrap before the range check
// rejects it; no sign is taken.
std::optional<std::uint32_t> ParseUnsigned(const std::string& field) {
    if (field.empty() || field.size() > 10) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (char c : field) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (value > 0xFFFFFFFFull) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

} // namespace

// ---- Input limits ----

std::optional<std::array<std::uint32_t, 6>> QueryLimitFields(const CCommandHandleToUI& query,
                                                             const std::string& portLabel,
                                                             const std::vector<std::string>& args) {
    const auto fields = query.CmdGFNSFields<6>(portLabel, args);
    if (!fields) {
        return std::nullopt;
    }
    std::array<std::uint32_t, 6> values{};
    // One bad field drops the whole answer, so InputLimitsFrom keeps all four defaults.
    for (std::size_t i = 0; i < values.size(); ++i) {
        const auto value = ParseUnsigned((*fields)[i]);
        if (!value) {
            return std::nullopt;
        }
        values[i] = *value;
    }
    return values;
}

InputLimits InputLimitsFrom(const std::optional<std::array<std::uint32_t, 6>>& fields) {
    InputLimits limits;
    if (fields) {
        // Zero-based fields 2 to 5 fill values 0 to 3; a field of 4294967295 becomes 2147483647.
        for (std::size_t i = 0; i < limits.values.size(); ++i) {
            // A value beyond 32 signed bits is no limit any timing field can reach.
            limits.values[i] =
                static_cast<std::int32_t>(std::min<std::uint32_t>((*fields)[i + 2], 0x7FFFFFFF));
        }
    }
    return limits;
}

InputLimits ReadInputLimits(const CCommandHandleToUI& query) {
    return InputLimitsFrom(QueryLimitFields(query, "", {"545"}));
}

std::optional<std::int32_t> PixelClockLimit(std::int32_t boardType) {
    switch (boardType) {
    case 2:   // VGA
    case 6:   // HDMI
    case 8:   // DVI
    case 128: // DVI_M
        return 16500;
    case 9: // DP
        return 36000;
    case 22: // 4K_HDMI
        return 30000;
    case 24: // DLDVI
        return 33000;
    case 25: // DP4K60
    case 38: // HDMI4K60
        return 60000;
    default:
        return std::nullopt;
    }
}

// Size is checked before the pixel clock, so a timing that breaks both reports the size. Board 6
// at 1920×1080 with pixelClock 17000 passes the size check but breaks its 16500 clock limit.
InputLimitBreak CheckInputLimits(std::int32_t boardType, const tagTiming& timing, const InputLimits& limits) {
    switch (boardType) {
    case 22:
    case 7:
    case 9:
    case 24:
    case 25:
    case 38:
        if (timing.hActive > 4095 || timing.vActive > limits.MaxLines4K()) {
            return InputLimitBreak::k4KSize;
        }
        break;
    case 2:
    case 6:
    case 128:
    case 8:
        if (timing.hActive > 2048 || timing.vActive > 2400) {
            return InputLimitBreak::kSize;
        }
        break;
    default:
        break;
    }
    const auto clock = PixelClockLimit(boardType);
    if (clock && timing.pixelClock > *clock) {
        return InputLimitBreak::kPixelClock;
    }
    return InputLimitBreak::kNone;
}

LimitMessage InputLimitMessage(InputLimitBreak broken) {
    switch (broken) {
    case InputLimitBreak::k4KSize:
        return {"strMessBox3", "strMessBox4", ""};
    case InputLimitBreak::kSize:
        return {"strMessBox5", "strMessBox4", ""};
    case InputLimitBreak::kPixelClock:
        return {"", "", "PixelRate Out of range"};
    case InputLimitBreak::kNone:
    case InputLimitBreak::kTotalOutOfRange: // told by its own notice
        break;
    }
    return {};
}

// ---- Output groups ----

std::vector<int> OutputGroupRows(std::span<const std::uint32_t> rowAddresses, int row) {
    if (row < 0 || static_cast<std::size_t>(row) >= rowAddresses.size()) {
        return {};
    }
    static constexpr std::array<std::array<int, 3>, 4> kDistances{{
        {-3, -2, -1}, // the last of its group
        {1, 2, 3},
        {-1, 1, 2},
        {-2, -1, 1},
    }};
    // Widened so the address difference below can be negative without unsigned wrap.
    const std::int64_t address = rowAddresses[static_cast<std::size_t>(row)];
    std::vector<int> rows;
    // Row 2 holding address 6 (6 % 4 = 2) tries distances {-1, 1, 2}; rows 1, 3 and 4 count only
    // if they hold 5, 7 and 8.
    for (int distance : kDistances[static_cast<std::size_t>(address % 4)]) {
        const int other = row + distance;
        if (other < 0 || static_cast<std::size_t>(other) >= rowAddresses.size()) {
            continue;
        }
        // A neighbour at the right distance whose address does not match, as when the list skips
        // an address, is left out.
        if (static_cast<std::int64_t>(rowAddresses[static_cast<std::size_t>(other)]) - address == distance) {
            rows.push_back(other);
        }
    }
    return rows;
}

// ---- Input cutting ----

CutCells ClampCut(const CutCells& cut, std::int32_t activeWidth, std::int32_t activeLines) {
    CutCells shown;
    // A corner beyond the frame is pulled back to its edge, leaving a size of 0 below.
    shown.x = std::min(cut.x, activeWidth);
    shown.y = std::min(cut.y, activeLines);
    // Measured from the clamped corner, so a corner beyond the frame shows no negative size; in 64 bits, as
    // the device's corner may be anywhere.
    shown.width = ClampToField(std::min<std::int64_t>(cut.width, std::int64_t{activeWidth} - shown.x));
    shown.height = ClampToField(std::min<std::int64_t>(cut.height, std::int64_t{activeLines} - shown.y));
    return shown;
}

PreviewBox CutPreviewBox(int areaWidth, int areaHeight, std::int32_t activeWidth, std::int32_t activeLines) {
    PreviewBox box;
    // A 1920×1080 input in a 400×300 area gives a 320×180 box at left 40, top 60.
    box.width = activeWidth / kCutPreviewScale;
    box.height = activeLines / kCutPreviewScale;
    box.left = (areaWidth - box.width) / 2;
    box.top = (areaHeight - box.height) / 2;
    return box;
}

std::optional<CutCells> CutFromDrag(const PreviewBox& box, int startX, int startY, int endX, int endY) {
    const int left = std::min(startX, endX);
    const int right = std::max(startX, endX);
    const int top = std::min(startY, endY);
    const int bottom = std::max(startY, endY);
    // A drag along one axis only still gives a cut, with width or height 0.
    if (left == right && top == bottom) {
        return std::nullopt;
    }
    // With the box at (40, 60), a drag from (50, 70) to (100, 100) gives x 60, y 60, width 300,
    // height 180.
    return CutCells{kCutPreviewScale * (left - box.left), kCutPreviewScale * (top - box.top),
                    kCutPreviewScale * (right - left), kCutPreviewScale * (bottom - top)};
}

PreviewBox CutOutline(const PreviewBox& box, const CutCells& cut) {
    PreviewBox outline;
    // Integer division drops remainders, so cell x 65 draws at the same pixel as x 60.
    outline.left = box.left + cut.x / kCutPreviewScale;
    outline.top = box.top + cut.y / kCutPreviewScale;
    outline.width = cut.width / kCutPreviewScale;
    outline.height = cut.height / kCutPreviewScale;
    return outline;
}

} // namespace quorlen

#include "devicecfg/PortTiming.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "link/CommandHandleToUI.h"
#include "model/ResolutionManager.h"

namespace quorlen {

namespace {

double ClockProduct(std::int32_t hTotal, std::int32_t vTotal, std::int32_t refresh) {
    return static_cast<double>(hTotal) * static_cast<double>(vTotal) * static_cast<double>(refresh) * 0.0001;
}

// Far beyond any real timing; keeps a typed value from overflowing the 32-bit field.
std::int32_t ToClock(double value) {
    return static_cast<std::int32_t>(std::clamp(value, -2147483648.0, 2147483647.0));
}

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

// ---- Timing editor ----

std::int32_t TruncatedPixelClock(std::int32_t hTotal, std::int32_t vTotal, std::int32_t refresh) {
    return ToClock(std::trunc(ClockProduct(hTotal, vTotal, refresh)));
}

std::int32_t RoundedPixelClock(std::int32_t hTotal, std::int32_t vTotal, std::int32_t refresh) {
    return ToClock(std::trunc(ClockProduct(hTotal, vTotal, refresh) + 0.5));
}

std::string PixelClockText(std::int32_t pixelClock) {
    char text[48];
    std::snprintf(text, sizeof text, "%3.4f", static_cast<double>(pixelClock) / 100.0);
    return text;
}

TimingEdit::TimingEdit(const tagTiming& t, TimingEditMode mode)
    : timing(t), summaryWidth(t.hActive), summaryLines(t.vActive), summaryRefresh(t.refresh), m_mode(mode) {
    if (m_mode != TimingEditMode::kAdd) {
        return;
    }
    SetAddHorizontal();
    SetAddVertical();
    timing.pixelClock = TruncatedPixelClock(timing.hTotal, timing.vTotal, timing.refresh);
}

void TimingEdit::SetAddHorizontal() {
    timing.hFrontPorch = kAddHFrontPorch;
    timing.hSync = kAddHSync;
    timing.hBlank = kAddHBlank;
    timing.hTotal = ClampToField(std::int64_t{timing.hActive} + kAddHBlank);
}

void TimingEdit::SetAddVertical() {
    timing.vFrontPorch = kAddVFrontPorch;
    timing.vSync = kAddVSync;
    timing.vBlank = kAddVBlank;
    timing.vTotal = ClampToField(std::int64_t{timing.vActive} + kAddVBlank);
}

void TimingEdit::Recompute() {
    timing.pixelClock = RoundedPixelClock(timing.hTotal, timing.vTotal, summaryRefresh);
}

void TimingEdit::OnSummaryWidth() {
    if (m_mode != TimingEditMode::kAdd) {
        return;
    }
    timing.hActive = summaryWidth;
    SetAddHorizontal();
    Recompute();
}

void TimingEdit::OnSummaryLines() {
    if (m_mode != TimingEditMode::kAdd) {
        return;
    }
    timing.vActive = summaryLines;
    SetAddVertical();
    Recompute();
}

void TimingEdit::OnSummaryRefresh() {
    if (m_mode != TimingEditMode::kAdd) {
        return;
    }
    timing.refresh = summaryRefresh;
    Recompute();
}

void TimingEdit::OnHTotal() {
    if (m_mode != TimingEditMode::kModify) {
        return;
    }
    timing.hBlank = ClampToField(std::int64_t{timing.hTotal} - timing.hActive);
    Recompute();
}

void TimingEdit::OnVTotal() {
    if (m_mode != TimingEditMode::kModify) {
        return;
    }
    timing.vBlank = ClampToField(std::int64_t{timing.vTotal} - timing.vActive);
    Recompute();
}

bool TimingEdit::DefaultSetting() {
    if (m_mode != TimingEditMode::kModify) {
        return false;
    }
    const tagTiming builtIn =
        CResolutionManager::FindBuiltInTiming(timing.hActive, timing.vActive, timing.refresh);
    if (!IsValidTiming(builtIn)) {
        return false;
    }
    timing = builtIn;
    Recompute();
    return true;
}

std::optional<std::string> TimingEdit::Confirm() {
    if (m_mode == TimingEditMode::kAdd) {
        timing.lastMember = kTimingFlagAdded;
    }
    if (m_mode == TimingEditMode::kDelete) {
        return std::nullopt;
    }
    // In 64 bits: a stored or typed value near the type's ends must not wrap into a valid-looking sum.
    const tagTiming& t = timing;
    const std::int64_t hUsed = std::int64_t{t.hActive} + t.hFrontPorch + t.hSync;
    if (hUsed >= t.hTotal) {
        return "Htoal > Hactive + Hfront + HSync ?";
    }
    if (std::int64_t{t.vActive} + t.vFrontPorch + t.vSync >= t.vTotal) {
        return "Vtoal > Vactive + Vfront + VSync ?";
    }
    const std::int64_t hBack = t.hTotal - hUsed;
    if (t.hFrontPorch > 0 && t.vFrontPorch > 0 && t.hSync > 0 && t.vSync > 0 && hBack > 0 && t.hActive > 0) {
        return std::nullopt;
    }
    return "Hfront >= 1 ; Hsync >= 1 ; Hback >= 1; HActive >= 1";
}

// ---- Input limits ----

std::optional<std::array<std::uint32_t, 6>> QueryLimitFields(const CCommandHandleToUI& query,
                                                             const std::string& portLabel,
                                                             const std::vector<std::string>& args) {
    const auto fields = query.CmdGFNSFields<6>(portLabel, args);
    if (!fields) {
        return std::nullopt;
    }
    std::array<std::uint32_t, 6> values{};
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
    const std::int64_t address = rowAddresses[static_cast<std::size_t>(row)];
    std::vector<int> rows;
    for (int distance : kDistances[static_cast<std::size_t>(address % 4)]) {
        const int other = row + distance;
        if (other < 0 || static_cast<std::size_t>(other) >= rowAddresses.size()) {
            continue;
        }
        if (static_cast<std::int64_t>(rowAddresses[static_cast<std::size_t>(other)]) - address == distance) {
            rows.push_back(other);
        }
    }
    return rows;
}

// ---- Input cutting ----

CutCells ClampCut(const CutCells& cut, std::int32_t activeWidth, std::int32_t activeLines) {
    CutCells shown;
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
    if (left == right && top == bottom) {
        return std::nullopt;
    }
    return CutCells{kCutPreviewScale * (left - box.left), kCutPreviewScale * (top - box.top),
                    kCutPreviewScale * (right - left), kCutPreviewScale * (bottom - top)};
}

PreviewBox CutOutline(const PreviewBox& box, const CutCells& cut) {
    PreviewBox outline;
    outline.left = box.left + cut.x / kCutPreviewScale;
    outline.top = box.top + cut.y / kCutPreviewScale;
    outline.width = cut.width / kCutPreviewScale;
    outline.height = cut.height / kCutPreviewScale;
    return outline;
}

} // namespace quorlen

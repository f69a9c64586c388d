/*
 * Holds the timing editor's arithmetic and checks, apart from any widgets. The dialog writes its
 * fields into a TimingEdit, calls the handler for the field that changed, and shows `timing` back.
 * The mode decides which handlers act: add mode rebuilds the blanking around the summary size, and
 * modify mode keeps the blanks in step with edited totals. Each handler ends by recomputing the
 * pixel clock. Confirm applies the final checks and sets the added flag.
 */
#include "model/TimingEdit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "model/ResolutionManager.h"

namespace quorlen {

namespace {

// Done in double, so the product of the totals and refresh cannot overflow int32. The factor
// 0.0001 turns Hz into 10 kHz units.
double ClockProduct(std::int32_t hTotal, std::int32_t vTotal, std::int32_t refresh) {
    return static_cast<double>(hTotal) * static_cast<double>(vTotal) * static_cast<double>(refresh) * 0.0001;
}

// Far beyond any real timing; keeps a typed value from overflowing the 32-bit field.
std::int32_t ToClock(double value) {
    // The two results differ only in rounding: 2080 × 1235 × 60 gives 15412.8, which truncates to
    // 15412 and rounds to 15413.
    return static_cast<std::int32_t>(std::clamp(value, -2147483648.0, 2147483647.0));
}

} // namespace

std::int32_t TruncatedPixelClock(std::int32_t hTotal, std::int32_t vTotal, std::int32_t refresh) {
    return ToClock(std::trunc(ClockProduct(hTotal, vTotal, refresh)));
}

std::int32_t RoundedPixelClock(std::int32_t hTotal, std::int32_t vTotal, std::int32_t refresh) {
    return ToClock(std::trunc(ClockProduct(hTotal, vTotal, refresh) + 0.5));
}

std::string PixelClockText(std::int32_t pixelClock) {
    char text[48];
    // Hundredths of 10 kHz are MHz, so 14850 is shown as "148.5000".
    std::snprintf(text, sizeof text, "%3.4f", static_cast<double>(pixelClock) / 100.0);
    return text;
}

TimingEdit::TimingEdit(const tagTiming& t, TimingEditMode mode)
    : timing(t), summaryWidth(t.hActive), summaryLines(t.vActive), summaryRefresh(t.refresh), m_mode(mode) {
    if (m_mode != TimingEditMode::kAdd) {
        return;
    }
    // For example, 1920 × 1200 at 60 Hz becomes totals 2080 × 1238, with a clock of 15450.
    SetAddHorizontal();
    SetAddVertical();
    timing.pixelClock = TruncatedPixelClock(timing.hTotal, timing.vTotal, timing.refresh);
}

void TimingEdit::SetAddHorizontal() {
    timing.hFrontPorch = kAddHFrontPorch;
    timing.hSync = kAddHSync;
    timing.hBlank = kAddHBlank;
    // The 48 + 32 of porch and sync leave a back porch of 80 inside the fixed 160 blank, which
    // Confirm requires to be at least 1.
    timing.hTotal = ClampToField(std::int64_t{timing.hActive} + kAddHBlank);
}

void TimingEdit::SetAddVertical() {
    timing.vFrontPorch = kAddVFrontPorch;
    timing.vSync = kAddVSync;
    timing.vBlank = kAddVBlank;
    timing.vTotal = ClampToField(std::int64_t{timing.vActive} + kAddVBlank);
}

void TimingEdit::Recompute() {
    // The refresh comes from summaryRefresh, not timing.refresh, so the dialog must keep the
    // summary value current in modify mode too.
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
    // Only the blank follows the new total; the porches and sync stay as typed and are checked in
    // Confirm.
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
    // Everything is replaced, lastMember included. The table's clock is then recomputed, which for
    // 1920 × 1200 at 60 Hz gives the table's own 15413.
    timing = builtIn;
    Recompute();
    return true;
}

std::optional<std::string> TimingEdit::Confirm() {
    if (m_mode == TimingEditMode::kAdd) {
        // Set before the checks, so the flag is already in place even when a message keeps the
        // dialog open.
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
    // For example, 1080 + 4 + 5 = 1089 is less than 1125, so a V total of 1125 passes.
    if (std::int64_t{t.vActive} + t.vFrontPorch + t.vSync >= t.vTotal) {
        return "Vtoal > Vactive + Vfront + VSync ?";
    }
    const std::int64_t hBack = t.hTotal - hUsed;
    // For example, 1920 + 88 + 44 = 2052 against 2200 leaves a back porch of 148.
    if (t.hFrontPorch > 0 && t.vFrontPorch > 0 && t.hSync > 0 && t.vSync > 0 && hBack > 0 && t.hActive > 0) {
        return std::nullopt;
    }
    return "Hfront >= 1 ; Hsync >= 1 ; Hback >= 1; HActive >= 1";
}

} // namespace quorlen

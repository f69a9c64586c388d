#pragma once
// The timing editor's rules, free of widgets: the defaults of an added timing, the recompute after each
// edit and the confirmation. The port timing dialogs and the wall layout both open the editor.
#include <cstdint>
#include <optional>
#include <string>

#include "model/Timing.h"

namespace quorlen {

enum class TimingEditMode : std::int32_t { kAdd = 0, kModify = 1, kDelete = 2 };

// The blanking an added timing starts with.
inline constexpr std::int32_t kAddHFrontPorch = 48;
inline constexpr std::int32_t kAddHSync = 32;
inline constexpr std::int32_t kAddHBlank = 160;
inline constexpr std::int32_t kAddVFrontPorch = 3;
inline constexpr std::int32_t kAddVSync = 6;
inline constexpr std::int32_t kAddVBlank = 38;

// The flag (last member) of a timing the operator added or a port's timing taken into the store.
inline constexpr std::int32_t kTimingFlagAdded = 1;
// A port's timing the device has not been asked for yet.
inline constexpr std::int32_t kTimingFlagUnread = 255;

// Pixel clock in 10 kHz units: truncated, as an added timing starts, or rounded, as every edit gives.
std::int32_t TruncatedPixelClock(std::int32_t hTotal, std::int32_t vTotal, std::int32_t refresh);
std::int32_t RoundedPixelClock(std::int32_t hTotal, std::int32_t vTotal, std::int32_t refresh);
// The clock in MHz as the editor shows it ("%3.4f").
std::string PixelClockText(std::int32_t pixelClock);

// One timing being composed, inspected or confirmed. The dialog writes its fields into `timing` and the
// summary values before each step, then shows them back.
class TimingEdit {
public:
    TimingEdit(const tagTiming& timing, TimingEditMode mode);

    TimingEditMode Mode() const { return m_mode; }
    tagTiming timing;
    std::int32_t summaryWidth = 0;
    std::int32_t summaryLines = 0;
    std::int32_t summaryRefresh = 0;

    // Which fields the operator may change in this mode.
    bool SummaryEditable() const { return m_mode == TimingEditMode::kAdd; }
    bool DetailEditable() const { return m_mode == TimingEditMode::kModify; }
    // "Default Setting" is offered for built-in timings in modify mode only.
    bool OffersDefaultSetting() const { return m_mode == TimingEditMode::kModify && timing.lastMember == 0; }

    // Edits of the summary (add mode) and of the totals (modify mode); other modes ignore them.
    void OnSummaryWidth();
    void OnSummaryLines();
    void OnSummaryRefresh();
    void OnHTotal();
    void OnVTotal();
    // The built-in timing of the same size and refresh, when there is a valid one. True when taken.
    bool DefaultSetting();
    void Recompute();

    // OK: nothing when the dialog may close, else the message to show while it stays open.
    std::optional<std::string> Confirm();

private:
    // The add mode's fixed porches, syncs and blanking around the active width or lines.
    void SetAddHorizontal();
    void SetAddVertical();

    TimingEditMode m_mode;
};

} // namespace quorlen

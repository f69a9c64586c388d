#pragma once
// The rules behind the port timing dialogs, free of widgets (the timing editor's are in model/TimingEdit.h):
// the input limits a timing must meet before it is sent to a port; the groups of four
// outputs whose check boxes move together; the crop rectangle shown for an input and the one drawn on its
// one-sixth preview.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/Timing.h"
#include "model/TimingEdit.h"

namespace quorlen {

class CCommandHandleToUI;

// ---- Input limits ----

// Defaults 300, 4096, 4096, 60000; only the third (active lines of 4K-class inputs) is used.
struct InputLimits {
    std::array<std::int32_t, 4> values{300, 4096, 4096, 60000};
    std::int32_t MaxLines4K() const { return values[2]; }
};

// A limit function's query (GFNS, `args` starting with the function number): six unsigned fields, or
// nothing for any other answer.
std::optional<std::array<std::uint32_t, 6>> QueryLimitFields(const CCommandHandleToUI& query,
                                                             const std::string& portLabel,
                                                             const std::vector<std::string>& args);
// Fields 3 to 6 of a six-field answer replace the defaults.
InputLimits InputLimitsFrom(const std::optional<std::array<std::uint32_t, 6>>& fields);
// GFNS 545 on the whole device.
InputLimits ReadInputLimits(const CCommandHandleToUI& query);

// The largest pixel clock (10 kHz units) a board type accepts; nothing when it has no limit.
std::optional<std::int32_t> PixelClockLimit(std::int32_t boardType);

enum class InputLimitBreak { kNone, k4KSize, kSize, kPixelClock, kTotalOutOfRange };
InputLimitBreak CheckInputLimits(std::int32_t boardType, const tagTiming& timing, const InputLimits& limits);

// The message of a broken limit: a language-pack text and caption of section "InputConfigDlg", or a
// literal (caption empty).
struct LimitMessage {
    std::string textKey;
    std::string captionKey;
    std::string literal;
};
LimitMessage InputLimitMessage(InputLimitBreak broken);

// ---- Output groups ----

// The rows that take the check state of `row`: the other members of its group of four consecutive output
// addresses (1-4, 5-8, ...) found on the neighbouring rows at the matching distance.
std::vector<int> OutputGroupRows(std::span<const std::uint32_t> rowAddresses, int row);

// ---- Input cutting ----

inline constexpr int kCutPreviewScale = 6;

struct CutCells {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool operator==(const CutCells&) const = default;
};

// A stored crop rectangle as the list shows it on an input of that active size.
CutCells ClampCut(const CutCells& cut, std::int32_t activeWidth, std::int32_t activeLines);

struct PreviewBox {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool Contains(int x, int y) const {
        return x >= left && x < left + width && y >= top && y < top + height;
    }
};
// The input's frame reduced six times, centred in the preview area.
PreviewBox CutPreviewBox(int areaWidth, int areaHeight, std::int32_t activeWidth, std::int32_t activeLines);

// The cells a drag from one point to another inside the box writes (either direction); nothing for a
// click without movement.
std::optional<CutCells> CutFromDrag(const PreviewBox& box, int startX, int startY, int endX, int endY);
// The outline of a crop rectangle on the box.
PreviewBox CutOutline(const PreviewBox& box, const CutCells& cut);

} // namespace quorlen

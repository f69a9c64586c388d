// Output timings, port reset, test patterns, on-screen display, colours, switching, bypass and 3D sync.
#include <array>
#include <cmath>
#include <optional>
#include <string>

#include "link/CommandConventions.h"
#include "link/CommunicateManager.h"
#include "link/SwitchInputLookup.h"
#include "link/Sync3DPort.h"
#include "link/TestPatternRecord.h"
#include "link/TextArgumentCheck.h"
#include "link/TimingList.h"

namespace quorlen {

namespace {

// Every method here fills a fresh zeroed buffer of this size, sends its arguments from the front
// and reads the reply back from index 0.
constexpr std::size_t kReplyValues = 8192;
using Values = std::array<std::int32_t, kReplyValues>;

// Text commands answer with an acknowledgement; a few bytes hold any values that come with it.
using TextReply = std::array<std::uint8_t, 64>;

// A query's reply counts only when it carries every value the method reads.
bool HasValues(int status, int needed) {
    // A status that is not a failure counts the reply values, so `needed` is the highest index
    // read plus one.
    return !IsFailureStatus(status) && status >= needed;
}

// Beyond any real refresh and well inside the 32-bit range after rounding.
constexpr double kMaxRefresh = 1.0e9;

// Pixel clock (10 kHz units) over the totals, in Hz; nothing when the totals give no frame or the
// result does not fit.
std::optional<double> RawRefresh(const TimingList& t) {
    // Zero or negative totals give nothing, so no division by zero happens.
    if (t[kTimingHTotal] <= 0 || t[kTimingVTotal] <= 0) {
        return std::nullopt;
    }
    const double refresh = static_cast<double>(t[kTimingPixelClock]) * 10000.0 /
                           (static_cast<double>(t[kTimingHTotal]) * static_cast<double>(t[kTimingVTotal]));
    // Written as a negated comparison so that a NaN result is also rejected. Example: a clock of
    // 14850 with totals 2200 × 1125 gives 60.0.
    if (!(std::fabs(refresh) < kMaxRefresh)) {
        return std::nullopt;
    }
    return refresh;
}

// The colour is packed with red in the low byte, green in bits 8 to 15 and blue in bits 16 to 23.
// For example, 0x00FF8040 gives red 0x40, green 0x80 and blue 0xFF; the top byte is ignored.
std::int32_t Red(std::uint32_t colour) {
    return static_cast<std::int32_t>(colour & 0xFFu);
}
std::int32_t Green(std::uint32_t colour) {
    return static_cast<std::int32_t>((colour >> 8) & 0xFFu);
}
std::int32_t Blue(std::uint32_t colour) {
    return static_cast<std::int32_t>((colour >> 16) & 0xFFu);
}

} // namespace

int CCommunicateManager::CmdROUT(std::uint32_t unit, int prefixType, std::span<std::int32_t, 12> timing) {
    Values v{};
    // Needs 13 values: the leading value plus the 12-value list.
    if (!HasValues(SendCommand("ROUT", v, 0, prefixType, unit), 1 + static_cast<int>(kTimingListSize))) {
        return -1;
    }
    // Value 0 is the leading value that WOUT also sends; the list follows it.
    TimingList read{};
    std::copy_n(v.begin() + 1, kTimingListSize, read.begin());
    const auto refresh = RawRefresh(read);
    if (!refresh) {
        return -1;
    }
    // Rounds half up: 59.94 gives 60 and 59.4 gives 59.
    read[kTimingRefresh] = static_cast<std::int32_t>(std::floor(*refresh + 0.5));
    std::copy(read.begin(), read.end(), timing.begin());
    return 0;
}

int CCommunicateManager::CmdWOUT(std::uint32_t unit, int prefixType,
                                 std::span<const std::int32_t, 12> timing) {
    // The leading value 1 sits at index 0 and the list fills indices 1 to 12, which matches the
    // layout ROUT reads back.
    Values v{1};
    std::copy(timing.begin(), timing.end(), v.begin() + 1);
    return ResultS(SendCommand("WOUT", v, 1 + static_cast<int>(kTimingListSize), prefixType, unit));
}

int CCommunicateManager::CmdREDN(std::uint32_t unit, int prefixType, std::span<std::int32_t, 12> timing) {
    Values v{};
    // Only 11 values come back, so the list is placed from index 1 and the refresh is filled in
    // below.
    if (!HasValues(SendCommand("REDN", v, 0, prefixType, unit), static_cast<int>(kTimingListSize) - 1)) {
        return -1;
    }
    // The list without its refresh, which is derived here by the device's own rule for this reading.
    TimingList read{};
    std::copy_n(v.begin(), kTimingListSize - 1, read.begin() + 1);
    const auto refresh = RawRefresh(read);
    if (!refresh) {
        return -1;
    }
    // Adds 0.05 and then truncates. 59.94 becomes 59.99 and gives 59, while 59.96 gives 60, so
    // REDN and ROUT can report different refresh values for the same timing.
    read[kTimingRefresh] = static_cast<std::int32_t>(*refresh + 0.05);
    std::copy(read.begin(), read.end(), timing.begin());
    return 0;
}

int CCommunicateManager::CmdRSTF(std::uint32_t unit, int prefixType) {
    Values v{};
    return ResultS(SendCommand("RSTF", v, 0, prefixType, unit));
}

// The two cancel modes send 255 as the mode value. Background and background-cancel go out as TST0
// with mode and colour. Grid-cancel goes out as TST2 with the same four values, and grid adds five
// geometry values for nine in all. Any other mode sends nothing and returns 0.
int CCommunicateManager::SendTestPattern(std::uint32_t unit, int prefixType,
                                         const TestPatternRecord& pattern) {
    Values v{};
    const bool cancel = pattern.mode == kTestCancelBackground || pattern.mode == kTestCancelGrid;
    v[0] = cancel ? 255 : pattern.mode;
    v[1] = Red(pattern.colour);
    v[2] = Green(pattern.colour);
    v[3] = Blue(pattern.colour);
    switch (pattern.mode) {
    case kTestBackground:
    case kTestCancelBackground:
        return ResultS(SendCommand("TST0", v, 4, prefixType, unit));
    case kTestCancelGrid:
        return ResultS(SendCommand("TST2", v, 4, prefixType, unit));
    case kTestGrid:
        v[4] = pattern.startX;
        v[5] = pattern.startY;
        v[6] = pattern.lineWidth;
        v[7] = pattern.hInterval;
        v[8] = pattern.vInterval;
        return ResultS(SendCommand("TST2", v, 9, prefixType, unit));
    default:
        return 0;
    }
}

int CCommunicateManager::CmdYOSD(std::uint32_t unit, int prefixType, std::int32_t value) {
    Values v{};
    // The command always carries the fixed leading value 16 before the caller's value.
    v[0] = 16;
    v[1] = value;
    return ResultS(SendCommand("YOSD", v, 2, prefixType, unit));
}

int CCommunicateManager::CmdCOSD(std::uint32_t unit, int prefixType) {
    Values v{};
    return ResultS(SendCommand("COSD", v, 0, prefixType, unit));
}

// The action and colour parts are sent as given, with no masking to a byte, unlike the packed
// colour in SendTestPattern.
int CCommunicateManager::CmdSBGC(std::uint32_t unit, int prefixType, std::int32_t action, std::int32_t red,
                                 std::int32_t green, std::int32_t blue) {
    Values v{action, red, green, blue};
    return ResultF(SendCommand("SBGC", v, 4, prefixType, unit));
}

int CCommunicateManager::CmdSWDC(std::uint32_t unit, int prefixType, std::int32_t action, std::int32_t red,
                                 std::int32_t green, std::int32_t blue) {
    Values v{action, red, green, blue};
    return ResultF(SendCommand("SWDC", v, 4, prefixType, unit));
}

// The unnamed int32 parameter is not used. The argument text is "mode,input", for example "1,"
// followed by FormatSwitchInput(input).
int CCommunicateManager::CmdSWCH(std::uint32_t unit, int prefixType, std::uint32_t input, std::int32_t,
                                 std::int32_t mode) {
    const std::string text = std::to_string(mode) + "," + FormatSwitchInput(input);
    TextReply reply{};
    return ResultS(SendTextCommand("SWCH", text, 1, reply, prefixType, unit));
}

int CCommunicateManager::CmdSWCHEx(std::uint32_t unit, int prefixType, std::uint32_t input, std::int32_t,
                                   std::uint32_t output, std::int32_t mode) {
    // `output` is cast to int32 before formatting, so values above 0x7FFFFFFF are written as
    // negative numbers.
    const std::string text = std::to_string(mode) + "," + FormatSwitchInput(input) + "," +
                             std::to_string(static_cast<std::int32_t>(output));
    TextReply reply{};
    return ResultS(SendTextCommand("SWCH", text, 1, reply, prefixType, unit));
}

int CCommunicateManager::CmdWGMP(std::uint32_t unit, int prefixType, std::int32_t blendOutput,
                                 std::int32_t blendInput) {
    Values v{blendOutput, blendInput};
    return ResultF(SendCommand("WGMP", v, 2, prefixType, unit));
}

int CCommunicateManager::CmdGBYP(std::int32_t& first, std::int32_t& second, std::int32_t& third) {
    Values v{};
    // All three values must come back before any output is written.
    if (!HasValues(SendCommand("GBYP", v, 0, kPrefixNone, kUnitDevice), 3)) {
        return -1;
    }
    first = v[0];
    second = v[1];
    third = v[2];
    return 0;
}

int CCommunicateManager::CmdSBYP(std::int32_t first, std::int32_t second, std::int32_t third) {
    // Joined as "first,second,third" and sent as one text argument.
    const std::string text =
        std::to_string(first) + "," + std::to_string(second) + "," + std::to_string(third);
    TextReply reply{};
    return ResultS(SendTextCommand("SBYP", text, 1, reply, kPrefixNone, kUnitDevice));
}

int CCommunicateManager::CmdWBYP(std::int32_t value, std::string_view text) {
    // Text that IsFrameSafeText rejects returns −1 without sending; otherwise the text follows the
    // value after a comma.
    if (!IsFrameSafeText(text)) {
        return -1;
    }
    const std::string argument = std::to_string(value) + "," + std::string(text);
    TextReply reply{};
    return ResultS(SendTextCommand("WBYP", argument, 1, reply, kPrefixNone, kUnitDevice));
}

int CCommunicateManager::CmdGSYN(std::uint32_t unit, int prefixType, std::int32_t& count) {
    Values v{};
    if (!HasValues(SendCommand("GSYN", v, 0, prefixType, unit), 1)) {
        return -1;
    }
    count = v[0];
    return 0;
}

int CCommunicateManager::CmdGSYP(std::uint32_t unit, int prefixType, Sync3DPortSettings& settings) {
    Values v{};
    // The six settings are filled in reply order; GSYS below reads four status values the same
    // way.
    if (!HasValues(SendCommand("GSYP", v, 0, prefixType, unit), 6)) {
        return -1;
    }
    settings = {v[0], v[1], v[2], v[3], v[4], v[5]};
    return 0;
}

int CCommunicateManager::CmdGSYS(std::uint32_t unit, int prefixType, Sync3DPortStatus& status) {
    Values v{};
    if (!HasValues(SendCommand("GSYS", v, 0, prefixType, unit), 4)) {
        return -1;
    }
    status = {v[0], v[1], v[2], v[3]};
    return 0;
}

// SSYM and the four single-value setters after it each send their arguments unchanged and map the
// status with ResultF.
int CCommunicateManager::CmdSSYM(std::uint32_t unit, int prefixType, std::int32_t inputSource,
                                 std::int32_t outputMode) {
    Values v{inputSource, outputMode};
    return ResultF(SendCommand("SSYM", v, 2, prefixType, unit));
}

int CCommunicateManager::CmdSSYD(std::uint32_t unit, int prefixType, std::int32_t outputDelay) {
    Values v{outputDelay};
    return ResultF(SendCommand("SSYD", v, 1, prefixType, unit));
}

int CCommunicateManager::CmdSSYW(std::uint32_t unit, int prefixType, std::int32_t pulseWidth) {
    Values v{pulseWidth};
    return ResultF(SendCommand("SSYW", v, 1, prefixType, unit));
}

int CCommunicateManager::CmdSSYV(std::uint32_t unit, int prefixType, std::int32_t polarityInversion) {
    Values v{polarityInversion};
    return ResultF(SendCommand("SSYV", v, 1, prefixType, unit));
}

int CCommunicateManager::CmdSSYG(std::uint32_t unit, int prefixType, std::int32_t syncEdge) {
    Values v{syncEdge};
    return ResultF(SendCommand("SSYG", v, 1, prefixType, unit));
}

} // namespace quorlen

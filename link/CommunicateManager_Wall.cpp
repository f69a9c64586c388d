// Wall layout and wall setting commands.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "link/CommandConventions.h"
#include "link/CommunicateManager.h"
#include "link/ScreenInfo.h"
#include "link/SpliceLayout.h"
#include "platform/LeadingInteger.h"

namespace quorlen {

namespace {

// Every integer reply in this file is parsed into one array of this size, zero-initialised per
// call.
constexpr std::size_t kReplyValues = 8192;
using ReplyValues = std::array<std::int32_t, kReplyValues>;
// This is the number of text slots or reply bytes handed to the text senders.
constexpr std::size_t kTextSlots = 64;

// Walls are indexed 0 to 5 here, while device codes and wall numbers count 1 to 6.
constexpr int kWallCount = 6;
// A layout reply carries the validity flag, the timing and six counts; the mode after them is optional.
constexpr int kLayoutValues = 19;
// A write sends 20 values: the first value at 0, the timing list from 1, the six counts at 13 to
// 18, and the mode at 19.
constexpr int kLayoutWriteValues = 20;

bool isWallIndex(int wallIndex) {
    return wallIndex >= 0 && wallIndex < kWallCount;
}

std::string wallCode(const char* stem, int wallIndex) {
    // The 0-based index becomes a 1-based suffix, so wallCode("RCN", 2) gives "RCN3".
    return stem + std::to_string(wallIndex + 1);
}

// A text slot read as a decimal integer: optional sign, leading digits, 0 without digits.
std::int32_t slotInt(const std::string& text) {
    return ReadLeadingInteger(text, kCutInteger);
}

// The product is computed in 64 bits and refused outside the int32 range. For example, 4 × 1920
// gives 7680, while 100000 × 100000 gives nullopt.
std::optional<std::int32_t> product(std::int32_t a, std::int32_t b) {
    const std::int64_t p = static_cast<std::int64_t>(a) * b;
    if (p < std::numeric_limits<std::int32_t>::min() || p > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(p);
}

// Exclusive edge from an inclusive one; wraps like the device's 32-bit values instead of overflowing.
std::int32_t pastEdge(std::int32_t inclusive) {
    // This adds 1 in unsigned arithmetic: 1919 gives 1920, and INT32_MAX wraps to INT32_MIN
    // without undefined behaviour.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(inclusive) + 1u);
}

// invalidResult is returned when the device's validity flag is not 1, so CmdRCN reports a refusal
// while CmdRCN1 reports -1. The status is compared as the reply's value count. layout is assigned
// only after every check passes.
int readLayout(CCommunicateManager& link, int wallIndex, tagSpliceLayout& layout, int invalidResult) {
    if (!isWallIndex(wallIndex)) {
        return -1;
    }
    ReplyValues values{};
    const int status =
        link.SendCommand(wallCode("RCN", wallIndex).c_str(), values, 0, kPrefixNone, kUnitDevice);
    if (IsFailureStatus(status)) {
        return -1;
    }
    // The flag is checked before the length, so a short reply whose flag is not 1 still yields
    // invalidResult.
    if (values[0] != 1) {
        return invalidResult;
    }
    if (status < kLayoutValues) {
        return -1;
    }
    // The fields are filled on a copy, so a failure below leaves the caller's layout unchanged.
    tagSpliceLayout read = layout;
    std::copy_n(values.begin() + 1, kTimingListSize, read.timing.begin());
    if (!IsValidTimingList(read.timing)) {
        return -1;
    }
    read.nVertScreens = values[13];
    read.nHorzScreens = values[14];
    read.nHorzSpace = values[15];
    read.nVertSpace = values[16];
    // A line count of 0 is read as 1 for both directions.
    read.nVertLines = values[17] == 0 ? 1 : values[17];
    read.nHorzLines = values[18] == 0 ? 1 : values[18];
    // The mode is read only when the reply has more than 19 values; otherwise it is 0.
    read.nMode = status > kLayoutValues ? values[19] : 0;
    // The totals come from screen counts times active timing. For example, 3 horizontal screens
    // with 1920 active pixels give a width of 5760; an overflow fails the read.
    const auto width = product(read.nHorzScreens, read.timing[kTimingHActive]);
    const auto height = product(read.nVertScreens, read.timing[kTimingVActive]);
    if (!width || !height) {
        return -1;
    }
    read.nTotalWidth = *width;
    read.nTotalHeight = *height;
    layout = read;
    return 0;
}

// Slot positions match readLayout one-for-one, with firstValue taking the place of the validity
// flag. The status goes through ResultS.
int writeLayout(CCommunicateManager& link, const tagSpliceLayout& layout, int firstValue, int wallIndex) {
    if (!isWallIndex(wallIndex)) {
        return -1;
    }
    ReplyValues values{};
    values[0] = firstValue;
    std::copy(layout.timing.begin(), layout.timing.end(), values.begin() + 1);
    values[13] = layout.nVertScreens;
    values[14] = layout.nHorzScreens;
    values[15] = layout.nHorzSpace;
    values[16] = layout.nVertSpace;
    values[17] = layout.nVertLines;
    values[18] = layout.nHorzLines;
    values[19] = layout.nMode;
    return ResultS(link.SendCommand(wallCode("WCN", wallIndex).c_str(), values, kLayoutWriteValues,
                                    kPrefixNone, kUnitDevice));
}

// The text reads "id,port,left,top,right,bottom", with the id from FormatWallId.
std::string screenText(const tagScreenInfo& s, int wallIndex) {
    return FormatWallId(s.nScreenNo, wallIndex) + "," + std::to_string(s.nOutputPort) + "," +
           std::to_string(s.left) + "," + std::to_string(s.top) + "," + std::to_string(s.right) + "," +
           std::to_string(s.bottom);
}

// A sync value as the device reads it: a sub-port address in its two-number form, any other value
// (−1 included) as a plain number.
std::string syncValueText(std::int32_t value) {
    // Only a non-negative value with bits set in 0xFF0000 uses the source form. For example,
    // 0x00010002 does, while 5 prints "5" and -1 prints "-1".
    if (value >= 0 && (value & 0xFF0000) != 0) {
        return FormatSourceText(static_cast<std::uint32_t>(value));
    }
    return std::to_string(value);
}

} // namespace

int CCommunicateManager::CmdRCN(tagSpliceLayout& layout, int wallIndex) {
    return readLayout(*this, wallIndex, layout, kStatusRefused);
}

int CCommunicateManager::CmdRCN1(tagSpliceLayout& layout) {
    return readLayout(*this, 0, layout, -1);
}

// The numbered CmdWCN variants below fix the index: CmdWCN1 is 0, and CmdWCN3 to CmdWCN6 are 2 to
// 5.
int CCommunicateManager::CmdWCN(const tagSpliceLayout& layout, int firstValue, int wallIndex) {
    return writeLayout(*this, layout, firstValue, wallIndex);
}

int CCommunicateManager::CmdWCN1(const tagSpliceLayout& layout, int firstValue) {
    return writeLayout(*this, layout, firstValue, 0);
}

int CCommunicateManager::CmdWCN3(const tagSpliceLayout& layout, int firstValue) {
    return writeLayout(*this, layout, firstValue, 2);
}

int CCommunicateManager::CmdWCN4(const tagSpliceLayout& layout, int firstValue) {
    return writeLayout(*this, layout, firstValue, 3);
}

int CCommunicateManager::CmdWCN5(const tagSpliceLayout& layout, int firstValue) {
    return writeLayout(*this, layout, firstValue, 4);
}

int CCommunicateManager::CmdWCN6(const tagSpliceLayout& layout, int firstValue) {
    return writeLayout(*this, layout, firstValue, 5);
}

int CCommunicateManager::CmdGOPS(std::uint32_t unit, int prefixType, int wallIndex, tagScreenInfo& screen) {
    if (!isWallIndex(wallIndex)) {
        return -1;
    }
    std::vector<std::string> slots(kTextSlots);
    const int status =
        SendTextQuery("GOPS", FormatWallId(screen.nScreenNo, wallIndex), slots, prefixType, unit);
    // At least six slots are needed. Slot 0 is not read; slots 1 to 5 give the port and edges.
    if (IsFailureStatus(status) || status < 6) {
        return -1;
    }
    screen.nOutputPort = slotInt(slots[1]);
    screen.left = slotInt(slots[2]);
    screen.top = slotInt(slots[3]);
    screen.right = slotInt(slots[4]);
    screen.bottom = slotInt(slots[5]);
    return 0;
}

int CCommunicateManager::CmdSOPS(std::uint32_t unit, int prefixType, int wallIndex, tagScreenInfo& screen) {
    if (!isWallIndex(wallIndex)) {
        return -1;
    }
    // The caller's struct is changed too, since screen is taken by reference.
    if (screen.nOutputPort == -1) {
        screen.nOutputPort = 0;
    }
    std::array<std::uint8_t, kTextSlots> reply{};
    return ResultS(SendTextCommand("SOPS", screenText(screen, wallIndex), 1, reply, prefixType, unit));
}

int CCommunicateManager::CmdSOPSEx(std::uint32_t unit, int prefixType, int wallIndex, tagScreenInfo& screen,
                                   int value1, int value2) {
    if (!isWallIndex(wallIndex)) {
        return -1;
    }
    if (screen.nOutputPort == -1) {
        screen.nOutputPort = 0;
    }
    // The two extra values are appended after the same six fields that CmdSOPS sends.
    const std::string text =
        screenText(screen, wallIndex) + "," + std::to_string(value1) + "," + std::to_string(value2);
    std::array<std::uint8_t, kTextSlots> reply{};
    return ResultS(SendTextCommand("SOPS", text, 1, reply, prefixType, unit));
}

int CCommunicateManager::CmdGACT(int wallIndex, int& left, int& top, int& right, int& bottom) {
    if (!isWallIndex(wallIndex)) {
        return -1;
    }
    ReplyValues values{};
    // The device takes the 1-based wall number.
    values[0] = wallIndex + 1;
    const int status = SendCommand("GACT", values, 1, kPrefixNone, kUnitDevice);
    // A refusal is passed through as-is instead of collapsing into -1.
    if (status == kStatusRefused) {
        return kStatusRefused;
    }
    if (IsFailureStatus(status) || status < 5) {
        return -1;
    }
    // All zeros means no active area. It is kept as zeros, since pastEdge would otherwise turn
    // right and bottom into 1.
    if (values[1] == 0 && values[2] == 0 && values[3] == 0 && values[4] == 0) {
        left = top = right = bottom = 0;
        return 0;
    }
    left = values[1];
    top = values[2];
    // The device reports inclusive edges, so a right edge of 1919 becomes 1920 here.
    right = pastEdge(values[3]);
    bottom = pastEdge(values[4]);
    return 0;
}

int CCommunicateManager::CmdSACT(int wallIndex, int left, int top, int width, int height) {
    if (!isWallIndex(wallIndex)) {
        return -1;
    }
    // This is the inverse of CmdGACT: left 0 with width 1920 sends right 1919. The sum is done in
    // 64 bits and refused when it leaves the int32 range.
    const std::int64_t right = static_cast<std::int64_t>(left) + width - 1;
    const std::int64_t bottom = static_cast<std::int64_t>(top) + height - 1;
    if (right < std::numeric_limits<std::int32_t>::min() ||
        right > std::numeric_limits<std::int32_t>::max() ||
        bottom < std::numeric_limits<std::int32_t>::min() ||
        bottom > std::numeric_limits<std::int32_t>::max()) {
        return -1;
    }
    ReplyValues values{};
    values[0] = wallIndex + 1;
    values[1] = left;
    values[2] = top;
    values[3] = static_cast<std::int32_t>(right);
    values[4] = static_cast<std::int32_t>(bottom);
    const int status = SendCommandPlainArgs("SACT", values, 5, kPrefixNone, kUnitDevice);
    if (status == kStatusRefused) {
        return kStatusRefused;
    }
    return ResultF(status);
}

int CCommunicateManager::CmdWLGN(int wallNumber, int vertCount, int horzCount) {
    // Unlike the other methods, this one takes the 1-based wall number directly.
    if (wallNumber < 1 || wallNumber > kWallCount) {
        return -1;
    }
    ReplyValues values{};
    values[0] = wallNumber;
    values[1] = vertCount;
    values[2] = horzCount;
    return ResultF(SendCommand("WLGN", values, 3, kPrefixNone, kUnitDevice));
}

int CCommunicateManager::CmdGYNC(int& first, int& mode, int& source, int& fourth) {
    ReplyValues values{};
    // first is sent as the only argument and then overwritten by the reply's first value.
    values[0] = first;
    const int status = SendCommand("GYNC", values, 1, kPrefixNone, kUnitDevice);
    if (IsFailureStatus(status) || status < 4) {
        return -1;
    }
    first = values[0];
    mode = values[1];
    source = values[2];
    fourth = values[3];
    return 0;
}

int CCommunicateManager::CmdSYNC(int first, int mode, int source, int fourth) {
    // Sent as text: the integer sender would write −1 in the sub-port form ("65535.65535").
    const std::string text = syncValueText(first) + "," + syncValueText(mode) + "," + syncValueText(source) +
                             "," + syncValueText(fourth);
    std::array<std::uint8_t, kTextSlots> reply{};
    return ResultF(SendTextCommand("SYNC", text, 1, reply, kPrefixNone, kUnitDevice));
}

int CCommunicateManager::CmdRRTN(std::uint32_t unit, int prefixType, int& port, int& rotation) {
    ReplyValues values{};
    // The command is sent without arguments; the reply must carry at least the port and the
    // rotation.
    const int status = SendCommand("RRTN", values, 0, prefixType, unit);
    if (IsFailureStatus(status) || status < 2) {
        return -1;
    }
    port = values[0];
    rotation = values[1];
    return 0;
}

int CCommunicateManager::CmdRRTNEx(std::uint32_t unit, int prefixType, int screenNo, int wallIndex,
                                   int& rotation) {
    if (!isWallIndex(wallIndex)) {
        return -1;
    }
    std::vector<std::string> slots(kTextSlots);
    const int status = SendTextQuery("RRTN", FormatWallId(screenNo, wallIndex), slots, prefixType, unit);
    if (IsFailureStatus(status) || status < 2) {
        return -1;
    }
    // Slot 1 holds the rotation; slot 0 is not read.
    rotation = slotInt(slots[1]);
    return 0;
}

int CCommunicateManager::CmdWRTN(std::uint32_t unit, int prefixType, int rotation) {
    ReplyValues values{};
    values[0] = rotation;
    return ResultF(SendCommand("WRTN", values, 1, prefixType, unit));
}

int CCommunicateManager::CmdWRTNEx(std::uint32_t unit, int prefixType, int screenNo, int wallIndex,
                                   int rotation) {
    if (!isWallIndex(wallIndex)) {
        return -1;
    }
    const std::string text = FormatWallId(screenNo, wallIndex) + "," + std::to_string(rotation);
    std::array<std::uint8_t, kTextSlots> reply{};
    return ResultS(SendTextCommand("WRTN", text, 1, reply, prefixType, unit));
}

void CCommunicateManager::CmdWRPE(int wallIndex, bool on) {
    // The frame is built by hand, so wallIndex 0 with on gives "<WRPE,1,1>". It is sent raw and
    // the reply is discarded.
    const std::string frame = "<WRPE," + std::to_string(wallIndex + 1) + "," + (on ? "1" : "0") + ">";
    (void)SendRawText(frame.data(), static_cast<int>(frame.size()));
}

} // namespace quorlen

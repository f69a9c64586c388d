// Input port commands.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "link/CommandConventions.h"
#include "link/CommunicateManager.h"
#include "link/InputPortValues.h"
#include "link/TimingList.h"
#include "platform/TextCodec.h"

namespace quorlen {

namespace {

// Each helper below takes a fresh zeroed array of this many values (32 KiB of int32) on the stack:
// arguments at the front, the reply written over it.
constexpr std::size_t kReplyValues = 8192;
using ReplyValues = std::array<std::int32_t, kReplyValues>;
// Byte capacity of RIIP's text reply buffer.
constexpr std::size_t kTextReplyBytes = 8192;
// When RINT or WINT get this selector they send no selector argument at all.
constexpr int kNoSelector = 255;
// The slot-map reply starts with the two list lengths.
constexpr int kSlotMapHead = 2;

// Sends an integer query; true when the device answered with at least `needed` values.
bool query(CCommunicateManager& link, const char* code, ReplyValues& values, int argCount, int needed,
           int prefixType, std::uint32_t unit) {
    // Arguments must already sit at the front of `values`; the status is the number of reply
    // values, which then overwrite the buffer from index 0.
    const int status = link.SendCommand(code, values, argCount, prefixType, unit);
    return !IsFailureStatus(status) && status >= needed;
}

// The single reply value goes to `out` only on success; on −1 `out` keeps its old value.
int readOne(CCommunicateManager& link, const char* code, std::uint32_t unit, int prefixType, int& out) {
    ReplyValues values{};
    if (!query(link, code, values, 0, 1, prefixType, unit)) {
        return -1;
    }
    out = values[0];
    return 0;
}

// Needs four reply values, taken in order as left, top, width and height.
int readRect(CCommunicateManager& link, const char* code, std::uint32_t unit, int prefixType, PortRect& out) {
    ReplyValues values{};
    if (!query(link, code, values, 0, 4, prefixType, unit)) {
        return -1;
    }
    out = {values[0], values[1], values[2], values[3]};
    return 0;
}

int readPair(CCommunicateManager& link, const char* code, std::uint32_t unit, int prefixType, int& first,
             int& second) {
    ReplyValues values{};
    if (!query(link, code, values, 0, 2, prefixType, unit)) {
        return -1;
    }
    first = values[0];
    second = values[1];
    return 0;
}

// Sends integer arguments and returns the status.
int send(CCommunicateManager& link, const char* code, std::initializer_list<std::int32_t> args,
         int prefixType, std::uint32_t unit) {
    // Returns the raw status, so that each caller picks its own Result mapping (ResultS, ResultS2,
    // ResultR or ResultF).
    ReplyValues values{};
    std::copy(args.begin(), args.end(), values.begin());
    return link.SendCommand(code, values, static_cast<int>(args.size()), prefixType, unit);
}

// Characters that the device would read as frame syntax instead of as part of a text argument.
bool isFrameSafeText(const std::string& text) {
    // An empty string passes. Bytes 0x80 and above also pass, because the cast to unsigned char
    // puts them at 128 to 255, above the control range.
    return std::none_of(text.begin(), text.end(), [](char c) {
        return c == ',' || c == '<' || c == '>' || c == '"' || static_cast<unsigned char>(c) < 0x20 ||
               c == 0x7F;
    });
}

} // namespace

int CCommunicateManager::CmdGCTP(std::uint32_t unit, int prefixType, int& portType) {
    return readOne(*this, "GCTP", unit, prefixType, portType);
}

int CCommunicateManager::CmdGPM3(std::uint32_t unit, int prefixType, int& forcedType) {
    return readOne(*this, "GPM3", unit, prefixType, forcedType);
}

// Sends the forced type as the single argument; the status goes through ResultS.
int CCommunicateManager::CmdWPM3(std::uint32_t unit, int prefixType, int forcedType) {
    return ResultS(send(*this, "WPM3", {forcedType}, prefixType, unit));
}

int CCommunicateManager::CmdGPMD(std::uint32_t unit, int prefixType, int& state) {
    ReplyValues values{};
    const int status = SendCommand("GPMD", values, 0, prefixType, unit);
    // A port without a second sub-port refuses the question; the port loads read that as closed.
    if (status == kStatusRefused) {
        state = 0;
        return 0;
    }
    // Any other failure, or an acknowledgement with no value, returns kStatusFailure rather than
    // the −1 that the other readers here use.
    if (IsFailureStatus(status) || status < 1) {
        return kStatusFailure;
    }
    state = values[0];
    return 0;
}

// The one-value write maps its status through ResultR, not ResultS.
int CCommunicateManager::CmdSPMD(std::uint32_t unit, int prefixType, int state) {
    return ResultR(send(*this, "SPMD", {state}, prefixType, unit));
}

// The index goes out as the single argument. Two reply values are needed, and only the second
// becomes `value`.
int CCommunicateManager::CmdGOFN(std::uint32_t unit, int prefixType, int index, int& value) {
    ReplyValues values{};
    values[0] = index;
    if (!query(*this, "GOFN", values, 1, 2, prefixType, unit)) {
        return -1;
    }
    value = values[1];
    return 0;
}

int CCommunicateManager::CmdGRTS(std::uint32_t unit, int prefixType, int& value) {
    return readOne(*this, "GRTS", unit, prefixType, value);
}

int CCommunicateManager::CmdRPM3(std::uint32_t unit, int prefixType, int& value) {
    return readOne(*this, "RPM3", unit, prefixType, value);
}

// Five reply values are stored in DetectedTiming in reply order.
int CCommunicateManager::CmdGETR(std::uint32_t unit, int prefixType, DetectedTiming& timing) {
    ReplyValues values{};
    if (!query(*this, "GETR", values, 0, 5, prefixType, unit)) {
        return -1;
    }
    timing = {values[0], values[1], values[2], values[3], values[4]};
    return 0;
}

// `unit` and `prefixType` are ignored; the question always goes to the device with no prefix. The
// reply is laid out as [countA, countB, A…, B…].
int CCommunicateManager::CmdGCMG(std::uint32_t /*unit*/, int /*prefixType*/, int code,
                                 std::vector<std::int32_t>& listA, std::vector<std::int32_t>& listB) {
    ReplyValues values{};
    values[0] = code;
    const int status = SendCommand("GCMG", values, 1, kPrefixNone, kUnitDevice);
    if (IsFailureStatus(status) || status < kSlotMapHead) {
        return -1;
    }
    const std::int64_t countA = values[0];
    const std::int64_t countB = values[1];
    // The counts are int64_t, so the sum cannot overflow. Example: status 7 with counts 2 and 3
    // gives 2 + 2 + 3 = 7, which is accepted; A is values[2..3] and B is values[4..6]. One more B
    // value would be rejected.
    if (countA < 0 || countB < 0 || kSlotMapHead + countA + countB > status) {
        return -1;
    }
    const auto a = values.begin() + kSlotMapHead;
    const auto b = a + countA;
    listA.assign(a, b);
    listB.assign(b, b + countB);
    return 0;
}

// RPM1, RST1 and ATO1 all answer with a left/top/width/height rectangle and differ only in the
// code sent.
int CCommunicateManager::CmdRPM1(std::uint32_t unit, int prefixType, PortRect& sampling) {
    return readRect(*this, "RPM1", unit, prefixType, sampling);
}

int CCommunicateManager::CmdRST1(std::uint32_t unit, int prefixType, PortRect& sampling) {
    return readRect(*this, "RST1", unit, prefixType, sampling);
}

int CCommunicateManager::CmdATO1(std::uint32_t unit, int prefixType, PortRect& sampling) {
    return readRect(*this, "ATO1", unit, prefixType, sampling);
}

// Sends the four rectangle fields in left, top, width, height order, matching what readRect reads
// back.
int CCommunicateManager::CmdWPM1(std::uint32_t unit, int prefixType, const PortRect& sampling) {
    return ResultS2(send(*this, "WPM1", {sampling.left, sampling.top, sampling.width, sampling.height},
                         prefixType, unit));
}

// Two reply values, the first as brightness and the second as contrast; RST2 below uses the same
// layout.
int CCommunicateManager::CmdRPM2(std::uint32_t unit, int prefixType, int& brightness, int& contrast) {
    return readPair(*this, "RPM2", unit, prefixType, brightness, contrast);
}

int CCommunicateManager::CmdRST2(std::uint32_t unit, int prefixType, int& brightness, int& contrast) {
    return readPair(*this, "RST2", unit, prefixType, brightness, contrast);
}

int CCommunicateManager::CmdWPM2(std::uint32_t unit, int prefixType, int brightness, int contrast) {
    return ResultS2(send(*this, "WPM2", {brightness, contrast}, prefixType, unit));
}

int CCommunicateManager::CmdRPHS(std::uint32_t unit, int prefixType, int& phase) {
    return readOne(*this, "RPHS", unit, prefixType, phase);
}

// `phase` is both input and output: if the device answers with a value, `phase` takes it; a bare
// acknowledgement leaves the value that was sent. Any status that is not a failure returns 0.
int CCommunicateManager::CmdWPHS(std::uint32_t unit, int prefixType, int& phase) {
    ReplyValues values{};
    values[0] = phase;
    const int status = SendCommand("WPHS", values, 1, prefixType, unit);
    if (IsFailureStatus(status)) {
        return -1;
    }
    if (status >= 1) {
        phase = values[0];
    }
    return 0;
}

int CCommunicateManager::CmdRICS(std::uint32_t unit, int prefixType, int& colorSpace) {
    return readOne(*this, "RICS", unit, prefixType, colorSpace);
}

int CCommunicateManager::CmdWICS(std::uint32_t unit, int prefixType, int colorSpace) {
    return ResultS2(send(*this, "WICS", {colorSpace}, prefixType, unit));
}

int CCommunicateManager::CmdRCUT(std::uint32_t unit, int prefixType, PortRect& cut) {
    return readRect(*this, "RCUT", unit, prefixType, cut);
}

int CCommunicateManager::CmdWCUT(std::uint32_t unit, int prefixType, const PortRect& cut) {
    return ResultS(send(*this, "WCUT", {cut.left, cut.top, cut.width, cut.height}, prefixType, unit));
}

int CCommunicateManager::CmdRINT(std::uint32_t unit, int prefixType, int selector,
                                 std::span<std::int32_t, 12> timing) {
    ReplyValues values{};
    int argCount = 0;
    // Selector 255 sends no argument; any other selector goes first and shifts the timing list one
    // place in the reply.
    if (selector != kNoSelector) {
        values[0] = selector;
        argCount = 1;
    }
    const int status = SendCommand("RINT", values, argCount, prefixType, unit);
    // Reply value 4 is checked at a fixed index whatever argCount is, and a zero there fails the
    // read. The reply must also cover the echoed selector plus all 12 list values.
    if (IsFailureStatus(status) || values[4] == 0 || status < argCount + static_cast<int>(kTimingListSize)) {
        return -1;
    }
    TimingList read{};
    std::copy_n(values.begin() + argCount, kTimingListSize, read.begin());
    // The product is taken in 64 bits, so two large int32 totals cannot overflow.
    const std::int64_t totals = static_cast<std::int64_t>(read[kTimingHTotal]) * read[kTimingVTotal];
    if (read[kTimingHTotal] <= 0 || read[kTimingVTotal] <= 0) {
        return -1;
    }
    // Refresh is the pixel clock × 10000 over the totals, rounded. Example: 14850 × 10000 / (2200
    // × 1125) = 148500000 / 2475000 = 60.
    const double refresh =
        std::round(static_cast<double>(read[kTimingPixelClock]) * 10000.0 / static_cast<double>(totals));
    if (refresh < std::numeric_limits<std::int32_t>::min() ||
        refresh > std::numeric_limits<std::int32_t>::max()) {
        return -1;
    }
    read[kTimingRefresh] = static_cast<std::int32_t>(refresh);
    // `timing` is written only after every check has passed; on −1 it is untouched.
    std::copy(read.begin(), read.end(), timing.begin());
    return 0;
}

// Sends 12 values, or 13 when a selector goes first. The list's refresh slot is sent as given, not
// worked out again here.
int CCommunicateManager::CmdWINT(std::uint32_t unit, int prefixType, int selector,
                                 std::span<const std::int32_t, 12> timing) {
    ReplyValues values{};
    int argCount = 0;
    if (selector != kNoSelector) {
        values[argCount++] = selector;
    }
    std::copy(timing.begin(), timing.end(), values.begin() + argCount);
    argCount += static_cast<int>(kTimingListSize);
    return ResultS(SendCommand("WINT", values, argCount, prefixType, unit));
}

// More than 8192 values returns −1 without sending. An empty span sends the command with no
// arguments.
int CCommunicateManager::CmdWEDI(std::uint32_t unit, int prefixType, std::span<const std::int32_t> values) {
    if (values.size() > kReplyValues) {
        return -1;
    }
    ReplyValues buffer{};
    std::copy(values.begin(), values.end(), buffer.begin());
    return ResultS(SendCommand("WEDI", buffer, static_cast<int>(values.size()), prefixType, unit));
}

// The status is the reply's byte count. The text ends at the first NUL within those bytes and is
// turned from GBK into UTF-8; on success the method returns that byte count, not 0.
int CCommunicateManager::CmdRIIP(std::uint32_t unit, int prefixType, std::string& address) {
    std::vector<std::uint8_t> bytes(kTextReplyBytes);
    const int status = SendTextCommand("RIIP", {}, 0, bytes, prefixType, unit);
    // A refusal or a device error carries no address (an error's code would read as one).
    if (IsFailureStatus(status)) {
        return status;
    }
    const auto end = std::find(bytes.begin(), bytes.begin() + status, std::uint8_t{0});
    address = GbkToUtf8(std::string(bytes.begin(), end));
    return status;
}

// Text that isFrameSafeText rejects returns kStatusFailure before anything is sent. The address
// goes out as one text argument.
int CCommunicateManager::CmdWIIP(std::uint32_t unit, int prefixType, const std::string& address) {
    if (!isFrameSafeText(address)) {
        return kStatusFailure;
    }
    std::array<std::uint8_t, 64> reply{};
    return ResultR(SendTextCommand("WIIP", address, 1, reply, prefixType, unit));
}

int CCommunicateManager::CmdRBKP(std::uint32_t unit, int prefixType, int& switchInput, int& capability,
                                 int& mode, int& param) {
    constexpr std::int32_t kSwitchable = 2;
    ReplyValues values{};
    const int status = SendCommand("RBKP", values, 0, prefixType, unit);
    if (IsFailureStatus(status) || status < 1) {
        return -1;
    }
    // For any capability other than 2, only switchInput is set (to −1) and the call still
    // succeeds; capability, mode and param keep their old values.
    if (values[0] != kSwitchable) {
        switchInput = -1;
        return 0;
    }
    // A port that offers switching names all four values.
    if (status < 4) {
        return -1;
    }
    // The reply order is input, capability, param, mode, which is why param comes from value 2 and
    // mode from value 3.
    switchInput = values[1];
    capability = kSwitchable;
    mode = values[3];
    param = values[2];
    return 0;
}

// The four values are passed through unchecked, and the status is mapped with ResultF.
int CCommunicateManager::CmdWBKP(std::uint32_t unit, int prefixType, int value1, int value2, int value3,
                                 int value4) {
    return ResultF(send(*this, "WBKP", {value1, value2, value3, value4}, prefixType, unit));
}

} // namespace quorlen

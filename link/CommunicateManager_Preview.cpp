// Preview cards (count, layout, cells, settings, network), the wall echo region and the camera list.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "link/CommandConventions.h"
#include "link/CommunicateManager.h"
#include "link/TextArgumentCheck.h"
#include "platform/LeadingInteger.h"

namespace quorlen {

namespace {

// Every numeric exchange uses one buffer of this size: the request's arguments fill the front, and
// the reply is read back from the same array, with answer fields sitting after as many slots as
// the request sent.
constexpr std::size_t kReplyValues = 8192;
using Values = std::array<std::int32_t, kReplyValues>;
using TextReply = std::array<std::uint8_t, 64>;

// The device serves at most this many preview cards; the video side has one channel per card.
constexpr std::int32_t kMaxPreviewCards = 4;
// RNET and WNET move exactly this many values, matching the 18-value spans in their signatures.
constexpr std::size_t kNetworkValues = 18;

// Display codes of a source spread over several cells.
constexpr std::int32_t kHalvesCode = 18;
// In CmdGMNI, a display code of 18 means two cell values follow and 20 means four; any other code
// has one.
constexpr std::int32_t kQuadrantsCode = 20;

// `status` is the reply's value count unless it is a failure status. For example, GMNR needs 5
// values: the wall number plus four edges.
bool HasValues(int status, int needed) {
    return !IsFailureStatus(status) && status >= needed;
}

} // namespace

// `unitAndCount` carries the unit address in and the card count out; the first argument is not
// read.
int CCommunicateManager::CmdGMNN(std::int32_t, int prefixType, std::int32_t& unitAndCount) {
    // The warning waits until this thread's outermost hold ends, so no one waits for the link meanwhile.
    ExchangeHold hold(*this);
    Values v{};
    const int status = SendCommand("GMNN", v, 0, prefixType, static_cast<std::uint32_t>(unitAndCount));
    // An error code in value 0 is not a card count.
    const std::int32_t count = HasValues(status, 1) ? v[0] : 0;
    // Counts 0 through 4 pass. A failed or empty reply yields count 0, which returns success with
    // no warning. A reply of 5 or -1 zeroes the output, queues the warning and fails.
    if (count < 0 || count > kMaxPreviewCards) {
        unitAndCount = 0;
        HoldNotice({"错误，预监卡启动失败！", {}, MsgIcon::Warning});
        return kStatusFailure;
    }
    unitAndCount = count;
    return 0;
}

int CCommunicateManager::CmdGMNP(std::uint32_t unit, int prefixType, std::int32_t card, std::int32_t& rows,
                                 std::int32_t& columns) {
    Values v{card};
    const int status = SendCommand("GMNP", v, 1, prefixType, unit);
    // Written in every case: the card start keeps zeros for a card that does not answer.
    const bool answered = HasValues(status, 3);
    // Rows and columns sit after the card slot at index 0, so at least 3 values are needed.
    rows = answered ? v[1] : 0;
    columns = answered ? v[2] : 0;
    return answered ? 0 : -1;
}

int CCommunicateManager::CmdGMNI(std::int32_t card, std::int32_t cell, std::int32_t& source,
                                 std::int32_t& displayCode, std::int32_t& cell1, std::int32_t& cell2,
                                 std::int32_t& cell3, std::int32_t& cell4) {
    Values v{card, cell};
    const int status = SendCommand("GMNI", v, 2, kPrefixNone, kUnitDevice);
    if (!HasValues(status, 5)) {
        return -1;
    }
    // Source is at index 2 and the display code at 3; cell values start at 4.
    const std::int32_t code = v[3];
    const int cells = code == kHalvesCode ? 2 : code == kQuadrantsCode ? 4 : 1;
    // One cell needs 5 values, which the first check already covers. Halves need 6 and quadrants
    // need 8, for example code 20 with a status of 7 fails here.
    if (status < 4 + cells) {
        return -1;
    }
    source = v[2];
    displayCode = code;
    std::array<std::int32_t*, 4> out = {&cell1, &cell2, &cell3, &cell4};
    // Only the first `cells` outputs are written, so for a single-cell source, cell2 to cell4 keep
    // the caller's values.
    for (int i = 0; i < cells; ++i) {
        *out[static_cast<std::size_t>(i)] = v[static_cast<std::size_t>(4 + i)];
    }
    return 0;
}

int CCommunicateManager::CmdGMNT(std::uint32_t unit, int prefixType, std::int32_t group, std::int32_t& first,
                                 std::int32_t& second, std::int32_t& third) {
    Values v{group};
    if (!HasValues(SendCommand("GMNT", v, 1, prefixType, unit), 4)) {
        return -1;
    }
    // The three settings follow the group slot at index 0.
    first = v[1];
    second = v[2];
    third = v[3];
    return 0;
}

int CCommunicateManager::CmdSMNT(std::uint32_t unit, int prefixType, std::int32_t group, std::int32_t first,
                                 std::int32_t second, std::int32_t third) {
    Values v{group, first, second, third};
    // The value count decides how much is sent. Groups 1 to 3 send the group and `first` (2
    // values), group 4 sends all four, and any other group sends the group alone.
    const int count = group >= 1 && group <= 3 ? 2 : group == 4 ? 4 : 1;
    return ResultF(SendCommand("SMNT", v, count, prefixType, unit));
}

int CCommunicateManager::CmdSMNM(std::uint32_t unit, int prefixType, std::int32_t card, std::int32_t mode,
                                 std::int32_t value) {
    Values v{card, mode, value};
    return ResultS(SendCommand("SMNM", v, 3, prefixType, unit));
}

int CCommunicateManager::CmdSMNP(std::uint32_t unit, int prefixType, std::int32_t card, std::int32_t first,
                                 std::int32_t second) {
    Values v{card, first, second};
    return ResultS(SendCommand("SMNP", v, 3, prefixType, unit));
}

int CCommunicateManager::CmdGMNR(std::uint32_t unit, int prefixType, std::int32_t wallNumber,
                                 std::int32_t& left, std::int32_t& top, std::int32_t& right,
                                 std::int32_t& bottom) {
    Values v{wallNumber};
    if (!HasValues(SendCommand("GMNR", v, 1, prefixType, unit), 5)) {
        return -1;
    }
    // The four edges follow the wall number at index 0, so 5 values are required.
    left = v[1];
    top = v[2];
    right = v[3];
    bottom = v[4];
    return 0;
}

int CCommunicateManager::CmdSMNR(std::uint32_t unit, int prefixType, std::int32_t wallNumber,
                                 std::int32_t left, std::int32_t top, std::int32_t right,
                                 std::int32_t bottom) {
    Values v{wallNumber, left, top, right, bottom};
    return ResultF(SendCommand("SMNR", v, 5, prefixType, unit));
}

int CCommunicateManager::CmdRNETEx(int prefixType, std::uint32_t unit, std::span<std::int32_t, 18> block) {
    Values v{};
    // RNET sends no arguments, and the reply must hold exactly 18 values; a longer or shorter
    // reply both fail and leave `block` untouched.
    if (SendCommand("RNET", v, 0, prefixType, unit) != static_cast<int>(kNetworkValues)) {
        return -1;
    }
    std::copy_n(v.begin(), kNetworkValues, block.begin());
    return 0;
}

int CCommunicateManager::CmdWNETEx(int prefixType, std::uint32_t unit,
                                   std::span<const std::int32_t, 18> block) {
    Values v{};
    // The 18 settings fill the front of the buffer, and all of them go out as arguments.
    std::copy(block.begin(), block.end(), v.begin());
    return ResultS(SendCommand("WNET", v, static_cast<int>(kNetworkValues), prefixType, unit));
}

int CCommunicateManager::CmdOVNM(std::uint32_t unit, int prefixType, std::int32_t& count) {
    Values v{};
    if (!HasValues(SendCommand("OVNM", v, 0, prefixType, unit), 1)) {
        return -1;
    }
    // The count is reply value 0, since OVNM sends nothing.
    count = v[0];
    return 0;
}

int CCommunicateManager::CmdOVIP(std::uint32_t unit, int prefixType, std::int32_t camera,
                                 std::string& address) {
    // Addresses keep their points: the reply's fields are taken as the device sent them.
    std::vector<std::string> slots(4);
    // Reply fields land in four text slots; at least two must arrive, and slot 1 holds the
    // address.
    if (!HasValues(SendTextQuery("OVIP", std::to_string(camera), slots, prefixType, unit, TextFields::AsSent),
                   2)) {
        return -1;
    }
    address = slots[1];
    return 0;
}

// This overload discards the stream list, but it still succeeds only when the reply's stream count
// is valid.
int CCommunicateManager::CmdOVRP(std::uint32_t unit, int prefixType, std::int32_t camera) {
    std::vector<std::string> streams;
    return CmdOVRP(unit, prefixType, camera, streams);
}

int CCommunicateManager::CmdOVRP(std::uint32_t unit, int prefixType, std::int32_t camera,
                                 std::vector<std::string>& streams) {
    std::vector<std::string> slots(4);
    const int status =
        SendTextQuery("OVRP", std::to_string(camera), slots, prefixType, unit, TextFields::AsSent);
    if (!HasValues(status, 2)) {
        return -1;
    }
    // Slot 1 holds the stream count, and only 1 or 2 is accepted, with that many fields after it.
    // For example, a count of 2 needs a status of at least 4 and takes slots 2 and 3.
    const std::int32_t count = ReadLeadingInteger(slots[1], kCutInteger);
    if ((count != 1 && count != 2) || status < 2 + count) {
        return -1;
    }
    // The caller's list is replaced, not appended to.
    streams.assign(slots.begin() + 2, slots.begin() + 2 + count);
    return 0;
}

int CCommunicateManager::CmdOVTM(std::uint32_t unit, int prefixType, std::int32_t camera, std::int32_t stream,
                                 std::int32_t& first, std::int32_t& second, std::int32_t& third) {
    Values v{camera, stream};
    if (!HasValues(SendCommand("OVTM", v, 2, prefixType, unit), 5)) {
        return -1;
    }
    // Camera and stream occupy indices 0 and 1, so the three answers start at 2.
    first = v[2];
    second = v[3];
    third = v[4];
    return 0;
}

int CCommunicateManager::CmdOVMD(std::uint32_t unit, int prefixType, std::int32_t camera, std::int32_t stream,
                                 std::int32_t& first, std::int32_t& second, std::int32_t& third) {
    Values v{camera, stream};
    if (!HasValues(SendCommand("OVMD", v, 2, prefixType, unit), 5)) {
        return -1;
    }
    // Same layout as OVTM: three answers at indices 2 to 4, needing 5 values.
    first = v[2];
    second = v[3];
    third = v[4];
    return 0;
}

int CCommunicateManager::CmdOVPW(std::uint32_t unit, int prefixType, std::int32_t camera,
                                 std::string_view user, std::string_view password) {
    // Both texts are checked before being joined with commas, so camera 3 with user "u" and
    // password "p" goes out as "3,u,p".
    if (!IsFrameSafeText(user) || !IsFrameSafeText(password)) {
        return -1;
    }
    const std::string text = std::to_string(camera) + "," + std::string(user) + "," + std::string(password);
    TextReply reply{};
    // The device's answer fits a 64-byte reply, from which one field is expected.
    return ResultS(SendTextCommand("OVPW", text, 1, reply, prefixType, unit));
}

} // namespace quorlen

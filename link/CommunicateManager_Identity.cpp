// Identity, network settings, status and function support of the device and its boards.
#include <algorithm>
#include <vector>

#include "link/CommandConventions.h"
#include "link/CommunicateManager.h"
#include "link/IntReply.h"
#include "link/PortLabel.h"

namespace quorlen {

namespace {

// Size of the scratch buffer handed to SendCommandOnSocket; the arguments fill its front, the rest
// stays zero, and the reply is written back over it, so values[0] is the first reply value
// afterwards.
constexpr std::size_t kReplyValues = 8192;
// Both CmdRDFN and CmdRDFNOnSocket send this as RDFN's only argument, so the two forms put the
// same question to the device.
constexpr std::int32_t kRdfnArgument = 192;
// RNET must answer with exactly this many values, and WNET sends this many; it matches the extent
// of the 18-value spans both methods take.
constexpr int kNetworkValues = 18;

// Reply value i, or −1 when the exchange failed or the reply stopped short of it.
int ValueAt(const IntReply& reply, std::size_t i) {
    // Has(i + 1) asks for at least i + 1 values. For example, ValueAt(reply, 1) needs two values
    // and otherwise yields −1.
    return reply.Has(i + 1) ? reply[i] : -1;
}

// Does what IntReply::Ask does, but over the caller's socket. The status counts the reply values,
// so the method returns the first value only when the exchange did not fail and at least one value
// came back, and −1 otherwise.
int AskValueOnSocket(CCommunicateManager& link, const char* code, std::initializer_list<std::int32_t> args,
                     int prefixType, std::uint32_t unit, CDeviceSocket& socket) {
    std::vector<std::int32_t> values(kReplyValues, 0);
    std::copy(args.begin(), args.end(), values.begin());
    const int status =
        link.SendCommandOnSocket(code, values, static_cast<int>(args.size()), prefixType, unit, socket);
    return !IsFailureStatus(status) && status >= 1 ? values[0] : -1;
}

// Q: reply values first..first+out.size()-1 into `out`, untouched unless all of them came.
template <std::size_t N>
int CopyValues(const IntReply& reply, std::size_t first, std::span<std::int32_t, N> out) {
    // Has(first + N) means the reply reaches index first + N − 1. For RSMG (first 1, N 2) that
    // needs three values and copies reply[1] and reply[2].
    if (!reply.Has(first + N)) {
        return -1;
    }
    for (std::size_t i = 0; i < N; ++i) {
        out[i] = reply[first + i];
    }
    return 0;
}

// Keeps bits 8 to 23. The shift is done on the unsigned value so that a negative reply brings in
// no sign bits; for example, 0x00123456 gives 0x1234.
std::int32_t ChassisCode(std::int32_t value) {
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(value) >> 8) & 0xFFFFu);
}

} // namespace

int CCommunicateManager::CmdQZKT(std::uint32_t unit, int prefixType) {
    return ValueAt(IntReply::Ask(*this, "QZKT", {}, prefixType, unit), 0);
}

int CCommunicateManager::CmdUDPS(std::uint32_t unit, int prefixType) {
    // A bare "RTOK" reads as 0: the device did not say it takes the UDP link.
    const IntReply reply = IntReply::Ask(*this, "UDPS", {}, prefixType, unit);
    const int status = reply.Status();
    // A reply with more than one value is treated as a failed answer rather than cut down to its
    // first value.
    if (IsFailureStatus(status) || status > 1) {
        return -1;
    }
    return status == 1 ? reply[0] : 0;
}

// Same question as CmdQZKT, but exchanged on the given socket instead of the manager's own link;
// it returns the first value or −1.
int CCommunicateManager::CmdQZKTOnSocket(std::uint32_t unit, int prefixType, CDeviceSocket& socket) {
    return AskValueOnSocket(*this, "QZKT", {}, prefixType, unit, socket);
}

int CCommunicateManager::CmdRDFNOnSocket(std::uint32_t unit, int prefixType, CDeviceSocket& socket) {
    return AskValueOnSocket(*this, "RDFN", {kRdfnArgument}, prefixType, unit, socket);
}

int CCommunicateManager::CmdRDFN(std::uint32_t unit, int prefixType) {
    return ValueAt(IntReply::Ask(*this, "RDFN", {kRdfnArgument}, prefixType, unit), 0);
}

int CCommunicateManager::CmdRDID(std::uint32_t unit, int prefixType) {
    return ValueAt(IntReply::Ask(*this, "RDID", {}, prefixType, unit), 0);
}

// All four code values are copied, or none: a short reply returns −1 and leaves `code` as it was.
int CCommunicateManager::CmdRCOD(std::uint32_t unit, int prefixType, std::span<std::int32_t, 4> code) {
    return CopyValues(IntReply::Ask(*this, "RCOD", {}, prefixType, unit), 0, code);
}

int CCommunicateManager::CmdGSTA(std::uint32_t unit, int prefixType) {
    return ValueAt(IntReply::Ask(*this, "GSTA", {}, prefixType, unit), 0);
}

int CCommunicateManager::CmdGVER(std::uint32_t unit, int prefixType, std::span<std::int32_t, 3> versions) {
    return CopyValues(IntReply::Ask(*this, "GVER", {}, prefixType, unit), 0, versions);
}

int CCommunicateManager::CmdGRDY(std::uint32_t unit, int prefixType) {
    return ValueAt(IntReply::Ask(*this, "GRDY", {}, prefixType, unit), 0);
}

int CCommunicateManager::CmdGRUN(std::uint32_t unit, int prefixType) {
    return ValueAt(IntReply::Ask(*this, "GRUN", {}, prefixType, unit), 0);
}

int CCommunicateManager::CmdGFWD(std::uint32_t unit, int prefixType, std::span<std::int32_t, 2> values) {
    return CopyValues(IntReply::Ask(*this, "GFWD", {}, prefixType, unit), 0, values);
}

// Sends 0 as the one argument and returns reply value 1, so at least two values must come back.
// Reply value 0 is read past and never returned.
int CCommunicateManager::CmdGTMP(std::uint32_t unit, int prefixType) {
    return ValueAt(IntReply::Ask(*this, "GTMP", {0}, prefixType, unit), 1);
}

// Same shape as CmdGTMP: argument 0, answer taken from reply value 1, −1 when the reply is
// shorter.
int CCommunicateManager::CmdGYNCValue(std::uint32_t unit, int prefixType) {
    return ValueAt(IntReply::Ask(*this, "GYNC", {0}, prefixType, unit), 1);
}

int CCommunicateManager::CmdRNET(std::uint32_t unit, int prefixType, std::span<std::int32_t, 18> settings) {
    const IntReply reply = IntReply::Ask(*this, "RNET", {}, prefixType, unit);
    // The count must match exactly; a reply with 17 or 19 values is rejected, not clipped or
    // padded.
    if (reply.Status() != kNetworkValues) {
        return -1;
    }
    return CopyValues(reply, 0, settings);
}

int CCommunicateManager::CmdWNET(std::uint32_t unit, int prefixType,
                                 std::span<const std::int32_t, 18> settings) {
    // A wider value would leave as "a.b" and set an address other than the one asked for.
    if (std::any_of(settings.begin(), settings.end(), [](std::int32_t v) { return v < 0 || v > 255; })) {
        return -1;
    }
    // Only the first 18 entries are sent (the argument count is kNetworkValues); the rest of the
    // buffer is zero and takes the reply.
    std::vector<std::int32_t> values(kReplyValues, 0);
    std::copy(settings.begin(), settings.end(), values.begin());
    return ResultS(SendCommand("WNET", values, kNetworkValues, prefixType, unit));
}

// Device-level query with no prefix. `baud` is written only when at least one value came back.
int CCommunicateManager::CmdGCOM(std::int32_t& baud) {
    const IntReply reply = IntReply::Ask(*this, "GCOM", {}, kPrefixNone, kUnitDevice);
    if (!reply.Has(1)) {
        return -1;
    }
    baud = reply[0];
    return 0;
}

int CCommunicateManager::CmdSCOM(std::int32_t baud) {
    return ResultF(IntReply::Ask(*this, "SCOM", {baud}, kPrefixNone, kUnitDevice).Status());
}

// Reply value 1 equal to 1 gives 0, and any other value gives kStatusRefused. A reply with fewer
// than two values gives kStatusFailure, so callers can tell an unsupported function from a lost
// answer.
int CCommunicateManager::CmdGFNS(std::uint32_t unit, int prefixType, std::int32_t function) {
    const IntReply reply = IntReply::Ask(*this, "GFNS", {function}, prefixType, unit);
    if (!reply.Has(2)) {
        return kStatusFailure;
    }
    return reply[1] == 1 ? 0 : kStatusRefused;
}

// Sends the slot number and skips reply value 0. Card values are reply[1] and reply[2], which
// needs three values.
int CCommunicateManager::CmdRSMG(std::int32_t slot, std::span<std::int32_t, 2> card) {
    return CopyValues(IntReply::Ask(*this, "RSMG", {slot}, kPrefixNone, kUnitDevice), 1, card);
}

// Same request as CmdRSMG, but copies three card values from reply[1] to reply[3], so the reply
// must carry four.
int CCommunicateManager::CmdRSMGEx(std::int32_t slot, std::span<std::int32_t, 3> card) {
    return CopyValues(IntReply::Ask(*this, "RSMG", {slot}, kPrefixNone, kUnitDevice), 1, card);
}

// Reply value 0 is reduced to its chassis code and values 1 and 2 are copied as they are; nothing
// is written unless three values came.
int CCommunicateManager::CmdGBMG(std::span<std::int32_t, 3> chassis) {
    const IntReply reply = IntReply::Ask(*this, "GBMG", {}, kPrefixNone, kUnitDevice);
    if (!reply.Has(3)) {
        return -1;
    }
    chassis[0] = ChassisCode(reply[0]);
    chassis[1] = reply[1];
    chassis[2] = reply[2];
    return 0;
}

// Wider form of CmdGBMG: five values are needed, the first is reduced to its chassis code and the
// other four are copied.
int CCommunicateManager::CmdGBMGEx(std::span<std::int32_t, 5> chassis) {
    const IntReply reply = IntReply::Ask(*this, "GBMG", {}, kPrefixNone, kUnitDevice);
    if (!reply.Has(5)) {
        return -1;
    }
    chassis[0] = ChassisCode(reply[0]);
    for (std::size_t i = 1; i < 5; ++i) {
        chassis[i] = reply[i];
    }
    return 0;
}

// Sends index + 1. The method always returns 0; a short or failed reply sets `value` to 0 rather
// than reporting an error.
int CCommunicateManager::CmdRRPE(std::uint32_t unit, int prefixType, int index, std::int32_t& value) {
    const IntReply reply = IntReply::Ask(*this, "RRPE", {index + 1}, prefixType, unit);
    value = reply.Has(2) ? reply[1] : 0;
    return 0;
}

// The length leaves out the array's terminating NUL, so exactly the six visible characters go out;
// the reply is dropped.
void CCommunicateManager::CmdCTMP() {
    static constexpr char kFrame[] = "<CTMP>";
    (void)SendRawText(kFrame, static_cast<int>(sizeof kFrame - 1));
}

// Builds "<label,GDRS,item>", for example "<" + label + ",GDRS,3>" for item 3, and returns the raw
// reply bytes as they came.
std::vector<unsigned char> CCommunicateManager::CmdGDRS(std::uint32_t inputAddress, int item) {
    const std::string frame = "<" + FormatPortLabelX(inputAddress) + ",GDRS," + std::to_string(item) + ">";
    return SendRawText(frame.data(), static_cast<int>(frame.size()));
}

} // namespace quorlen

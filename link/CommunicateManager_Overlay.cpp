// Subtitle groups, input logos and wall backgrounds.
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "link/AyncSendQueue.h"
#include "link/BaseMapFrames.h"
#include "link/ChunkFrames.h"
#include "link/CommandConventions.h"
#include "link/CommunicateManager.h"
#include "link/IntReply.h"
#include "link/LogoFrames.h"
#include "platform/LeadingInteger.h"

namespace quorlen {

namespace {

// Replies of uploads and of text commands are short acknowledgements.
constexpr std::size_t kUploadReplyBytes = 2047;
// Byte capacity of the reply buffer that subtitle and logo text commands use.
constexpr std::size_t kTextReplyValues = 64;
// GTLP answers the group key and twelve values.
constexpr std::size_t kGroupSlots = 64;
// GTLP must answer with at least this many slots, the key plus twelve values, or it fails.
constexpr std::size_t kGroupValues = 13;
// GLGP must answer with at least this many values, and exactly this many are copied.
constexpr std::size_t kLogoValues = 7;

// "<group><letter>"; subtitles exist on walls 0 to 5 only, and a key without its letter would address
// something else, so other walls get no key.
std::optional<std::string> GroupKey(int groupNumber, int wall) {
    // The group number is used as given; callers pass either a fixed 1 or a zero-based group plus
    // 1.
    if (wall < 0 || wall > 5) {
        return std::nullopt;
    }
    return FormatWallId(groupNumber, wall);
}

// Appends ",v" for each value. For example, head "K" with {3, −4} gives "K,3,−4", and an empty
// list returns the head alone.
std::string JoinValues(const std::string& head, std::initializer_list<std::int32_t> values) {
    std::string text = head;
    for (const std::int32_t v : values) {
        text += ',';
        text += std::to_string(v);
    }
    return text;
}

// A subtitle text command: the key, then the values; the sender's status. A wall without subtitles gets
// the request with an empty argument text, which the device refuses.
int SendGroupText(CCommunicateManager& link, const char* code, std::uint32_t unit, int prefixType, int wall,
                  int groupNumber, std::initializer_list<std::int32_t> values) {
    // The sender's status is returned unmapped; the callers decide whether to mask it.
    const auto key = GroupKey(groupNumber, wall);
    const std::string text = key ? JoinValues(*key, values) : std::string();
    std::vector<std::uint8_t> replyValues(kTextReplyValues);
    return link.SendTextCommand(code, text, 1, replyValues, prefixType, unit);
}

// Looks for the token anywhere in the reply, so text around it does not matter.
bool Accepted(const std::string& reply) {
    return reply.find("RTOK") != std::string::npos;
}

// A whole frame sent raw; its reply as text.
std::string SendRawFrame(CCommunicateManager& link, const std::string& frame) {
    // The reply bytes are copied as they came, including any NUL, so searches look at the whole
    // reply.
    const std::vector<unsigned char> reply = link.SendRawText(frame.data(), static_cast<int>(frame.size()));
    return std::string(reply.begin(), reply.end());
}

// "<CODE,ARGS>" sent raw; its reply as text. Nothing is sent for empty arguments (a wall without base maps).
std::optional<std::string> SendRawRequest(CCommunicateManager& link, const char* code,
                                          const std::string& args) {
    if (args.empty()) {
        return std::nullopt;
    }
    return SendRawFrame(link, std::string("<") + code + "," + args + ">");
}

// A raw request that succeeded when its reply holds `ok`.
bool SendWallFrame(CCommunicateManager& link, const char* code, const std::string& args, const char* ok) {
    // True only when a reply came back and contains `ok`; when SendRawRequest sends nothing, the
    // result is false.
    const auto reply = SendRawRequest(link, code, args);
    return reply && reply->find(ok) != std::string::npos;
}

} // namespace

int CCommunicateManager::CmdSTLE(std::uint32_t unit, int prefixType, int wall, int groupNumber, int enable) {
    // The number here is passed as given, not plus 1. The status is masked with kStatusFailure by
    // bitwise AND rather than through a Result mapping; STLP, STLM, STLB and STLR do the same.
    return SendGroupText(*this, "STLE", unit, prefixType, wall, groupNumber, {enable}) & kStatusFailure;
}

int CCommunicateManager::CmdSTLP(std::uint32_t unit, int prefixType, int wall, int groupNumber, int x,
                                 int y) {
    return SendGroupText(*this, "STLP", unit, prefixType, wall, groupNumber, {x, y}) & kStatusFailure;
}

int CCommunicateManager::CmdSTLM(std::uint32_t unit, int prefixType, int wall, int groupNumber, int movement,
                                 int speed) {
    return SendGroupText(*this, "STLM", unit, prefixType, wall, groupNumber, {movement, speed}) &
           kStatusFailure;
}

int CCommunicateManager::CmdSTLB(std::uint32_t unit, int prefixType, int wall, int groupNumber, int value1,
                                 int value2) {
    return SendGroupText(*this, "STLB", unit, prefixType, wall, groupNumber, {value1, value2}) &
           kStatusFailure;
}

int CCommunicateManager::CmdSTLR(std::uint32_t unit, int prefixType, int wall, int groupNumber, int value) {
    return SendGroupText(*this, "STLR", unit, prefixType, wall, groupNumber, {value}) & kStatusFailure;
}

// The queued three: the sender answers 0 as soon as the frame is queued.
int CCommunicateManager::CmdSTLT(std::uint32_t unit, int prefixType, int wall, int group, int width,
                                 int height, int value) {
    // `group` is zero-based here, so group 0 goes out as number 1, and the status comes back
    // unmasked.
    return SendGroupText(*this, "STLT", unit, prefixType, wall, group + 1, {width, height, value});
}

int CCommunicateManager::CmdSTLTEx(std::uint32_t unit, int prefixType, int wall, int group, int width,
                                   int height, int x, int y, int value) {
    // Same as CmdSTLT, with x and y inserted between the height and the last value.
    return SendGroupText(*this, "STLT", unit, prefixType, wall, group + 1, {width, height, x, y, value});
}

int CCommunicateManager::CmdSTLZ(std::uint32_t unit, int prefixType, int wall, int group, int value1,
                                 int value2) {
    return SendGroupText(*this, "STLZ", unit, prefixType, wall, group + 1, {value1, value2});
}

int CCommunicateManager::CmdSTLC(std::uint32_t unit, int prefixType, int wall, int group,
                                 std::int32_t colour1, std::int32_t colour2) {
    return SendGroupText(*this, "STLC", unit, prefixType, wall, group + 1, {colour1, colour2});
}

// The group is fixed at 1. A wall outside 0 to 5 returns false without sending; otherwise success
// means the reply contains ",RTOK".
bool CCommunicateManager::CmdSTLS(int wall, int width, int height) {
    const auto key = GroupKey(1, wall);
    return key && SendWallFrame(*this, "STLS", JoinValues(*key, {width, height}), ",RTOK");
}

bool CCommunicateManager::CmdSVTL(int wall) {
    const auto key = GroupKey(1, wall);
    return key && SendWallFrame(*this, "SVTL", *key, ",RTOK");
}

bool CCommunicateManager::CmdSYTL(int wall) {
    const auto key = GroupKey(1, wall);
    return key && SendWallFrame(*this, "SYTL", *key, ",RTOK");
}

int CCommunicateManager::CmdWTLD(std::uint32_t /*unit*/, int /*prefixType*/, int wall, int group,
                                 std::span<const unsigned char> picture) {
    const auto key = GroupKey(group + 1, wall);
    if (!key) {
        return kStatusFailure;
    }
    const std::string head = ChunkHead("WTLD", *key);
    // The picture is sent kChunkBytes at a time. An empty picture sends no frame and returns 0.
    for (std::size_t offset = 0; offset < picture.size(); offset += kChunkBytes) {
        const std::string frame = ChunkFrame(head, picture, offset);
        // The link state is read again for each chunk, so a link dropped during the upload stops
        // it at the next chunk.
        const int linkState = m_linkState;
        if (linkState == kLinkNone) {
            return kStatusFailure;
        }
        if (linkState == kLinkNetwork) {
            // Queued without the exchange lock: the uploading thread must not wait for the frame in flight.
            SendQueue().Push(CAyncSendQueue::Frame(frame.begin(), frame.end()));
            continue;
        }
        {
            ExchangeHold hold(*this);
            // Checked again under the lock, because the link may have closed while this thread
            // waited for it.
            if (m_linkState == kLinkNone) {
                return kStatusFailure;
            }
            // A serial link sends the chunk and waits for its answer. A refusal stops the upload
            // with kStatusRefused, and the chunks already sent stay sent.
            if (m_serial.IsOpen()) {
                std::string reply;
                m_serial.TransactBinary(reinterpret_cast<const unsigned char*>(frame.data()), frame.size(),
                                        reply, kUploadReplyBytes);
                if (!Accepted(reply)) {
                    return kStatusRefused;
                }
                continue;
            }
            // A socket that is not connected ends the upload. A connected one queues the chunk
            // below, and queued chunks have no reply checked, so 0 here means every chunk was sent
            // or queued.
            if (!m_socket.IsConnected()) {
                return kStatusFailure;
            }
        }
        // Queued outside the lock: a full queue waits for its worker, which needs the lock.
        SendQueue().Push(CAyncSendQueue::Frame(frame.begin(), frame.end()));
    }
    return 0;
}

int CCommunicateManager::CmdWLGD(std::uint32_t unit, int /*prefixType*/,
                                 std::span<const unsigned char> picture) {
    // Every frame starts "<", then the source text, then "X,WLGD,", and carries one chunk of the
    // picture.
    const std::string head = "<" + FormatSourceText(unit) + "X,WLGD,";
    for (std::size_t offset = 0; offset < picture.size(); offset += kChunkBytes) {
        const std::string frame = ChunkFrame(head, picture, offset);
        const auto* bytes = reinterpret_cast<const unsigned char*>(frame.data());
        // Held per frame: other threads' exchanges may run between the frames of a long upload.
        ExchangeHold hold(*this);
        if (m_linkState == kLinkNone) {
            return kStatusFailure;
        }
        std::string reply;
        // Both links here wait for each chunk's answer, unlike WTLD's queued network path.
        if (m_serial.IsOpen()) {
            m_serial.TransactBinary(bytes, frame.size(), reply, kUploadReplyBytes);
        } else if (m_socket.IsConnected()) {
            m_socket.TransactBinary(bytes, frame.size(), reply, kUploadReplyBytes);
        } else {
            return kStatusFailure;
        }
        // A silent or closed peer ends the link: that is a lost link, not a refused frame.
        if (m_linkState == kLinkNone) {
            return kStatusFailure;
        }
        // A refusal stops the upload at this chunk and returns kStatusRefused.
        if (!Accepted(reply)) {
            return kStatusRefused;
        }
    }
    return 0;
}

int CCommunicateManager::CmdGTLN(std::uint32_t unit, int prefixType, int wall, int& count) {
    // Sends wall + 1. The count comes from reply value 1, or 0 when the reply is short. The method
    // always returns 0, so a lost answer reads as a count of zero.
    const IntReply reply = IntReply::Ask(*this, "GTLN", {wall + 1}, prefixType, unit);
    count = reply.Has(2) ? reply[1] : 0;
    return 0;
}

int CCommunicateManager::CmdGBGN(std::uint32_t unit, int prefixType, int wall, int& state) {
    // Same shape as CmdGTLN: wall + 1 goes out, reply value 1 or 0 comes back, and the result is
    // always 0.
    const IntReply reply = IntReply::Ask(*this, "GBGN", {wall + 1}, prefixType, unit);
    state = reply.Has(2) ? reply[1] : 0;
    return 0;
}

int CCommunicateManager::CmdGTLP(std::uint32_t unit, int prefixType, int wall, int group,
                                 std::span<std::int32_t, 12> record) {
    const auto key = GroupKey(group + 1, wall);
    if (!key) {
        return kStatusFailure;
    }
    std::vector<std::string> slots(kGroupSlots);
    // The reply arrives as text slots, with slot 0 holding the key and slots 1 to 12 the values.
    const int status = SendTextQuery("GTLP", *key, slots, prefixType, unit);
    if (IsFailureStatus(status) || status < static_cast<int>(kGroupValues)) {
        return kStatusFailure;
    }
    // The device sends the background transparency fourth; the record keeps it last.
    for (std::size_t i = 0; i < 3; ++i) {
        record[i] = ReadLeadingInteger(slots[i + 1], kCutInteger);
    }
    // Record entries 3 to 10 come from slots 5 to 12, skipping slot 4, which becomes record[11].
    for (std::size_t i = 3; i < 11; ++i) {
        record[i] = ReadLeadingInteger(slots[i + 2], kCutInteger);
    }
    record[11] = ReadLeadingInteger(slots[4], kCutInteger);
    return 0;
}

std::optional<int> CCommunicateManager::CmdGBGP(int number, int wall) {
    // Gives nothing when BaseMapKey is empty (no request is sent) or when the reply does not
    // parse.
    const auto reply = SendRawRequest(*this, "GBGP", BaseMapKey(number, wall));
    return reply ? ParseBaseMapDisplay(*reply) : std::nullopt;
}

bool CCommunicateManager::CmdSBGI(int which, int wall) {
    // Success means "RTOK" appears anywhere in the reply; CLBG and SVBG use the same test.
    return SendWallFrame(*this, "SBGI", BaseMapKey(which, wall), "RTOK");
}

bool CCommunicateManager::CmdSLGT(std::int32_t inputAddress, int logoWidth, int logoHeight, int contentWidth,
                                  int contentHeight, std::int32_t backColour) {
    // LogoSizeFrame builds the whole frame, and success means "RTOK" appears anywhere in the
    // reply.
    return Accepted(SendRawFrame(
        *this, LogoSizeFrame(inputAddress, logoWidth, logoHeight, contentWidth, contentHeight, backColour)));
}

bool CCommunicateManager::CmdSLGR(std::int32_t inputAddress, bool transparentBack) {
    return Accepted(SendRawFrame(*this, LogoBackFrame(inputAddress, transparentBack)));
}

bool CCommunicateManager::CmdCLBG(int wall) {
    // Always addresses base map 2 on the given wall.
    return SendWallFrame(*this, "CLBG", BaseMapKey(2, wall), "RTOK");
}

bool CCommunicateManager::CmdSVBG(int number, int wall) {
    return SendWallFrame(*this, "SVBG", BaseMapKey(number, wall), "RTOK");
}

int CCommunicateManager::CmdSLGE(std::uint32_t unit, int prefixType, int show) {
    return ResultF(IntReply::Ask(*this, "SLGE", {show}, prefixType, unit).Status());
}

int CCommunicateManager::CmdSLGP(std::uint32_t unit, int prefixType, int x, int y) {
    std::vector<std::uint8_t> replyValues(kTextReplyValues);
    const std::string text = std::to_string(x) + "," + std::to_string(y);
    // The position goes out as one text argument "x,y", and the status is mapped with ResultF.
    return ResultF(SendTextCommand("SLGP", text, 1, replyValues, prefixType, unit));
}

int CCommunicateManager::CmdSLGB(std::uint32_t unit, int prefixType, int transparency) {
    return ResultF(IntReply::Ask(*this, "SLGB", {transparency}, prefixType, unit).Status());
}

int CCommunicateManager::CmdSLGZ(std::uint32_t unit, int prefixType, int width, int height) {
    return ResultF(IntReply::Ask(*this, "SLGZ", {width, height}, prefixType, unit).Status());
}

int CCommunicateManager::CmdGLGP(std::uint32_t unit, int prefixType, std::span<std::int32_t, 7> block) {
    const IntReply reply = IntReply::Ask(*this, "GLGP", {}, prefixType, unit);
    // Fewer than seven values returns kStatusFailure and leaves `block` untouched.
    if (!reply.Has(kLogoValues)) {
        return kStatusFailure;
    }
    for (std::size_t i = 0; i < kLogoValues; ++i) {
        block[i] = reply[i];
    }
    return 0;
}

} // namespace quorlen

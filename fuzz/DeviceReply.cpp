// A device's reply bytes: collected into a frame in reads of any size, then read by every sender's
// reply parser and by the slot conversions. The first three bytes choose the collector's options.
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "link/BaseMapFrames.h"
#include "link/LinkStatus.h"
#include "link/ReplyCollector.h"
#include "link/ReplyParser.h"
#include "link/ReplySlots.h"
#include "link/SenderKind.h"

using namespace quorlen;

namespace {

constexpr const char* kTarget = "DeviceReply";

constexpr SenderKind kIntSenders[] = {SenderKind::Command, SenderKind::CommandOnSocket, SenderKind::PlainArgs,
                                      SenderKind::RawReply};

// A status or a count of values that fit the output.
bool sane(int status, std::size_t capacity) {
    return IsFailureStatus(status) || status < 0 || static_cast<std::size_t>(status) <= capacity;
}

void parseEveryWay(std::string_view code, std::string_view reply) {
    std::array<std::int32_t, 64> many{};
    std::array<std::int32_t, 2> few{};
    for (const SenderKind sender : kIntSenders) {
        FUZZ_EXPECT(kTarget, sane(ParseIntReply(sender, code, reply, many), many.size()));
        FUZZ_EXPECT(kTarget, sane(ParseIntReply(sender, code, reply, few), few.size()));
    }
    std::array<std::uint8_t, 32> bytes{};
    FUZZ_EXPECT(kTarget, sane(ParseTextCommandReply(code, reply, bytes), bytes.size()));
    std::array<std::string, 8> slots;
    const int texts = ParseTextQueryReply(code, reply, slots);
    FUZZ_EXPECT(kTarget, sane(texts, slots.size()));
    for (const std::string& slot : slots) {
        (void)SlotToInt(slot);
        (void)SlotToIntWithoutWallLetter(slot);
        (void)ConvertPointField(slot);
    }
    std::array<std::string, 4> fields;
    FUZZ_EXPECT(kTarget, sane(ParseTextFieldsReply(code, reply, fields), fields.size()));
    // Raw replies read as text.
    const std::optional<int> shown = ParseBaseMapDisplay(reply);
    FUZZ_EXPECT(kTarget, !shown || *shown == 0 || *shown == 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) {
        return 0;
    }
    const std::uint8_t mode = data[0];
    ReplyCollector::Options options;
    options.kind = static_cast<FrameKind>(mode % 3);
    options.countedData = (mode & 0x04) != 0;
    static constexpr const char* kCodes[] = {"", "GOPS", "WINM", "RTER"};
    options.requiredCode = kCodes[(mode >> 3) & 3];
    options.capacity = 1 + std::size_t{data[1]} * 8;
    const std::size_t piece = 1 + data[2] % 64;
    const std::string_view bytes = fuzz::AsText(data + 3, size - 3);

    ReplyCollector collector(options);
    for (std::size_t at = 0; at < bytes.size() && collector.GetState() == ReplyCollector::State::Collecting;
         at += piece) {
        collector.Feed(bytes.substr(at, piece));
    }
    FUZZ_EXPECT(kTarget, collector.Frame().size() <= options.capacity);

    // The parsers see complete frames in use, but must hold for any text.
    const std::string& frame = collector.Frame();
    const std::string_view code = frame.size() > 5 ? std::string_view(frame).substr(1, 4) : "GOPS";
    parseEveryWay(code, frame);
    parseEveryWay(kCodes[(mode >> 5) & 3], bytes);
    return 0;
}

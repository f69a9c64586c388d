// The typed request path's reply handling: a GBK reply decoded, split into comma fields and judged into
// a category; and a frame built from fields, which splits back into the same fields.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "link/AbstractCommandManager.h"
#include "platform/TextCodec.h"

using namespace quorlen;

namespace {

constexpr const char* kTarget = "TypedReply";

// Fields that survive the trip: neither empty nor holding a comma.
std::vector<std::string> plainFields(std::string_view text) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string field(text.substr(start, end - start));
        if (!field.empty() && field.find(',') == std::string::npos) {
            fields.push_back(std::move(field));
        }
        start = end + 1;
    }
    return fields;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    const bool shortCheckOff = (data[0] & 1) != 0;
    static constexpr const char* kEchoCodes[] = {"GTLQ", "GFNS", "GPTN", ""};
    const std::string echoCode = kEchoCodes[(data[0] >> 1) & 3];
    const std::string_view bytes = fuzz::AsText(data + 1, size - 1);

    const auto frame = CAbstractCommandManager::SplitReply(GbkToUtf8(bytes), "3Y");
    FUZZ_EXPECT(kTarget, frame.sent == !bytes.empty());
    const auto classified = CAbstractCommandManager::ClassifyReply(frame, echoCode, shortCheckOff);
    FUZZ_EXPECT(kTarget, classified.category == ReplyCategory::Data || classified.fields.empty());
    FUZZ_EXPECT(kTarget, classified.fields.size() <= frame.fields.size());

    // "<prefix,code,args...>" splits into "<prefix", code, the args, the last one carrying ">".
    const std::vector<std::string> args = plainFields(bytes);
    const std::string built = CAbstractCommandManager::BuildFrame(args, "GTLQ", "3Y");
    const auto split = CAbstractCommandManager::SplitReply(built, "3Y");
    std::vector<std::string> expected{"<3Y", "GTLQ"};
    expected.insert(expected.end(), args.begin(), args.end());
    expected.back() += '>';
    FUZZ_EXPECT(kTarget, split.fields == expected);
    return 0;
}

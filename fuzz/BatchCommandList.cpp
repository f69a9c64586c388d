// Batch command files: requests, pauses and the loop count, read from any bytes.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "devicecfg/BatchCommandList.h"

using namespace quorlen;

namespace {
constexpr const char* kTarget = "BatchCommandList";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto bytes = fuzz::AsText(data, size);
    CBatchCommandList list;
    list.AppendText(bytes);
    const std::size_t once = list.Entries().size();
    for (const BatchEntry& entry : list.Entries()) {
        if (entry.IsPause()) {
            FUZZ_EXPECT(kTarget, entry.pause.count() >= 0);
            continue;
        }
        // A request is one whole frame, upper-cased, with nothing of a comment in it.
        FUZZ_EXPECT(kTarget,
                    entry.request.size() >= 2 && entry.request.front() == '<' && entry.request.back() == '>');
        FUZZ_EXPECT(kTarget, entry.request.find('>') == entry.request.size() - 1);
        FUZZ_EXPECT(kTarget, entry.request.find("//") == std::string::npos);
        FUZZ_EXPECT(kTarget, entry.request.find('\n') == std::string::npos);
        // Read again, a request is itself: it is upper case already.
        CBatchCommandList again;
        again.AppendText(entry.request);
        FUZZ_EXPECT(kTarget, again.Entries().size() == 1 && again.Entries().front() == entry);
    }
    // A file chosen twice adds its entries twice.
    list.AppendText(bytes);
    FUZZ_EXPECT(kTarget, list.Entries().size() == 2 * once);
    return 0;
}

// The input timing store ("InputResolution.ini", 76-byte records): the stored timings merged into the
// built-in list, saved and merged again give the same list. The first byte picks the scrambling.
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "model/ResolutionManager.h"
#include "model/Timing.h"

using namespace quorlen;

namespace {

constexpr const char* kTarget = "TimingStore";

std::vector<tagTiming> timings(const CResolutionManager& store) {
    std::vector<tagTiming> all;
    for (int i = 0; i < store.GetCount(); ++i) {
        all.push_back(store.GetAt(i));
    }
    return all;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Setup();
    if (size < 1) {
        return 0;
    }
    const int scrambled = (data[0] & 1) != 0 ? 1 : 0;
    const auto file = fuzz::Home() / "timings.ini";
    const auto saved = fuzz::Home() / "timings-saved.ini";
    fuzz::WriteFile(file, fuzz::AsText(data + 1, size - 1));

    CResolutionManager first;
    if (first.Load(&file, scrambled) == 0) {
        return 0;
    }
    for (const tagTiming& timing : timings(first)) {
        (void)CResolutionManager::FormatTiming(timing);
        (void)IsValidTiming(timing);
    }
    FUZZ_EXPECT(kTarget, first.Save(&saved, scrambled) == 1);
    CResolutionManager second;
    second.Load(&saved, scrambled);
    FUZZ_EXPECT(kTarget, timings(second) == timings(first));
    return 0;
}

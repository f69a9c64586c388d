// Command files taken into the power-order dialog (GBK text, "//" comments, an optional structured
// header), and the checks the dialog runs on the text it shows.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "devicecfg/PowerCommandText.h"

using namespace quorlen;

namespace {
constexpr const char* kTarget = "CommandFile";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto bytes = fuzz::AsText(data, size);
    const CommandFileImport imported = ParseCommandFile(bytes);
    if (!imported.ok) {
        FUZZ_EXPECT(kTarget, !imported.error.empty());
        return 0;
    }
    // Each command line ends in CR LF.
    FUZZ_EXPECT(kTarget, imported.text.empty() || imported.text.ends_with("\r\n"));
    FUZZ_EXPECT(kTarget, imported.structured || imported.listEntry == -1);
    (void)SplitCommandBoxLines(imported.text);
    (void)CheckHexCommandText(imported.text);
    // The box's checks hold for any text, not only for what an import gives.
    (void)SplitCommandBoxLines(bytes);
    (void)CheckHexCommandText(bytes);
    return 0;
}

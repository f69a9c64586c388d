// The power-on/off command lists ("turnOnOrder.DAT", UTF-16LE): parsed; a list that parsed is written
// with each command on its own line and must read back as the same commands.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "devicecfg/PowerCommandText.h"
#include "devicecfg/PowerOrderFile.h"

using namespace quorlen;

namespace {
constexpr const char* kTarget = "PowerOrder";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Setup();
    const auto bytes = fuzz::AsText(data, size);
    const PowerOrderLines parsed = ParsePowerOrderBytes(bytes);
    FUZZ_EXPECT(kTarget, parsed.status != PowerOrderLines::Status::Missing);
    if (parsed.status != PowerOrderLines::Status::Ok) {
        FUZZ_EXPECT(kTarget, parsed.lines.empty() && !parsed.error.empty());
    }

    // The whole stored list as the command box shows it.
    const auto stored = PowerOrderFilePath(PowerOrderKind::On);
    fuzz::WriteFile(stored, bytes);
    (void)ReadStoredCommandText(PowerOrderKind::On);

    if (parsed.status != PowerOrderLines::Status::Ok) {
        return 0;
    }
    // The files are written without a byte-order mark, so a first command that begins with U+FEFF
    // would read back as a mark followed by the rest of it.
    if (!parsed.lines.empty() && parsed.lines.front().starts_with("\xEF\xBB\xBF")) {
        return 0;
    }
    std::string text;
    for (const std::string& line : parsed.lines) {
        text += line;
        text += '\n';
    }
    const auto path = fuzz::Home() / "order.DAT";
    FUZZ_EXPECT(kTarget, WritePowerOrderFile(path, text, false));
    const PowerOrderLines again = ReadPowerOrderFile(path);
    FUZZ_EXPECT(kTarget, again.status == PowerOrderLines::Status::Ok);
    FUZZ_EXPECT(kTarget, again.lines == parsed.lines);
    return 0;
}

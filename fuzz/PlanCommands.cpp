// A plan's command file ("plans/<id>Plan.xml"): any bytes give a command list or a damaged file with
// no commands; what reads is written and read again into the same list.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "scenes/PlanFiles.h"

using namespace quorlen;

namespace {
constexpr const char* kTarget = "PlanCommands";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const PlanCommandList read = ParsePlanCommands(fuzz::AsText(data, size));
    if (read.damaged) {
        FUZZ_EXPECT(kTarget, read.commands.empty());
        return 0;
    }
    const std::string formatted = FormatPlanCommands(read.commands);
    const PlanCommandList again = ParsePlanCommands(formatted);
    FUZZ_EXPECT(kTarget, !again.damaged);
    FUZZ_EXPECT(kTarget, again.commands == read.commands);
    return 0;
}

// The clock-data parameter file ("GenerateXml.xml"): read, formatted, read again into the same sets.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "link/HexParameterXml.h"

using namespace quorlen;

namespace {
constexpr const char* kTarget = "ClockData";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    HexParameterContent content;
    std::string error;
    // A rejected input must leave the content at its default, with no half-filled sets.
    if (!ParseHexParameterXml(fuzz::AsText(data, size), content, &error)) {
        FUZZ_EXPECT(kTarget, content == HexParameterContent{});
        return 0;
    }
    // Formatted text must parse again to equal content, and formatting that gives identical text,
    // so one round trip reaches a fixed point.
    const std::string formatted = FormatHexParameterXml(content);
    HexParameterContent again;
    FUZZ_EXPECT(kTarget, ParseHexParameterXml(formatted, again, &error));
    FUZZ_EXPECT(kTarget, again == content);
    FUZZ_EXPECT(kTarget, FormatHexParameterXml(again) == formatted);
    return 0;
}

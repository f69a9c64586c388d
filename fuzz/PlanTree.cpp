// The plan tree file ("plans/tree.xml"): any bytes load or are refused with a notice; what loads is
// written and read again into the same tree.
#include <cstdint>
#include <optional>
#include <string>

#include "FuzzSupport.h"
#include "scenes/PlanFiles.h"

using namespace quorlen;

namespace {
constexpr const char* kTarget = "PlanTree";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CTreeCtrlXML tree;
    const PlanTreeLoad load = tree.LoadFromBytes(fuzz::AsText(data, size));
    if (!load) {
        FUZZ_EXPECT(kTarget,
                    !load.notice.empty() && tree.Items().empty() && tree.GetItemAttributes().empty());
        return 0;
    }
    const std::optional<std::string> formatted = tree.FormatXml();
    FUZZ_EXPECT(kTarget, formatted.has_value());
    CTreeCtrlXML again;
    FUZZ_EXPECT(kTarget, static_cast<bool>(again.LoadFromBytes(*formatted)));
    FUZZ_EXPECT(kTarget, again.GetItemAttributes() == tree.GetItemAttributes());
    FUZZ_EXPECT(kTarget, again.FormatXml() == formatted);
    return 0;
}

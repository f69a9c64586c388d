/*
 * Maps between device colour-space values and list positions through kColorSpaceValues.
 * SetColorSpace sends a chosen conversion and folds the device's answer into three outcomes.
 */
#include "model/ColorSpace.h"

#include <algorithm>

#include "link/CommunicateManager.h"
#include "link/LinkStatus.h"

namespace quorlen {

std::int32_t ColorSpaceToEntry(std::int32_t deviceValue) {
    // Linear search; for example, device value 18 gives entry 4, while 7 is not in the table and
    // comes back as 7.
    const auto it = std::find(kColorSpaceValues.begin(), kColorSpaceValues.end(), deviceValue);
    return it == kColorSpaceValues.end() ? deviceValue
                                         : static_cast<std::int32_t>(it - kColorSpaceValues.begin());
}

std::int32_t EntryToColorSpace(std::int32_t entry) {
    // Entry 4 gives 18; -1 or 7 come back unchanged.
    if (entry < 0 || entry >= static_cast<std::int32_t>(kColorSpaceValues.size())) {
        return entry;
    }
    return kColorSpaceValues[static_cast<std::size_t>(entry)];
}

ColorSpaceOutcome SetColorSpace(CCommunicateManager& link, std::uint32_t address, int item) {
    // The item is checked before it indexes the choices, so nothing is sent for an out-of-range
    // item.
    if (item < 0 || item >= static_cast<int>(kColorSpaceChoices.size())) {
        return ColorSpaceOutcome::Failed;
    }
    // Answer 0 means Set, -2 means Refused, and any other answer means Failed.
    switch (link.CmdWICS(address, kPrefixInput, kColorSpaceChoices[item].value)) {
    case 0:
        return ColorSpaceOutcome::Set;
    case -2:
        return ColorSpaceOutcome::Refused;
    default:
        return ColorSpaceOutcome::Failed;
    }
}

} // namespace quorlen

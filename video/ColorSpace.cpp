/*
 * Sends an input port's colour-space choice as WICS and maps the device's result code to an
 * outcome.
 */
#include "video/ColorSpace.h"

#include "link/CommunicateManager.h"
#include "link/LinkStatus.h"

namespace quorlen {

ColorSpaceOutcome SetColorSpace(std::uint32_t address, int item) {
    if (item < 0 || item >= static_cast<int>(kColorSpaceChoices.size())) {
        return ColorSpaceOutcome::Failed;
    }
    // Result 0 is Set, -2 is Refused, and any other code is Failed.
    switch (GetCommunicateManager()->CmdWICS(address, kPrefixInput, kColorSpaceChoices[item].value)) {
    case 0:
        return ColorSpaceOutcome::Set;
    case -2:
        return ColorSpaceOutcome::Refused;
    default:
        return ColorSpaceOutcome::Failed;
    }
}

} // namespace quorlen

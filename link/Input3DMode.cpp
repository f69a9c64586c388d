/*
 * Thin wrappers that run the 3D-mode commands RO3D, G3DM and WO3D on an input addressed through
 * FormatPortLabelX, plus a mapping from mode numbers to text keys. Queries return an empty
 * optional when the exchange fails, and the set returns the acknowledgement as a bool.
 */
#include "link/Input3DMode.h"

#include <string>

#include "link/CommandHandleToUI.h"
#include "link/CommandOnlySet.h"
#include "link/CommandSupportFunction.h"
#include "link/CommunicateManager.h"
#include "link/PortLabel.h"

namespace quorlen {

std::optional<std::int32_t> CmdRO3D(CCommunicateManager& link, std::uint32_t inputAddress) {
    const auto fields =
        link.TypedQueries().QueryCommand<std::string, 1>(FormatPortLabelX(inputAddress), "RO3D", {});
    if (!fields) {
        return std::nullopt;
    }
    // The single field is parsed by ParseInt32, and its result is returned unchanged.
    return CCommandHandleToUI::ParseInt32((*fields)[0]);
}

std::optional<std::int32_t> CmdRO3DChecked(CCommunicateManager& link, std::uint32_t inputAddress) {
    // When the support check says no, the command is not sent, and the caller sees the same empty
    // result as a failed query.
    if (!link.FunctionSupport().Supports3DSync(inputAddress)) {
        return std::nullopt;
    }
    return CmdRO3D(link, inputAddress);
}

std::optional<std::vector<std::int32_t>> CmdG3DM(CCommunicateManager& link, std::uint32_t inputAddress) {
    // The vector of integers from the typed layer is returned as it stands.
    return link.TypedQueries().QueryCommand(FormatPortLabelX(inputAddress), "G3DM", {}, true);
}

bool CmdWO3D(CCommunicateManager& link, std::uint32_t inputAddress, std::int32_t mode) {
    // The mode travels as its decimal text.
    return link.TypedSets().ExecuteSetCommand({std::to_string(mode)}, "WO3D", FormatPortLabelX(inputAddress));
}

// Only 0, 1 and 2 have keys of their own; any other value, negative ones included, maps to
// "strUnmode".
const char* Mode3DTextKey(std::int32_t mode) {
    switch (mode) {
    case 0:
        return "str2Dmode";
    case 1:
        return "str3Dmode1";
    case 2:
        return "str3Dmode2";
    default:
        return "strUnmode";
    }
}

} // namespace quorlen

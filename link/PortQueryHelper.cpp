/*
 * Wraps the double-input requests of one input port: SPTX goes through the link's typed sets and
 * GPTX through its typed queries, both addressed by the port's X label, while function 848 in the
 * link's support table decides whether GPTX is asked at all.
 */
#include "link/PortQueryHelper.h"

#include <string>
#include <utility>

#include "link/CommandHandleToUI.h"
#include "link/CommandOnlySet.h"
#include "link/CommandSupportFunction.h"
#include "link/CommunicateManager.h"
#include "link/PortLabel.h"

namespace quorlen {

CPortQueryHelper::~CPortQueryHelper() = default;

bool CPortQueryHelper::CmdSPTX(std::uint32_t address, std::int32_t first, std::int32_t second) const {
    return m_link.TypedSets().ExecuteSetCommand({std::to_string(first), std::to_string(second)}, "SPTX",
                                                FormatPortLabelX(address));
}

std::vector<std::int32_t> CPortQueryHelper::CmdGPTX(std::uint32_t address) const {
    auto values = m_link.TypedQueries().QueryCommand(FormatPortLabelX(address), "GPTX", {}, true);
    // A reply with any count but two is reported the same as no reply.
    if (!values || values->size() != 2) {
        return {};
    }
    return std::move(*values);
}

bool CPortQueryHelper::SupportsGPTX(const std::string& label) const {
    constexpr int kDoubleInputFunction = 848;
    return m_link.FunctionSupport().IsSupported(std::to_string(kDoubleInputFunction), label);
}

std::optional<std::int32_t> CPortQueryHelper::DoubleInputFlag(std::uint32_t address) const {
    if (!SupportsGPTX(FormatPortLabelX(address))) {
        return std::nullopt;
    }
    const auto values = CmdGPTX(address);
    if (values.empty()) {
        return std::nullopt;
    }
    return values[0];
}

bool CPortQueryHelper::IsDoubleInputOpen(std::uint32_t address) const {
    // The mask drops the sub-port code, so 0x00020005 asks about 5X; no answer compares unequal to
    // 1 and gives false.
    return DoubleInputFlag(address & 0xFFFFu) == 1;
}

} // namespace quorlen

/*
 * Asks the device whether a numbered function exists on a port. GFNS is sent with the function
 * number as its only argument and the port label as prefix. The reply, matched against that
 * number, must classify as supported. Supports3DSync is the fixed case of function 774 on an
 * input.
 */
#include "link/CommandSupportFunction.h"

#include "link/AbstractCommandManager.h"
#include "link/CommunicateManager.h"
#include "link/PortLabel.h"

namespace quorlen {

CCommandSupportFunction::~CCommandSupportFunction() = default;

bool CCommandSupportFunction::CheckFunction(const std::string& code, const std::string& argument,
                                            const std::string& prefix) const {
    const CAbstractCommandManager& core = m_link.TypedCore();
    // The device echoes the function number, not the command code, before its answer.
    return core.ClassifyReply(core.SendFrame({argument}, code, prefix), argument, false).category ==
           ReplyCategory::Supported;
}

bool CCommandSupportFunction::IsSupported(const std::string& functionNumber,
                                          const std::string& prefix) const {
    return CheckFunction("GFNS", functionNumber, prefix);
}

bool CCommandSupportFunction::Supports3DSync(std::uint32_t inputAddress) const {
    // The input address is turned into its port label, which prefixes the query.
    return IsSupported("774", FormatPortLabelX(inputAddress));
}

} // namespace quorlen

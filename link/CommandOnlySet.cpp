/*
 * Sends a set command through the owning link's typed core, classifies the reply against the
 * command code, and counts only an acknowledged reply as success.
 */
#include "link/CommandOnlySet.h"

#include "link/AbstractCommandManager.h"
#include "link/CommunicateManager.h"

namespace quorlen {

CCommandOnlySet::~CCommandOnlySet() = default;

bool CCommandOnlySet::ExecuteSetCommand(const std::vector<std::string>& args, const std::string& code,
                                        const std::string& prefix) const {
    const CAbstractCommandManager& core = m_link.TypedCore();
    // A reply of any other category, including a failed send, gives false.
    return core.ClassifyReply(core.SendFrame(args, code, prefix), code, false).category ==
           ReplyCategory::Acknowledged;
}

} // namespace quorlen

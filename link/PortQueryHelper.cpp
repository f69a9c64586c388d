#include "link/PortQueryHelper.h"

#include <string>

#include "link/CommandOnlySet.h"
#include "link/PortLabel.h"

namespace quorlen {

CPortQueryHelper::~CPortQueryHelper() = default;

bool CPortQueryHelper::CmdSPTX(std::uint32_t address, std::int32_t first, std::int32_t second) const {
    return GetCommandOnlySet()->ExecuteSetCommand({std::to_string(first), std::to_string(second)}, "SPTX",
                                                  FormatPortLabelX(address));
}

CPortQueryHelper* GetPortQueryHelper() {
    return &CPortQueryHelper::GetInstance();
}

} // namespace quorlen

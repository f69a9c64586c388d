#pragma once
// Typed set commands: true only when the device acknowledges with RTOK.
#include <string>
#include <vector>

#include "link/ManagerFactory.h"

namespace quorlen {

class CCommandOnlySet : public ManagerFactory<CCommandOnlySet> {
public:
    virtual ~CCommandOnlySet();

    bool ExecuteSetCommand(const std::vector<std::string>& args, const std::string& code,
                           const std::string& prefix) const;

protected:
    friend class ManagerFactory<CCommandOnlySet>;
    CCommandOnlySet() = default;
};

CCommandOnlySet* GetCommandOnlySet();

} // namespace quorlen

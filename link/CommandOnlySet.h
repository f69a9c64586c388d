#pragma once
// Typed set commands: true only when the device acknowledges with RTOK.
#include <string>
#include <vector>

namespace quorlen {

class CCommunicateManager;

class CCommandOnlySet {
public:
    // Sets through `link`, which owns this object.
    explicit CCommandOnlySet(CCommunicateManager& link) : m_link(link) {}
    virtual ~CCommandOnlySet();
    CCommandOnlySet(const CCommandOnlySet&) = delete;
    CCommandOnlySet& operator=(const CCommandOnlySet&) = delete;

    bool ExecuteSetCommand(const std::vector<std::string>& args, const std::string& code,
                           const std::string& prefix) const;

private:
    CCommunicateManager& m_link;
};

} // namespace quorlen

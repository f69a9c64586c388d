#pragma once
// Whether the device supports a numbered function on a port (GFNS), asked with the port's label.
#include <cstdint>
#include <string>

namespace quorlen {

class CCommunicateManager;

class CCommandSupportFunction {
public:
    // Asks through `link`, which owns this object.
    explicit CCommandSupportFunction(CCommunicateManager& link) : m_link(link) {}
    virtual ~CCommandSupportFunction();
    CCommandSupportFunction(const CCommandSupportFunction&) = delete;
    CCommandSupportFunction& operator=(const CCommandSupportFunction&) = delete;

    // True when the device answers "supported" to <prefix,code,argument>.
    virtual bool CheckFunction(const std::string& code, const std::string& argument,
                               const std::string& prefix) const;
    // GFNS with the function number (decimal text) on the port named by `prefix`.
    virtual bool IsSupported(const std::string& functionNumber, const std::string& prefix) const;

    // Function 774 on an input port: whether its 3D-sync mode may be read.
    bool Supports3DSync(std::uint32_t inputAddress) const;

private:
    CCommunicateManager& m_link;
};

// The function checks of the link the context owns, for code not handed its link yet.
CCommandSupportFunction* GetCommandSupportFunction();

} // namespace quorlen

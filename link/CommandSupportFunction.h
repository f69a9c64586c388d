#pragma once
// Whether the device supports a numbered function on a port (GFNS), asked with the port's label.
#include <cstdint>
#include <string>

#include "link/ManagerFactory.h"

namespace quorlen {

class CCommandSupportFunction : public ManagerFactory<CCommandSupportFunction> {
public:
    virtual ~CCommandSupportFunction();

    // True when the device answers "supported" to <prefix,code,argument>.
    virtual bool CheckFunction(const std::string& code, const std::string& argument,
                               const std::string& prefix) const;
    // GFNS with the function number (decimal text) on the port named by `prefix`.
    virtual bool IsSupported(const std::string& functionNumber, const std::string& prefix) const;

protected:
    friend class ManagerFactory<CCommandSupportFunction>;
    CCommandSupportFunction() = default;
};

CCommandSupportFunction* GetCommandSupportFunction();

// Function 774 on an input port: whether its 3D-sync mode may be read.
bool Supports3DSync(std::uint32_t inputAddress);

} // namespace quorlen

#pragma once
// Typed requests about one input port that the port menus share.
#include <cstdint>

#include "link/ManagerFactory.h"

namespace quorlen {

class CPortQueryHelper : public ManagerFactory<CPortQueryHelper> {
public:
    virtual ~CPortQueryHelper();

    // SPTX with the two values on the input's label; true only on RTOK. (1, 2) opens the double input,
    // (0, 2) closes it.
    bool CmdSPTX(std::uint32_t address, std::int32_t first, std::int32_t second) const;

protected:
    friend class ManagerFactory<CPortQueryHelper>;
    CPortQueryHelper() = default;
};

CPortQueryHelper* GetPortQueryHelper();

} // namespace quorlen

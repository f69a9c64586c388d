#pragma once
// One SendCommand exchange and its reply values, for command methods that read values by position.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "link/LinkStatus.h"

namespace quorlen {

class CCommunicateManager;

class IntReply {
public:
    // Sends `code` with the integer arguments through SendCommand.
    static IntReply Ask(CCommunicateManager& link, const char* code, std::initializer_list<std::int32_t> args,
                        int prefixType, std::uint32_t unit);

    int Status() const { return m_status; }
    // A data reply carrying at least `count` values. A failure, a bare acknowledgement or a reply cut short
    // is not, so a method never reads a value the device did not send.
    bool Has(std::size_t count) const {
        return !IsFailureStatus(m_status) && m_status >= 0 && static_cast<std::size_t>(m_status) >= count;
    }
    std::int32_t operator[](std::size_t i) const { return m_values[i]; }

private:
    int m_status = kStatusFailure;
    std::vector<std::int32_t> m_values;
};

} // namespace quorlen

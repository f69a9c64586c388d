#pragma once
// The edge-blend output list: which blend input port each blend output port is mapped to. Filled once
// with fixed ports (CBlendInputManager::InitPorts); the blend settings dialog reads and sets the pairs.
#include <cstdint>
#include <mutex>
#include <vector>

namespace quorlen {

struct BlendOutPort {
    std::int32_t output = 0; // output port number
    std::int32_t input = 0;  // mapped input port number, 0 none

    bool operator==(const BlendOutPort&) const = default;
};

class CBlendOutputManager {
public:
    int GetCount() const;
    void AddPort(const BlendOutPort& port);
    // -1 for an index outside the list.
    int GetOutputAt(int index) const;
    int GetInputAt(int index) const;
    // The input comes first; an index outside the list changes nothing.
    void SetInputAt(int input, int index);

private:
    bool IsIndexLocked(int index) const;

    mutable std::mutex m_mutex;
    std::vector<BlendOutPort> m_ports;
};

CBlendOutputManager* GetBlendOutputManager();

} // namespace quorlen

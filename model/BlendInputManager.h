#pragma once
// The edge-blend input list: the input port numbers the blend settings dialog offers.
#include <cstdint>
#include <mutex>
#include <vector>

namespace quorlen {

class CBlendOutputManager;

struct BlendInPort {
    std::int32_t port = 0; // input port number

    bool operator==(const BlendInPort&) const = default;
};

class CBlendInputManager {
public:
    // Appends inputs 1 to 15 to this list and the unmapped outputs 1 to 17 to the blend output list.
    void InitPorts();
    void InitPorts(CBlendOutputManager& outputs);

    int GetCount() const;
    // -1 for an index outside the list.
    int GetPortAt(int index) const;

private:
    mutable std::mutex m_mutex;
    std::vector<BlendInPort> m_ports;
};

CBlendInputManager* GetBlendInputManager();

} // namespace quorlen

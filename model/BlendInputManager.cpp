/*
 * Holds the fixed blend input port numbers; initialising it also fills the blend output list. Each
 * method takes this list's mutex only for its own access. InitPorts releases that lock before
 * calling outputs.AddPort, which locks the output list's own mutex.
 */
#include "model/BlendInputManager.h"

#include "model/BlendOutputManager.h"
#include "model/ModelParts.h"

namespace quorlen {

namespace {

constexpr int kBlendInputs = 15;
constexpr int kBlendOutputs = 17;
} // namespace

void CBlendInputManager::InitPorts() {
    InitPorts(*GetBlendOutputManager());
}

void CBlendInputManager::InitPorts(CBlendOutputManager& outputs) {
    {
        std::lock_guard lock(m_mutex);
        for (int port = 1; port <= kBlendInputs; ++port) {
            m_ports.push_back(BlendInPort{port});
        }
    }
    for (int port = 1; port <= kBlendOutputs; ++port) {
        // Every output starts with input 0, meaning unmapped.
        outputs.AddPort(BlendOutPort{port, 0});
    }
}

int CBlendInputManager::GetCount() const {
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_ports.size());
}

int CBlendInputManager::GetPortAt(int index) const {
    std::lock_guard lock(m_mutex);
    // Rejects a negative index before the size_t cast, so -1 cannot wrap around to a large index.
    if (index < 0 || static_cast<std::size_t>(index) >= m_ports.size()) {
        return -1;
    }
    return m_ports[static_cast<std::size_t>(index)].port;
}

CBlendInputManager* GetBlendInputManager() {
    return ContextBinding<ModelParts>::Get().blendInputs.get();
}

} // namespace quorlen

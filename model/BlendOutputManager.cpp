/*
 * Keeps the output-to-input pairs under one mutex; every public method locks it for the whole
 * access. The private check runs under that lock.
 */
#include "model/BlendOutputManager.h"

#include "model/ModelParts.h"

namespace quorlen {

// The caller must already hold m_mutex. A negative index is rejected before the size_t cast, so -1
// cannot wrap.
bool CBlendOutputManager::IsIndexLocked(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < m_ports.size();
}

int CBlendOutputManager::GetCount() const {
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_ports.size());
}

void CBlendOutputManager::AddPort(const BlendOutPort& port) {
    std::lock_guard lock(m_mutex);
    m_ports.push_back(port);
}

int CBlendOutputManager::GetOutputAt(int index) const {
    std::lock_guard lock(m_mutex);
    // -1 marks an index outside the list; it is distinct from input 0, which means unmapped.
    return IsIndexLocked(index) ? m_ports[static_cast<std::size_t>(index)].output : -1;
}

int CBlendOutputManager::GetInputAt(int index) const {
    std::lock_guard lock(m_mutex);
    return IsIndexLocked(index) ? m_ports[static_cast<std::size_t>(index)].input : -1;
}

// The input comes first and the index second.
void CBlendOutputManager::SetInputAt(int input, int index) {
    std::lock_guard lock(m_mutex);
    if (IsIndexLocked(index)) {
        m_ports[static_cast<std::size_t>(index)].input = input;
    }
}

CBlendOutputManager* GetBlendOutputManager() {
    return ContextBinding<ModelParts>::Get().blendOutputs.get();
}

} // namespace quorlen

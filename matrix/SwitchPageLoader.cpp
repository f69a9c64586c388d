#include "matrix/SwitchPageLoader.h"

#include <utility>

#include "model/InputManager.h"
#include "model/OutputManager.h"

namespace quorlen {

SwitchPageLoader::SwitchPageLoader(Sinks sinks) : m_sinks(std::move(sinks)) {}

void SwitchPageLoader::LoadInputVolumes(int matrixInputCount) {
    LoadPortVolumes(*GetMatrixInputManager(), matrixInputCount, false);
    if (m_sinks.volumes) {
        m_sinks.volumes();
    }
}

void SwitchPageLoader::LoadOutputVolumes(int matrixOutputCount) {
    LoadPortVolumes(*GetMatrixOutputManager(), matrixOutputCount, true);
    if (m_sinks.volumes) {
        m_sinks.volumes();
    }
}

void SwitchPageLoader::LoadOutputTree() {
    if (m_sinks.tree) {
        m_sinks.tree(BuildOutputTreeEntries(*GetMatrixOutputManager()));
    }
}

void SwitchPageLoader::LoadBlockedCrosspoints() {
    BlockedCrosspoints blocked = quorlen::LoadBlockedCrosspoints(*GetMatrixInputManager());
    if (m_sinks.blocked) {
        m_sinks.blocked(std::move(blocked));
    }
}

} // namespace quorlen

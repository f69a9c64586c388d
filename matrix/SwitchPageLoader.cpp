/*
 * Forwards each load that the switch page target asks for to the matrix load functions, using the
 * parts' link and matrix lists, then calls the matching sink when the page installed one. The
 * volume loads write into the lists and only notify through their sink; the tree and blocked loads
 * hand what they built to theirs.
 */
#include "matrix/SwitchPageLoader.h"

#include <utility>

#include "model/ModelParts.h"

namespace quorlen {

SwitchPageLoader::SwitchPageLoader(ModelParts& parts, Sinks sinks)
    : m_parts(parts), m_sinks(std::move(sinks)) {}

void SwitchPageLoader::LoadInputVolumes(int matrixInputCount) {
    LoadPortVolumes(*m_parts.link, *m_parts.matrixInputs, matrixInputCount, false);
    if (m_sinks.volumes) {
        m_sinks.volumes();
    }
}

void SwitchPageLoader::LoadOutputVolumes(int matrixOutputCount) {
    LoadPortVolumes(*m_parts.link, *m_parts.matrixOutputs, matrixOutputCount, true);
    if (m_sinks.volumes) {
        m_sinks.volumes();
    }
}

void SwitchPageLoader::LoadOutputTree() {
    if (m_sinks.tree) {
        m_sinks.tree(BuildOutputTreeEntries(*m_parts.matrixOutputs));
    }
}

void SwitchPageLoader::LoadBlockedCrosspoints() {
    // The qualified name reaches the free function, which this member's own name would otherwise
    // hide.
    BlockedCrosspoints blocked = quorlen::LoadBlockedCrosspoints(*m_parts.link, *m_parts.matrixInputs);
    if (m_sinks.blocked) {
        m_sinks.blocked(std::move(blocked));
    }
}

} // namespace quorlen

/*
 * Builds and tears down the model's parts and wires each manager to the link and to its partner
 * port list. Inputs is paired with outputs, outputs with matrix inputs, matrix inputs with matrix
 * outputs, and matrix outputs with matrix inputs. MakeMissing rebuilds only the parts that were
 * released, with the same arguments as the constructor.
 */
#include "model/ModelParts.h"

#include "link/HexParameterFile.h"
#include "model/MachinePanelTool.h"

namespace quorlen {

namespace {

// Only a part that is not alive is remade, so a live part keeps its contents.
template <class T, class... Parts> void makeMissing(ContextPart<T>& part, Parts&... parts) {
    if (!part.Alive()) {
        part.Replace(std::make_unique<T>(parts...));
    }
}

} // namespace

// Members are initialised in declaration order, so inputs is handed the outputs ContextPart before
// that part's object is built. What each manager receives is the ContextPart itself.
ModelParts::ModelParts(const TimeScope& time)
    : link(std::make_unique<CCommunicateManager>(time)),
      inputs(std::make_unique<CInputManager>(link, outputs)),
      outputs(std::make_unique<COutputManager>(link, matrixInputs)),
      matrixInputs(std::make_unique<CInputManager>(link, matrixOutputs)),
      matrixOutputs(std::make_unique<COutputManager>(link, matrixInputs)),
      blendInputs(std::make_unique<CBlendInputManager>()),
      blendOutputs(std::make_unique<CBlendOutputManager>()),
      syncPorts(std::make_unique<C3dSyncPortManager>()), ctrlCard(std::make_unique<CCtrlCard>()),
      wallSyncStatus(std::make_unique<CWallSyncStatus>()),
      subtitles(std::make_unique<CSubtitleGroupCache>(link)),
      runner(std::make_unique<CInitialManager>(*this)), m_time(time),
      m_hexParameters(std::make_unique<CHexParameterFile>(link)),
      m_machinePanel(std::make_unique<CMachinePanelTool>()), m_linkScope(link), m_scope(*this) {}

ModelParts::~ModelParts() {
    // Still bound while the runner stops its workers and releases the rest.
    runner.Release();
    // After the runner, the rest are released one by one, and m_log comes last.
    link.Release();
    inputs.Release();
    outputs.Release();
    ctrlCard.Release();
    matrixInputs.Release();
    matrixOutputs.Release();
    blendInputs.Release();
    blendOutputs.Release();
    syncPorts.Release();
    wallSyncStatus.Release();
    subtitles.Release();
    m_machinePanel.Release();
    m_hexParameters.Release();
    m_log.Release();
}

} // namespace quorlen

namespace quorlen {

// Follows the constructor's order: the link first and the runner last, once every part it drives
// exists again. The log is remade here too, unlike in the constructor.
void ModelParts::MakeMissing() {
    makeMissing(link, m_time);
    makeMissing(inputs, link, outputs);
    makeMissing(outputs, link, matrixInputs);
    makeMissing(matrixInputs, link, matrixOutputs);
    makeMissing(matrixOutputs, link, matrixInputs);
    makeMissing(blendInputs);
    makeMissing(blendOutputs);
    makeMissing(syncPorts);
    makeMissing(ctrlCard);
    makeMissing(wallSyncStatus);
    makeMissing(m_log);
    makeMissing(m_hexParameters, link);
    makeMissing(m_machinePanel);
    makeMissing(subtitles, link);
    makeMissing(runner, *this);
}

} // namespace quorlen

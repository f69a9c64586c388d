#pragma once
// The device link, the model's managers and the task runner, as the application's context owns them:
// made together, handed to the parts that register, and deleted at shutdown in the runner's fixed order.
// While an object of this class lives, the getters of these managers return its parts.
#include "base/LogManager.h"
#include "link/CommunicateManager.h"
#include "model/3dSyncPortManager.h"
#include "model/BlendInputManager.h"
#include "model/BlendOutputManager.h"
#include "model/CtrlCard.h"
#include "model/InitialManager.h"
#include "model/InputManager.h"
#include "model/OutputManager.h"
#include "model/SubtitleGroupCache.h"
#include "model/WallSyncStatus.h"
#include "platform/ContextPart.h"
#include "platform/TimeScope.h"

namespace quorlen {

class CHexParameterFile;
class CMachinePanelTool;

class ModelParts {
public:
    // Makes every part (empty; CInitialManager::CreateManagers gives them their first contents); the
    // communication log is made by its first use, once the data folder is settled. The link and the
    // runner wait on the clock and waits of `time`, which outlives the parts.
    explicit ModelParts(const TimeScope& time);
    // The runner first (its DestroyManagers releases the others in their order), then what is left, the
    // log last: the others may still write to it on their way out.
    ~ModelParts();
    ModelParts(const ModelParts&) = delete;
    ModelParts& operator=(const ModelParts&) = delete;

    // Makes each part that was released again, empty (a start of the managers after a stop).
    void MakeMissing();

    // The communication log.
    ContextPart<CLogManager>& Log() { return m_log; }
    // The clock data file the clock dialogs read and write.
    ContextPart<CHexParameterFile>& HexParameters() { return m_hexParameters; }
    // The device's chassis picture and card slots.
    ContextPart<CMachinePanelTool>& MachinePanel() { return m_machinePanel; }
    const TimeScope& Time() const { return m_time; }

    ContextPart<CCommunicateManager> link;
    ContextPart<CInputManager> inputs;
    ContextPart<COutputManager> outputs;
    ContextPart<CInputManager> matrixInputs;
    ContextPart<COutputManager> matrixOutputs;
    ContextPart<CBlendInputManager> blendInputs;
    ContextPart<CBlendOutputManager> blendOutputs;
    ContextPart<C3dSyncPortManager> syncPorts;
    ContextPart<CCtrlCard> ctrlCard;
    ContextPart<CWallSyncStatus> wallSyncStatus;
    ContextPart<CSubtitleGroupCache> subtitles;
    ContextPart<CInitialManager> runner;

private:
    const TimeScope& m_time;
    ContextPart<CLogManager> m_log{MadeOnFirstRead{}};
    ContextPart<CHexParameterFile> m_hexParameters;
    ContextPart<CMachinePanelTool> m_machinePanel;
    // What the getters kept for code not handed these parts read.
    ContextBinding<ContextPart<CCommunicateManager>>::Scope m_linkScope;
    ContextBinding<ContextPart<CLogManager>>::Scope m_logScope{m_log};
    ContextBinding<ContextPart<CHexParameterFile>>::Scope m_hexParametersScope{m_hexParameters};
    ContextBinding<ContextPart<CMachinePanelTool>>::Scope m_machinePanelScope{m_machinePanel};
    ContextBinding<ModelParts>::Scope m_scope;
};

} // namespace quorlen

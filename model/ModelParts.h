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

class ModelParts {
public:
    // Makes every part (empty; CInitialManager::CreateManagers gives them their first contents). The
    // communication log is kept on `shelf`, which the getter of the log reads; the link and the runner
    // wait on the clock and waits of `time`. Both outlive the parts.
    ModelParts(ContextShelf& shelf, const TimeScope& time);
    // The runner first (its DestroyManagers releases the others in their order), then what is left.
    ~ModelParts();
    ModelParts(const ModelParts&) = delete;
    ModelParts& operator=(const ModelParts&) = delete;

    // Makes each part that was released again, empty (a start of the managers after a stop).
    void MakeMissing();

    // The communication log.
    ContextPart<CLogManager>& Log() { return m_shelf.Part<CLogManager>(); }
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
    ContextShelf& m_shelf;
    const TimeScope& m_time;
    ContextBinding<ContextPart<CCommunicateManager>>::Scope m_linkScope;
    ContextBinding<ModelParts>::Scope m_scope;
};

} // namespace quorlen

#pragma once
// The parts of the subsystems above the shell that the program keeps beside the application's context:
// the wall and matrix scene stores and the network camera list. The shell cannot name them, so the
// composition root owns them and hands them to the registrations; while an object of this class lives, the
// getters kept for code not handed them read its parts.
#include <memory>

#include "matrix/MartixSceneManager.h"
#include "platform/ContextPart.h"
#include "scenes/BaseSceneManager.h"
#include "video/NetCameras.h"

namespace quorlen {

class SubsystemParts {
public:
    // Every part made (the stores empty: the task runner's start of the managers reads their files).
    SubsystemParts();
    // The matrix store, then the wall store, then the cameras. A holder of a store (the loads' targets)
    // then finds it empty.
    ~SubsystemParts();
    SubsystemParts(const SubsystemParts&) = delete;
    SubsystemParts& operator=(const SubsystemParts&) = delete;

    ContextPart<CBaseSceneManager>& WallScenes() { return *m_wallScenes; }
    ContextPart<CMartixSceneManager>& MatrixScenes() { return *m_matrixScenes; }
    ContextPart<CCameraManager>& Cameras() { return m_cameras; }

    // The stores themselves, for the loads' targets, which the task runner may keep after these end.
    std::shared_ptr<ContextPart<CBaseSceneManager>> SharedWallScenes() const { return m_wallScenes; }
    std::shared_ptr<ContextPart<CMartixSceneManager>> SharedMatrixScenes() const { return m_matrixScenes; }

private:
    ContextPart<CCameraManager> m_cameras{std::make_unique<CCameraManager>()};
    std::shared_ptr<ContextPart<CBaseSceneManager>> m_wallScenes;
    std::shared_ptr<ContextPart<CMartixSceneManager>> m_matrixScenes;
    ContextBinding<ContextPart<CCameraManager>>::Scope m_camerasScope{m_cameras};
    ContextBinding<ContextPart<CBaseSceneManager>>::Scope m_wallScenesScope{*m_wallScenes};
    ContextBinding<ContextPart<CMartixSceneManager>>::Scope m_matrixScenesScope{*m_matrixScenes};
};

} // namespace quorlen

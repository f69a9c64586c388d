/*
 * Makes the two scene stores as shared parts, so the loads' targets can hold them, and releases
 * all three parts in the destructor body.
 */
#include "mainwindow/SubsystemParts.h"

namespace quorlen {

SubsystemParts::SubsystemParts()
    : m_wallScenes(std::make_shared<ContextPart<CBaseSceneManager>>(std::make_unique<CBaseSceneManager>())),
      m_matrixScenes(
          std::make_shared<ContextPart<CMartixSceneManager>>(std::make_unique<CMartixSceneManager>())) {}

SubsystemParts::~SubsystemParts() {
    m_matrixScenes->Release();
    m_wallScenes->Release();
    m_cameras.Release();
}

} // namespace quorlen

/*
 * Keeps the connected device's sub-type in an atomic so worker threads can read it, and gives the
 * executable's folder with a slash appended.
 */
#include "shell/GlobalManager.h"

#include "shell/SharedUtils.h"

namespace quorlen {

void CGlobalManager::SetDeviceSubType(std::int32_t subType) {
    m_deviceSubType.store(subType);
}

std::int32_t CGlobalManager::GetDeviceSubType() const {
    return m_deviceSubType.load();
}

std::string CGlobalManager::GetAppFolder() const {
    return GetModuleDirectory() + "/";
}

} // namespace quorlen

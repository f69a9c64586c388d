/*
 * Reads each wall's base-map value from the device and answers whether that wall's base-map dialog
 * may open. A load empties the values, checks for the function, reads the six walls without
 * holding the lock, then puts the list in place in one step.
 */
#include "model/WallBackgroundState.h"

#include "link/CommandConventions.h"
#include "link/CommunicateManager.h"
#include "platform/ContextPart.h"

namespace quorlen {

void CWallBackgroundState::LoadFromDevice(CCommunicateManager& link) {
    {
        std::lock_guard lock(m_mutex);
        m_values.clear();
    }
    // The exchanges run without the lock: readers never wait for the device.
    if (!IsAccepted(link.CmdGFNS(kUnitDevice, kPrefixNone, kFunction))) {
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        m_loaded = true;
    }
    std::vector<std::int32_t> values;
    for (int wall = 0; wall < kWallCount; ++wall) {
        int value = 0;
        // The status is not checked; the wall keeps the 0 that value starts with unless the call
        // writes it.
        link.CmdGBGN(kUnitDevice, kPrefixNone, wall, value);
        values.push_back(value);
    }
    std::lock_guard lock(m_mutex);
    m_values = std::move(values);
}

bool CWallBackgroundState::IsLoaded() const {
    std::lock_guard lock(m_mutex);
    return m_loaded;
}

std::int32_t CWallBackgroundState::GetWallBackground(int wall) const {
    std::lock_guard lock(m_mutex);
    if (wall < 0 || static_cast<std::size_t>(wall) >= m_values.size()) {
        return 0;
    }
    return m_values[static_cast<std::size_t>(wall)];
}

bool CWallBackgroundState::AllowsDialog(int wall) const {
    // During a load the values are empty and read as 0, so the dialog stays closed until the new
    // values are in place.
    return IsLoaded() && GetWallBackground(wall) >= 1;
}

CWallBackgroundState* GetWallBackgroundState() {
    return ContextBinding<ContextPart<CWallBackgroundState>>::Get().get();
}

} // namespace quorlen

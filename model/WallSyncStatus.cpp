/*
 * Holds the device's wall-sync support flag and one value per wall behind a mutex: Refresh queries
 * the device over the link and swaps in a new snapshot, while IsSupported and GetStatus read it
 * from any thread.
 */
#include "model/WallSyncStatus.h"

#include "link/CommunicateManager.h"
#include "link/LinkStatus.h"
#include "model/ModelParts.h"

namespace quorlen {

namespace {
constexpr std::int32_t kFunctionWallSync = 784;
} // namespace

void CWallSyncStatus::Refresh(CCommunicateManager& link) {
    {
        // Cleared first, so while the device is being queried GetStatus gives 0 for every wall.
        std::lock_guard lock(m_mutex);
        m_values.clear();
    }
    if (!IsAccepted(link.CmdGFNS(kUnitDevice, kPrefixNone, kFunctionWallSync))) {
        std::lock_guard lock(m_mutex);
        m_supported = 0;
        return;
    }
    // The values are gathered without the lock, so readers are not held up while the device
    // replies.
    std::vector<std::int32_t> values;
    for (int wall = 0; wall < kWallCount; ++wall) {
        std::int32_t value = 0;
        link.CmdRRPE(kUnitDevice, kPrefixNone, wall, value);
        values.push_back(value);
    }
    std::lock_guard lock(m_mutex);
    m_supported = 1;
    m_values = std::move(values);
}

int CWallSyncStatus::IsSupported() const {
    std::lock_guard lock(m_mutex);
    return m_supported;
}

int CWallSyncStatus::GetStatus(int wallIndex) const {
    std::lock_guard lock(m_mutex);
    if (wallIndex < 0 || static_cast<std::size_t>(wallIndex) >= m_values.size()) {
        return 0;
    }
    return m_values[static_cast<std::size_t>(wallIndex)];
}

CWallSyncStatus* GetWallSyncStatus() {
    return ContextBinding<ModelParts>::Get().wallSyncStatus.get();
}

} // namespace quorlen

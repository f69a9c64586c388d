#pragma once
// Per wall, the device's preview-synchronisation flag, and whether the device has the function at all.
#include <cstdint>
#include <mutex>
#include <vector>

namespace quorlen {

class CCommunicateManager;

class CWallSyncStatus {
public:
    static constexpr int kWallCount = 6;

    // Re-reads the support (function 784) and, when supported, the value of every wall.
    void Refresh(CCommunicateManager& link);

    int IsSupported() const;
    // The wall's value; 0 for a wall beyond the values read.
    int GetStatus(int wallIndex) const;

private:
    mutable std::mutex m_mutex;
    int m_supported = 0;
    std::vector<std::int32_t> m_values;
};

CWallSyncStatus* GetWallSyncStatus();

} // namespace quorlen

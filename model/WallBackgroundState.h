#pragma once
// Per wall, the device's base-map value (GBGN), read after each start-up load when the device has the
// base-map function (771). A value of 1 or more lets the operator open the base-map dialog for that wall.
#include <cstdint>
#include <mutex>
#include <vector>

namespace quorlen {

class CCommunicateManager;

class CWallBackgroundState {
public:
    static constexpr int kWallCount = 6;
    static constexpr std::int32_t kFunction = 771;

    // Empties the values, then, when the device has the function, sets the loaded flag (never cleared)
    // and reads walls A to F in order; a failed read keeps 0 for its wall.
    void LoadFromDevice(CCommunicateManager& link);

    bool IsLoaded() const;
    // The wall's value; 0 for an index the values do not reach.
    std::int32_t GetWallBackground(int wall) const;
    // Whether the base-map dialog may open for the wall.
    bool AllowsDialog(int wall) const;

private:
    mutable std::mutex m_mutex;
    bool m_loaded = false;
    std::vector<std::int32_t> m_values;
};

// The application context's state.
CWallBackgroundState* GetWallBackgroundState();

} // namespace quorlen

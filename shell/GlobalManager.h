#pragma once
// Small process-wide state: the sub-type of the connected device and the program folder.
#include <atomic>
#include <cstdint>
#include <string>

namespace quorlen {

class CGlobalManager {
public:
    // 0 or 1, set when a device is identified; read by the splice, synchronisation and ribbon code.
    void SetDeviceSubType(std::int32_t subType);
    std::int32_t GetDeviceSubType() const;

    // The folder of the executable with a trailing "/".
    std::string GetAppFolder() const;

private:
    std::atomic<std::int32_t> m_deviceSubType{0}; // set on the GUI thread, read by workers
};

} // namespace quorlen

#include "base/DeviceFolder.h"

#include <mutex>

#include "platform/Paths.h"

namespace quorlen {

namespace {
std::mutex g_folderMutex;
std::string g_folderName;
} // namespace

std::string GetDeviceFolderName() {
    std::lock_guard lock(g_folderMutex);
    return g_folderName;
}

void SetDeviceFolderName(const std::string& name) {
    std::lock_guard lock(g_folderMutex);
    g_folderName = name;
}

std::filesystem::path DeviceInfoFolder() {
    return ConfigFolder() / "DeviceInfo";
}

std::filesystem::path CurrentDeviceFolder() {
    return DeviceInfoFolder() / GetDeviceFolderName();
}

} // namespace quorlen

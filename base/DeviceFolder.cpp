#include "base/DeviceFolder.h"

#include "platform/GuardedValue.h"
#include "platform/Paths.h"

namespace quorlen {

namespace {
GuardedValue<std::string> g_folderName;
} // namespace

std::string GetDeviceFolderName() {
    return g_folderName.Get();
}

void SetDeviceFolderName(const std::string& name) {
    g_folderName.Set(name);
}

std::filesystem::path DeviceInfoFolder() {
    return ConfigFolder() / "DeviceInfo";
}

std::filesystem::path CurrentDeviceFolder() {
    return DeviceInfoFolder() / GetDeviceFolderName();
}

} // namespace quorlen

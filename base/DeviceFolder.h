#pragma once
// The per-device folder below "<config>/DeviceInfo": named after the device code ("%d-%d-%d-%d"),
// empty until a device is identified. Replaced on the GUI thread, read from every thread.
#include <filesystem>
#include <string>

namespace quorlen {

std::string GetDeviceFolderName();
void SetDeviceFolderName(const std::string& name);

// "<config>/DeviceInfo" and "<config>/DeviceInfo/<device folder name>".
std::filesystem::path DeviceInfoFolder();
std::filesystem::path CurrentDeviceFolder();

} // namespace quorlen

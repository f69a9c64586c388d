#pragma once
// The operator's list of IP cameras, one file for every device ("NetCameraDevice.xml" in DeviceInfo).
// Passwords are kept protected in the file and in clear only in memory.
#include <filesystem>
#include <string>
#include <vector>

namespace quorlen {

// One stored camera; texts are UTF-8. Nothing is validated and duplicates are allowed.
struct CNetCamera {
    std::string camera_name;
    std::string rtsp_url;
    std::string ip;
    std::string user_name;
    std::string password;

    bool operator==(const CNetCamera&) const = default;
};

using NetCameraList = std::vector<CNetCamera>;

inline constexpr const char* kNetCameraBaseName = "NetCameraDevice";

struct NetCameraLoad {
    NetCameraList cameras;
    bool unreadable = false; // the file exists but is not a camera list; it is left as it is
};

enum class NetCameraSave {
    Saved,
    CannotWrite,   // folder or file could not be written; the old file is unchanged
    CannotProtect, // the password key could not be made or read; nothing was written
};

// "<config>/DeviceInfo/<baseName>.xml".
std::filesystem::path NetCameraFilePath(const std::string& baseName);

// A missing file is an empty list. A password that is not one of ours is taken as it stands.
NetCameraLoad LoadNetCameras(const std::string& baseName);
// Replaces the file as a whole, creating its folder; passwords are stored protected.
NetCameraSave SaveNetCameras(const NetCameraList& cameras, const std::string& baseName);

// The camera list's store, kept by the application's context.
class CCameraManager {
public:
    NetCameraLoad Load() const { return LoadNetCameras(kNetCameraBaseName); }
    NetCameraSave Save(const NetCameraList& cameras) const {
        return SaveNetCameras(cameras, kNetCameraBaseName);
    }
};

// The store the running application's context keeps; fails loudly once the context has released it.
CCameraManager* GetCameraManager();

} // namespace quorlen

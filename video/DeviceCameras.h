#pragma once
// The cameras the device itself keeps (not the operator's stored list): their count, each camera's
// address, its one or two stream addresses and the three values the device reports per stream for OVTM
// and OVMD. A place whose address is "0" holds no camera and is skipped. The read stops at the first
// request the device refuses or leaves unanswered; what was read in full before it is kept.
//
// The camera login sends a user name and password for one camera (OVPW); the communication log masks
// the password.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Notice.h"

namespace quorlen {

class CCommunicateManager;

struct DeviceCameraStream {
    // As the device sent it, whole ("rtsp://192.168.1.20:554/...").
    std::string address;
    std::array<std::int32_t, 3> timing{}; // OVTM
    std::array<std::int32_t, 3> mode{};   // OVMD

    bool operator==(const DeviceCameraStream&) const = default;
};

struct DeviceCamera {
    std::int32_t number = 0; // from 1, as the device numbers its places
    std::string address;     // OVIP, as the device sent it ("192.168.1.20")
    std::vector<DeviceCameraStream> streams;

    bool operator==(const DeviceCamera&) const = default;
};

struct DeviceCameraRead {
    std::vector<DeviceCamera> cameras; // in place order
    std::optional<Notice> failure;     // the read ended early; told to the operator
    bool cancelled = false;            // the operator stopped it; nothing to tell
};

// Runs on a worker; `cancelled` is asked between requests.
DeviceCameraRead ReadDeviceCameras(CCommunicateManager& link, const std::function<bool()>& cancelled);

enum class CameraLoginOutcome {
    Accepted,
    Failed, // refused or not answered
    Unsafe, // a text would change the request; nothing was sent
};

CameraLoginOutcome LoginDeviceCamera(CCommunicateManager& link, std::int32_t camera, std::string_view user,
                                     std::string_view password);
Notice CameraLoginNotice(CameraLoginOutcome outcome, std::int32_t camera);

// Texts of the camera list, from the language pack.
std::string DeviceCameraText(const char* key);

} // namespace quorlen

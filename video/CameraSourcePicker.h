#pragma once
// Switching an input port to a stored camera's stream: the camera's address with its credentials goes to
// the device with WIIP. The dialog is the caller's; this only builds the address and sends it.
#include <cstdint>
#include <string>
#include <string_view>

#include "video/NetCameras.h"

namespace quorlen {

class CCommunicateManager;
class CInputManager;

// Every byte outside RFC 3986's unreserved characters as "%XX", so a credential can neither break the
// address (':', '@', '/') nor the device frame (',', '<', '>').
std::string PercentEncodeCredential(std::string_view text);

// With a user name, every "rtsp://" of the address becomes "rtsp://user:password@" (both encoded);
// without one the address stays as stored.
std::string InsertRtspCredentials(std::string_view address, std::string_view user, std::string_view password);

enum class CameraPickOutcome {
    Sent,          // the device was asked; its answer is not examined
    NoPort,        // the input is not in the wall input list
    UnsafeAddress, // the stored address holds '<', '>' or a control character; nothing was sent
};

// What a pick sends: the input's address and the camera's address with its credentials, only when the
// outcome is Sent.
struct CameraPick {
    CameraPickOutcome outcome = CameraPickOutcome::NoPort;
    std::uint32_t address = 0;
    std::string url;
};

// The pick of the camera for input `portIndex` of the wall input list; asks nothing.
CameraPick PlanCameraPick(const CNetCamera& camera, const CInputManager& inputs, int portIndex);
// Sends a pick whose outcome is Sent on `link`; its answer is not examined.
void SendCameraPick(CCommunicateManager& link, const CameraPick& pick);

} // namespace quorlen

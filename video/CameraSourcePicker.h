#pragma once
// Switching an input port to a stored camera's stream: the camera's address with its credentials goes to
// the device with WIIP. The dialog is the caller's; this only builds the address and sends it.
#include <string>
#include <string_view>

#include "video/NetCameras.h"

namespace quorlen {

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

// Sends the camera's address to input `portIndex` of the wall input list.
CameraPickOutcome SendCameraToInput(const CNetCamera& camera, CInputManager& inputs, int portIndex);

} // namespace quorlen

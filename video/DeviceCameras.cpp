/*
 * Reads the device's own camera table and sends per-camera logins, turning each failure into a
 * Notice from the "CameraManager" language section. ReadDeviceCameras asks OVNM for the place
 * count, then for each place asks OVIP, OVRP for the stream addresses, and OVTM and OVMD for each
 * stream. A camera is added only after all its streams are read, so a read that stops keeps only
 * whole cameras. LoginDeviceCamera checks both texts before sending OVPW, and CameraLoginNotice
 * words the outcome.
 */
#include "video/DeviceCameras.h"

#include "base/LangText.h"
#include "link/CommunicateManager.h"
#include "link/LinkStatus.h"
#include "link/TextArgumentCheck.h"

namespace quorlen {

namespace {

constexpr const char* kSection = "CameraManager";

// An empty place in the device's list.
constexpr std::string_view kNoCamera = "0";

// Every warning shares the section, the warning icon and the pack's caption.
Notice warning(const char* key, const char* fallback) {
    return Notice::FromPack(kSection, key, fallback, MsgIcon::Warning, DeviceCameraText("strCaption"));
}

// The place number follows a space, e.g. " 7" for place 7.
Notice stoppedAt(std::int32_t camera) {
    return warning("strReadFailed",
                   "The camera list ends here: the device refused or did not answer for camera")
        .With(" " + std::to_string(camera));
}

// Both value sets of one stream; false when either read failed.
bool readStream(CCommunicateManager& link, std::int32_t camera, std::int32_t number,
                DeviceCameraStream& stream) {
    auto& t = stream.timing;
    auto& m = stream.mode;
    // && short-circuits, so OVMD is not asked once OVTM has failed.
    return !IsFailedResult(link.CmdOVTM(kUnitDevice, kPrefixNone, camera, number, t[0], t[1], t[2])) &&
           !IsFailedResult(link.CmdOVMD(kUnitDevice, kPrefixNone, camera, number, m[0], m[1], m[2]));
}

} // namespace

std::string DeviceCameraText(const char* key) {
    return GetLangText(kSection, key);
}

DeviceCameraRead ReadDeviceCameras(CCommunicateManager& link, const std::function<bool()>& cancelled) {
    DeviceCameraRead read;
    // An empty function never cancels.
    const auto stopped = [&] { return cancelled && cancelled(); };
    std::int32_t count = 0;
    // This is checked before the count request as well, so a cancel before the start sends
    // nothing.
    if (stopped()) {
        read.cancelled = true;
        return read;
    }
    if (IsFailedResult(link.CmdOVNM(kUnitDevice, kPrefixNone, count))) {
        read.failure =
            warning("strCountFailed", "The device refused or did not answer the camera list request.");
        return read;
    }
    // Every place costs a request, so a long list stays stoppable by the operator.
    for (std::int32_t number = 1; number <= count; ++number) {
        if (stopped()) {
            read.cancelled = true;
            return read;
        }
        DeviceCamera camera;
        camera.number = number;
        if (IsFailedResult(link.CmdOVIP(kUnitDevice, kPrefixNone, number, camera.address))) {
            read.failure = stoppedAt(number);
            return read;
        }
        // A skipped place sends no OVRP and adds no camera.
        if (camera.address == kNoCamera) {
            continue;
        }
        std::vector<std::string> addresses;
        if (IsFailedResult(link.CmdOVRP(kUnitDevice, kPrefixNone, number, addresses))) {
            read.failure = stoppedAt(number);
            return read;
        }
        for (std::size_t s = 0; s < addresses.size(); ++s) {
            DeviceCameraStream stream;
            stream.address = addresses[s];
            // Streams are numbered from 1 in the order OVRP listed their addresses.
            if (!readStream(link, number, static_cast<std::int32_t>(s + 1), stream)) {
                read.failure = stoppedAt(number);
                return read;
            }
            camera.streams.push_back(std::move(stream));
        }
        read.cameras.push_back(std::move(camera));
    }
    return read;
}

CameraLoginOutcome LoginDeviceCamera(CCommunicateManager& link, std::int32_t camera, std::string_view user,
                                     std::string_view password) {
    // Nothing is sent unless both texts pass, so Unsafe means no request went out.
    if (!IsFrameSafeText(user) || !IsFrameSafeText(password)) {
        return CameraLoginOutcome::Unsafe;
    }
    return IsFailedResult(link.CmdOVPW(kUnitDevice, kPrefixNone, camera, user, password))
               ? CameraLoginOutcome::Failed
               : CameraLoginOutcome::Accepted;
}

Notice CameraLoginNotice(CameraLoginOutcome outcome, std::int32_t camera) {
    switch (outcome) {
    case CameraLoginOutcome::Accepted:
        return Notice::FromPack(kSection, "strLoginDone", "The device accepted the login for camera ",
                                MsgIcon::Information, DeviceCameraText("strCaption"))
            .With(" " + std::to_string(camera));
    case CameraLoginOutcome::Failed:
        return warning("strLoginFailed", "The device refused or did not answer the login for camera")
            .With(" " + std::to_string(camera));
    // Unsafe, and any value outside the enum, falls through to the warning below.
    case CameraLoginOutcome::Unsafe:
        break;
    }
    return warning("strLoginUnsafe",
                   "The user name or password contains characters that cannot be sent (\",\", "
                   "\"<\", \">\", quotes or control characters). Nothing was sent.");
}

} // namespace quorlen

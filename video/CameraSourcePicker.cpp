#include "video/CameraSourcePicker.h"

#include <algorithm>
#include <cstdint>

#include "link/CommunicateManager.h"
#include "link/LinkStatus.h"
#include "model/InputManager.h"

namespace quorlen {

namespace {

constexpr std::string_view kScheme = "rtsp://";

// The RFC 3986 unreserved set; every other byte, including UTF-8 bytes above 0x7F, is encoded.
bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

bool isUnsafeAddress(std::string_view address) {
    return std::any_of(address.begin(), address.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        // Comparing as unsigned char lets UTF-8 bytes above 0x7F pass, while bytes below 0x20 and
        // DEL are refused.
        return c == '<' || c == '>' || u < 0x20 || u == 0x7F;
    });
}

} // namespace

std::string PercentEncodeCredential(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (isUnreserved(u)) {
            out += c;
        } else {
            out += '%';
            // High nibble, then low nibble: '@' (0x40) becomes "%40".
            out += kHex[u >> 4];
            out += kHex[u & 0x0F];
        }
    }
    return out;
}

std::string InsertRtspCredentials(std::string_view address, std::string_view user,
                                  std::string_view password) {
    if (user.empty()) {
        return std::string(address);
    }
    const std::string replacement =
        std::string(kScheme) + PercentEncodeCredential(user) + ":" + PercentEncodeCredential(password) + "@";
    std::string out;
    std::size_t from = 0;
    for (std::size_t at = address.find(kScheme); at != std::string_view::npos;
         at = address.find(kScheme, from)) {
        out.append(address.substr(from, at - from));
        out += replacement;
        from = at + kScheme.size();
    }
    out.append(address.substr(from));
    return out;
}

CameraPick PlanCameraPick(const CNetCamera& camera, const CInputManager& inputs, int portIndex) {
    // The address is checked before the port, so an unsafe address is reported even when the port
    // is also missing.
    if (isUnsafeAddress(camera.rtsp_url)) {
        return {CameraPickOutcome::UnsafeAddress, 0, {}};
    }
    const std::int32_t address = inputs.GetPortAddress(portIndex);
    if (address < 0) {
        return {CameraPickOutcome::NoPort, 0, {}};
    }
    return {CameraPickOutcome::Sent, static_cast<std::uint32_t>(address),
            InsertRtspCredentials(camera.rtsp_url, camera.user_name, camera.password)};
}

void SendCameraPick(CCommunicateManager& link, const CameraPick& pick) {
    if (pick.outcome == CameraPickOutcome::Sent) {
        link.CmdWIIP(pick.address, kPrefixInput, pick.url);
    }
}

} // namespace quorlen

#pragma once
// Status codes of the senders, prefix types and the unit value of the device as a whole.
#include <atomic>
#include <cstdint>
#include <optional>
#include <string_view>

namespace quorlen {

// Failure: no link, no transport, send error, time-out, lost connection, a reply without the command code.
constexpr int kStatusFailure = 0x10000;
// The device answered "RTER"; its error code is value 0.
constexpr int kStatusDeviceError = 0x10001;
constexpr int kStatusOk = 0;          // "RTOK"
constexpr int kStatusRefused = -2;    // "RTNS"
constexpr int kStatusNoLink = -3;     // "NOLK", text commands only
constexpr int kStatusNoPassword = -4; // "NOPW", text commands only

// Negative statuses carry this bit as well (two's complement), so every refusal counts as a failure here.
inline bool IsFailureStatus(int status) {
    return (status & kStatusFailure) != 0;
}
inline bool IsAccepted(int status) {
    return status == kStatusOk;
}
inline bool IsRefused(int status) {
    return status == kStatusRefused;
}
// No link, nothing sent, no reply, or a reply for some other command.
inline bool IsNoReply(int status) {
    return status == kStatusFailure;
}
inline bool IsDeviceError(int status) {
    return status == kStatusDeviceError;
}

// Results of the command methods (link/CommandConventions.h): 0 for success; kResultFailed when the
// request failed or the device did not accept it. Some methods also return one of the statuses above
// unchanged, as their comments say.
constexpr int kResultOk = 0;
constexpr int kResultFailed = -1;
inline bool IsFailedResult(int result) {
    return result == kResultFailed;
}

// Requests to the device as a whole; with prefix type 1 this value never reaches the wire.
constexpr std::uint32_t kUnitDevice = 0x5802;

// Prefix types: which letter follows the unit value in the request's address prefix. The command methods
// take the type as an int; the encoder turns it into PrefixType (PrefixTypeOf) and writes any other value
// in the one-number form.
enum class PrefixType {
    None = 1,   // no prefix
    Input = 2,  // "%dX" / "%d.%dX"
    Output = 3, // "%dY"
    P = 4,
    Q = 5,
    R = 6,
    T = 7,
    G = 8,
};
constexpr int kPrefixNone = static_cast<int>(PrefixType::None);
constexpr int kPrefixInput = static_cast<int>(PrefixType::Input);
constexpr int kPrefixOutput = static_cast<int>(PrefixType::Output);
constexpr int kPrefixP = static_cast<int>(PrefixType::P);
constexpr int kPrefixQ = static_cast<int>(PrefixType::Q);
constexpr int kPrefixR = static_cast<int>(PrefixType::R);
constexpr int kPrefixT = static_cast<int>(PrefixType::T);
constexpr int kPrefixG = static_cast<int>(PrefixType::G);

constexpr std::optional<PrefixType> PrefixTypeOf(int prefixType) {
    if (prefixType < kPrefixNone || prefixType > kPrefixG) {
        return std::nullopt;
    }
    return static_cast<PrefixType>(prefixType);
}

// Link states (CCommunicateManager::LinkState).
constexpr int kLinkNone = 0;
constexpr int kLinkNetwork = 1;
constexpr int kLinkSerial = 2;

constexpr std::uint16_t kDefaultDevicePort = 62452;

// A request whose text holds "SAVE" or "SVBG" makes the device write its memory, which takes far longer
// to answer: every exchange of such a text waits the long reply time-out, whichever path sends it.
constexpr bool IsSavingRequest(std::string_view request) {
    return request.find("SAVE") != std::string_view::npos || request.find("SVBG") != std::string_view::npos;
}

// 1 while the connected device's type fixes the view mode.
extern std::atomic<int> g_nViewModeLocked;

} // namespace quorlen

#pragma once
// One input or output port of the device, as the port lists keep it, and the table of port-type codes.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "model/Timing.h"

namespace quorlen {

struct tagPortRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    bool operator==(const tagPortRect&) const = default;
};

inline constexpr std::size_t kPortNameMax = 127;     // characters (UTF-16 units) before the terminator
inline constexpr std::size_t kPortRtspTextMax = 199; // the same for the stream address
inline constexpr std::size_t kPortPreviewAreaMax = 8;
inline constexpr std::size_t kPortLogoParamCount = 7;

// Member order is the order of the 1045-byte record. Texts are UTF-8 here and UTF-16LE in the record.
struct tagBasePort {
    std::int32_t key = 0;
    std::int32_t address = 0; // bits 0-15 port number from 1, bits 16-31 sub-port code
    std::int32_t childCount = 0;
    std::int32_t switchInput = 0;
    std::int32_t switchCapability = 0;
    std::int32_t switchMode = 0;
    std::int32_t switchParam = 0;
    std::string name;
    tagTiming timing;
    std::int32_t displayType = 0;
    tagPortRect rect;
    std::int32_t portType = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t refresh = 0;
    std::int32_t routedInput = 0;
    std::int32_t screenAssigned = 0;
    std::int32_t wallIndex = 0;
    std::int32_t audioSupport = 0;
    std::int32_t audioValue = 0;
    std::int32_t previewMode = 0;
    std::int32_t previewIndex = 0;
    std::int32_t previewAreaCount = 0;
    std::array<tagPortRect, kPortPreviewAreaMax> previewAreas{};
    std::int32_t spare1 = 0;
    std::int32_t spare2 = 0;
    std::string rtspText;
    std::int32_t addressLevel = 0;
    std::int32_t subIndex = 0;
    std::int32_t subSubIndex = 0;
    std::int32_t dualChannel = 0;
    std::int32_t loadedFlag = 0;
    std::int32_t featureFlags = 0;
    std::int32_t cutFlag = 0;
    std::int32_t rotationCapability = 0;
    std::int32_t rotationAux = 0;
    std::int32_t rotation = 0;
    std::int32_t logoSupported = 0;
    std::array<std::int32_t, kPortLogoParamCount> logoParams{};
    std::int32_t outputState = 0;
    std::uint8_t colorSupport = 0;
    std::int32_t boardCode = 0;

    bool operator==(const tagBasePort&) const = default;
};

inline constexpr std::size_t kBasePortRecordSize = 1045;

using BasePortRecord = std::array<std::uint8_t, kBasePortRecordSize>;

// Texts longer than their field are cut (never inside a surrogate pair); the rest of a field is zero.
BasePortRecord EncodeBasePort(const tagBasePort& port);
// A text field is read up to its first zero character or the end of the field.
tagBasePort DecodeBasePort(std::span<const std::uint8_t, kBasePortRecordSize> record);

// The text cut to at most `maxUnits` UTF-16 units, keeping surrogate pairs whole.
std::string CutToUtf16Units(std::string_view utf8, std::size_t maxUnits);
// Length of the text in UTF-16 units.
std::size_t Utf16UnitCount(std::string_view utf8);

// ---- Device port addresses ----
inline constexpr int kSubPortCodeOutputKind2 = 0xFF;

constexpr int PortNumberOf(std::int32_t address) {
    return static_cast<int>(static_cast<std::uint32_t>(address) & 0xFFFFu);
}
constexpr int SubPortCodeOf(std::int32_t address) {
    return static_cast<int>(static_cast<std::uint32_t>(address) >> 16);
}
constexpr std::int32_t MakePortAddress(int port, int subPortCode) {
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(subPortCode) << 16) |
                                     (static_cast<std::uint32_t>(port) & 0xFFFFu));
}
// Sub-port s (from 0) of a port, and sub-sub-port t (from 0) of sub-port s.
constexpr int SubPortCode(int s) {
    return s + 1;
}
constexpr int SubSubPortCode(int s, int t) {
    return 11 + 10 * s + t;
}
// "n", "n.m" or "n.a.b" as default names write the place of a port.
std::string FormatPortPlace(std::int32_t address);

// ---- childCount markers of the offline lists ----
inline constexpr std::int32_t kChildParentOfFour = 0x40000;
inline constexpr std::int32_t kChildFirstOfFour = 0x40001;
inline constexpr std::int32_t kChildLastOfFour = 0x40004;

// ---- featureFlags bits of outputs ----
inline constexpr std::int32_t kFeatureOutputOn = 2;
inline constexpr std::int32_t kFeatureCorrectedOutput = 4;
inline constexpr std::int32_t kFeatureAnyAngleRotation = 8;
inline constexpr std::int32_t kFeatureVerticalTurn = 16;

// ---- Port-type codes ----
inline constexpr int kPortTypeDvi = 8;
inline constexpr int kPortTypeDp = 9;
inline constexpr int kPortTypeHdmi4k = 22;
inline constexpr int kPortTypeHdmi4k60 = 38;
inline constexpr int kPortTypeUnresolved = 254; // dual-mode board before its mode is known
inline constexpr int kPortTypeUnknown = 255;    // type could not be read

inline constexpr std::uint32_t kDefaultPortTypeColor = 0x242424;

// The long name from the language pack; "!" and the pack's word for "Port" for a code without one.
std::string GetPortTypeName(int code);
// "!" for a code without a short name.
std::string GetPortTypeShortName(int code);
// 0x00BBGGRR.
std::uint32_t GetPortTypeColor(int code);

} // namespace quorlen

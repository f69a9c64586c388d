#pragma once
// The two readings of one port of the 3D sync card (GSYP settings, GSYS detection), in reply order.
#include <cstdint>

namespace quorlen {

struct Sync3DPortSettings {
    std::int32_t inputSource = 0;       // 0 BNC, 1 3D VESA, 2 backplane, 3 BNC out
    std::int32_t outputMode = 0;        // 0 bypass … 4 square wave in, doubled square wave out
    std::int32_t outputDelay = 0;       // units of 10 µs
    std::int32_t pulseWidth = 0;        // units of 10 µs
    std::int32_t polarityInversion = 0; // 0 as received, 1 inverted
    std::int32_t syncEdge = 0;          // 0 falling, 1 rising

    bool operator==(const Sync3DPortSettings&) const = default;
};

struct Sync3DPortStatus {
    std::int32_t version = 0;
    std::int32_t inputSignal = 0;
    std::int32_t highDuration = 0;
    std::int32_t lowDuration = 0;

    bool operator==(const Sync3DPortStatus&) const = default;
};

} // namespace quorlen

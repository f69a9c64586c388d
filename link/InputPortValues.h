#pragma once
// Value groups of the input port commands, in the device's wire order.
#include <cstdint>

namespace quorlen {

// A rectangle on an input's picture: its sampling window (left margin, top edge, width, height) or
// its cut (x, y, width, height).
struct PortRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;

    bool operator==(const PortRect&) const = default;
};

// What an input detects of its signal (GETR).
struct DetectedTiming {
    std::int32_t refresh = 0;
    std::int32_t hTotal = 0;
    std::int32_t hActive = 0;
    std::int32_t vTotal = 0;
    std::int32_t vActive = 0;

    bool operator==(const DetectedTiming&) const = default;
};

} // namespace quorlen
